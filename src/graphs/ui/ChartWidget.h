// The charting widget: shows a ChartModel, draws the same graph into a
// picture or onto a printer page through the one drawing routine
// (PaintChart), and reports clicks on data points and the mouse in data
// coordinates.
//
// The screen keeps two layers: the series layer (background, grid, axes,
// titles and data sets), drawn once per change of the model, the size or
// the font, and the overlay (ChartOverlay: cursor lines, the zoom box's
// rubber band, an outline) painted over it at every repaint. Moving a
// cursor or dragging a box changes only the overlay, so the data sets are
// not drawn again (seriesRenderCount counts the series drawings).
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

    // The graph; the series layer is drawn again at the next paint.
    void setModel(ChartModel model);
    const ChartModel& model() const { return model_; }
    // The graph to change in place (points, hidden flags, colours, axes);
    // the series layer is drawn again at the next paint.
    ChartModel& editModel();
    // The same for a change that leaves every set's points and hidden flags
    // as they are (axes, colours, patterns, widths, titles, grid): what
    // comes of the points alone (their ranges and order, and the reduction
    // while the X axis stays) is kept.
    ChartModel& editView();

    // What is drawn over the graph; changing it repaints the overlay only.
    void setOverlay(ChartOverlay overlay);
    const ChartOverlay& overlay() const { return overlay_; }

    // Where the graph is drawn at the widget's present size: plot
    // rectangle, axis limits, the data <-> pixel mapping (widget pixels).
    // Lays the graph out first when the model or the size changed.
    const ChartGeometry& geometryOfPlot() const;

    // How many times the series layer has been drawn.
    int seriesRenderCount() const { return renders_; }

    // The graph as a picture of `size` pixels (with the overlay when asked).
    QImage renderImage(const QSize& size, bool withOverlay = false) const;
    // The graph into a rectangle of any painter (a printer page), with the
    // overlay when asked; `geometry` receives where the plot went.
    void render(QPainter& painter, const QRectF& area, bool withOverlay = false,
                ChartGeometry* geometry = nullptr) const;

    // The point under `pos` (widget pixels), as a click would find it.
    bool pointAt(QPointF pos, ChartHit& hit) const;

signals:
    // A left click on point `point` (from 0) of data set `series` (from 0);
    // `extra` when it was the point's value on the second Y scale. Sent
    // before the mouseDown of the same press.
    void pointClicked(int series, int point, bool extra);
    // Mouse button pressed, moved (while a button is held, or always with
    // mouse tracking on) and released: the position in widget pixels and
    // in data values of the X axis and the first Y axis.
    void mouseDown(QPointF pos, double x, double y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void mouseMoved(QPointF pos, double x, double y, Qt::MouseButtons buttons);
    void mouseUp(QPointF pos, double x, double y, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void seriesChanged();
    void ensureSeriesLayer() const;

    ChartModel model_;
    ChartOverlay overlay_;
    mutable ChartGeometry geometry_;
    mutable ChartCache cache_;
    mutable QImage layer_;
    mutable bool layerStale_ = true;
    mutable int renders_ = 0;
};

} // namespace zl
