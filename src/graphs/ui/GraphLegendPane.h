// The graph window's legend pane: paints a LegendDrawing (view units, x
// from 0 at the left to 340 at the right, y from 0 at the bottom to 1000 at
// the top; a font size S is S x 0.24 view units high, a view unit taken
// as the smaller of the pane's two scales, so that the fit rules of the
// legend hold whatever the pane's shape) and reports clicks in view units.
#pragma once

#include <QWidget>

#include "graphs/GraphLegend.h"

class QPainter;

namespace zl {

constexpr double kLegendViewWidth = 340;
constexpr double kLegendViewHeight = 1000;

class GraphLegendPane : public QWidget {
    Q_OBJECT
public:
    explicit GraphLegendPane(QWidget* parent = nullptr);

    void setDrawing(LegendDrawing drawing);
    const LegendDrawing& drawing() const { return drawing_; }
    // The width of `text` at font size `size`, in view units of this pane.
    double measure(const std::string& text, int size) const;
    // The font's scale over the X scale on this pane (1 on a narrow pane).
    double fontPerX() const;
    // The drawing into a rectangle of any painter (a printed page), its
    // texts as wide in view units as on the pane.
    void render(QPainter& painter, const QRectF& area) const;

signals:
    void clicked(double x, double y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    LegendDrawing drawing_;
};

// Paints a legend drawing into `area` (any device); texts are drawn at
// `fontPerX` times the X scale (0: the smaller of the two scales).
void PaintLegend(QPainter& painter, const QRectF& area, const LegendDrawing& drawing, double fontPerX = 0);

} // namespace zl
