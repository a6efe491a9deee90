#include "calcmenu/ui/CalcModeSteps.h"

#include "calcmenu/CalcModes.h"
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
    default:
        return std::make_unique<CalcModeSteps>();
    }
}

bool CalcModeStepsBuilt(int mode)
{
    switch (mode) {
    case kCalcGraphSelect:
    case kCalcReportSelect:
        return true;
    default:
        return false;
    }
}

} // namespace zl
