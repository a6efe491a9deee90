// The one drawing routine of the charting widget: it draws a ChartModel
// into a rectangle of any QPainter, so the screen, a picture file and a
// printed page show the same graph; and the overlay (cursor lines, zoom
// box, outline) drawn over it. Also the colours of the 16-colour palette
// and the hit test that finds the point under the mouse.
#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "graphs/Chart.h"
#include "platform/PaletteColor.h"

class QPainter;

namespace zl {

inline QRectF ToQRect(const ChartRect& r) { return QRectF(r.x, r.y, r.w, r.h); }

// What the drawing derived from the points (axis limits, reduced point
// lists), kept between drawings of an unchanged model into an unchanged
// rectangle. A widget keeps one and clears it when its model changes.
struct ChartCache {
    bool valid = false;                                  // the ranges and the order of the points
    bool reduced = false;                                // values and extras for xMin .. xMax
    QSizeF size;
    ChartRanges ranges;
    double xMin = 0, xMax = 0, plotWidth = 0;
    std::vector<std::vector<uint32_t>> values, extras;   // per series
    std::vector<char> ascending;                         // per series
    void clear()
    {
        valid = reduced = false;
        values.clear();
        extras.clear();
        ascending.clear();
    }
};

// Draws `model` into `area` of `painter` (any device: widget, image,
// printer). Line widths are screen pixels and font sizes points, scaled to
// the device's resolution; texts use the painter's font. `geometry`
// receives where the plot went; `cache` (optional) keeps the derived
// values between drawings.
void PaintChart(QPainter& painter, const QRectF& area, const ChartModel& model, ChartGeometry* geometry = nullptr,
                ChartCache* cache = nullptr);

// Draws `overlay` over a drawing of `model` whose geometry is `geometry`
// (cursor lines across the plot, the zoom box, the outline), clipped to
// the plot.
void PaintChartOverlay(QPainter& painter, const ChartGeometry& geometry, const ChartModel& model,
                       const ChartOverlay& overlay);

// The colour an overlay item of palette colour `color` shows over the
// background `background`: their XOR with `xorLook`, else its own.
QColor OverlayColor(int color, int background, bool xorLook);

// The text of an axis label: `value` in the number format `format`.
QString AxisTickText(double value, const std::string& format);

// The point nearest to `pos` within `radius` pixels, by the geometry of the
// last drawing: its series, its index and whether it is the extra value.
// Hidden points and values that are not numbers are never found.
struct ChartHit {
    int series = -1;
    int point = -1;
    bool extra = false;
};
bool ChartHitTest(const ChartModel& model, const ChartGeometry& geometry, QPointF pos, double radius, ChartHit& hit);

} // namespace zl
