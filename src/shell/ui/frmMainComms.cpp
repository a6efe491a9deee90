// The main window's commands that open the logger-link windows.
#include <QAction>

#include "comms/ui/frmComPort.h"
#include "core/ProgramState.h"
#include "shell/ui/frmMain.h"

namespace zl {

void frmMain::connectCommsMenus()
{
    // Edit Out 'Noise' Spikes: the download window in noise-edit mode.
    built_.insert("mnuEditNoise");
    if (QAction* a = menuItem("mnuEditNoise")) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this] {
            s_.comms.NoiseEditMode = 1;
            s_.ui.BoxCommand = 0;
            ShowDownloadWindow(s_, services_, libraryWindows(), {}, this);
            s_.comms.NoiseEditMode = 0;
            updateMainScreen();
        });
    }
}

void frmMain::addCommsWindows(LibraryWindows& w)
{
    w.showDownloadWindow = [this] {
        s_.comms.NoiseEditMode = 0;
        s_.flags.AbortRequest = 0;
        ShowDownloadWindow(s_, services_, libraryWindows(), {}, this);
    };
}

CommsWindows frmMain::commsWindows()
{
    CommsWindows w;
    w.showDownloadWindow = [this] {
        s_.comms.NoiseEditMode = 0;
        s_.ui.ChildFormOpen = 1;
        s_.flags.AbortRequest = 0;
        ShowDownloadWindow(s_, services_, libraryWindows(), {}, this);
    };
    return w;
}

} // namespace zl
