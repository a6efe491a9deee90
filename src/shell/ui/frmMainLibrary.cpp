// The main window's commands of the test library: Open, Save As, and the
// Open and Save dialogs it hands to the file routines.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/AnlsRprt.h"
#include "core/VbText.h"
#include "library/HistoryView.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"
#include "platform/LeaveRule.h"
#include "platform/WindowOpening.h"
#include "library/ui/frmHistory.h"
#include "shell/ExternalDrive.h"
#include "shell/MainCommands.h"
#include "shell/Startup.h"
#include "shell/ui/HelpForm.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmSaveFile.h"
#include "library/ui/frmSeek.h"
#include "shell/ui/frmMain.h"

namespace zl {

namespace {

constexpr int kOpenWithDialog = 0;

} // namespace

std::function<void(int)> frmMain::libraryHelpWindow()
{
    // The help window over the window that asked for it; modal for the
    // filter, and for the Save dialog while a section or the external drive
    // is saved.
    return [this](int topic) {
        QWidget* parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
        ShowHelpTopic(s_, topic, parent ? parent : this);
    };
}

void frmMain::connectLibraryCommands()
{
    for (const char* item : {"mnuFilLoad", "mnuSaveAs", "mnuOpenHistory", "mnuSearch", "mnuOpenFloppy", "mnuSaveFloppy"}) {
        built_.insert(item);
        items_.at(item)->setEnabled(true);
    }
    connect(items_.at("mnuFilLoad"), &QAction::triggered, this, [this] { openCommand(); });
    connect(items_.at("mnuSaveAs"), &QAction::triggered, this, [this] { saveAsCommand(); });
    connect(items_.at("mnuOpenHistory"), &QAction::triggered, this, [this] { openHistoryCommand(); });
    connect(items_.at("mnuSearch"), &QAction::triggered, this, [this] { searchRunsCommand(); });
    connect(items_.at("mnuOpenFloppy"), &QAction::triggered, this, [this] {
        const bool opened = OpenFromExternalDrive(s_, services_, libraryWindows());
        // The user may have named another drive letter.
        showExternalDriveCaptions();
        if (!opened)
            return;
        setMainCaption();
        updateMainScreen();
    });
    connect(items_.at("mnuSaveFloppy"), &QAction::triggered, this, [this] {
        commitComment();
        SaveToExternalDrive(s_, services_, libraryWindows());
        showExternalDriveCaptions();
    });
}

void frmMain::showExternalDriveCaptions()
{
    setMenuCaption("mnuOpenFloppy", OpenFloppyCaption(s_.files.ExternalDriveRoot));
    setMenuCaption("mnuSaveFloppy", SaveFloppyCaption(s_.files.ExternalDriveRoot));
}

void frmMain::addLibraryDialogs(LibraryWindows& w)
{
    w.showOpenTestDialog = [this] {
        if (openDialog_)
            openDialog_->close();
        auto* dialog = new Rtrvfile(s_, services_, libraryWindows(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setHelpWindow(libraryHelpWindow());
        connect(dialog, &QDialog::finished, this, [this] {
            setMainCaption();
            updateMainScreen();
        });
        openDialog_ = dialog;
        ShowOpened(*dialog);
    };
    w.showTextReport = [this](const std::string& text, int kind, const std::vector<std::string>& paths) {
        auto* report = new AnlsRprt(s_, services_, text, kind, paths, libraryWindows(), this);
        report->setAttribute(Qt::WA_DeleteOnClose);
        if (kind == kTextWindowFeatures)
            ShowOpened(*report);
        else
            report->exec();
    };
    w.showFileSeek = [this] {
        frmSeek seek(s_, services_, this);
        seek.exec();
    };
    w.showSaveDialog = [this](bool) {
        frmSaveFile dialog(s_, services_, libraryWindows(), this);
        dialog.setHelpWindow(libraryHelpWindow());
        saveDialog_ = &dialog;
        dialog.exec();
    };
}

void frmMain::openCommand()
{
    commitComment();
    auto& f = s_.files;
    s_.history.AddTestForGraph = 0;
    f.SpecFileKind = 0;
    f.UseExampleFolders = 0;
    f.FileOpFailed = 0;
    OpenFile(s_, services_.dialogs, kOpenWithDialog, libraryWindows());
    if (f.FileOpFailed != 1)
        setMainCaption();
}

void frmMain::saveAsCommand()
{
    commitComment();
    s_.files.SpecFileKind = 0;
    s_.files.SaveMode = 0;
    SaveFile(s_, services_.dialogs, libraryWindows());
    setMainCaption();
    updateMainScreen();
}

void frmMain::openHistoryCommand()
{
    s_.history.AddTestForGraph = 0;
    s_.files.SpecFileKind = 0;
    s_.files.UseExampleFolders = 0;
    s_.ui.HistoryView = 1;
    s_.ui.HistoryCaller = kHistoryLogMode;
    showHistoryWindow({});
}

void frmMain::showHistoryWindow(std::function<void()> reportClosed)
{
    if (historyDialog_)
        historyDialog_->close();
    auto* history = new frmHistory(s_, services_, libraryWindows(), this);
    history->setAttribute(Qt::WA_DeleteOnClose);
    history->setSaveCommand([this] { saveCommand(); });
    history->setHelpWindow(libraryHelpWindow());
    if (reportClosed) {
        // Over the report screen: its closing runs the report again.
        history->setReportRecompute(std::move(reportClosed));
    } else {
        connect(history, &QDialog::finished, this, [this] {
            setMainCaption();
            updateMainScreen();
        });
    }
    historyDialog_ = history;
    ShowOpened(*history);
}

void frmMain::searchRunsCommand()
{
    services_.dialogs.message("To find a test or run with certain words in the comments, certain words or numbers "
                              "entered into certain fields, click on 'File', then 'Open (from all saved runs)', then "
                              "click on the 'Filter' button.  Filter will show just the tests or runs which meet your "
                              "search criteria.\r\rThe 'Open (from all saved tests)' screen will be shown to you now.");
    openCommand();
}

void frmMain::libraryWindowEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange && isMinimized()) {
        // Minimising closes the test library's dialogs and the print
        // options (their own closing runs); restoring does not bring them
        // back.
        s_.ui.ChildFormOpen = 0;
        for (QDialog* d : {openDialog_.data(), saveDialog_.data()})
            if (d)
                d->close();
        if (printOptions_)
            printOptions_->close();
        return;
    }
    // The deactivation of a window active only in passing (handing the
    // keyboard back to the window the user was in after a restore, or
    // minimised by the click on its frame that made it active) is not the
    // user turning away.
    if (e->type() == QEvent::WindowDeactivate && s_.test.TestChanged >= 1 && !deactivationSaveQueued_ && !ending_ &&
        !PassedThrough(*this)) {
        deactivationSaveQueued_ = true;
        // Never inside a running command (the main window loses the focus
        // to the questions it asks): a command may have set the test's path
        // for its own work, the external drive's above all. The save waits
        // until the command has returned, and writes only the test that
        // was current before it, under its own path.
        SaveWhenNoCommand(
            s_, "save of the changed test", this, [this] { saveChangedTest(); },
            [this](std::string name, std::function<void()> work) {
                CommandLater(s_.steps, this, std::move(name), [this, work = std::move(work)] {
                    deactivationSaveQueued_ = false;
                    work();
                });
            });
    }
}

void frmMain::saveChangedTest()
{
    // A changed test is kept under its own name whenever the user turns to
    // another window. An example is never written this way, nor anything
    // while a download or the start-up is still going on.
    // Nor while a new test is being set up: the spec store then holds the
    // master specs, not the current test's.
    if (s_.test.TestChanged < 1 || s_.flags.DownloadFlagA != 0 || s_.test.TestLoaded != 1 || ending_
        || s_.startup.StartupDone == 0 || s_.ui.NewTestInProgress == 1)
        return;
    SplitCurrentTestPath(s_);
    if (EqualsNoCase(s_.test.CurrentTestFolder, "EXAMPLES"))
        return;
    // Nor a test the quit question or a spec screen just told the user can
    // not be saved (its spec file may not be written): its changes stay
    // marked, and the user hears of it once.
    if (s_.files.QuitUnsavedTest == s_.test.CurrentTestPath || s_.files.SaveRefusedTest == s_.test.CurrentTestPath)
        return;
    commitComment();
    s_.files.UseAdvancedDialog = 0;
    s_.files.ExternalDriveMode = 0;
    SaveTestUnderItsName(s_, services_.dialogs, libraryWindows());
    if (s_.files.FileOpFailed == 0)
        s_.test.TestChanged = 0;
}

} // namespace zl
