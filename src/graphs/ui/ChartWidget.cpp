#include "graphs/ui/ChartWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace zl {

namespace {
constexpr double kClickRadius = 6;   // pixels around a point that count as a click on it
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
}

void ChartWidget::setModel(ChartModel model)
{
    model_ = std::move(model);
    cache_.clear();
    geometry_ = ChartGeometry{};
    update();
}

QImage ChartWidget::renderImage(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font());
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), model_);
    return image;
}

void ChartWidget::render(QPainter& painter, const QRectF& area) const
{
    PaintChart(painter, area, model_);
}

bool ChartWidget::pointAt(QPointF pos, ChartHit& hit) const
{
    return ChartHitTest(model_, geometry_, pos, kClickRadius, hit);
}

void ChartWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    PaintChart(p, QRectF(rect()), model_, &geometry_, &cache_);
}

void ChartWidget::resizeEvent(QResizeEvent* e)
{
    cache_.clear();
    QWidget::resizeEvent(e);
}

void ChartWidget::mousePressEvent(QMouseEvent* e)
{
    ChartHit hit;
    if (e->button() == Qt::LeftButton && pointAt(e->position(), hit))
        emit pointClicked(hit.series, hit.point, hit.extra);
    QWidget::mousePressEvent(e);
}

} // namespace zl
