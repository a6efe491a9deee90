#include "platform/PaletteColor.h"

#include "core/ColourContrast.h"
#include "core/GraphColors.h"

#include <array>
#include <vector>

namespace zl {

namespace {

constexpr std::array<int, 3> kGraphBackgrounds = {0, 7, 15};

std::uint32_t standard(int index) { return kStandardColors[static_cast<size_t>(((index % 16) + 16) % 16)]; }

} // namespace

QColor PaletteColor(int index) { return QColor(QRgb(standard(index))); }

QColor ColorOn(int index, int background)
{
    // The tones of the whole palette on each graph background (black, grey
    // and white, the paper's), worked out once: any two colour numbers a
    // graph uses are drawn apart, whichever they are, and a line and its
    // legend row always agree. Other backgrounds carry no graph lines.
    static const std::array<std::vector<std::uint32_t>, 3> tones = [] {
        std::array<std::vector<std::uint32_t>, 3> t;
        const std::vector<std::uint32_t> palette(kStandardColors.begin(), kStandardColors.end());
        for (size_t b = 0; b < t.size(); ++b) t[b] = DistinctReadableTones(palette, kStandardColors[kGraphBackgrounds[b]]);
        return t;
    }();
    const auto wrap = [](int i) { return static_cast<size_t>(((i % 16) + 16) % 16); };
    for (size_t b = 0; b < tones.size(); ++b)
        if (static_cast<size_t>(kGraphBackgrounds[b]) == wrap(background)) return QColor(QRgb(tones[b][wrap(index)]));
    return QColor(QRgb(ReadableTone(standard(index), standard(background))));
}

} // namespace zl
