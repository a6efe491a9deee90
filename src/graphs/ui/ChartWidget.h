// The charting widget: shows a ChartModel, draws the same graph into a
// picture or onto a printer page through the one drawing routine
// (PaintChart), and reports a click on a data point.
#pragma once

#include <QImage>
#include <QWidget>

#include "graphs/Chart.h"
#include "graphs/ui/ChartPainter.h"

namespace zl {

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    void setModel(ChartModel model);
    const ChartModel& model() const { return model_; }
    // Where the last drawing on the screen put the plot.
    const ChartGeometry& geometryOfPlot() const { return geometry_; }

    // The graph as a picture of `size` pixels.
    QImage renderImage(const QSize& size) const;
    // The graph into a rectangle of any painter (a printer page).
    void render(QPainter& painter, const QRectF& area) const;

    // The point under `pos` (widget pixels), as a click would find it.
    bool pointAt(QPointF pos, ChartHit& hit) const;

signals:
    // A click on point `point` (from 0) of data set `series` (from 0);
    // `extra` when it was the point's value on the second Y scale.
    void pointClicked(int series, int point, bool extra);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ChartModel model_;
    ChartGeometry geometry_;
    ChartCache cache_;
};

} // namespace zl
