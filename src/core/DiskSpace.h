// A drive's space as the program shows it: three lines joined by carriage
// returns, "Available Space on E::  123 bytes (0.00 G) " and the total and
// free lines laid out the same (readers find the total by these words).
#pragma once

#include <cstdint>
#include <string>

namespace zl {

struct DiskSpace {
    std::uint64_t available = 0;   // to the user
    std::uint64_t total = 0;
    std::uint64_t free = 0;
};

std::string DiskSpaceText(const std::string& path, const DiskSpace& space);

} // namespace zl
