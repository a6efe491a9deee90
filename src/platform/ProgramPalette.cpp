#include "platform/ProgramPalette.h"

#include <algorithm>

#include <QApplication>
#include <QPalette>

#include "core/ColourContrast.h"
#include "core/GraphColors.h"

namespace zl {

namespace {

constexpr int kClassicGrey = 7;   // the palette's light grey, some windows' background

std::uint32_t rgbOf(const QColor& c) { return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu; }

} // namespace

QColor DisabledTextColor()
{
    const QPalette p = QApplication::palette();
    // The darkest of the backgrounds a disabled text may stand on: a darker
    // text that reads there reads on all the lighter ones.
    std::uint32_t darkest = kStandardColors[kClassicGrey];
    for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        const std::uint32_t c = rgbOf(p.color(QPalette::Disabled, r));
        if (RelativeLuminance(c) < RelativeLuminance(darkest))
            darkest = c;
    }
    const std::uint32_t styled = rgbOf(p.color(QPalette::Disabled, QPalette::WindowText));
    return QColor(QRgb(ReadableTone(styled, darkest, kTextContrast)));
}

void UseProgramPalette()
{
    QPalette p = QApplication::palette();
    const QColor grey = DisabledTextColor();
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, grey);
    QApplication::setPalette(p);
}

} // namespace zl
