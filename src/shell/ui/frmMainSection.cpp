// The main window's Edit, "Delete Beginning or End of File": the graph
// window in section-keep mode on one logger channel, where the user
// outlines the part of the current test to keep.
#include "shell/ui/frmMain.h"

#include <QAction>

#include "core/ProgramState.h"
#include "graphs/ui/frmGraphx.h"
#include "library/HistoryLog.h"
#include "library/SpecFile.h"
#include "library/ui/frmSaveFile.h"
#include "shell/MessageScreen.h"

namespace zl {

namespace {

constexpr int kHistoryAddMode = 1;   // logged with the pick mark, as for a graph

} // namespace

void frmMain::connectSectionKeep()
{
    static constexpr std::pair<const char*, int> kItems[] = {
        {"mnuEditDeleteChannel1", 1},
        {"mnuEditDeleteChannel2", -1},
        {"mnuEditDeleteChannel3", -2},
        {"mnuEditDeleteChannel4", -3},
    };
    for (const auto& [name, channel] : kItems) {
        QAction* a = menuItem(name);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, channel = channel] { openSectionKeep(channel); });
    }
}

frmGraphx* frmMain::openSectionKeep(int trimChannel)
{
    // A section being outlined is finished or cancelled first.
    if (graphWindow_ && !graphWindow_->close()) return nullptr;
    s_.output.TrimChannel = trimChannel;
    s_.output.SectionMode = 1;
    s_.output.TroubleshootMode = 0;
    if (s_.test.TestLoaded == 1) {
        s_.history.AddTestForGraph = 1;
        AddTestToHistory(s_, services_.dialogs, kHistoryAddMode);
        s_.history.AddTestForGraph = 0;
    }
    s_.graph.TestChangedBeforeGraph = s_.test.TestChanged;
    s_.files.SpecFileKind = 0;
    s_.files.SaveMode = 1;
    SaveFile(s_, services_.dialogs, libraryWindows());
    s_.report.GraphTestName = s_.test.CurrentTestName;
    s_.ui.ChildFormOpen = 1;
    s_.ui.HistoryCaller = 1;
    s_.ui.GraphCancelled = 0;
    return openGraphWindow(false, true);
}

SectionKeepWindows frmMain::sectionKeepWindows()
{
    SectionKeepWindows w;
    w.saveTestAs = [this] {
        s_.files.SpecFileKind = 0;
        s_.files.SaveMode = 0;
        QWidget* over = graphWindow_ ? static_cast<QWidget*>(graphWindow_.data()) : this;
        frmSaveFile dialog(s_, services_, libraryWindows(), over);
        dialog.setHelpWindow(libraryHelpWindow());
        saveDialog_ = &dialog;
        dialog.exec();
        setMainCaption();
        return dialog.saved();
    };
    w.runs.library = libraryWindows();
    w.runs.showMessageScreen = [this] { ShowMessageScreen(s_, services_.dialogs); };
    return w;
}

} // namespace zl
