/*
 * Holds the checks and message texts for values typed into the calculation menu, as free functions
 * that share no state. Text inputs have to be told apart first, because turning them into numbers
 * would destroy them. A number is then rewritten in plain form and compared with limits, which for
 * table cells come from the range choice, and the warning quotes those same limits. The closing
 * check judges output 0 against the normal limits and picks one of three outcomes.
 */
#include "calcmenu/CalcInputs.h"

#include "calcmenu/CalcModes.h"
#include "core/VbText.h"

namespace zl {

std::string NormalizeCalcNumber(std::string_view text)
{
    return CStr(Val(text));
}

bool CalcInputIsText(int mode, int index)
{
    // The picker, switch and timer modes answer true for any index; the index matters only for the
    // two channel panels and the digital output.
    switch (mode) {
    case kCalcFrequencyPanel:
        return index == 4;
    case kCalcAnalogPanel:
        return index == 2;
    case kCalcOperatorPick:
    case kCalcNewTestOperator:
    case kCalcEngineNumberPick:
    case kCalcNewTestEngineNumber:
    case kCalcSwitchPanel:
    case kCalcTimerPanel:
        return true;
    case kCalcDigitalOut:
        return index == 1;
    default:
        return false;
    }
}

bool CalcEmptyInputGoesOn(int mode, int index)
{
    return (mode == kCalcAnalogPanel && index == 8) || (mode == kCalcFrequencyPanel && index == 9);
}

bool CalcIsTableCell(int index)
{
    return index >= 12 && index <= 31;
}

CalcLimits CalcTableCellLimits(int index, int rangeChoice)
{
    // Table cells start at input 12, an even number, so parity tells the columns apart: input 15
    // is cell 3, the data cell of row 1. The index is not checked against 12 to 31 here.
    if (index % 2 != 0)
        return {-100000, 100000};
    if (rangeChoice == 1)
        return {0, 5};
    if (rangeChoice == 2)
        return {0, 10};
    return {0, 4096};
}

std::string CalcLimitText(double limit, bool upper)
{
    const std::string text = StrSingle(static_cast<float>(limit));
    // An upper limit of 100.001 is shown as 100. The size test must come first: subtracting 4 from
    // a shorter length would wrap around and make compare throw.
    if (upper && text.size() >= 4 && text.compare(text.size() - 4, 4, ".001") == 0)
        return Str(static_cast<long long>(Fix(limit)));
    return text;
}

bool CalcOutOfRange(double value, const CalcLimits& limits)
{
    // Both limits belong to the range: with 0 to 5, the value 5 passes and 5.01 does not.
    return value < limits.lower || value > limits.upper;
}

std::string CalcRangeMessage(const std::string& caption, const std::string& text, const CalcLimits& limits)
{
    return caption + " you entered = " + text + ".  " + "V" + "alue must be between " +
           CalcLimitText(limits.lower, false) + " and " + CalcLimitText(limits.upper, true) + " .";
}

bool CalcShowsInputNote(int mode, int index, double value, int noteShown)
{
    const bool mode4814 =
        mode == kCalcGaugeSettings || mode == kCalcRequiredInertiaMode || mode == kCalcFinalDriveRatio;
    return mode4814 && index == 1 && value > 0 && noteShown == 0;
}

bool CalcModeWithoutOutputValue(int mode)
{
    switch (mode) {
    case kCalcGraphSelect:
    case kCalcReportSelect:
    case kCalcGaugeSettings:
    case kCalcSwitchPanel:
    case kCalcTimerPanel:
    case kCalcWeatherCalib:
    case kCalcDigitalOut:
        return true;
    default:
        return false;
    }
}

CalcUseCheck CheckCalcUse(int mode, const std::string& output0, double normalLower, double normalUpper)
{
    // Emptiness is tested before Val, because afterwards an empty result could not be told from a
    // calculated zero.
    if (output0.empty() && !CalcModeWithoutOutputValue(mode))
        return CalcUseCheck::NothingCalculated;
    const double v = Val(output0);
    const bool outside = v < normalLower || v > normalUpper;
    // The frequency and analog panels skip only this limit test; an empty output 0 has already
    // stopped them above.
    if (outside && mode != kCalcFrequencyPanel && mode != kCalcAnalogPanel)
        return CalcUseCheck::OutsideLimits;
    return CalcUseCheck::Apply;
}

std::string CalcOutsideLimitsQuestion(const std::string& valueName, double normalLower, double normalUpper)
{
    return "Calculated " + valueName + " is outside normal limit of " +
           StrSingle(static_cast<float>(normalLower)) + " to " + StrSingle(static_cast<float>(normalUpper)) +
           ".  Check your inputs as this combination seems quite unusual." + "\r\n\r\n" +
           "Do you still want to close this menu?  (If you answer Yes, you will have to re-enter these numbers "
           "again.)";
}

std::string CalcNothingMessage(int mode, const std::string& valueName)
{
    // Relies on the four pick modes being numbered 16 to 19 without a gap; a picker numbered
    // elsewhere would get the word "calculated".
    const bool picked = mode >= kCalcOperatorPick && mode <= kCalcNewTestEngineNumber;
    return "No " + valueName + " has been " + (picked ? "picked" : "calculated") + ".  No " + valueName +
           " can be used.";
}

std::string CalcPrintLabel(const std::string& testName, const std::string& stamp, const std::string& comment)
{
    return std::string(kCalcPrintBanner) + "\r\n" + "Engine File: " + testName + "          " + stamp + "\r\n" +
           comment;
}

} // namespace zl
