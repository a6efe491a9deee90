// The calculation menu's vehicle tools on the test-conditions screen: the
// saved vehicle descriptions (mode 27, "Open") and the measurement from
// engine and dyno RPMs (mode 28, "Meas.").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "specs/VehicleDescriptions.h"

namespace zl {

struct ProgramState;
struct Services;

class VehicleOpenSteps : public CalcModeSteps {
public:
    VehicleOpenSteps(ProgramState& s, Services& services) : s_(s), services_(services) {}
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
    void command5(frmCalcData& w, int index) override;
    bool command5Closes(int) const override { return false; }
    void unload(frmCalcData&) override { table_.clear(); }

private:
    // LoadVehicleDescriptions: the list and VehicleTable from the file;
    // what was found where the file is.
    FileLook loadDescriptions(frmCalcData& w);

    ProgramState& s_;
    Services& services_;
    std::vector<VehicleDescription> table_;   // VehicleTable, by list position
};

class MeasureSlipSteps : public CalcModeSteps {
public:
    MeasureSlipSteps(ProgramState& s, Services& services, CalcMenuWindows windows)
        : s_(s), services_(services), windows_(std::move(windows))
    {
    }
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
    // "Measure Both RPMs from Dyno", and the off-window focus button: the
    // engine and dyno RPMs read live into inputs 2 and 3.
    void command5(frmCalcData& w, int index) override;
    bool command5Closes(int) const override { return false; }

private:
    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
};

} // namespace zl
