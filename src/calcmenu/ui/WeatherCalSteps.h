// The weather-station calibration in the calculation menu (mode 31): the
// master factors of the weather calibration file, or this test's factors
// in the sensor texts of its weather channels.
#pragma once

#include "calcmenu/ui/CalcModeSteps.h"

namespace zl {

struct ProgramState;
struct Services;

class WeatherCalSteps : public CalcModeSteps {
public:
    WeatherCalSteps(ProgramState& s, Services& services) : s_(s), services_(services) {}
    void setup(frmCalcData& w) override;
    bool inputLeft(frmCalcData& w, int index) override;
    bool apply(frmCalcData& w) override;

private:
    ProgramState& s_;
    Services& services_;
};

} // namespace zl
