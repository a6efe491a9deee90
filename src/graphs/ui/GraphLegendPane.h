// The graph window's legend pane: paints a LegendDrawing (view units, x
// from 0 at the left to 340 at the right, y from 0 at the bottom to 1000 at
// the top; a font size S is S x 0.24 view units high, a view unit taken
// as the smaller of the pane's two scales, so that the fit rules of the
// legend hold whatever the pane's shape) and reports clicks in view units.
#pragma once

#include <QFont>
#include <QRectF>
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

signals:
    void clicked(double x, double y);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    LegendDrawing drawing_;
};

// Paints a legend drawing into `area` (any device); texts are drawn at
// `fontPerX` times the X scale (0: the smaller of the two scales), and
// never smaller than `minPixels` pixels of the device.
void PaintLegend(QPainter& painter, const QRectF& area, const LegendDrawing& drawing, double fontPerX = 0,
                 double minPixels = 0);

// The legend as a printed page holds it: laid out for the rectangle it is
// printed into (its texts measured there) and set in type no smaller than
// the smallest a printout uses.
class PrintedLegend {
public:
    // `area` in pixels of `device`; `font` the pane's font.
    PrintedLegend(const QRectF& area, QPaintDevice& device, const QFont& font);
    // The width of `text` at font size `size`, in view units of the area.
    double measure(const std::string& text, int size) const;
    // The area's width in twips (the legend's readings column follows it).
    double twipsWide() const { return twipsWide_; }
    void paint(QPainter& painter, const LegendDrawing& drawing) const;

private:
    QRectF area_;
    QPaintDevice& device_;
    QFont font_;
    double twipsWide_ = 0, minPixels_ = 0, fontPerX_ = 1;
};

} // namespace zl
