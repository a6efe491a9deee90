#include "platform/PaletteColor.h"

#include "core/GraphColors.h"

namespace zl {

QColor PaletteColor(int index)
{
    return QColor(QRgb(kStandardColors[static_cast<size_t>(((index % 16) + 16) % 16)]));
}

} // namespace zl
