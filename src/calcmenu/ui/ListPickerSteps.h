// The calculation menu's list pickers: the test's time and date (mode 15),
// the operator (16 for the current test, 17 for the new test) and the
// engine number (18 for the current test, 19 for the new test).
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/ui/CalcModeSteps.h"

namespace zl {

struct ProgramState;
struct Services;

class PickerStepsBase : public CalcModeSteps {
public:
    PickerStepsBase(ProgramState& s, Services& services, CalcMenuWindows windows)
        : s_(s), services_(services), windows_(std::move(windows))
    {
    }

protected:
    // What the three pickers share on opening: group frame 2 lower, the
    // values of outputs 0 and 1 wider to the left, their captions narrower.
    static void commonSetup(frmCalcData& w);
    // Whether the current test's spec file may be written
    // (OwnTestMayBeWritten): when not, one message names it and ends with
    // `consequence`, and the picker changes nothing.
    bool currentTestMayBeSaved(const std::string& consequence);
    // Saves the current test under its own name; false when the write
    // failed (said).
    bool saveCurrentTest();

    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
};

class TestTimeSteps : public PickerStepsBase {
public:
    using PickerStepsBase::PickerStepsBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    void command5(frmCalcData& w, int index) override;
    bool apply(frmCalcData& w) override;
};

class OperatorSteps : public PickerStepsBase {
public:
    using PickerStepsBase::PickerStepsBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
};

class EngineNumberSteps : public PickerStepsBase {
public:
    using PickerStepsBase::PickerStepsBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;

    // OldEngineDetails(k): the old number's test path, time and date.
    const std::vector<std::array<std::string, 3>>& oldDetails() const { return old_; }

private:
    void advise(const std::string& number);

    std::vector<std::array<std::string, 3>> old_;
    std::vector<std::string> oldNumbers_;   // as registered (blank for none)
    int loadingList_ = 0;      // LoadingEngineList
    int noOldNumbers_ = 0;     // NoOldEngineNumbers
    std::set<std::string> advised_;
};

} // namespace zl
