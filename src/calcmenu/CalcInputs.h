// The rules every calculation-menu input follows, whatever the mode: how a
// typed number is normalised and range-checked, which inputs are free text,
// the calibration table's cell limits, the messages of the range check and
// of "Use Calc Value", and the texts printed with the window's picture.
#pragma once

#include <string>
#include <string_view>

namespace zl {

// A typed number replaced by its value, written without a leading blank:
// "12.50x" gives "12.5", "1e3" "1000", "abc" "0".
std::string NormalizeCalcNumber(std::string_view text);

// Inputs that hold text, not numbers: recalculated when left, never
// normalised or checked.
bool CalcInputIsText(int mode, int index);
// Inputs whose empty text still goes on to the mode's own checks.
bool CalcEmptyInputGoesOn(int mode, int index);

struct CalcLimits {
    double lower = 0, upper = 0;
};
// A calibration-table cell (12..31): odd cells -100000 to 100000; even cells
// 0 to 5 with the range drop-down at its second choice (index 1), 0 to 10 at
// its third (index 2), else 0 to 4096.
CalcLimits CalcTableCellLimits(int index, int rangeChoice);
bool CalcIsTableCell(int index);

// A limit as the messages write it: the plain print form with its sign
// place; an upper limit whose print form ends ".001" (an integer input) is
// written as its integer part.
std::string CalcLimitText(double limit, bool upper);
bool CalcOutOfRange(double value, const CalcLimits& limits);
// The range warning (title "Warning"): "<caption> you entered = <text>.  
// Value must be between <lower> and <upper> ."
std::string CalcRangeMessage(const std::string& caption, const std::string& text, const CalcLimits& limits);
// The caption the range message gives a calibration-table cell.
inline constexpr const char* kCalcTableCellCaption = "Table Data ";

// Whether information note 2 follows a valid entry of `value` into input
// `index` (modes 4, 8 and 14, input 1, a value above 0, the note not shown
// yet).
bool CalcShowsInputNote(int mode, int index, double value, int noteShown);

// ---- "Use Calc Value" -------------------------------------------------------------

// Modes whose result is not an output value: output 0 is checked against
// the normal limits even when empty.
bool CalcModeWithoutOutputValue(int mode);
enum class CalcUseCheck { Apply, OutsideLimits, NothingCalculated };
CalcUseCheck CheckCalcUse(int mode, const std::string& output0, double normalLower, double normalUpper);
// The question (Yes/No/Cancel, No the default, title " ") for a value
// outside the normal limits.
std::string CalcOutsideLimitsQuestion(const std::string& valueName, double normalLower, double normalUpper);
// The note (title " ") when nothing was calculated or picked.
std::string CalcNothingMessage(int mode, const std::string& valueName);

// ---- Print -------------------------------------------------------------------------

inline constexpr const char* kCalcPrintBanner = "Zephlog Data Analyzer v3.7";
inline constexpr const char* kCalcPrintCommentTitle = "Printed Comment";
// The three lines of Label2 while the window prints: the banner, "Engine
// File: " with the test and the time stamp ("m/d/yy h:mm am/pm"), and the
// comment; lines end with CR LF.
std::string CalcPrintLabel(const std::string& testName, const std::string& stamp, const std::string& comment);

} // namespace zl
