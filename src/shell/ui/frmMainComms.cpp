// The main window's commands that open the logger-link windows.
#include <QAction>
#include <QApplication>
#include <QPointer>

#include "calc/RunFinder.h"
#include "comms/ui/Form1.h"
#include "comms/ui/frmCkCom.h"
#include "comms/ui/frmComPort.h"
#include "comms/ui/frmRealTime.h"
#include "comms/ui/frmWeather2.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"
#include "shell/MessageScreen.h"
#include "shell/ui/HelpForm.h"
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
            showDownloadWindow(this);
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
        showDownloadWindow(this);
    };
}

void frmMain::showDownloadWindow(QWidget* parent)
{
    const QPointer<frmMain> self(this);
    ShowDownloadWindow(s_, services_, libraryWindows(), runFinderWindows(), parent);
    if (!self || s_.flags.RedrawPending != 1)
        return;
    // The new test is drawn by the activation sequence, as when the user
    // comes back to this window; it runs once the command that downloaded
    // has returned. The window the download was started from has gone, so
    // this one takes the activation when no other window has it.
    queueActivationAfterChange();
    if (!QApplication::activeWindow() && isVisible() && !isMinimized())
        activateWindow();
}

CommsWindows frmMain::commsWindows()
{
    CommsWindows w;
    w.showDownloadWindow = [this] {
        s_.comms.NoiseEditMode = 0;
        s_.ui.ChildFormOpen = 1;
        s_.flags.AbortRequest = 0;
        showDownloadWindow(this);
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
    w.showCurrentReadings = [this](int usbDetailsMode) { showCurrentReadings(usbDetailsMode); };
    return w;
}

void frmMain::showCurrentReadings(int usbDetailsMode, std::function<bool()> beforeOpening)
{
    auto* open = qobject_cast<frmRealTime*>(readings_.data());
    if (open && !open->closing()) {
        // Its readings run on as they are: nothing of the opening is done
        // again (its flags would stall a running stream).
        if (open->isMinimized()) open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->raise();
        open->activateWindow();
        return;
    }
    auto opening = [this, usbDetailsMode, beforeOpening = std::move(beforeOpening)] {
        if (auto* w = qobject_cast<frmRealTime*>(readings_.data()); w && !w->closing()) return;
        if (beforeOpening && !beforeOpening()) return;
        openCurrentReadings(usbDetailsMode);
    };
    // A window on its way out closes once no step and no readings loop
    // runs on it: the new one opens after that close, never beside it.
    if (open) s_.steps.release("open Current Readings", open, std::move(opening));
    else opening();
}

void frmMain::openCurrentReadings(int usbDetailsMode)
{
    ReadingsWindows w;
    w.live.messageScreen = [this] { ShowMessageScreen(s_, services_.dialogs); };
    w.live.saveCurrentTest = [this] {
        SaveTestUnderItsName(s_, services_.dialogs, libraryWindows());
    };
    w.showCalculator = [this](int mode) { showCalcMenu(mode, readings_ ? readings_.data() : this, true); };
    w.calculatorAvailable = [](int mode) { return CalcModeStepsBuilt(mode); };
    w.showHelp = [this](int topic) { ShowHelpTopic(s_, topic, true, readings_ ? readings_.data() : this); };
    if (infoTip_) w.showInfoTip = [tips = tipsOf([this] { return readings_.data(); })](int tip) { tips(tip); };
    w.showWeather = [this] { showWeatherReadings(); };
    w.closeWeather = [this] { closeWeatherReadings(); };
    readings_ = ShowCurrentReadings(s_, services_, std::move(w), usbDetailsMode, this);
}

void frmMain::showWeatherReadings()
{
    if (weather_) {
        weather_->raise();
        weather_->activateWindow();
        return;
    }
    weather_ = ShowWeatherReadings(s_, services_, this);
}

void frmMain::closeWeatherReadings()
{
    if (auto* w = qobject_cast<frmWeather2*>(weather_.data())) w->closeClick();
}

} // namespace zl
