// The main window's commands of the test library: Open, Save As, and the
// Open and Save dialogs it hands to the file routines.
#include <QAction>
#include <QDialog>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/ui/AnlsRprt.h"
#include "library/SpecFile.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmSaveFile.h"
#include "shell/ui/frmMain.h"

namespace zl {

namespace {

constexpr int kOpenWithDialog = 0;

} // namespace

void frmMain::connectLibraryCommands()
{
    for (const char* item : {"mnuFilLoad", "mnuSaveAs"}) {
        built_.insert(item);
        items_.at(item)->setEnabled(true);
    }
    setMenuEnabled("mnuSaveAs", s_.test.TestLoaded == 1);
    connect(items_.at("mnuFilLoad"), &QAction::triggered, this, [this] { openCommand(); });
    connect(items_.at("mnuSaveAs"), &QAction::triggered, this, [this] { saveAsCommand(); });
}

void frmMain::addLibraryDialogs(LibraryWindows& w)
{
    w.showOpenTestDialog = [this] {
        if (openDialog_)
            openDialog_->close();
        auto* dialog = new Rtrvfile(s_, services_, libraryWindows(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::finished, this, [this] {
            setMainCaption();
            updateMainScreen();
        });
        openDialog_ = dialog;
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    };
    w.showTextReport = [this](const std::string& text, int kind, const std::vector<std::string>& paths) {
        auto* report = new AnlsRprt(s_, services_, text, kind, paths, libraryWindows(), this);
        report->setAttribute(Qt::WA_DeleteOnClose);
        if (kind == kTextWindowFeatures)
            report->show();
        else
            report->exec();
    };
    w.showSaveDialog = [this](bool) {
        frmSaveFile dialog(s_, services_, libraryWindows(), this);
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

} // namespace zl
