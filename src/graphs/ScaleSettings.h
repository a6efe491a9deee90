// Typed axis scales of the graph window: the twelve inputs of the Graph
// Scales window (Max/Min X and Max/Min Y for RPM, time and distance
// graphs), their limits and minimum spans, what OK hands to the graph, and
// the named scale files of the "Scales" folder (twelve lines, the inputs'
// texts as typed).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zl {

struct ProgramState;
class Dialogs;

inline constexpr int kScaleInputs = 12;
using ScaleTexts = std::array<std::string, kScaleInputs>;

struct ScaleInputInfo {
    const char* frame;
    const char* caption;
    float largest, smallest;
};
// Inputs 0 to 3 "RPM Data", 4 to 7 "Time Data", 8 to 11 "Distance Data";
// in each group Max X, Min X, Max Y, Min Y.
extern const std::array<ScaleInputInfo, kScaleInputs> kScaleInputInfo;

// The first of the four inputs that serve an X-axis kind: 4 for time (1),
// 8 for distance (2), else 0 (RPM and the others).
int ScaleGroupOf(int graphXType);

// Raises each stored maximum that lies below its minimum plus the least
// span: Max RPM to Min RPM + 0.1, the RPM graph's Max Y to its Min Y + 5,
// Max Time to Min Time + 0.5, Max Distance to Min Distance + 10.
void ForceScaleSpans(std::array<double, kScaleInputs>& scales);

// The span check of OK for the current X-axis kind on the typed texts: an
// empty text when the scales may be applied, else the message naming the
// first pair whose minimum plus the span exceeds its maximum.
std::string ScaleSpanMessage(int graphXType, const ScaleTexts& texts);

// The four inputs of the X-axis kind become AxisXMax, AxisXMin, AxisYMax
// and AxisYMin.
void ApplyScaleTexts(ProgramState& s, const ScaleTexts& texts);

// The twelve inputs as the manual scale values (each text's number).
void StoreManualScales(ProgramState& s, const ScaleTexts& texts);

// The scale file: the twelve texts, one a line.
std::string ScaleFileText(const ScaleTexts& texts);
// Reads a scale file's lines into the inputs in order (at most twelve);
// inputs past the last line keep their texts. Returns the lines read.
int ReadScaleFileText(std::string_view text, ScaleTexts& texts);

// "Save Current Settings": asks for a name until one is saved or the
// question is left empty; false when nothing was saved.
bool SaveScaleSettings(ProgramState& s, Dialogs& dialogs, const ScaleTexts& texts);

// A click on a saved name in the list: asks, then deletes the file
// (`deleting`) or reads it into the inputs. True when the inputs changed.
bool PickScaleSettings(ProgramState& s, Dialogs& dialogs, const std::string& name, bool deleting, ScaleTexts& texts);

} // namespace zl
