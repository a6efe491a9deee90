// The main window's Edit menu: "Delete Beginning or End of File", the graph
// window in section-keep mode on one logger channel, where the user
// outlines the part of the current test to keep; and "Redetermine
// Beg./End of Runs", the run finder on the current test. Both find the runs
// with the windows the run finder opens.
#include "shell/ui/frmMain.h"

#include <utility>

#include <QAction>

#include "calc/RunTypeList.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/frmGraphx.h"
#include "graphs/ui/frmTrackMap.h"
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
    built_.insert("mnuEditRedetermineLaps");
    QAction* redetermine = menuItem("mnuEditRedetermineLaps");
    redetermine->setEnabled(true);
    connect(redetermine, &QAction::triggered, this, [this] { redetermineRunsCommand(); });
}

void frmMain::redetermineRunsCommand()
{
    s_.comms.BeaconCount = 0;
    FindRunsAndLaps(s_, services_.dialogs, WithRunTypeList(s_, services_.dialogs, runFinderWindows()));
    updateMainScreen();
}

RunFinderWindows frmMain::runFinderWindows()
{
    RunFinderWindows w;
    w.library = libraryWindows();
    w.showMessageScreen = [this] { ShowMessageScreen(s_, services_.dialogs); };
    w.showTrackMapLaps = [this] {
        const bool held = std::exchange(holdActivation_, true);
        ShowTrackMapLaps(s_, services_, this);
        holdActivation_ = held;
    };
    return w;
}

frmGraphx* frmMain::openSectionKeep(int trimChannel)
{
    // A section being outlined is finished or cancelled first.
    if (graphWindow_ && !graphWindow_->close()) return nullptr;
    // The cut writes the test's data, lap and spec files (an example's into
    // its own copy): what is in the way is said before the graph opens.
    if (!OwnTestMayBeWritten(s_, services_.dialogs, libraryWindows(), kTestRecordingFiles | kTestSpecFile))
        return nullptr;
    s_.output.TrimChannel = trimChannel;
    s_.output.SectionMode = 1;
    s_.output.TroubleshootMode = 0;
    if (s_.test.TestLoaded == 1) {
        s_.history.AddTestForGraph = 1;
        AddTestToHistory(s_, services_.dialogs, kHistoryAddMode, true);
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
    w.runs = runFinderWindows();
    return w;
}

} // namespace zl
