/*
 * Draws a map picture whose figures are in map feet and turns mouse positions back into feet. The
 * scale in picture_ links both directions, applied to the part of the pane left between the
 * margins kept clear. A change of size or margins therefore leaves the figures alone and goes
 * through refit, which fits the scale anew and then rebuilds the click area in pixels. The track's
 * points are read from the program state at each painting.
 */
#include "graphs/ui/MapPaneWidget.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>
#include <QVariant>
#include <QPen>

#include "core/ProgramState.h"
#include "platform/PaletteColor.h"

namespace zl {

namespace {

QColor figureColor(int color) { return color == kMapForeground ? QColor(Qt::black) : PaletteColor(color); }

// Map feet to the rectangle's pixels under the picture's scale.
struct MapToRect {
    MapScale sc;
    QRectF r;
    QPointF operator()(double x, double y) const
    {
        // A zero extent is replaced to avoid a division by zero; -1 for the height keeps feet
        // growing upward. With top 1000 and height -1000, y 750 gives -250 / -1000 = 0.25, a
        // quarter of the way down.
        const double w = sc.width != 0 ? sc.width : 1, h = sc.height != 0 ? sc.height : -1;
        return {r.left() + (x - sc.left) / w * r.width(), r.top() + (y - sc.top) / h * r.height()};
    }
    // Uses the X scale alone, so a circle stays round: 100 feet on a map 5000 feet and 500 pixels
    // wide are 10 pixels.
    double length(double feet) const { return sc.width != 0 ? std::abs(feet / sc.width * r.width()) : 0; }
};

// The track through points 1 to n as a path of the pane's pixels; points
// closer than `step` pixels to the last one taken are passed over.
template <class ToPixel>
QPainterPath trackPath(const TrackMapState& m, int n, const ToPixel& at, double step)
{
    // Points count from 1, so n must be at least 1 and both arrays must reach index n.
    QPainterPath path(at(m.MapX[1], m.MapY[1]));
    QPointF last = path.currentPosition();
    for (int k = 2; k <= n; ++k) {
        const QPointF q = at(m.MapX[static_cast<size_t>(k)], m.MapY[static_cast<size_t>(k)]);
        // Distance is taken from the last point kept: with step 2, x values 0, 1.5 and 2.5 on a
        // level line drop 1.5 and keep 2.5. Point n is always kept, so the path ends where the
        // track does.
        if (k < n && std::abs(q.x() - last.x()) < step && std::abs(q.y() - last.y()) < step) continue;
        path.lineTo(q);
        last = q;
    }
    return path;
}

} // namespace

void PaintMapPicture(QPainter& p, const ProgramState& s, const MapPicture& picture, const QRectF& rect)
{
    p.save();
    p.setClipRect(rect);
    p.fillRect(rect, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const MapToRect at{picture.scale, rect};
    const TrackMapState& m = s.map;
    for (const MapFigure& f : picture.figures) {
        QPen pen(figureColor(f.color));
        pen.setWidthF(f.width);
        pen.setStyle(f.dashed ? Qt::DashLine : Qt::SolidLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (f.kind) {
        case MapFigure::Line: p.drawLine(at(f.x1, f.y1), at(f.x2, f.y2)); break;
        case MapFigure::Circle: {
            const double r = at.length(f.radius);
            p.drawEllipse(at(f.x1, f.y1), r, r);
            break;
        }
        case MapFigure::Track: {
            // The count is held to the last index both arrays have: a count of 100 with arrays of
            // 101 and 90 entries gives 89.
            const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
            if (n < 1) break;
            // A point per pixel is enough.
            p.drawPath(trackPath(m, n, at, 0.75));
            break;
        }
        }
    }
    p.restore();
}

MapPaneWidget::MapPaneWidget(const ProgramState& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The margins apply only while at least one pixel remains between them: 40 and 60 leave 200 of a
// pane 300 wide, but a pane 100 wide is used whole.
QRectF MapPaneWidget::mapRect() const
{
    QRectF r(rect());
    if (r.width() - keptLeft_ - keptRight_ >= 1) r.adjust(keptLeft_, 0, -keptRight_, 0);
    return r;
}

// At least 1 x 1, so that the fit never gets an empty size.
QSize MapPaneWidget::mapSize() const { return mapRect().size().toSize().expandedTo(QSize(1, 1)); }

QPointF MapPaneWidget::toPixel(double x, double y) const { return MapToRect{picture_.scale, mapRect()}(x, y); }

// The reverse of toPixel, with the same rectangle and scale; its sides count as at least one pixel
// to avoid a division by zero.
QPointF MapPaneWidget::toMap(const QPointF& pixel) const
{
    const MapScale& sc = picture_.scale;
    const QRectF r = mapRect();
    const double w = std::max(r.width(), 1.0), h = std::max(r.height(), 1.0);
    return {sc.left + (pixel.x() - r.left()) / w * sc.width, sc.top + (pixel.y() - r.top()) / h * sc.height};
}

void MapPaneWidget::setKeptClear(int left, int right)
{
    if (left == keptLeft_ && right == keptRight_) return;
    keptLeft_ = std::max(0, left);
    keptRight_ = std::max(0, right);
    refit();
    update();
}

void MapPaneWidget::setTrackClicked(bool told)
{
    trackClicked_ = told;
    updateClickArea();
}

void MapPaneWidget::refit()
{
    // The figures are in map feet: a new size only needs a new fit.
    if (!picture_.figures.empty()) {
        const QSize size = mapSize();
        picture_.scale = FitMapPane(s_.map, size.width(), size.height());
    }
    // Done even without figures, because the area follows the track points and the pane's size.
    updateClickArea();
}

// Publishes the clickable band as the widget's "clickArea" property, in pane pixels, and empties
// it when track clicks are not reported or there is no track. It is a snapshot, so it has to be
// made again when the scale or the track changes.
void MapPaneWidget::updateClickArea()
{
    const TrackMapState& m = s_.map;
    const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
    if (!trackClicked_ || n < 1) {
        setProperty("clickArea", QVariant());
        return;
    }
    const QPainterPath path = trackPath(m, n, [this](double x, double y) { return toPixel(x, y); }, 2);
    // The track and a few pixels either side: where a click picks a point.
    QPainterPathStroker band;
    // 8 pixels in all, 4 on either side of the track; beside that the coarser step of 2 pixels
    // above hardly shows.
    band.setWidth(8);
    QRegion area;
    for (const QPolygonF& part : band.createStroke(path).toFillPolygons())
        area += QRegion(part.toPolygon(), Qt::WindingFill);
    setProperty("clickArea", area);
}

void MapPaneWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture fills only mapRect(), and Qt does not clear this pane, so the margins are
    // painted here.
    p.fillRect(rect(), Qt::white);
    PaintMapPicture(p, s_, picture_, mapRect());
}

void MapPaneWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    refit();
}

void MapPaneWidget::mousePressEvent(QMouseEvent* e)
{
    down_ = e->button();
    emit pressed(e->button(), toMap(e->position()));
}

void MapPaneWidget::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs the press and the release of the same button, with the release inside the
    // pane. The latest press counts: left down, right down, left up reports nothing, and the right
    // button's release still can.
    if (e->button() != down_) return;
    down_ = Qt::NoButton;
    if (rect().contains(e->position().toPoint())) emit clicked(e->button(), toMap(e->position()));
}

} // namespace zl
