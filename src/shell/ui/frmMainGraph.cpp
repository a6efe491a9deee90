// The graph window opened from the main window: the Troubleshoot button's
// graph of the current test, and the graph window the report screen loads
// (Ctrl+G).
#include "shell/ui/frmMain.h"

#include <QPushButton>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "graphs/ui/GraphPictures.h"
#include "graphs/ui/frmGraphx.h"
#include "graphs/ui/frmDispGrid.h"
#include "library/SpecFile.h"
#include "library/ui/frmHistory.h"
#include "platform/WindowOpening.h"
#include "shell/ui/HelpForm.h"

namespace zl {

frmGraphx* frmMain::graphWindow() const
{
    // Null while no graph window is open, so callers test the result before using it. The cast is
    // unchecked and relies on graphWindow_ holding nothing but a frmGraphx.
    return static_cast<frmGraphx*>(graphWindow_.data());
}

// With show false the window is built and returned without being shown here. With show true the
// result is null when showGraph() finds nothing to draw, so callers must allow for null.
frmGraphx* frmMain::openGraphWindow(bool troubleshoot, bool show)
{
    if (graphWindow_) graphWindow_->close();
    if (troubleshoot) {
        s_.output.TroubleshootMode = 1;
        s_.ui.GraphCancelled = 0;
        s_.ui.HistoryCaller = 1;
        s_.browse.SkipGraphActivate = 0;
        s_.output.SectionMode = 0;
        // Taken before SaveFile runs, so it keeps the changed flag as it stood before the save.
        s_.graph.TestChangedBeforeGraph = s_.test.TestChanged;
        s_.files.SpecFileKind = 0;
        s_.files.SaveMode = 1;
        SaveFile(s_, services_.dialogs, libraryWindows());
        // Copied after the save, so the graph gets the name and path as SaveFile left them.
        s_.report.GraphTestName = s_.test.CurrentTestName;
        s_.report.GraphTestPath = s_.test.CurrentTestPath;
    }
    GraphWindowOpeners o;
    o.library = libraryWindows();
    // The window does not exist yet, so this and the other callbacks look up graphWindow_ when
    // they are called, not now.
    o.library.showInfoTip = tipsOf([this] { return graphWindow_.data(); });
    o.showGraphType = [this] { showCalcMenu(1, graphWindow()); };
    o.showHistoryLog = [this](QWidget* parent) -> QWidget* {
        auto* history = new frmHistory(s_, services_, libraryWindows(), parent);
        history->setAttribute(Qt::WA_DeleteOnClose);
        history->setHelpWindow([this](int topic) { ShowHelpTopic(s_, topic, false, this); });
        ShowOpened(*history);
        return history;
    };
    o.showHelp = [this](int topic) { ShowHelpTopic(s_, topic, this); };   // modal as the topic is
    // The e-mail window opens only if EmailGraphicsFile reports success; email16 differs just in
    // passing 1 instead of 0.
    o.email256 = [this] {
        if (graphWindow() && EmailGraphicsFile(s_, services_, *graphWindow(), 0))
            showEmailWindow();
    };
    o.email16 = [this] {
        if (graphWindow() && EmailGraphicsFile(s_, services_, *graphWindow(), 1))
            showEmailWindow();
    };
    o.saveToFile = [this] {
        if (graphWindow())
            SaveGraphPicture(s_, services_, *graphWindow());
    };
    o.sectionKeep = sectionKeepWindows();
    o.showCurrentReadings = [this] { showCurrentReadings(0); };
    o.closed = [this] {
        setMainCaption();
        updateMainScreen();
    };
    auto* graph = new frmGraphx(s_, services_, std::move(o), this);
    // Having a parent would otherwise embed the widget inside the main window; this flag makes it
    // a top-level window still owned by it.
    graph->setWindowFlag(Qt::Window);
    // Set before showGraph(), because the callbacks above reach the window through this member.
    graphWindow_ = graph;
    // A graph of nothing (the files named in the build's message) does not
    // come up: the window closed unseen.
    if (show && !graph->showGraph()) {
        graphWindow_ = nullptr;
        return nullptr;
    }
    return graph;
}

void frmMain::connectGraphWindow()
{
    command8_->setEnabled(true);
    connect(command8_, &QPushButton::clicked, this, [this] { openGraphWindow(true, true); });
    connectSectionKeep();
}

} // namespace zl
