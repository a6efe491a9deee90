// The EZ box's pulse search in one recorded sound block (8-bit stereo
// bytes; the left sample i is byte 2i): a pulse is a sample that rises
// above the sample two before it by more than the threshold; after a pulse
// the next dead-band samples are skipped.
#pragma once

#include <string>
#include <vector>

namespace zl {

constexpr double kPulseThreshold = 50;
constexpr int kPulseDeadBand = 12;

// The sample indexes of the pulses in `block`, in order.
std::vector<int> FindPulsePositions(const std::string& block, double threshold = kPulseThreshold,
                                    int deadBand = kPulseDeadBand);

} // namespace zl
