// The main window's Graph and Report menus: the calculation menu's graph
// and report selections for the current test, and what those open.
#include "shell/ui/frmMain.h"

#include <QAction>

#include "calcmenu/GraphSelection.h"
#include "core/ProgramState.h"
#include "graphs/ui/frmDispGrid.h"
#include "graphs/ui/frmGraphx.h"
#include "shell/ui/RunTabStrip.h"

namespace zl {

void frmMain::connectSelectionMenus()
{
    // Both wait for a test (the activation enables them when one is loaded).
    for (const char* name : {"mnuGraph", "mnuReports"}) {
        built_.insert(name);
        items_.at(name)->setEnabled(s_.test.TestLoaded == 1);
    }
    connect(items_.at("mnuGraph"), &QAction::triggered, this, [this] {
        PrepareGraphSelection(s_, services_.dialogs, libraryWindows());
        showCalcMenu(1, this);
    });
    connect(items_.at("mnuReports"), &QAction::triggered, this, [this] {
        PrepareReportSelection(s_, services_.dialogs, libraryWindows());
        showCalcMenu(2, this);
    });
}

void frmMain::showSelectedGraph()
{
    // A graph window already up (its "Graph Type" opened the selection) is
    // built again from the new choices; otherwise one is opened.
    if (frmGraphx* graph = graphWindow(); graph && graph->isVisible()) {
        // Built first: a build that reads nothing closes it.
        if (!graph->activate())
            return;
        graph->raise();
        graph->activateWindow();
        return;
    }
    openGraphWindow(false, true);
}

void frmMain::showComputedReport()
{
    runTabs()->hide();
    summaryArea()->hide();
    reportScreen().fillAndShow();
}

} // namespace zl
