// The gear, ratio and slip series: from the ratio of engine RPM to the dyno
// wheel's RPM, the measured ratio itself (code 8), the slip of the drive
// line against the ratio of the gear in use (code 10) or the gear (code 14).
// The program knows one gear ratio, the dyno's: every gear has it, so the
// gear found is always 1 and the slip is measured against that ratio.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zl {

struct GearSlipInput {
    int code = 8;                 // 8 ratio, 10 slip in per cent, 14 gear
    double dynoRatio = 1;         // D: the base ratio is 1 / D
    double scale = 1;             // the series' multiplier
    double xStep = 0;             // seconds between points
    double converter = 1;         // torque-converter factor (1 without one)
    bool converterFlag = false;   // the vehicle has a torque converter
    bool doubleRatio = false;     // engine RPM recorded at half rate
};

// Fills row points 0 .. last from the engine RPM and wheel RPM samples. A
// wheel sample of 0 gives 0 and a gap (-99) in either channel gives -99; the
// ratio is the average of the point's ratio and the two before it (weights
// 0.333), 0 to 40; the slip is -50 to 100 per cent.
void GearAndSlipRow(std::span<const int16_t> engine, std::span<const int16_t> wheel, int last,
                    const GearSlipInput& in, std::vector<float>& row);

} // namespace zl
