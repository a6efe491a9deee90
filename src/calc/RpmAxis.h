// Putting every series of a request against RPM on one RPM axis: torque
// and power series (already binned by RPM) are aligned on the first of
// them, every other series is averaged into RPM bins of the same width over
// the rising part of the run, empty bins are filled by interpolation, and
// all series are smoothed along the RPM axis.
#pragma once

#include <cstdint>
#include <span>

namespace zl {

struct Results;

// The RPM bins of a request: count = pointsOut / 2 rounded, at most 1000;
// width = 5 x whole part of (25000 / count / 5 + 0.5) RPM, at least 50.
struct RpmBins {
    int count = 0;
    double width = 50;
    double inverse = 0.02;
};
RpmBins RpmBinsFor(int pointsOut);

// The last sample of the rising part of the run: from the end back in
// steps of 5, the first place where the sums of three samples at k, k + 5,
// k + 10 and k + 15 rise (the end is then k + 15, or `last` when k + 20 is
// `last`). A sample of -99 makes its place count for nothing.
int RisingRpmEnd(std::span<const int16_t> rpm, int last);

// True for the codes computed by the torque and power calculation (already
// binned against RPM).
bool IsTorqueCode(int code);

struct RpmAxisInput {
    int seriesCount = 0;           // series of the request
    int firstTorqueSeries = -1;    // -1: no torque series
    bool torqueArmUsed = false;    // the run's RPM end is not searched
    int filtering = 0;
    double binWidth = 50;
    bool doubleRpm = false;        // engine RPM is taken twice (RPM doubling)
    int lastSample = -1;           // last sample of engine RPM in the request
    std::span<const int16_t> engineRpm;
};

void AlignOnRpmAxis(Results& results, const RpmAxisInput& in);

} // namespace zl
