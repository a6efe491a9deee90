// The EZ box's pulse search in a recorded sound block.
#include <gtest/gtest.h>

#include "comms/PulseSearch.h"

namespace zl {
namespace {

// A block of `samples` left samples at 128 with a rise at each given sample.
std::string blockWithPulses(size_t samples, const std::vector<size_t>& at)
{
    std::string b(2 * samples, '\x80');
    for (size_t i : at)
        for (size_t k = i; k < i + 4 && k < samples; ++k) b[2 * k] = static_cast<char>(0xF0);
    return b;
}

TEST(PulseSearch, FindsRisesAndSkipsTheDeadBand)
{
    EXPECT_EQ(FindPulsePositions(blockWithPulses(400, {20, 100, 250})), (std::vector<int>{20, 100, 250}));
    // A second rise inside the dead band is not a pulse.
    EXPECT_EQ(FindPulsePositions(blockWithPulses(400, {20, 28})), (std::vector<int>{20}));
    // A rise of 50 exactly is not enough; samples before 6 are not looked at.
    std::string b(200, '\x80');
    b[2 * 40] = static_cast<char>(128 + 50);
    b[2 * 4] = static_cast<char>(0xFF);
    EXPECT_TRUE(FindPulsePositions(b).empty());
    // A block cut inside a frame ends at its last whole frame.
    EXPECT_EQ(FindPulsePositions(blockWithPulses(50, {48})), (std::vector<int>{48}));
    EXPECT_TRUE(FindPulsePositions(blockWithPulses(50, {49}).substr(0, 99)).empty());
    EXPECT_TRUE(FindPulsePositions({}).empty());
}

} // namespace
} // namespace zl
