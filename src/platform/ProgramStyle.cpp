#include "platform/ProgramStyle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace zl {

namespace {

// Whether every pixel of `image` is opaque: drawn over anything, it is
// then exactly itself.
bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

// Whether a picture drawn on its own and then put on the painter's device
// lands on the same device pixels as drawing there directly: a whole-pixel
// shift, one device pixel to a pixel (the style scales its cached pictures
// to a finer device, and scaled where the band ends they would differ at
// its edge), nothing laid over it.
bool drawsWholePixels(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy()) &&
           painter.device()->devicePixelRatioF() == 1 && painter.opacity() == 1 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

} // namespace

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const
{
    if (control != CC_ScrollBar || !option || !painter || !painter->device() || !drawsWholePixels(*painter)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const int band = kBandRows;
    const QRect area = option->rect;
    if (area.height() <= band || area.width() <= 0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn whole on its own picture (the style sets its own
    // clips, so a clip on the painter would not keep it to the band); a
    // band that is not opaque throughout would blend differently there, and
    // the scroll bar is then drawn directly after all.
    std::vector<QImage> bands;
    for (int top = area.top(); top <= area.bottom(); top += band) {
        QImage image(area.width(), std::min(band, area.bottom() + 1 - top), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.setFont(painter->font());
            p.setPen(painter->pen());
            p.setBrush(painter->brush());
            p.translate(-area.left(), -top);
            QProxyStyle::drawComplexControl(control, option, &p, widget);
        }
        if (!opaque(image)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        bands.push_back(std::move(image));
    }
    int top = area.top();
    for (const QImage& image : bands) {
        painter->drawImage(QPoint(area.left(), top), image);
        top += band;
    }
}

QString ApplicationStyleName()
{
    const QStyle* style = QApplication::style();
    if (const auto* own = qobject_cast<const ProgramStyle*>(style))
        style = own->baseStyle();
    return style ? style->name() : QString();
}

void UseProgramStyle()
{
    if (qobject_cast<ProgramStyle*>(QApplication::style()))
        return;
    // A fresh instance of the application's style, wrapped: the one the
    // application holds is deleted when it takes the new one.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

} // namespace zl
