/*
 * Makes the callbacks that paint a chart or another pane into a printed page's rectangle. Each
 * keeps only a pointer and reads the widget when the page is painted, so the widget must outlive
 * the callback. The page must be a QtPagePaint, since the cast is not checked.
 */
#include "graphs/ui/GraphPrintPaint.h"

#include <QWidget>

#include "graphs/ui/ChartPainter.h"
#include "graphs/ui/ChartWidget.h"
#include "platform/QtPrinter.h"

namespace zl {

PaintCallback ChartPagePainter(const ChartWidget& chart)
{
    const ChartWidget* c = &chart;
    return [c](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        ChartOverlay paper = c->overlay();
        paper.xorLook = false;   // on paper, in the items' own colours
        paper.boxShown = false;  // a rubber band is never printed
        ChartGeometry g;
        qt.painter.save();
        qt.painter.setFont(c->font());
        // Must come before the overlay, which needs the geometry filled in here.
        PaintChart(qt.painter, qt.rect, c->model(), &g);
        PaintChartOverlay(qt.painter, g, c->model(), paper);
        qt.painter.restore();
    };
}

PaintCallback WidgetPagePainter(QWidget& pane)
{
    QWidget* w = &pane;
    return [w](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        if (w->width() <= 0 || w->height() <= 0)
            return;
        qt.painter.save();
        qt.painter.translate(qt.rect.topLeft());
        // A pane 400 pixels wide in a rectangle of 1200 is scaled by 3; width and height scale
        // separately.
        qt.painter.scale(qt.rect.width() / w->width(), qt.rect.height() / w->height());
        w->render(&qt.painter, QPoint(), QRegion(), QWidget::DrawChildren);
        qt.painter.restore();
    };
}

} // namespace zl
