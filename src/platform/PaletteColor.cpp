#include "platform/PaletteColor.h"

#include "core/ColourContrast.h"
#include "core/GraphColors.h"

namespace zl {

namespace {

std::uint32_t standard(int index) { return kStandardColors[static_cast<size_t>(((index % 16) + 16) % 16)]; }

} // namespace

QColor PaletteColor(int index) { return QColor(QRgb(standard(index))); }

QColor ColorOn(int index, int background) { return QColor(QRgb(ReadableTone(standard(index), standard(background)))); }

} // namespace zl
