/*
 * Draws the data sets into an image kept between repaints, which paintEvent copies to the screen
 * before painting the overlay on top. Changes only mark that image stale and queue a repaint;
 * ensureSeriesLayer draws it once something needs the picture or its geometry, be it a paint, a
 * hit test or a mouse event. Pictures and printed pages go through render, which uses neither the
 * image nor the cache.
 */
#include "graphs/ui/ChartWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zl {

namespace {
constexpr double kClickRadius = 6;   // pixels around a point that count as a click on it
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent)
{
    // Qt then doesn't erase the background before paintEvent, which must cover the whole widget;
    // the opaque layer does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
}

void ChartWidget::seriesChanged()
{
    cache_.clear();
    layerStale_ = true;
    update();
}

void ChartWidget::setModel(ChartModel model)
{
    model_ = std::move(model);
    seriesChanged();
}

ChartModel& ChartWidget::editModel()
{
    // Marking before the caller's edit works because update() only queues a paint. A reference
    // kept and written to after that paint changes nothing on screen.
    seriesChanged();
    return model_;
}

ChartModel& ChartWidget::editView()
{
    // The cache stays, so points edited through this reference could be drawn with outdated ranges
    // and order.
    layerStale_ = true;
    update();
    return model_;
}

void ChartWidget::setOverlay(ChartOverlay overlay)
{
    if (overlay == overlay_)
        return;
    overlay_ = std::move(overlay);
    update();
}

void ChartWidget::ensureSeriesLayer() const
{
    const qreal ratio = devicePixelRatioF();
    // Device pixels, rounded: 100 x 50 at ratio 1.25 gives 125 x 63. At least 1 x 1, since a
    // QPainter can't draw on an empty image.
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    if (!layerStale_ && layer_.size() == pixels && layer_.devicePixelRatioF() == ratio)
        return;
    // The layer's pixels are kept from drawing to drawing while its size
    // stays: the drawing covers all of them.
    if (layer_.size() != pixels || layer_.devicePixelRatioF() != ratio) {
        // A new pixel ratio can come without a new widget size, so the cache is emptied here.
        cache_.clear();
        // Opaque: shown by a plain copy of its pixels.
        layer_ = QImage(pixels, QImage::Format_RGB32);
        layer_.setDevicePixelRatio(ratio);
        layer_.fill(Qt::white);
    }
    QPainter p(&layer_);
    p.setFont(font());
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size())), model_, &geometry_, &cache_);
    layerStale_ = false;
    ++renders_;
}

const ChartGeometry& ChartWidget::geometryOfPlot() const
{
    ensureSeriesLayer();
    return geometry_;
}

QImage ChartWidget::renderImage(const QSize& size, bool withOverlay) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font());
    render(p, QRectF(QPointF(0, 0), QSizeF(size)), withOverlay);
    return image;
}

void ChartWidget::render(QPainter& painter, const QRectF& area, bool withOverlay, ChartGeometry* geometry) const
{
    ChartGeometry g;
    // No cache is passed, as the widget's own belongs to its screen rectangle.
    PaintChart(painter, area, model_, &g, nullptr);
    if (withOverlay)
        PaintChartOverlay(painter, g, model_, overlay_);
    if (geometry)
        *geometry = g;
}

bool ChartWidget::pointAt(QPointF pos, ChartHit& hit) const
{
    return ChartHitTest(model_, geometryOfPlot(), pos, kClickRadius, hit);
}

void ChartWidget::paintEvent(QPaintEvent*)
{
    // Must come first: it also brings geometry_ up to date for the overlay below.
    ensureSeriesLayer();
    QPainter p(this);
    p.drawImage(QPointF(0, 0), layer_);
    PaintChartOverlay(p, geometry_, model_, overlay_);
}

void ChartWidget::resizeEvent(QResizeEvent* e)
{
    layerStale_ = true;
    QWidget::resizeEvent(e);
}

void ChartWidget::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange)
        seriesChanged();
    QWidget::changeEvent(e);
}

void ChartWidget::mousePressEvent(QMouseEvent* e)
{
    ChartHit hit;
    if (e->button() == Qt::LeftButton && pointAt(e->position(), hit))
        emit pointClicked(hit.series, hit.point, hit.extra);
    // Fetched after pointClicked, whose receiver may have changed the model.
    const ChartGeometry& g = geometryOfPlot();
    emit mouseDown(e->position(), g.toDataX(e->position().x()), g.toDataY(e->position().y()), e->button(),
                   e->modifiers());
    QWidget::mousePressEvent(e);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* e)
{
    const ChartGeometry& g = geometryOfPlot();
    emit mouseMoved(e->position(), g.toDataX(e->position().x()), g.toDataY(e->position().y()), e->buttons());
    QWidget::mouseMoveEvent(e);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* e)
{
    const ChartGeometry& g = geometryOfPlot();
    emit mouseUp(e->position(), g.toDataX(e->position().x()), g.toDataY(e->position().y()), e->button());
    QWidget::mouseReleaseEvent(e);
}

} // namespace zl
