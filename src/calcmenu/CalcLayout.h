// The calculation menu's layout files ("<topic>.CLC" in CALC or CALC-m):
// what one topic's window shows (caption, calculated value and its normal
// limits, the comment frame, the outputs and the inputs in one or two
// groups) and the fixed rules that place every control, in twips.
//
// A layout file mixes whole-line reads and comma-item reads: an item ends
// at a comma or at the end of its line, and an item that ends at a comma
// leaves the rest of its line for the next read (line or item). In order:
//   caption line; value-name line; items upper limit, lower limit, a number
//   not used; comment switch line (first character n/N: no comment, go on at
//   the output count); comment caption line; comment line-count line;
//   comment text line; item output count; one caption line per output;
//   items last input, group count, inputs in group 1, inputs in group 2;
//   per group a caption line and per input a definition line:
//     "cmb<caption>" then an item with the choice count and one line per
//     choice; any other line is a text input's caption, then the items
//     upper limit and lower limit.
//
// The height rules give a comment of L lines 80 x L - 415 twips more than
// the window holds below it: beyond 5 lines the buttons need the height a
// mode adds.
//
// Reading never stops at a fault: a read past the end of the file, or a
// count or size outside the format's limits, is counted (the first one
// named) and the rest is read as far as it goes. A file that does not read
// whole is damaged: the window does not open on it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/InputFile.h"

namespace zl {

// The limits of the format (outputs 0..5, inputs 1..11, drop-downs 1..10,
// table cells 12..31 of the calibration table).
constexpr int kCalcMaxOutputs = 6;
constexpr int kCalcLastInput = 11;
constexpr int kCalcLastCombo = 10;
constexpr int kCalcLastTableCell = 31;
// Limits the window's layout rules can place: the comment frame's lines and
// a drop-down's choices.
constexpr int kCalcMaxCommentLines = 30;
constexpr int kCalcMaxChoices = 1000;

struct CalcLayoutInput {
    int index = 0;          // 1.. across both groups
    int group = 1;          // 1 or 2
    bool isCombo = false;   // a "cmb" line
    std::string caption;
    // A drop-down's choices in list order; narrow when the first is "Yes".
    std::vector<std::string> choices;
    bool yesNo = false;
    // A text input's limits, and the upper limit's text as the file gave
    // it ("100.001" marks an integer input).
    double upper = 0, lower = 0;
    std::string upperText;
};

struct CalcLayout {
    std::string caption;                 // line 1: the window caption
    std::string valueName;               // CalcValueName
    double normalUpper = 0, normalLower = 0;
    bool hasComment = false;
    std::string commentCaption;
    int commentLines = 0;
    std::string commentText;
    int outputCount = 0;                 // as the file says (the window shows at most 6)
    std::vector<std::string> outputCaptions;   // output 0 first
    int lastInput = 0;                   // the input the window height is measured from
    int groupCount = 0;
    std::array<int, 2> groupSize{};      // inputs in groups 1 and 2
    std::array<std::string, 2> groupCaption{};
    std::vector<CalcLayoutInput> inputs; // in file order, numbered from 1

    // The input with this index, or nullptr.
    const CalcLayoutInput* input(int index) const;
};

struct CalcLayoutRead {
    bool opened = false;      // the file could be read at all
    FileLook look;            // what was found where the file should be
    int failedReads = 0;      // reads past the end of the file, numbers outside the limits
    std::string firstFailure; // what the first failed read was after ("the output count")
    CalcLayout layout;
    bool complete() const { return opened && failedReads == 0; }
};

// Reads a layout file; a file that cannot be opened gives opened = false
// and an empty layout.
CalcLayoutRead ReadCalcLayout(const std::string& path);
// The same for bytes already in memory.
CalcLayoutRead ReadCalcLayoutBytes(std::string bytes);

// ---- geometry (twips) ----------------------------------------------------------

struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct CalcInputPlace {
    int index = 0;
    bool isCombo = false;
    TwipsRect caption;      // CalcSpec(i)
    TwipsRect box;          // CalcData(i) or Combo1(i), whichever is shown
};

struct CalcWindowGeometry {
    int top = 320;
    int height = 0;                      // before WinHeightAdjust and any mode's growth
    int outputsShown = 0;                // outputs 0 .. outputsShown-1 shown
    std::array<TwipsRect, kCalcMaxOutputs> outputCaption{}, outputValue{};
    TwipsRect frame1, frame2;            // Frame3D1, Frame3D2 (frame2 only with two groups)
    bool frame2Shown = false;
    bool commentShown = false;
    TwipsRect commentFrame, commentLabel;   // Frame3D3 and Label1 (label inside the frame)
    int buttonsTop = 0;                  // the four main buttons
    std::vector<CalcInputPlace> inputs;  // the inputs 1..11 laid out, in order
};

// The input's top: O x 280 + i x 360 + g x 540 - 140.
int CalcInputTop(int outputCount, int index, int group);
// Left edges of the drop-downs at their form position.
int CalcComboLeft(int index);

// Places every control of the layout by the window's fixed rules.
CalcWindowGeometry LayoutCalcWindow(const CalcLayout& layout);

} // namespace zl
