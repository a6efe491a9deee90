// The colours the program's windows are drawn in: the style's, but with
// disabled captions and values that stay readable. The style greys them to
// nearly its window colour (190 on 239) and to exactly the classic grey some
// windows keep as their background (192), where they cannot be read.
#pragma once

#include <QColor>

namespace zl {

// The grey a disabled text is drawn in: the style's, darkened until it keeps
// the least contrast (core/ColourContrast.h) on every background the
// windows use, the classic grey among them.
QColor DisabledTextColor();

// Makes the readable disabled text part of the application's palette, so
// every window and every palette a window derives from it has it. Call
// once, after the QApplication is made.
void UseProgramPalette();

} // namespace zl
