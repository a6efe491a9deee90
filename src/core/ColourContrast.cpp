#include "core/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace zl {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

std::uint32_t mix(std::uint32_t c, int toward, double t)
{
    const auto part = [&](int v) { return static_cast<std::uint32_t>(std::lround(v + (toward - v) * t)); };
    return (part(red(c)) << 16) | (part(green(c)) << 8) | part(blue(c));
}

} // namespace

double RelativeLuminance(std::uint32_t rgb)
{
    return 0.2126 * linear(red(rgb)) + 0.7152 * linear(green(rgb)) + 0.0722 * linear(blue(rgb));
}

double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t ReadableTone(std::uint32_t colour, std::uint32_t background, double minRatio)
{
    colour &= 0xFFFFFF;
    if (ContrastRatio(colour, background) >= minRatio)
        return colour;
    // Toward white on a background darker than mid-grey (white gives it the
    // most contrast), toward black on a lighter one.
    const bool dark = ContrastRatio(0xFFFFFF, background) >= ContrastRatio(0x000000, background);
    const int toward = dark ? 255 : 0;
    // The least mix that reaches the ratio, found by halving: the contrast
    // grows steadily with the mix.
    double lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        if (ContrastRatio(mix(colour, toward, mid), background) >= minRatio)
            hi = mid;
        else
            lo = mid;
    }
    return mix(colour, toward, hi);
}

} // namespace zl
