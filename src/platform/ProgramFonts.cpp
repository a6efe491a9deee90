#include "platform/ProgramFonts.h"

#include <QApplication>
#include <QFont>

namespace zl {

namespace {

// 10 pixels on a 96-dot screen: letters average 5.8 pixels, as near the
// layouts' 6 as the face's whole-pixel sizes come.
constexpr double kWindowPoints = 7.5;
constexpr double kLayoutPoints = 8.25;

} // namespace

double WindowPoints(double windowsPoints)
{
    return windowsPoints * kWindowPoints / kLayoutPoints;
}

void UseProgramFonts()
{
    QFont::insertSubstitution("MS Sans Serif", kWindowFontFamily);
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont f(kWindowFontFamily);
    f.setPointSizeF(kWindowPoints);
    QApplication::setFont(f);
}

} // namespace zl
