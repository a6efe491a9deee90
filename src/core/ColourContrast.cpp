#include "core/ColourContrast.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

struct Lab {
    double l, a, b;
};

Lab toLab(std::uint32_t c)
{
    const double r = linear(red(c)), g = linear(green(c)), b = linear(blue(c));
    // sRGB to XYZ (D65), then to CIE L*a*b*.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double distance(const Lab& p, const Lab& q) { return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b); }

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

double ColourDistance(std::uint32_t a, std::uint32_t b) { return distance(toLab(a), toLab(b)); }

std::vector<std::uint32_t> DistinctReadableTones(const std::vector<std::uint32_t>& colours, std::uint32_t background,
                                                 double minRatio, double minDistance)
{
    const size_t n = colours.size();
    std::vector<std::uint32_t> tones(n);
    std::vector<Lab> taken;
    std::vector<char> done(n, 0);
    const auto apart = [&](const Lab& c) {
        for (const Lab& t : taken)
            if (distance(c, t) < minDistance)
                return false;
        return true;
    };
    const auto take = [&](size_t i, std::uint32_t tone) {
        tones[i] = tone;
        done[i] = 1;
        // A colour given twice is one line colour: its second entry takes
        // the tone of the first.
        for (size_t j = i + 1; j < n; ++j)
            if ((colours[j] & 0xFFFFFF) == (colours[i] & 0xFFFFFF)) {
                tones[j] = tone;
                done[j] = 1;
            }
        taken.push_back(toLab(tone));
    };
    for (size_t i = 0; i < n; ++i)
        if (!done[i] && ContrastRatio(colours[i] & 0xFFFFFF, background) >= minRatio)
            take(i, colours[i] & 0xFFFFFF);
    // The rest, least changed first: a dark grey darkened a little keeps
    // its own tone, and a light grey darkened much moves off it.
    std::vector<size_t> rest;
    for (size_t i = 0; i < n; ++i)
        if (!done[i])
            rest.push_back(i);
    std::vector<double> change(n, 0);
    for (size_t i : rest)
        change[i] = ColourDistance(colours[i] & 0xFFFFFF, ReadableTone(colours[i], background, minRatio));
    std::stable_sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return change[a] < change[b]; });
    // The readable colours to choose from when the tone of the same hue is
    // taken: a grid of 18 steps a channel, fine enough for lines.
    std::vector<std::pair<std::uint32_t, Lab>> grid;
    for (size_t i : rest) {
        if (done[i])
            continue;
        const std::uint32_t tone = ReadableTone(colours[i], background, minRatio);
        const Lab own = toLab(tone);
        if (apart(own)) {
            take(i, tone);
            continue;
        }
        if (grid.empty())
            for (int r = 0; r < 256; r += 15)
                for (int g = 0; g < 256; g += 15)
                    for (int b = 0; b < 256; b += 15) {
                        const std::uint32_t c = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
                        if (ContrastRatio(c, background) >= minRatio)
                            grid.emplace_back(c, toLab(c));
                    }
        const Lab wanted = toLab(colours[i] & 0xFFFFFF);
        std::uint32_t best = tone;
        double bestDistance = -1;
        for (const auto& [c, lab] : grid) {
            if (!apart(lab))
                continue;
            const double d = distance(lab, wanted);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        // None left that stays apart (a background that leaves few readable
        // colours): the tone of the same hue, readable at least.
        take(i, best);
    }
    return tones;
}

} // namespace zl
