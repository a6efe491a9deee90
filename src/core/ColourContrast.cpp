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

// CIEDE2000 colour difference: CIE 1976's distance weighted as the eye
// sees it (a step in a saturated or a dark tone counts less than one in
// a grey or a mid tone; blues are mended for their hue turn).
double distance(const Lab& p, const Lab& q)
{
    constexpr double pi = 3.14159265358979323846;
    const auto deg = [&](double r) { return r * 180 / pi; };
    const auto rad = [&](double d) { return d * pi / 180; };
    const auto pow7 = [](double v) { return v * v * v * v * v * v * v; };
    constexpr double k25 = 6103515625.0;   // 25 to the 7th
    const double meanC = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(pow7(meanC) / (pow7(meanC) + k25)));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
    const auto hue = [&](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const bool chromatic = c1 * c2 != 0;
    double dh = 0;
    if (chromatic) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dL = q.l - p.l, dC = c2 - c1;
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(rad(dh / 2));
    const double meanL = (p.l + q.l) / 2, meanCp = (c1 + c2) / 2;
    double meanH = h1 + h2;
    if (chromatic)
        meanH = std::fabs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 + (h1 + h2 < 360 ? 360 : -360)) / 2;
    const double t = 1 - 0.17 * std::cos(rad(meanH - 30)) + 0.24 * std::cos(rad(2 * meanH))
                     + 0.32 * std::cos(rad(3 * meanH + 6)) - 0.20 * std::cos(rad(4 * meanH - 63));
    const double turn = 30 * std::exp(-((meanH - 275) / 25) * ((meanH - 275) / 25));
    const double rc = 2 * std::sqrt(pow7(meanCp) / (pow7(meanCp) + k25));
    const double l50 = (meanL - 50) * (meanL - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50), sc = 1 + 0.045 * meanCp, sh = 1 + 0.015 * meanCp * t;
    const double rt = -std::sin(rad(2 * turn)) * rc;
    const double x = dL / sl, y = dC / sc, z = dH / sh;
    return std::sqrt(x * x + y * y + z * z + rt * y * z);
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
        const auto consider = [&](std::uint32_t c, const Lab& lab) {
            if (!apart(lab))
                return;
            const double d = distance(lab, wanted);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        };
        for (const auto& [c, lab] : grid)
            consider(c, lab);
        // Then finer, round the best of the grid: nearer still to the colour.
        if (bestDistance >= 0) {
            const std::uint32_t found = best;
            for (int dr = -12; dr <= 12; dr += 3)
                for (int dg = -12; dg <= 12; dg += 3)
                    for (int db = -12; db <= 12; db += 3) {
                        const int r = red(found) + dr, g = green(found) + dg, b = blue(found) + db;
                        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                            continue;
                        const std::uint32_t c = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
                        if (ContrastRatio(c, background) >= minRatio)
                            consider(c, toLab(c));
                    }
        }
        // None left that stays apart (a background that leaves few readable
        // colours): the tone of the same hue, readable at least.
        take(i, best);
    }
    return tones;
}

} // namespace zl
