// The graph window's typed scales and saved formats: the Graph Scales
// window it opens, and the saved-formats panel it shows over the chart.
#include "graphs/ui/frmGraphx.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphFormatPanel.h"
#include "graphs/ui/grphscal.h"
#include "platform/WindowOpening.h"
#include "platform/WindowPlace.h"

namespace zl {

namespace {

// What the user reads off the chart to type its scales: its title (above
// the plot), the labels of its Y scales (beside the plot) and its curves
// (the cells of the plot they pass through), in the chart's own pixels.
std::vector<QRect> readOffChart(const ChartWidget& chart)
{
    const ChartGeometry& g = chart.geometryOfPlot();
    if (!g.valid)
        return {};
    const QRectF area(g.area.x, g.area.y, g.area.w, g.area.h), plot(g.plot.x, g.plot.y, g.plot.w, g.plot.h);
    std::vector<QRect> read{
        QRectF(area.left(), area.top(), area.width(), plot.top() - area.top()).toAlignedRect(),
        QRectF(area.left(), area.top(), plot.left() - area.left(), area.height()).toAlignedRect()};
    if (g.hasY2)
        read.push_back(QRectF(plot.right(), area.top(), area.right() - plot.right(), area.height()).toAlignedRect());
    constexpr int kCell = 16;
    std::set<std::pair<int, int>> cells;
    const auto mark = [&](double x, double y) {
        if (plot.contains(x, y))
            cells.insert({static_cast<int>(x) / kCell, static_cast<int>(y) / kCell});
    };
    // The points of one curve, and the line between them where they are
    // joined.
    const auto curve = [&](const ChartSeries& set, const std::vector<double>& values, const AxisToPixel& toY) {
        bool after = false;
        QPointF last;
        for (size_t i = 0; i < set.x.size() && i < values.size(); ++i) {
            if (set.isHidden(i)) {
                after = false;
                continue;
            }
            const QPointF p(g.toPixelX(set.x[i]), toY(values[i]));
            if (after && set.marker <= 0) {
                const double steps = std::min(2000.0, std::hypot(p.x() - last.x(), p.y() - last.y()) / (kCell / 2));
                for (int k = 1; k < steps; ++k)
                    mark(last.x() + (p.x() - last.x()) * k / steps, last.y() + (p.y() - last.y()) * k / steps);
            }
            mark(p.x(), p.y());
            last = p;
            after = true;
        }
    };
    for (const ChartSeries& set : chart.model().series) {
        curve(set, set.y, g.mapY());
        if (g.hasY2)
            curve(set, set.extra, g.mapY2());
    }
    for (const auto& [column, row] : cells)
        read.emplace_back(column * kCell, row * kCell, kCell, kCell);
    return read;
}

} // namespace

void frmGraphx::openScalesWindow()
{
    if (scalesWindow_) scalesWindow_->close();
    // OK re-applies the scales at once; coming back to the front then
    // rebuilds the graph as after every other window.
    auto* scales = new grphscal(s_, services_.dialogs, [this] {
        formatGraph();
        drawLegend();
        updateChecked();
    }, this);
    scales->setWindowFlag(Qt::Window);
    scalesWindow_ = scales;
    // Over the plot, whose scales it sets, clear of the graph's menus and,
    // where the screen leaves room, of what the user copies into it.
    PlaceOverArea(*scales, *graph1_, readOffChart(*graph1_));
    ShowOpened(*scales);
}

void frmGraphx::openFormatPanel()
{
    if (s_.output.SectionMode == 1) return;
    if (!formatPanel_) {
        formatPanel_ = new GraphFormatPanel(s_, services_.dialogs, [this] { rebuild(); }, centralWidget());
        formatPanel_->move(graph1_->geometry().topLeft() + QPoint(40, 30));
    }
    static_cast<GraphFormatPanel*>(formatPanel_)->showFormats();
}

} // namespace zl
