// The main window's commands that open the logger-link windows.
#include <QAction>

#include "calc/RunFinder.h"
#include "comms/ui/Form1.h"
#include "comms/ui/frmCkCom.h"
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
            ShowDownloadWindow(s_, services_, libraryWindows(), runFinderWindows(), this);
            s_.comms.NoiseEditMode = 0;
            updateMainScreen();
        });
    }
    // Test Com Ports: the port tools.
    built_.insert("mnuTestComPorts");
    if (QAction* a = menuItem("mnuTestComPorts")) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this] { ShowPortTools(s_, services_, 0, this); });
    }
}

void frmMain::addCommsWindows(LibraryWindows& w)
{
    w.showDownloadWindow = [this] {
        s_.comms.NoiseEditMode = 0;
        s_.flags.AbortRequest = 0;
        ShowDownloadWindow(s_, services_, libraryWindows(), runFinderWindows(), this);
    };
}

CommsWindows frmMain::commsWindows()
{
    CommsWindows w;
    w.showDownloadWindow = [this] {
        s_.comms.NoiseEditMode = 0;
        s_.ui.ChildFormOpen = 1;
        s_.flags.AbortRequest = 0;
        ShowDownloadWindow(s_, services_, libraryWindows(), runFinderWindows(), this);
    };
    w.showPortTools = [this](int checkRpmSignals) {
        s_.ui.ChildFormOpen = 1;
        ShowPortTools(s_, services_, checkRpmSignals, this);
    };
    w.findPortsQuietly = [this] {
        s_.ui.ChildFormOpen = 1;
        return FindPortsQuietly(s_, services_);
    };
    w.showStreamingWindow = [this] { ShowStreamingWindow(s_, services_, this); };
    return w;
}

} // namespace zl
