// The Current Readings window's settings in the calculation menu: the gauge
// settings (mode 4: dial gauges, bar gauges or trace-recorder pens) and the
// colour warnings (mode 26).
#pragma once

#include <array>

#include "calcmenu/ui/CalcModeSteps.h"
#include "core/state/ConfigState.h"

namespace zl {

struct ProgramState;
struct Services;

class GaugeSettingsSteps : public CalcModeSteps {
public:
    explicit GaugeSettingsSteps(ProgramState& s) : s_(s) {}
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;

private:
    int slot(int group) const;
    ProgramState& s_;
};

class ColorWarningSteps : public CalcModeSteps {
public:
    ColorWarningSteps(ProgramState& s, Services& services) : s_(s), services_(services) {}
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    void comboClicked(frmCalcData& w, int index) override;
    bool apply(frmCalcData& w) override;

    const std::array<float, kWarningChannels + 1>& workLow() const { return workLow_; }
    const std::array<float, kWarningChannels + 1>& workHigh() const { return workHigh_; }

private:
    // LoadWarningLimits: the chosen channel's levels into the inputs.
    void loadWarningLimits(frmCalcData& w);

    ProgramState& s_;
    Services& services_;
    // WorkWarningLow / WorkWarningHigh, channels 1 to 50.
    std::array<float, kWarningChannels + 1> workLow_{}, workHigh_{};
};

} // namespace zl
