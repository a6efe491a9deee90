/*
 * Checks the exact text that reports a drive's available, total and free bytes, using sizes that
 * do not fit in 32 bits.
 */
#include <gtest/gtest.h>

#include "core/DiskSpace.h"

namespace zl {
namespace {

TEST(DiskSpaceText, KeepsItsLayoutBeyondFourGigabytes)
{
    DiskSpace space;
    // 5000000000 / 2^30 is 4.657, hence the 4.66 G expected below.
    space.available = 5'000'000'000ULL;
    space.total = 64ULL * 1024 * 1024 * 1024 + 1;
    space.free = 4'294'967'296ULL;
    EXPECT_EQ(DiskSpaceText("E:", space), "Available Space on E::  5000000000 bytes (4.66 G) \r"
                                          "Total Space on E::      68719476737 bytes (64.00 G) \r"
                                          "Free Space on E::       4294967296 bytes (4.00 G) ");
    EXPECT_EQ(DiskSpaceText("D:", {}).substr(0, 40), "Available Space on D::  0 bytes (0.00 G)");
}

} // namespace
} // namespace zl
