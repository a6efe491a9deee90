// The 16 standard colours of the program's windows, charts and gauges as
// Qt colours.
#pragma once

#include <QColor>

namespace zl {

// The colour of palette index `index` (0 black ... 15 white); an index
// outside 0..15 is taken modulo 16.
QColor PaletteColor(int index);

// The colour a graph line or a text of palette colour `index` is drawn in on
// a background of palette colour `background`: the colour itself where it
// stands out enough, else a lighter (on a dark background) or darker tone
// of it that does, or, where that tone would land on another colour's (bright
// green darkened for paper on dark green), the nearest readable colour that
// stays apart (DistinctReadableTones, core/ColourContrast.h). The colour
// numbers a user picks and the files keep stay as they are.
QColor ColorOn(int index, int background);

} // namespace zl
