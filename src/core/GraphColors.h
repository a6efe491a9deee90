// The default colours of the graph's data sets. Colours are indexes of the
// 16-colour palette (0 black, 7 light grey, 8 dark grey, 15 white).
#pragma once

#include <array>
#include <cstdint>

namespace zl {

struct Preferences;

// The colours of the palette, 0 (black) to 15 (white), as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kStandardColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// The palette indexes of the backgrounds a graph is drawn on: black, light
// grey and white (the white screen's and the paper's).
inline constexpr std::array<int, 3> kGraphBackgrounds = {0, 7, 15};

// The tone each palette colour's line and legend text is drawn in on each
// graph background, in the order of kGraphBackgrounds: the tones
// DistinctReadableTones (core/ColourContrast.h) finds for the whole palette
// with the line contrast and the tone distance. The search takes some tens
// of milliseconds and its inputs are these constants, so its answer is
// written here; the colour contrast test runs the search and holds the two
// together (it prints the rows to paste when the palette or the rule moves).
inline constexpr std::array<std::array<std::uint32_t, 16>, 3> kGraphLineTones = {{
    {0x8A6F5A, 0x6F6FA8, 0x0F880F, 0x038282, 0xAE5D5D, 0xAA53AA, 0x808000, 0xC0C0C0,
     0x808080, 0x5E5EFF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF},
    {0x000000, 0x000080, 0x005C00, 0x005858, 0x800000, 0x800080, 0x515100, 0x5D485D,
     0x4F4F4F, 0x0000FF, 0x36452A, 0x21546F, 0x9C1239, 0x543F99, 0x4E362A, 0x6F450C},
    {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x7A7A00, 0x607899,
     0x767676, 0x0000FF, 0x637E54, 0x006C8A, 0xEE0000, 0xD100D1, 0x996C00, 0x906F60},
}};

// Data sets 1..50 by graph background column 1..3 (1 black, 2 white,
// 3 light grey); index 0 of both is unused.
constexpr int kColorSets = 50;
constexpr int kPrefColorSets = 48;     // the sets kept in the preference file
using LineColorTable = std::array<std::array<int, 4>, kColorSets + 1>;

// The default colour of data set `set` (from 1) on the background colour
// `background` (0 black, 7 grey, 15 white). Consecutive sets step through
// the palette, passing over the colours that would not show: white, black
// and light grey on a white or grey background, black and dark grey on
// black. The result may exceed 15; DefaultLineColorIndex reduces it.
constexpr int DefaultLineColor(int background, int set)
{
    int c = set + 8;
    if (background != 0) {
        if (c > 14) c += 2;
        if (c > 22) c += 1;
        if (c > 30) c += 2;
        if (c > 38) c += 1;
        if (c > 46) c += 2;
        if (c > 54) c += 1;
        if (c >= 63) c += 2;
    } else {
        if (c > 15) c += 1;
        if (c > 23) c += 1;
        if (c > 31) c += 1;
        if (c > 39) c += 1;
        if (c > 47) c += 1;
        if (c >= 56) c += 1;
    }
    return c;
}

// The palette index (0..15) of DefaultLineColor.
constexpr int DefaultLineColorIndex(int background, int set)
{
    int c = DefaultLineColor(background, set);
    while (c > 15) c -= 16;
    return c;
}

constexpr LineColorTable DefaultLineColorTable()
{
    LineColorTable t{};
    for (int set = 1; set <= kColorSets; ++set) {
        t[set][1] = DefaultLineColorIndex(0, set);
        t[set][2] = DefaultLineColorIndex(15, set);
        t[set][3] = DefaultLineColorIndex(7, set);
    }
    return t;
}

// Fills every set of `LineColor` with its default colour.
void LoadDefaultGraphColors(Preferences& prefs);

} // namespace zl
