// The 16 standard colours of the program's windows, charts and gauges as
// Qt colours.
#pragma once

#include <QColor>

namespace zl {

// The colour of palette index `index` (0 black ... 15 white); an index
// outside 0..15 is taken modulo 16.
QColor PaletteColor(int index);

} // namespace zl
