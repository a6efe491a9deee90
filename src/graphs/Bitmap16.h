// The 16-colour picture of a graph: every pixel turned to the nearest of
// the 16 standard colours and written as a 4-bit Windows bitmap (".bmp"),
// a small file for e-mail.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GraphColors.h"   // kStandardColors

namespace zl {

// The standard colour nearest to `rgb` (0xRRGGBB; the distance in RGB).
int NearestStandardColor(std::uint32_t rgb);

// A 4-bit bitmap file of `width` x `height` pixels, `colors` giving each
// pixel's standard colour row by row from the top.
std::string Bitmap16File(int width, int height, const std::vector<std::uint8_t>& colors);

} // namespace zl
