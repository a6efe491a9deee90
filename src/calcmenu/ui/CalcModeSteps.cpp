#include "calcmenu/ui/CalcModeSteps.h"

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/ChannelPanelSteps.h"
#include "calcmenu/ui/SelectionSteps.h"

namespace zl {

// Each mode whose own steps are built adds its line to both functions.
std::unique_ptr<CalcModeSteps> MakeCalcModeSteps(int mode, ProgramState& s, Services& services,
                                                 const CalcMenuWindows& windows)
{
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
    case kCalcSwitchPanel:
    case kCalcTimerPanel:
        return std::make_unique<FunctionSteps>(s, services, windows);
    case kCalcDigitalOut:
        return std::make_unique<DigitalOutSteps>(s, services, windows);
    default:
        return std::make_unique<CalcModeSteps>();
    }
}

bool CalcModeStepsBuilt(int mode)
{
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
        return true;
    default:
        return false;
    }
}

} // namespace zl
