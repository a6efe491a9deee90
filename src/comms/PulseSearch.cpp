/*
 * Finds steep rises in the left channel in one forward pass.
 */
#include "comms/PulseSearch.h"

namespace zl {

std::vector<int> FindPulsePositions(const std::string& block, double threshold, int deadBand)
{
    std::vector<int> pulses;
    const size_t samples = block.size() / 2;
    auto x = [&](size_t i) { return static_cast<double>(static_cast<unsigned char>(block[2 * i])); };
    for (size_t i = 6; i < samples; ++i) {
        if (x(i) > x(i - 2) + threshold) {
            pulses.push_back(static_cast<int>(i));
            // The loop's own ++i adds one: with 12, a pulse at 100 makes 113 the next sample
            // tested.
            i += static_cast<size_t>(deadBand);
        }
    }
    return pulses;
}

} // namespace zl
