// The style the program's windows are drawn in: the application's own,
// with scroll bars painted in bands of rows.
//
// Qt's raster painter fills an area of 96 rows or more with a gradient on a
// pool of helper threads, which it starts on the first such fill. A
// scroll bar's groove and handle are gradients, so the first tall scroll bar
// on a screen (the main screen's data grid) started up to one thread per
// core and waited for them, which made the first screen a few milliseconds
// later for a fill of a few thousand pixels. Painted band by band, each
// band on a picture of fewer rows that is then put in its place, the scroll
// bar comes out pixel for pixel the same, on the window's own thread.
#pragma once

#include <QProxyStyle>

namespace zl {

class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The most rows a band of a scroll bar covers: the painter shares out
    // a fill of 96 spans or more, and a row of an outlined shape may take
    // more than one span. Each band draws the whole bar. Only on a device
    // of one pixel to a pixel; on a finer one the scroll bar is drawn as the
    // style draws it.
    static constexpr int kBandRows = 64;

    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

// The name of the style the application's is made from (QStyleFactory's
// key), also once it is a ProgramStyle.
QString ApplicationStyleName();

// Makes the application's style a ProgramStyle around it. Call once, after
// the QApplication is made and before its palette and fonts are set.
void UseProgramStyle();

} // namespace zl
