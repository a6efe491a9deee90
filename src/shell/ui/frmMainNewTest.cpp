// The main window's way into a new test: New opens the new-test window,
// Save and the spec screens bring it back while the new test is being set
// up.
#include <QAction>
#include <QApplication>

#include "calcmenu/ui/CalcModeSteps.h"
#include "comms/PulseSearch.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "library/ui/frmNewTest.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "platform/WindowOpening.h"

namespace zl {

void frmMain::connectNewTestCommands()
{
    built_.insert("mnuNew");
    QAction* a = items_.at("mnuNew");
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this] { newTestCommand(); });
}

// "Start Dyno Run": the next run as a new test, recorded from Current
// Readings, which the new-test window opens for it.
void frmMain::startDynoRunCommand()
{
    s_.flags.NewDynoRunRequest = 1;
    s_.comms.NoiseEditMode = 0;
    s_.ui.BoxCommand = 0;
    s_.comms.DownloadStarted = 0;
    newTestCommand();
}

void frmMain::newTestCommand()
{
    s_.ui.NewTestInProgress = 1;
    if (s_.test.TestChanged == 1) {
        if (UCase(SplitPath(s_.test.CurrentTestPath).BaseName) == "UNTITLED") {
            // The new test waits until the user has a name for this one.
            s_.ui.NewTestInProgress = 0;
            saveAsCommand();
            return;
        }
        const MsgAnswer answer = services_.dialogs.message(
            "Do you want to save your changes to " + s_.test.CurrentTestName + " before starting a New Test ?",
            MsgButtons::YesNoCancel, MsgIcon::Question, "Save Changes ?");
        if (answer == MsgAnswer::Yes) {
            saveCommand();   // goes on to the new-test window
            return;
        }
        if (answer != MsgAnswer::No) {
            s_.ui.NewTestInProgress = 0;
            return;
        }
    }
    showNewTestWindow();
}

void frmMain::showNewTestWindow()
{
    if (newTest_) {
        ShowOpened(*newTest_);
        return;
    }
    NewTestWindows w;
    w.library = libraryWindows();
    w.library.showInfoTip = tipsOf([this] { return newTest_.data(); });
    // A spec screen is there when the main window's menu item opens it.
    w.specScreenAvailable = [this](int section) {
        const char* item = section == kSpecLogger       ? "mnuZephlog"
                           : section == kSpecEngine     ? "mnuEngine"
                           : section == kSpecConditions ? "mnuTestConds"
                           : section == kSpecDyno       ? "mnuDyno"
                                                        : "";
        return built_.count(item) > 0;
    };
    w.showSpecScreen = [this](int section) { openSpecScreen(section); };
    w.showHelp = [this] { ShowHelpTopic(s_, frmNewTest::kHelpTopic, newTest_ ? newTest_.data() : this); };
    w.findPulses = [](const std::string& block) { return FindPulsePositions(block); };
    w.showCurrentReadings = [this] { showCurrentReadings(0); };
    w.showCalculator = [this](int mode) { showCalcMenu(mode, newTest_ ? newTest_.data() : this, true); };
    w.calculatorAvailable = [](int mode) { return CalcModeStepsBuilt(mode); };
    w.showWeather = [this] {
        s_.weather.WeatherFromReadings = 1;
        showWeatherReadings();
    };
    auto* window = new frmNewTest(s_, services_, w, this);
    window->setWindowFlag(Qt::Window, true);
    connect(window, &frmNewTest::windowClosed, this, [this] { queueActivationAfterChange(); });
    newTest_ = window;
    ShowOpened(*window);
    if (!window->isActiveWindow()) window->firstActivation();
}

} // namespace zl
