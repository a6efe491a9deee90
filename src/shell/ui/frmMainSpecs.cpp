// The main window's way into the spec screens: the Engine, Test Conds and
// Dyno menus, the summary labels, and the opener table the screens use to
// reach the windows of other subsystems.
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QApplication>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "comms/CardPrepare.h"
#include "comms/CommsWindows.h"
#include "comms/LiveEngine.h"
#include "comms/LoggerTools.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ui/Rtrvfile.h"
#include "library/ui/frmSaveFile.h"
#include "shell/Documents.h"
#include "shell/HelpPages.h"
#include "shell/ExternalDrive.h"
#include "core/RememberEntries.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmCmmdIntro.h"
#include "specs/SpecWindows.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "specs/ui/frmTestOptions.h"
#include "specs/ui/frmZephlog.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {
// The sub-index the thermocouple calibration requests pass to the live readings.
constexpr int kUsbThermocoupleSubIndex = -4;

// The logger screen's grid rows as the logger tools take them (grid row n
// edits logger channel n).
std::vector<ChannelGridRow> loggerGridRows(const std::vector<GridRow>& grid)
{
    std::vector<ChannelGridRow> rows;
    for (size_t r = 1; r < grid.size(); ++r)
        rows.push_back({grid[r].cells[kColChannel], grid[r].cells[kColUsed], grid[r].cells[kColName],
                        grid[r].cells[kColSensor], static_cast<int>(r)});
    return rows;
}

} // namespace

SpecScreen* frmMain::specScreen() const { return qobject_cast<SpecScreen*>(specScreen_.data()); }

SpecWindows frmMain::specWindows()
{
    SpecWindows w;
    w.library = libraryWindows();
    w.showNewTestWindow = [this] { showNewTestWindow(); };
    // The engine screen's Open and Save As: the dialogs are modal over the
    // screen, which stays open behind them and shows the file afterwards.
    w.library.showOpenTestDialog = [this] {
        QWidget* over = specScreen_ ? specScreen_.data() : static_cast<QWidget*>(this);
        Rtrvfile dialog(s_, services_, libraryWindows(), over);
        dialog.setModal(true);
        openDialog_ = &dialog;
        dialog.exec();
        setMainCaption();
    };
    w.library.showSaveDialog = [this](bool) {
        QWidget* over = specScreen_ ? specScreen_.data() : static_cast<QWidget*>(this);
        frmSaveFile dialog(s_, services_, libraryWindows(), over);
        saveDialog_ = &dialog;
        dialog.exec();
        setMainCaption();
    };
    w.showHelp = [this] { ShowHelpTopic(s_, kHelpSpecScreen, true, specScreen_ ? specScreen_.data() : this); };
    w.showInfoTip = tipsOf([this] { return specScreen_.data(); });
    w.showCommandIntro = [this] {
        frmCmmdIntro intro(specScreen_ ? specScreen_.data() : static_cast<QWidget*>(this));
        intro.exec();
    };
    w.rememberedEntries = [this](const std::string& list) {
        std::string current;
        RememberedCombo combo;
        std::string problem;
        RememberEntries(s_, current, list, combo, 0, &problem);
        if (!problem.empty()) services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, {});
        std::vector<std::string> entries;
        for (const auto& e : combo.items)
            if (!Trim(e).empty())
                entries.push_back(e);
        return entries;
    };
    w.rememberEntry = [this](const std::string& list, const std::string& entry) {
        std::string current = entry;
        RememberedCombo combo;
        combo.text = entry;
        RememberEntries(s_, current, list, combo, 1);
    };
    w.loggerTools = loggerTools();
    const CommsWindows comms = commsWindows();
    w.showDownloadWindow = comms.showDownloadWindow;
    w.showPortTools = comms.showPortTools;
    w.showStreamingWindow = comms.showStreamingWindow;
    w.showCurrentReadings = [this](std::function<bool()> before) { showCurrentReadings(0, std::move(before)); };
    w.showUsbDetails = [this](std::function<bool()> before) { showCurrentReadings(1, std::move(before)); };
    w.showTextDocument = [this](const std::string& path, const std::string& title) {
        ShowTextDocument(services_, path, title);
    };
    // The spec screens read what the calculation menu left when it returns.
    w.showCalculator = [this](int mode) { showCalcMenu(mode, specScreen_ ? specScreen_.data() : this, true); };
    w.calculatorAvailable = [](int mode) { return CalcModeStepsBuilt(mode); };
    return w;
}

LoggerToolOpeners frmMain::loggerTools()
{
    LoggerToolOpeners tools;
    if (services_.serialPorts) {
        tools.findComPorts = [this] {
            auto port = services_.serialPorts->create();
            services_.dialogs.message(FindComPortsText(*port, *services_.serialPorts, services_));
        };
        tools.chooseDigitalOutPort = [this](int loggerPort) {
            auto port = services_.serialPorts->create();
            const std::string text = FindComPortsText(*port, *services_.serialPorts, services_);
            services_.dialogs.message(text);
            ChooseDigitalOutPort(s_, services_.dialogs, text, loggerPort);
        };
        tools.testDigitalOutputs = [this](int loggerPort) {
            auto port = services_.serialPorts->create();
            TestDigitalOutputs(s_, services_, *port, loggerPort);
        };
        tools.checkBootMessage = [this](int loggerPort, bool extended) {
            auto port = services_.serialPorts->create();
            CheckBootMessage(s_, services_, *port, loggerPort, extended);
        };
        // The USB box's setup port stays open while its buttons show; it
        // goes with the screen at the latest.
        auto usbPort = std::make_shared<std::unique_ptr<SerialPort>>();
        tools.openUsbSetup = [this, usbPort](int loggerPort) {
            if (!*usbPort)
                *usbPort = services_.serialPorts->create();
            if (OpenUsbSetupPort(**usbPort, loggerPort))
                return true;
            services_.dialogs.message((*usbPort)->faultText());
            return false;
        };
        tools.usbSetupCommand = [this, usbPort](int button) {
            if (*usbPort)
                UsbSetupCommand(services_, **usbPort, static_cast<UsbSetupButton>(button));
        };
        tools.usbThermocoupleRequest = [this](int mode) {
            // The box's answer is a message: no window takes the readings.
            LiveWindows live;
            std::array<int16_t, 5> divisors{};
            ReadCurrentValues(s_, services_, live, divisors, mode, kUsbThermocoupleSubIndex);
        };
        tools.closeUsbSetup = [usbPort] {
            if (*usbPort)
                (*usbPort)->setPortOpen(false);
        };
    }
    tools.updateFirmware = [this](int loggerPort) { UpdateFirmware(s_, services_, loggerPort); };
    tools.showRecordingTimes = [this] {
        for (const std::string& text : RecordingTimeMessages())
            services_.dialogs.message(text);
    };
    tools.copyCalibration = [this](const std::vector<GridRow>& grid) {
        std::vector<ChannelGridRow> rows = loggerGridRows(grid);
        return CopyCalibration(s_, services_.dialogs, rows);
    };
    // The automatic re-zero: the analog panel, modal, once per channel; it
    // reads the sensor, stores the correction and closes by itself.
    tools.rezero = [this](const std::vector<GridRow>& grid) {
        Rezeroing(s_, services_, loggerGridRows(grid), [this](int channel) {
            s_.logger.CalChannel = channel;
            s_.logger.RezeroState = 1;
            s_.live.RezeroResult = "0";
            showCalcMenu(kCalcAnalogPanel, QApplication::activeWindow(), true);
            const bool answered = s_.logger.RezeroState != -5;
            s_.logger.RezeroState = 0;
            return answered;
        });
    };
    // The memory card: letters name the removable volumes the Drives
    // service sees now.
    if (services_.drives) {
        tools.setCardSampleRate = [this](const std::string& rateText) {
            RefreshKnownDrives(s_, services_);
            const std::vector<Volume> drives = s_.files.KnownDrives;
            auto lookup = [this, drives](char letter) -> std::optional<std::string> {
                if (auto card = CardVolume(s_, drives, letter))
                    return card->mountFolder;
                return std::nullopt;
            };
            return SetCardSampleRate(services_.dialogs, rateText, lookup, CardVolumeList(s_, drives));
        };
        tools.prepareMemoryCard = [this](int loggerType, const std::string& rateText,
                                         const std::function<void(const std::string&)>& status,
                                         const std::function<void(const std::string&)>& progress) {
            RefreshKnownDrives(s_, services_);
            return PrepareMemoryCard(s_, services_, loggerType, rateText, s_.files.KnownDrives, {status, progress});
        };
    }
    return tools;
}

void frmMain::openSpecScreen(int section)
{
    if (SpecScreen* shown = specScreen()) {
        // One spec screen at a time: the one showing leaves first.
        shown->unloadScreen();
        shown->deleteLater();
        specScreen_.clear();
    }
    SpecScreen* screen = nullptr;
    if (section == kSpecEngine)
        screen = new frmHead(s_, services_, specWindows(), this);
    else if (section == kSpecConditions)
        screen = new frmTestOptions(s_, services_, specWindows(), this);
    else if (section == kSpecDyno)
        screen = new frmIDyno(s_, services_, specWindows(), this);
    else if (section == kSpecLogger)
        screen = new frmZephlog(s_, services_, specWindows(), this);
    if (!screen)
        return;
    screen->setWindowFlag(Qt::Window, true);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    connect(screen, &SpecScreen::screenClosed, this, [this] { queueActivationAfterChange(); });
    specScreen_ = screen;
    ShowOpened(*screen);
    // The first activation fills the screen even where the window system
    // reports it late.
    if (!screen->isActiveWindow())
        screen->activateScreen();
}

void frmMain::connectSpecScreens()
{
    auto wire = [this](const char* item, int section) {
        built_.insert(item);
        QAction* a = items_.at(item);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, section] { openSpecScreen(section); });
    };
    wire("mnuEngine", kSpecEngine);
    wire("mnuTestConds", kSpecConditions);
    wire("mnuDyno", kSpecDyno);
    wire("mnuZephlog", kSpecLogger);
}

} // namespace zl
