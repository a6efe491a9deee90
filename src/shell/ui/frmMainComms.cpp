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

} // namespace zl
