// The pen of a plotted line, one rule for the chart and for the legend's
// sample of it: a sample drawn with the line's own pattern at the line's
// own scale on every device, so that on paper (where a pixel is a fraction
// of the screen's) the sample's dashes are the plotted dashes and a reader
// matches each line to its label.
#pragma once

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace zl {

// Device pixels per screen pixel (96 dpi): 1 on the screen, 6.25 on a
// 600 dpi printer.
inline double PlotDeviceScale(const QPainter& p)
{
    const QPaintDevice* d = p.device();
    const int dpi = d ? d->logicalDpiX() : 96;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

// The Qt style of a line pattern (kPatternSolid .. kPatternDashDotDot;
// other numbers wrap around the five).
inline Qt::PenStyle PlotPenStyle(int pattern)
{
    switch (((pattern % 5) + 5) % 5) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// A line `width` screen pixels wide in `pattern` on the painter's device;
// the pattern's dashes and gaps scale with the width, as Qt draws them.
inline QPen PlottedLinePen(const QPainter& p, const QColor& color, int width, int pattern)
{
    return QPen(color, width * PlotDeviceScale(p), PlotPenStyle(pattern), Qt::RoundCap, Qt::RoundJoin);
}

} // namespace zl
