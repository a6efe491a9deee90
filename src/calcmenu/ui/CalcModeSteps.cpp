#include "calcmenu/ui/CalcModeSteps.h"

namespace zl {

// Each mode whose own steps are built adds its line to both functions.
std::unique_ptr<CalcModeSteps> MakeCalcModeSteps(int mode, ProgramState& s, Services& services,
                                                 const CalcMenuWindows& windows)
{
    switch (mode) {
    default:
        return std::make_unique<CalcModeSteps>();
    }
}

bool CalcModeStepsBuilt(int mode)
{
    switch (mode) {
    default:
        return false;
    }
}

} // namespace zl
