/*
 * Paints a legend given in view units on the screen or on paper, and measures texts for whoever
 * lays that legend out. PaintLegend does the drawing for both; GraphLegendPane and PrintedLegend
 * each hand it their own font scale and smallest type size. Their measure methods choose the font
 * by the same rule as the painting, so a layout built on the measured widths fits what is drawn.
 * On the pane, clicks are turned back into view units and sent out as a signal.
 */
#include "graphs/ui/GraphLegendPane.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "core/PrintJobs.h"
#include "graphs/ui/PlotPen.h"
#include "platform/PaletteColor.h"
#include "platform/ProgramFonts.h"
#include "platform/ShownText.h"

namespace zl {

namespace {

constexpr double kFontUnitsPerSize = 0.24;

// Pixel height of a font size, rounded and at least 5: size 30 at 1.5 pixels per unit gives 30 x
// 0.24 x 1.5 = 10.8, so 11. minPixels is rounded up, so a floor of 11.2 would make it 12.
QFont fontFor(const QFont& base, int size, double pixelsPerUnit, double minPixels = 0)
{
    QFont f = base;
    const int pixels = std::max(5, static_cast<int>(size * kFontUnitsPerSize * pixelsPerUnit + 0.5));
    f.setPixelSize(std::max(pixels, static_cast<int>(std::ceil(minPixels))));
    return f;
}

} // namespace

// The font set on the painter is the base for every text, so callers set it first. With fontPerX
// at 0 an area of 170 x 1000 pixels has scales 0.5 and 1, and texts take the smaller, 0.5. The
// painter's own state is restored at the end.
void PaintLegend(QPainter& painter, const QRectF& area, const LegendDrawing& d, double fontPerX, double minPixels)
{
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, PaletteColor(d.background));
    const double sx = area.width() / kLegendViewWidth;
    const double sy = area.height() / kLegendViewHeight;
    // Texts keep their width in view units: their scale follows the X
    // scale as on the pane they were measured on.
    const double sf = fontPerX > 0 ? sx * fontPerX : std::min(sx, sy);
    auto px = [&](double x) { return area.left() + x * sx; };
    // View y grows upward and device y downward, so y is measured from the bottom edge: in an area
    // 500 high that starts at 0, y 750 lands at 500 - 375 = 125.
    auto py = [&](double y) { return area.bottom() - y * sy; };
    const QFont base = painter.font();
    for (size_t k = 0; k < d.items.size(); ++k) {
        const LegendItem& it = d.items[k];
        const QColor c = it.eraseBackground ? PaletteColor(d.background) : ColorOn(it.color, d.background);
        switch (it.kind) {
        case LegendItem::Text: {
            const QFont f = fontFor(base, it.fontSize, sf, minPixels);
            painter.setFont(f);
            painter.setPen(c);
            // The text stands on y (its descenders too): the row runs
            // upward from it, clear of a line drawn along y.
            const double descent = QFontMetricsF(f, painter.device()).descent();
            painter.drawText(QPointF(px(it.x), py(it.y) - descent), ShownText(it.text));
            break;
        }
        case LegendItem::Box: {
            painter.setPen(QPen(c, 1));
            painter.setBrush(Qt::NoBrush);
            const double left = px(it.x), right = px(it.x + it.w), top = py(it.y + it.h), bottom = py(it.y);
            painter.drawLine(QPointF(left, top), QPointF(left, bottom));
            painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
            painter.drawLine(QPointF(right, bottom), QPointF(right, top));
            // The top edge leaves out the stretch that the erasing line
            // after it keeps free for the box's caption.
            const LegendItem* gap = nullptr;
            // The order of the items carries meaning here: the erasing line must come directly
            // after its box and lie within half a view unit of the top edge, and the caption
            // directly after that line. A box at y 100 with height 200 needs the line at y 300.
            if (k + 1 < d.items.size() && d.items[k + 1].kind == LegendItem::Line && d.items[k + 1].eraseBackground &&
                std::abs(d.items[k + 1].y - (it.y + it.h)) < 0.5)
                gap = &d.items[k + 1];
            if (gap) {
                // The caption as it is drawn here may come out a little
                // wider than where it was measured: the gap takes its width.
                double gapEnd = px(gap->w);
                if (k + 2 < d.items.size() && d.items[k + 2].kind == LegendItem::Text) {
                    const LegendItem& caption = d.items[k + 2];
                    const QFontMetricsF m(fontFor(base, caption.fontSize, sf, minPixels), painter.device());
                    gapEnd = std::max(gapEnd, px(caption.x) + m.horizontalAdvance(ShownText(caption.text)));
                }
                // A gap that starts left of the box must not pull the edge out beyond its corner;
                // one that reaches the right corner leaves no second piece.
                painter.drawLine(QPointF(left, top), QPointF(std::max(left, px(gap->x)), top));
                if (gapEnd < right)
                    painter.drawLine(QPointF(gapEnd, top), QPointF(right, top));
            } else {
                painter.drawLine(QPointF(left, top), QPointF(right, top));
            }
            break;
        }
        case LegendItem::Line:
            if (it.eraseBackground)
                break;   // the box above drew its top edge around it
            // A sample is drawn with the plotted line's own pen: its dashes
            // at the chart's scale on this device (on paper too).
            painter.setPen(it.sample ? PlottedLinePen(painter, c, 1, it.pattern) : QPen(c, 1));
            // For a line, w and h hold the end point, not a size.
            painter.drawLine(QPointF(px(it.x), py(it.y)), QPointF(px(it.w), py(it.h)));
            break;
        }
    }
    painter.restore();
}

// Fixes the scales of the printed legend once, from the rectangle and the device. An area 680 x
// 1000 pixels has scales 2 and 1, so fontPerX_ is 0.5. At 300 dots per inch a width of 600 pixels
// is 2 inches, or 2880 twips, and each point of the smallest type is 300 / 72 pixels.
PrintedLegend::PrintedLegend(const QRectF& area, QPaintDevice& device, const QFont& font)
    : area_(area), device_(device), font_(font)
{
    const double sx = area.width() / kLegendViewWidth, sy = area.height() / kLegendViewHeight;
    fontPerX_ = sx > 0 ? std::min(sx, sy) / sx : 1;
    const double dpi = std::max(1, device.logicalDpiX());
    twipsWide_ = area.width() * 1440 / dpi;
    minPixels_ = kSmallestPrintPoints * std::max(1, device.logicalDpiY()) / 72.0;
}

// sx times fontPerX_ is the font scale PaintLegend uses too. Dividing by sx gives view units
// again; the width of at least one pixel avoids a division by zero.
double PrintedLegend::measure(const std::string& text, int size) const
{
    const double sx = std::max(area_.width(), 1.0) / kLegendViewWidth;
    const QFontMetricsF m(fontFor(font_, size, sx * fontPerX_, minPixels_), &device_);
    return m.horizontalAdvance(ShownText(text)) / sx;
}

void PrintedLegend::paint(QPainter& painter, const LegendDrawing& drawing) const
{
    painter.save();
    // PaintLegend starts from the painter's font, and the widths were measured with font_: another
    // font here would no longer fit the layout.
    painter.setFont(font_);
    PaintLegend(painter, area_, drawing, fontPerX_, minPixels_);
    painter.restore();
}

GraphLegendPane::GraphLegendPane(QWidget* parent) : QWidget(parent)
{
    // Qt then does not clear the pane before painting, which holds because PaintLegend fills the
    // whole area with the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphLegendPane::setDrawing(LegendDrawing drawing)
{
    drawing_ = std::move(drawing);
    update();
}

double GraphLegendPane::fontPerX() const
{
    const double sy = std::max(1, height()) / kLegendViewHeight;
    const double sx = std::max(1, width()) / kLegendViewWidth;
    return std::min(sx, sy) / sx;
}

// The smaller scale equals sx times fontPerX(), the one paintEvent passes on, so the result
// matches the painted width. It depends on the pane's size: widths measured before a resize may no
// longer hold after it.
double GraphLegendPane::measure(const std::string& text, int size) const
{
    const double sy = std::max(1, height()) / kLegendViewHeight;
    const double sx = std::max(1, width()) / kLegendViewWidth;
    const QFontMetricsF m(fontFor(font(), size, std::min(sx, sy), kSmallestWindowPixels));
    return m.horizontalAdvance(ShownText(text)) / sx;
}

void GraphLegendPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    PaintLegend(p, QRectF(rect()), drawing_, fontPerX(), kSmallestWindowPixels);
}

// Only the left button reports. On a pane of 680 x 500 pixels a click at (340, 125) gives x 170
// and y 375 x 1000 / 500 = 750.
void GraphLegendPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const double x = e->position().x() * kLegendViewWidth / std::max(1, width());
    const double y = (height() - e->position().y()) * kLegendViewHeight / std::max(1, height());
    emit clicked(x, y);
}

} // namespace zl
