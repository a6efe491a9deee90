#include "platform/PaletteColor.h"

#include "core/ColourContrast.h"
#include "core/GraphColors.h"

namespace zl {

namespace {

size_t wrap(int index) { return static_cast<size_t>(((index % 16) + 16) % 16); }

std::uint32_t standard(int index) { return kStandardColors[wrap(index)]; }

} // namespace

QColor PaletteColor(int index) { return QColor(QRgb(standard(index))); }

QColor ColorOn(int index, int background)
{
    // The tones of the whole palette on each graph background (black, grey
    // and white, the paper's): any two colour numbers a graph uses are drawn
    // apart, whichever they are, and a line and its legend row always agree.
    // Other backgrounds carry no graph lines.
    for (size_t b = 0; b < kGraphBackgrounds.size(); ++b)
        if (static_cast<size_t>(kGraphBackgrounds[b]) == wrap(background))
            return QColor(QRgb(kGraphLineTones[b][wrap(index)]));
    return QColor(QRgb(ReadableTone(standard(index), standard(background))));
}

} // namespace zl
