/*
 * Connects a calculation menu mode with the object that does its work. One function creates the
 * steps for a mode, the other answers whether a mode has steps of its own, and both switch over
 * the same modes. They must be kept in step: a mode added only to the first would still be
 * reported as not built, and one added only to the second would open with the plain steps that do
 * nothing.
 */
#include "calcmenu/ui/CalcModeSteps.h"

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/ChannelPanelSteps.h"
#include "calcmenu/ui/ListPickerSteps.h"
#include "calcmenu/ui/LiveSettingsSteps.h"
#include "calcmenu/ui/CalculatorSteps.h"
#include "calcmenu/ui/SelectionSteps.h"
#include "calcmenu/ui/VehicleSteps.h"
#include "calcmenu/ui/WeatherCalSteps.h"

namespace zl {

// Each mode whose own steps are built adds its line to both functions.
std::unique_ptr<CalcModeSteps> MakeCalcModeSteps(int mode, ProgramState& s, Services& services,
                                                 const CalcMenuWindows& windows)
{
    // Each call makes a new object that the caller owns, so steps keep no state from one opening
    // of the window to the next, apart from what they write to the program state.
    switch (mode) {
    case kCalcGraphSelect:
        return std::make_unique<GraphSelectionSteps>(s, services, windows);
    case kCalcReportSelect:
        return std::make_unique<ReportSelectionSteps>(s, services, windows);
    case kCalcEngineRpmPanel:
        return std::make_unique<EngineRpmSteps>(s, services, windows);
    case kCalcEzDynoRpm:
        return std::make_unique<EzDynoSteps>(s, services, windows);
    case kCalcFrequencyPanel:
        return std::make_unique<FrequencyPanelSteps>(s, services, windows);
    case kCalcAnalogPanel:
        return std::make_unique<AnalogPanelSteps>(s, services, windows);
    // Switch and timer channels share one class, which is not told here which of the two modes it
    // serves.
    case kCalcSwitchPanel:
    case kCalcTimerPanel:
        return std::make_unique<FunctionSteps>(s, services, windows);
    case kCalcDigitalOut:
        return std::make_unique<DigitalOutSteps>(s, services, windows);
    case kCalcTestTimePick:
        return std::make_unique<TestTimeSteps>(s, services, windows);
    case kCalcOperatorPick:
    case kCalcNewTestOperator:
        return std::make_unique<OperatorSteps>(s, services, windows);
    case kCalcEngineNumberPick:
    case kCalcNewTestEngineNumber:
        return std::make_unique<EngineNumberSteps>(s, services, windows);
    case kCalcGaugeSettings:
        return std::make_unique<GaugeSettingsSteps>(s);
    case kCalcColorWarnings:
        return std::make_unique<ColorWarningSteps>(s, services);
    case kCalcVehicleOpen:
        return std::make_unique<VehicleOpenSteps>(s, services);
    case kCalcMeasureSlip:
        return std::make_unique<MeasureSlipSteps>(s, services, windows);
    // These modes come in families. The factory is given the mode as well, because the choice
    // within the family is made there, and callers see only the base class.
    case kCalcFinalDriveMode:
    case kCalcFinalDriveRatio:
    case kCalcTireDiameter:
    case kCalcTransGear:
        return MakeDrivetrainSteps(mode, s, services, windows);
    case kCalcCompressionRatio:
    case kCalcRequiredInertiaMode:
        return MakeEngineCalculatorSteps(mode, s, services, windows);
    case kCalcDewPoint:
    case kCalcRelHumidity:
        return MakeHumiditySteps(mode, s, services);
    case kCalcWeatherCalib:
        return std::make_unique<WeatherCalSteps>(s, services);
    // An unknown mode still gets an object, so the window can call its steps without testing for
    // null.
    default:
        return std::make_unique<CalcModeSteps>();
    }
}

bool CalcModeStepsBuilt(int mode)
{
    // The cases fall through to one answer; their order has no meaning.
    switch (mode) {
    case kCalcGraphSelect:
    case kCalcReportSelect:
    case kCalcEngineRpmPanel:
    case kCalcEzDynoRpm:
    case kCalcFrequencyPanel:
    case kCalcAnalogPanel:
    case kCalcSwitchPanel:
    case kCalcTimerPanel:
    case kCalcDigitalOut:
    case kCalcTestTimePick:
    case kCalcOperatorPick:
    case kCalcNewTestOperator:
    case kCalcEngineNumberPick:
    case kCalcNewTestEngineNumber:
    case kCalcVehicleOpen:
    case kCalcMeasureSlip:
    case kCalcGaugeSettings:
    case kCalcColorWarnings:
    case kCalcFinalDriveMode:
    case kCalcFinalDriveRatio:
    case kCalcTireDiameter:
    case kCalcTransGear:
    case kCalcCompressionRatio:
    case kCalcRequiredInertiaMode:
    case kCalcDewPoint:
    case kCalcRelHumidity:
    case kCalcWeatherCalib:
        return true;
    default:
        return false;
    }
}

} // namespace zl
