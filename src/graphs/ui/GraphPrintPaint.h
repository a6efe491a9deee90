// What the graph printout paints into its rectangles (PrintGraph): the
// chart as it stands, with its cursor lines in their own colour, and any
// other pane (the legend) scaled to fill its rectangle.
#pragma once

#include "core/Printer.h"

class QWidget;

namespace zl {

class ChartWidget;

// Paints `chart` (its model and cursor lines at the time of painting)
// into the page's rectangle.
PaintCallback ChartPagePainter(const ChartWidget& chart);
// Paints `pane` into the page's rectangle, stretched to fill it.
PaintCallback WidgetPagePainter(QWidget& pane);

} // namespace zl
