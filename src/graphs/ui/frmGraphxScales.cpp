// The graph window's typed scales and saved formats: the Graph Scales
// window it opens, and the saved-formats panel it shows over the chart.
#include "graphs/ui/frmGraphx.h"

#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphFormatPanel.h"
#include "graphs/ui/grphscal.h"
#include "platform/WindowPlace.h"

namespace zl {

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
    // Over the plot, whose scales it sets, clear of the graph's menus.
    PlaceOverArea(*scales, *graph1_);
    scales->show();
    scales->raise();
    scales->activateWindow();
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
