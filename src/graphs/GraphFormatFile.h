// Saved graph formats: a named set of graph choices (X axis, run, the
// third graph setting, the data types graphed and the axis scales) kept as
// a small text file in the "GraphFormats" folder, saved from the graph
// window's format panel and applied to other tests from it.
//
// The file has 109 lines: 1 AutoScale, 2 GraphXType, 3 GraphRunChoice,
// 4 GraphChoice3, 5 a 0 (ignored), 6 to 104 GraphChannelFlags 1 to 99,
// 105 a 0 (ignored: no data-type list has a 100th entry), all in the print
// form of whole numbers (" 1 ", "-1 "); 106 to 109 AxisXMax, AxisXMin,
// AxisYMax and AxisYMin as plain decimal text. Lines end with CR LF. A
// reader takes each line's leading number; a line that is missing leaves
// its value as it was.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace zl {

struct ProgramState;
class Dialogs;

inline constexpr int kGraphFormatLines = 109;

// SavingFormats actions.
inline constexpr int kSaveGraphFormat = 1;
inline constexpr int kOpenGraphFormat = 2;
inline constexpr int kPeekGraphFormat = 3;

// The hints of the format panel.
inline constexpr const char* kHintCurrentAutoScaled =
    "Current Graph Format is Auto-Scaled, saved scales will have no effect";
inline constexpr const char* kHintPickScales = "Pick which Axes Scales to keep from check boxes above";
inline constexpr const char* kHintXTypesDiffer = "X Axis Data Types don't match";
inline constexpr const char* kHintPickedAutoScaled = "Picked Graph Format is Auto-Scaled";

// The format panel's controls as the format code reads and sets them.
struct GraphFormatChoices {
    std::string name;                         // the name box
    bool autoScalingOff = false;              // "Turn Auto-Scaling Off"
    bool keepYEnabled = false, keepYChecked = false;   // "Keep Vertical (Y) Scales"
    bool keepXEnabled = false, keepXChecked = false;   // "Keep Horizontal (X) Scales"
    std::string hint;
    // Lines 1 and 2 of the format last peeked at.
    int pickedAutoScale = 0, pickedXType = 0;
    // The format files whose fault (with its state) was told while the
    // window shows: each is told once, however often the hint, an open
    // or a save comes back to it. Cleared when the window shows again.
    std::set<std::string> told;
};

// The file's text for the current graph choices.
std::string GraphFormatFileText(const ProgramState& s);

// Applies a format file's text: line 1 to AutoScale only while the graph is
// not auto-scaled or "Turn Auto-Scaling Off" is checked; lines 2 to 4 and
// the data-type flags always; the X scales only while "Keep Horizontal"
// is enabled and not checked, the Y scales likewise. Sets GraphCancelled 0
// and HistoryCaller 1 (the graph is rebuilt). Missing lines change nothing.
void ApplyGraphFormatText(ProgramState& s, std::string_view text, const GraphFormatChoices& c);

// Lines 1 and 2 of a format file's text; each missing line leaves its
// value as it was.
void PeekGraphFormatText(std::string_view text, int& line1, int& line2);

// Action 1 saves the current choices under the name in the name box,
// 2 opens the format named there, 3 peeks at its first two lines. Other
// actions do nothing. Names that could lead out of the folder are refused.
// Whether the action was carried out: false after its message (a refused
// name, a write or read that failed), or when the user chose not to.
bool SavingFormats(ProgramState& s, Dialogs& dialogs, int Action, GraphFormatChoices& c);

// Peeks at the named format and sets the hint and the two keep-scale
// check boxes.
void UpdateCurrentGraphFormatName(ProgramState& s, Dialogs& dialogs, GraphFormatChoices& c);

// The hint and keep-box enabling for the current graph and a picked
// format's first two lines.
void SetGraphFormatHint(int currentAutoScale, int currentXType, GraphFormatChoices& c);

// Deletes the named format after the question; true when it was deleted.
bool DeleteGraphFormat(ProgramState& s, Dialogs& dialogs, const std::string& name);

} // namespace zl
