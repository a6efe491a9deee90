/*
 * Runs the logger specs screen: its drop-downs, its channel grid and the menus that talk to the
 * box. The constructor builds the widgets and loadScreen reads the test; fillItems puts the stored
 * values on the screen, and refreshChannelGrid rebuilds the grid and shows or hides what belongs
 * to the logger type. Windows and tools are optional callbacks, and a command without its callback
 * is disabled. exitCheck settles edits before the screen is left, live readings start or the box
 * is configured. During a new test the screen works on the master specs, otherwise on the test's
 * own.
 */
#include "specs/ui/frmZephlog.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>

#include <QAction>
#include <QPointer>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableWidget>

#include "calc/LapFile.h"
#include "calc/SeriesPrep.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/PrintJobs.h"
#include "core/Printer.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/CurrentTestCopy.h"
#include "library/DataFile.h"
#include "library/MasterSpecs.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "platform/GridSections.h"
#include "platform/PictureFile.h"
#include "specs/ChoiceLists.h"
#include "specs/LoggerRates.h"
#include "specs/ui/frmLoggerOrientation.h"
#include "platform/KeyChoice.h"

namespace zl {

namespace {

constexpr int kLoggerLastItem = 7;
// The numbers are also offsets in the logger section of the specs and places in the store's array,
// so they are not free to change; kItemCells decides where an item stands. Item 6 has two
// meanings: recording segments, or for the USB box its orientation.
constexpr int kTypeItem = 0, kWeatherItem = 1, kLoggerPortItem = 2, kWeatherPortItem = 3, kOldInputItem = 4,
              kRateItem = 5, kSegmentsItem = 6, kHighRpmItem = 7;
constexpr int kMasterCompare = 0, kMasterSave = 1, kMasterLoad = 2;
constexpr int kUnsetChoice = -1;   // a choice left unset: no entry picked
// Zero is no command: sendConfiguration clears BoxCommand to 0 and later tells by kBoxSendConfig
// whether a send has run in the meantime.
constexpr int kBoxCompareConfig = 1, kBoxSendConfig = 2, kBoxCheckMemory = 3;
constexpr int kCalcWeather = 31, kCalcDigitalOutputs = 55;
constexpr int kTipZephlogScreen = 13;
constexpr int kTipSpecInput = 0, kTipIntroToSpecs = 3, kZephlogTipAnsweredNo = 4;
// The number drawn lies between 0 and 1, so 0.9 lets the reminder through about one time in ten.
constexpr double kReminderChance = 0.9;   // the reminder shows when a random number passes it
// Integer division turns 1800 twips into 120 pixels and 500 into 33; the hidden columns' 5 twips
// become 0, which folds them away.
constexpr int kTwipsPerPixel = 15;
constexpr int kGridStartRows = 30;
// A button's place in kUsbSetupCaptions is its command number. "Close" stands at place 2 and must
// stay there, or usbSetupButton would close on another button.
constexpr int kUsbSetupButtons = 7, kUsbSetupClose = 2;
constexpr int kUsbReadInfoMode = 25, kUsbSendCalsMode = 26;
// The logger items: caption and drop-down side by side at (row, column),
// in the order the focus moves; a port item has its "Find" button at the
// end of its row.
struct ItemCell {
    int item;
    int row, column;
    const char* findButton;   // the Find button's name, or nullptr
};
constexpr int kButtonColumn = 4;
constexpr ItemCell kItemCells[] = {
    {kTypeItem, 0, 0, nullptr},    {kLoggerPortItem, 0, 2, "Command3"}, {kWeatherItem, 1, 0, nullptr},
    {kWeatherPortItem, 1, 2, "Command4"}, {kOldInputItem, 2, 0, nullptr},  {kRateItem, 3, 0, nullptr},
    {kSegmentsItem, 3, 2, nullptr}, {kHighRpmItem, 4, 0, nullptr},
};
constexpr int kRecTimeRow = 3, kSaveUsbRow = 4;
// The USB box's orientation picture and its text, below the COM port.
constexpr int kPictureRow = 2, kPictureRows = 3, kPictureTextColumn = 2, kPictureColumn = 3;
// The channel grid's column widths (twips); the last two are kept hidden.
constexpr int kGridColumnTwips[] = {500, 1800, 800, 1500, 4300, 5, 5};
// The USB box's setup buttons, four to a row.
const char* const kUsbSetupCaptions[] = {"Calibrate TC Zero Setting", "Calibrate TC 40 Milli Volt Setting", "Close",
                                         "Save Changes to Box", "Set Fan", "Set Accelerometers", "Set RPM Divider"};
// Row and column come from the button's number: button 5 stands in row 5 / 4 = 1, column 5 % 4 =
// 1.
constexpr int kUsbSetupPerRow = 4;

const char* const kZephlog2Note = "Note:  If you answer Yes, you will be asked to hook up the Zephlog II box to your "
                                  "computer so this configuration can also be downloaded to the Zephlog II.";

// `a`, enabled or not.
QAction* enabledIf(QAction* a, bool on)
{
    a->setEnabled(on);
    // Handed back so that the call can stand directly inside a connect.
    return a;
}

// A menu command that only shows `text`.
std::function<void()> note(Dialogs& dialogs, std::string text)
{
    // The command owns its copy of the text but holds the dialogs by reference, so they must
    // outlive the menu.
    return [&dialogs, text = std::move(text)] { dialogs.message(text); };
}

} // namespace

frmZephlog::frmZephlog(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent)
    : SpecScreen(s, services, std::move(windows), kSpecLogger, kLoggerLastItem, parent)
{
    setObjectName("frmZephlog");
    setWindowTitle("Zephlog Specs");
    auto* central = new QWidget;
    auto* top = new QGridLayout(central);
    setCentralWidget(central);

    // The order counts. buildSetupFrames looks up a menu command that buildTroubleshootMenus
    // makes, and loadScreen fills the drop-downs made by buildItems.
    buildItems(top);
    buildChannelGrid(top);
    buildHelpArea(central, top, 3, 0);
    // Menus: every item is there; those whose window or tool is not built
    // stay disabled.
    buildFileAndOptionMenus();
    buildUsbMenus();
    buildTroubleshootMenus();
    buildSetupFrames(top);
    loadScreen();
}

void frmZephlog::buildItems(QGridLayout* top)
{
    auto* items = new QGroupBox;
    auto* g = new QGridLayout(items);
    const LoggerToolOpeners& tools = windows_.loggerTools;
    for (const ItemCell& cell : kItemCells) {
        QLabel* caption = addCaption(cell.item, g, cell.row, cell.column);
        QComboBox* choice = addChoice(cell.item, g, cell.row, cell.column + 1);
        // Caption and drop-down of this item are kept, so that refreshChannelGrid can show or hide
        // the pair together.
        if (cell.item == kOldInputItem) {
            item4Row_[0] = caption;
            item4Row_[1] = choice;
        }
        if (cell.findButton) {
            auto* find = new QPushButton("Find");
            find->setObjectName(cell.findButton);
            // Calling an empty std::function throws, so a button whose tool was not supplied is
            // disabled and cannot be clicked. The same test guards the other tool commands of this
            // screen.
            find->setEnabled(static_cast<bool>(tools.findComPorts));
            connect(find, &QPushButton::clicked, this, [this] { windows_.loggerTools.findComPorts(); });
            g->addWidget(find, cell.row, kButtonColumn);
        }
    }
    // The caption to start with; updateOrientationList changes it to "Box Orientation" when the
    // USB box is chosen, and back again for other types.
    specName(kSegmentsItem)->setText("Zephlog II Recording Segments");
    recTime_ = new QPushButton("Rec. Time");
    recTime_->setObjectName("Command8");
    recTime_->setEnabled(static_cast<bool>(tools.showRecordingTimes));
    connect(recTime_, &QPushButton::clicked, this, [this] { windows_.loggerTools.showRecordingTimes(); });
    g->addWidget(recTime_, kRecTimeRow, kButtonColumn);
    // "Save Changes to Zephlog III USB" and its pop-up.
    saveUsb_ = new QPushButton("Save Changes to Zephlog III USB");
    saveUsb_->setObjectName("cmdSaveUsb");
    auto* usbPopup = new QMenu(saveUsb_);
    connect(addMenuItem(usbPopup, "mnuCardSampleRate", "Change/Save Sampling Rate on Memory Card"),
            &QAction::triggered, this, [this] { writeCardSampleRate(); });
    menuItem("mnuCardSampleRate")->setEnabled(static_cast<bool>(tools.setCardSampleRate));
    QAction* details = addMenuItem(usbPopup, "mnuUsbDetails", "Change/Save Details, Preferences, etc (seldon used)");
    details->setEnabled(static_cast<bool>(windows_.showUsbDetails));
    connect(details, &QAction::triggered, this, [this] {
        if (refusedForGoneNewTest()) return;
        withChild([this] {
            // The details window gets a callback rather than values, so it takes the port and
            // channel text as they are when it asks. The guarded pointer turns null when this
            // screen is deleted, and the callback then answers false instead of touching it.
            windows_.showUsbDetails([self = QPointer<frmZephlog>(this)] {
                if (!self) return false;
                // The port and channel 1's text as the screen shows them go
                // with the box's details.
                self->s_.specs.SpecStrings[self->s_.layout.slot(kSpecLogger, kLoggerPortItem)] =
                    Str(static_cast<long long>(self->choiceIndex(kLoggerPortItem)));
                // Row 0 of the grid is the heading and channel 1 is row 1, so the view must hold
                // at least two rows.
                if (self->view_.rows.size() > 1) self->s_.channels.ChannelType[1] = self->view_.rows[1].cells[kColSensor];
                self->s_.flags.AbortRequest = 0;
                return true;
            });
        });
    });
    // The menu opens under the button and the click returns: the item
    // chosen is a command of its own (a button's own menu would run its
    // event loop inside the press).
    connect(saveUsb_, &QPushButton::clicked, this, [this, usbPopup] {
        usbPopup->popup(saveUsb_->mapToGlobal(QPoint(0, saveUsb_->height())));
    });
    g->addWidget(saveUsb_, kSaveUsbRow, kButtonColumn);
    // The box's orientation (item 6), small; a click enlarges it.
    label6_ = new QLabel;
    label6_->setObjectName("Label6");
    label6_->setWordWrap(true);
    label6_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label6_->hide();
    g->addWidget(label6_, kPictureRow, kPictureTextColumn, kPictureRows, 1);
    image1_ = new QPushButton;
    image1_->setObjectName("Image1");
    image1_->setFlat(true);
    image1_->setToolTip("Click to enlarge");
    image1_->hide();
    // The button is visible only while item 6 holds an orientation, so the chosen index is the
    // number of the picture to enlarge.
    connect(image1_, &QPushButton::clicked, this,
            [this] { ShowLoggerOrientation(s_, choiceIndex(kSegmentsItem), this); });
    g->addWidget(image1_, kPictureRow, kPictureColumn, kPictureRows, 1, Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(items, 0, 0);
}

void frmZephlog::buildChannelGrid(QGridLayout* top)
{
    auto* gridFrame = new QGroupBox("Channel Settings");
    auto* gl = new QVBoxLayout(gridFrame);
    grid1_ = new QTableWidget(kGridStartRows, kGridColumns);
    grid1_->setObjectName("Grid1");
    // Cells are not edited in place. A click goes to clickGrid, which works out what changes in
    // the specs and writes the new text into the cell.
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1_->setSelectionMode(QAbstractItemView::NoSelection);
    grid1_->horizontalHeader()->hide();
    grid1_->verticalHeader()->hide();
    // Collapsed columns and rows (5 twips) are folded away.
    static_assert(std::size(kGridColumnTwips) == kGridColumns);
    for (int c = 0; c < kGridColumns; ++c)
        SetGridColumnWidth(*grid1_, c, kGridColumnTwips[c] / kTwipsPerPixel);
    // The sensor texts take the room the other columns leave: the grid
    // fills its frame.
    grid1_->horizontalHeader()->setSectionResizeMode(kColSensor, QHeaderView::Stretch);
    OnGridChoice(grid1_, [this](int row, int col) { clickGrid(row, col); });
    gl->addWidget(grid1_);
    label5_ = new QLabel;
    label5_->setObjectName("Label5");
    gl->addWidget(label5_);
    top->addWidget(gridFrame, 1, 0);
    auto* hint = new QLabel("Click on most anything in the Channel Settings grid to change it.  For 'Used?', you will "
                            "toggle between Yes and No.  For 'Data Name' and 'Sensor and Calibration', you will be "
                            "presented with new screens to change the current settings.");
    hint->setWordWrap(true);
    top->addWidget(hint, 2, 0);
}

void frmZephlog::buildFileAndOptionMenus()
{
    const LoggerToolOpeners& tools = windows_.loggerTools;
    const bool download = static_cast<bool>(windows_.showDownloadWindow);
    connect(addMenuItem(nullptr, "mnuBack", "Back"), &QAction::triggered, this, [this] { unloadScreen(); });
    QMenu* file = menuBar()->addMenu("File");
    connect(addMenuItem(file, "mnuOpen", "Open Master Zephlog Specs"), &QAction::triggered, this,
            [this] { openMasterSpecs(); });
    connect(addMenuItem(file, "mnuSaveAs", "Save As Master Zephlog Specs"), &QAction::triggered, this,
            [this] { saveAsMasterSpecs(); });
    connect(addMenuItem(file, "mnuPrint", "Print"), &QAction::triggered, this, [this] { printSpecs(); });
    connect(enabledIf(addMenuItem(file, "mnuCopyCal", "Copy Calibration to Another Channel"),
                      static_cast<bool>(tools.copyCalibration)),
            &QAction::triggered, this, [this] {
                // The tool gets the rows as shown, and the grid is rebuilt only when it reports
                // that it copied something.
                if (windows_.loggerTools.copyCalibration(view_.rows))
                    refreshChannelGrid();
            });

    QMenu* z2 = menuBar()->addMenu("Zephlog II Options");
    z2->setObjectName("mnuZephlog2");
    connect(enabledIf(addMenuItem(z2, "mnuCompare", "Compare to Zephlog II"), download), &QAction::triggered, this,
            [this] {
                // The refusal comes first because exitCheck answers true for a screen whose new
                // test is gone. AbortRequest is cleared after both, so an earlier abort does not
                // carry over into the comparison.
                if (refusedForGoneNewTest() || !exitCheck()) return;
                s_.flags.AbortRequest = 0;
                openDownloadWindow(kBoxCompareConfig);
            });
    connect(enabledIf(addMenuItem(z2, "mnuForceReconfig", "Save to Zephlog II"), download), &QAction::triggered,
            this, [this] {
                s_.logger.SendConfigToBox = 1;
                sendConfiguration();
            });
    connect(addMenuItem(z2, "mnuMoreOptions", "More Options"), &QAction::triggered, this,
            note(services_.dialogs, "Click on Troubleshoot (to right of these Zephlog II Options) for more options "
                                    "concerning the Zephlog II."));

    QMenu* digital = menuBar()->addMenu("Digital Outputs");
    digital->setObjectName("mnuDigitalOutputs");
    for (auto [name, caption, value] : {std::tuple{"mnuNoDigitalOut", "Do Not Use Digital Outputs", "0"},
                                        std::tuple{"mnuUseDigitalOut", "Use Digital Outputs", "1"}}) {
        QAction* a = addMenuItem(digital, name, caption);
        a->setCheckable(true);
        // The copy gives the lambda something it can capture: before C++20 a structured binding
        // cannot be captured.
        const std::string v = value;
        connect(a, &QAction::triggered, this, [this, v] {
            s_.config.DigitalOutSettings[0] = v;
            // The two commands are not in an exclusive group, and a click toggles the clicked
            // one's own mark. Setting both marks from the stored value keeps exactly one checked,
            // even when the one already in force is chosen again.
            updateChecked();
        });
    }
    connect(addMenuItem(digital, "mnuDigitalOutSettings", "Digital Output Settings"), &QAction::triggered, this,
            [this] {
                s_.ui.CalcMode = kCalcDigitalOutputs;
                s_.ui.CalcSubMode = 0;
                withChild([this] { windows_.showCalculator(kCalcDigitalOutputs); });
            });
    connect(enabledIf(addMenuItem(digital, "mnuDigitalOutPort", "Pick Com Port"),
                      static_cast<bool>(tools.chooseDigitalOutPort)),
            &QAction::triggered, this, [this] {
                withChild([this] { windows_.loggerTools.chooseDigitalOutPort(loggerPort()); });
                // The caption of the port command names the port in use, so it is rewritten after
                // the picker returns.
                updateChecked();
            });
    connect(enabledIf(addMenuItem(digital, "mnuTestDigitalOut", "Test Digital Outputs"),
                      static_cast<bool>(tools.testDigitalOutputs)),
            &QAction::triggered, this, [this] { windows_.loggerTools.testDigitalOutputs(loggerPort()); });

}

void frmZephlog::buildUsbMenus()
{
    const LoggerToolOpeners& tools = windows_.loggerTools;
    const bool usbSetup = static_cast<bool>(tools.openUsbSetup);
    QMenu* usb = menuBar()->addMenu("Zephlog USB Options");
    usb->setObjectName("mnuZephlogUSB");
    // Reading the box's information and sending its default calibrations
    // go through the live readings ("Thermocouple Cal Info").
    const bool tcRequests = static_cast<bool>(tools.usbThermocoupleRequest);
    connect(enabledIf(addMenuItem(usb, "mnuReadFirmware", "Read Firmware Version"), tcRequests), &QAction::triggered,
            this, [this] { askThenShowTcFrame(true); });
    connect(enabledIf(addMenuItem(usb, "mnuReinstallTC", "Reinstall Thermocouple Calibraions (easy)"), tcRequests),
            &QAction::triggered, this, [this] { askThenShowTcFrame(false); });
    connect(enabledIf(addMenuItem(usb, "mnuFullTC", "Do Full Thermocouple Calibration (difficult)"), usbSetup),
            &QAction::triggered, this, [this] {
                if (services_.dialogs.message("Unless you have a very precise 40.000 mVolt source, you can NOT perform "
                                              "this calibration.\r\rAre you sure you want to try this?",
                                              MsgButtons::YesNo, MsgIcon::Exclamation, "Try Calibrating Anyway ?", 1)
                    == MsgAnswer::Yes)
                    showUsbSetup();
            });
    // Both commands open the same setup buttons; the reset itself is done with the button the user
    // then presses there.
    for (const char* name : {"mnuResetFan", "mnuResetAccel"}) {
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        QAction* a = addMenuItem(usb, name, name == std::string("mnuResetFan") ? "Reset Fan Cycling"
                                                                              : "Reset Accelerometer Calibrations");
        connect(enabledIf(a, usbSetup), &QAction::triggered, this, [this] { showUsbSetup(); });
    }

    QMenu* sw = menuBar()->addMenu("Dyno Recording Switch");
    sw->setObjectName("mnuRecordingSwitch");
    QAction* allow = addMenuItem(sw, "mnuAllowSwitch", "Allow \"Switch\" input to be used");
    QAction* deny = addMenuItem(sw, "mnuDenySwitch", "Do NOT Allow \"Switch\" input to be used");
    allow->setCheckable(true);
    deny->setCheckable(true);
    connect(allow, &QAction::triggered, this, [this] {
        s_.config.AllowSwitchStart = 1;
        services_.dialogs.message("If you have a switch connected to the 'Switch' input 4 pin connector (next to the "
                                  "RPMs A connector), you can press it to Start Recording just like the <F1> key.  "
                                  "Then press it again to Stop Recording like <F2>.");
        updateChecked();
    });
    connect(deny, &QAction::triggered, this, [this] {
        s_.config.AllowSwitchStart = 0;
        services_.dialogs.message("The program will now ignore any switch connected to the 'Switch' input 4 pin "
                                  "connector (next to the RPMs A connector).");
        updateChecked();
    });

    QAction* readings = addMenuItem(nullptr, "mnuCurrentReadings", "Current Readings");
    readings->setEnabled(static_cast<bool>(windows_.showCurrentReadings));
    connect(readings, &QAction::triggered, this, [this] {
        if (refusedForGoneNewTest()) return;
        // The screen's own check runs only when a new window opens: an open
        // one is brought to the front, its readings and their specs
        // untouched.
        withViewer([this] {
            windows_.showCurrentReadings([self = QPointer<frmZephlog>(this)] {
                // True tells the readings window that the specs are settled. It gets false when
                // this screen is gone, or when exitCheck ends with the user wanting to save the
                // sample rate to the card first.
                if (!self || !self->exitCheck()) return false;
                self->s_.flags.AbortRequest = 0;
                return true;
            });
        });
    });

    QMenu* ws = menuBar()->addMenu("Weather Station Cal.");
    ws->setObjectName("mnuWSCal");
    const bool weatherCalc = calculatorReady(kCalcWeather);
    connect(enabledIf(addMenuItem(ws, "mnuMasterWeatherCal", "Master Calibration for All Future Testing"),
                      weatherCalc),
            &QAction::triggered, this, [this] {
                // Tells the calculator whose calibration it edits: 0 for the master, 1 for the
                // current test, as testOnlyWeatherCalibration sets it.
                s_.logger.WeatherCalForTest = 0;
                s_.ui.CalcMode = kCalcWeather;
                withChild([this] { windows_.showCalculator(kCalcWeather); });
            });
    connect(enabledIf(addMenuItem(ws, "mnuTestWeatherCalibration", "Calibration Specs for This Test Only"),
                      weatherCalc),
            &QAction::triggered, this, [this] { testOnlyWeatherCalibration(); });

}

void frmZephlog::buildTroubleshootMenus()
{
    const LoggerToolOpeners& tools = windows_.loggerTools;
    const bool download = static_cast<bool>(windows_.showDownloadWindow);
    const bool usbSetup = static_cast<bool>(tools.openUsbSetup);
    QMenu* trouble = menuBar()->addMenu("Troubleshoot");
    trouble->setObjectName("mnuTroubleshoot");
    const bool boot = static_cast<bool>(tools.checkBootMessage);
    connect(enabledIf(addMenuItem(trouble, "mnuCheckBoot", "Check Boot Message (quick)"), boot), &QAction::triggered,
            this, [this] { windows_.loggerTools.checkBootMessage(loggerPort(), false); });
    connect(enabledIf(addMenuItem(trouble, "mnuCheckBootExt", "Check Boot Message (extended)"), boot),
            &QAction::triggered, this, [this] { windows_.loggerTools.checkBootMessage(loggerPort(), true); });
    connect(addMenuItem(trouble, "mnuHeader", "Read Current File Header"), &QAction::triggered, this,
            [this] { showDataHeader(); });
    const bool ports = static_cast<bool>(windows_.showPortTools);
    connect(enabledIf(addMenuItem(trouble, "mnuCheckCom", "Check Com Ports"), ports), &QAction::triggered, this,
            [this] { withChild([this] { windows_.showPortTools(0); }); });
    connect(enabledIf(addMenuItem(trouble, "mnuZephlogIIRPMs", "Check Zephlog II RPM Signals"), ports),
            &QAction::triggered, this, [this] { withChild([this] { windows_.showPortTools(1); }); });
    connect(enabledIf(addMenuItem(trouble, "mnuCheckMemoryT", "Check Zephlog II Memory (erases data)"), download),
            &QAction::triggered, this, [this] {
                const std::string CR = "\r";
                if (services_.dialogs.message(
                        "This command checks the integrity of the Zephlog II's memory (similar to 'Scan Disk').  "
                        "This will ERASE ALL RECORDED DATA in the Zephlog II." + CR + CR +
                            "NOTE:  This process may take up to 10 minutes or more." + CR + CR +
                            "Are you sure you want to continue?",
                        MsgButtons::YesNo, MsgIcon::Exclamation, "Continue Checking Memory ?", 1) == MsgAnswer::Yes)
                    openDownloadWindow(kBoxCheckMemory);
            });
    QMenu* update = trouble->addMenu("Zephlog II, Refresh/Update Program in Box");
    update->setObjectName("mnuUpdateZLGII");
    connect(enabledIf(addMenuItem(update, "mnuRefreshConfig", "Refresh Configuration (faster, easier)"), download),
            &QAction::triggered, this, [this] {
                // The same steps as "Save to Zephlog II": sendConfiguration checks the type,
                // settles the edits and opens the download window.
                s_.logger.SendConfigToBox = 1;
                sendConfiguration();
            });
    connect(enabledIf(addMenuItem(update, "mnuUpdateFirmware", "Update Firmware (major update)"),
                      static_cast<bool>(tools.updateFirmware)),
            &QAction::triggered, this, [this] { windows_.loggerTools.updateFirmware(loggerPort()); });
    connect(enabledIf(addMenuItem(trouble, "mnuWatchStreamingData", "Watch Streaming Data"),
                      static_cast<bool>(windows_.showStreamingWindow)),
            &QAction::triggered, this, [this] {
                s_.comms.WatchStreaming = 1;
                withChild([this] { windows_.showStreamingWindow(); });
            });

    QMenu* rezero = menuBar()->addMenu("Rezero");
    rezero->setObjectName("mnuRezero");
    connect(enabledIf(addMenuItem(rezero, "mnuRezeroSuspension", "Rezero Suspension Sensors"),
                      static_cast<bool>(tools.rezero)),
            &QAction::triggered, this, [this] {
                // The rezero works on the specs as saved: not after a
                // save that did not happen.
                if (!saveZephlog())
                    return;
                withChild([this] { windows_.loggerTools.rezero(view_.rows); });
                // The grid is rebuilt from the specs, since the rezero may have changed what its
                // rows say about the sensors.
                refreshChannelGrid();
            });
    connect(addMenuItem(rezero, "mnuRezeroTemp", "Rezero Temperature Sensors"), &QAction::triggered, this,
            note(services_.dialogs, "Option not yet available."));
    connect(addMenuItem(rezero, "mnuRezeroPressure", "Rezero Pressure Sensors"), &QAction::triggered, this,
            note(services_.dialogs, "Option not yet available."));
    finishMenus();
    connect(menuItem("mnuHelp"), &QAction::triggered, this, [this] { showHelpMenu(true); });
    // The maker's commands, on keys only.
    QMenu* hidden = new QMenu(this);
    for (auto [name, caption, keys] : {std::tuple{"mnuCalTC", "Calibrate TC Channels", "Ctrl+Shift+F11"},
                                       std::tuple{"mnuFormatFlash", "Format Flash", "Ctrl+Shift+F12"},
                                       std::tuple{"mnuReadTCCals", "Read TC Cals", "Ctrl+Shift+F9"}}) {
        QAction* a = addMenuItem(hidden, name, caption);
        a->setShortcut(QKeySequence(keys));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);   // the keys work though the menu is never shown
        // Off to begin with. The lines below and buildSetupFrames switch on those whose tool was
        // supplied, so a key without a tool does nothing.
        a->setEnabled(false);
    }
    menuItem("mnuCalTC")->setEnabled(usbSetup);
    menuItem("mnuReadTCCals")->setEnabled(static_cast<bool>(tools.usbThermocoupleRequest));
    // The frame does not exist yet at this point; the lambda looks it up when the command runs, by
    // which time buildSetupFrames has made it.
    connect(menuItem("mnuReadTCCals"), &QAction::triggered, this, [this] { tcFrame_->show(); });
    connect(menuItem("mnuCalTC"), &QAction::triggered, this, [this] { showUsbSetup(); });
}

void frmZephlog::buildSetupFrames(QGridLayout* top)
{
    const LoggerToolOpeners& tools = windows_.loggerTools;
    // The USB box's setup buttons.
    frame1_ = new QGroupBox("Zephlog III Setup Options");
    frame1_->setObjectName("Frame1");
    auto* f1 = new QGridLayout(frame1_);
    static_assert(std::size(kUsbSetupCaptions) == kUsbSetupButtons);
    for (int i = 0; i < kUsbSetupButtons; ++i) {
        auto* b = new QPushButton(kUsbSetupCaptions[i]);
        b->setObjectName(QString("Command6_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { usbSetupButton(i); });
        f1->addWidget(b, i / kUsbSetupPerRow, i % kUsbSetupPerRow);
    }
    frame1_->hide();
    top->addWidget(frame1_, 5, 0);
    // The card preparation and its progress frame.
    frame2_ = new QGroupBox("Formatting Flash Card");
    frame2_->setObjectName("Frame2");
    auto* f2 = new QVBoxLayout(frame2_);
    label7_ = new QLabel;
    label7_->setObjectName("Label7");
    label8_ = new QLabel;
    label8_->setObjectName("Label8");
    f2->addWidget(label7_);
    f2->addWidget(label8_);
    frame2_->hide();
    top->addWidget(frame2_, 4, 0);
    // Set here and not with the other key commands, next to the progress frame that the command
    // needs.
    menuItem("mnuFormatFlash")->setEnabled(static_cast<bool>(tools.prepareMemoryCard));
    connect(menuItem("mnuFormatFlash"), &QAction::triggered, this, [this] { prepareMemoryCard(); });
    // The USB box's thermocouple calibrations.
    tcFrame_ = new QGroupBox("Thermocouple Cal Info");
    tcFrame_->setObjectName("FrameTC");
    auto* tc = new QHBoxLayout(tcFrame_);
    const std::pair<const char*, const char*> tcButtons[] = {
        {"cmdReadInfo", "Read Info"}, {"cmdSendCals", "Send Default Cals"}, {"cmdTcOff", "Off"}, {"cmdSaveCals", "Save Cals"}};
    for (const auto& [name, caption] : tcButtons) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        tc->addWidget(b);
        // The button's name selects the action. A name that matches none of the three tests falls
        // to the last branch, which is how "Save Cals" works: it sends nothing to the box and
        // tells the user how to power down.
        const std::string which = name;
        connect(b, &QPushButton::clicked, this, [this, which] {
            if (which == "cmdReadInfo") thermocoupleRequest(kUsbReadInfoMode);
            else if (which == "cmdSendCals") thermocoupleRequest(kUsbSendCalsMode);
            else if (which == "cmdTcOff") tcFrame_->hide();
            else
                services_.dialogs.message("Disconnect USB cable and remove power cable from Zephlog.  Then close out "
                                          "of this screen, and Zephlog Specs screen.");
        });
    }
    tcFrame_->hide();
    top->addWidget(tcFrame_, 6, 0);
}

void frmZephlog::thermocoupleRequest(int mode)
{
    if (!windows_.loggerTools.usbThermocoupleRequest) return;
    s_.flags.StopReadings = 0;
    // RezeroState carries the outcome back: 1 goes in, -5 coming back means no communication, and
    // 0 afterwards leaves no request standing. It must be set before the tool runs and read before
    // it is cleared.
    s_.logger.RezeroState = 1;   // a request the box must answer
    withChild([this, mode] { windows_.loggerTools.usbThermocoupleRequest(mode); });
    if (s_.logger.RezeroState == -5) services_.dialogs.message("Not communicating.");
    s_.logger.RezeroState = 0;
}

void frmZephlog::askThenShowTcFrame(bool firmware)
{
    // Anything but Yes ends here with advice to test the connection first. The firmware flag
    // chooses nothing but the closing instruction; both commands show the same row of buttons.
    if (services_.dialogs.message("Before you do this you should be sure you can communicate with your Zephlog USB "
                                  "Logger.\r\rHave you verified that you can communicate by going into the 'Current "
                                  "Readings' screen and then returning from it?",
                                  MsgButtons::YesNo, MsgIcon::Exclamation, "Can You Communicate with Your Zephlog ?", 1)
        != MsgAnswer::Yes) {
        services_.dialogs.message("When this message has cleared, click on 'Current Readings' to verify you can "
                                  "communicate.  Then try this again.");
        return;
    }
    tcFrame_->show();
    services_.dialogs.message(firmware ? "After you click on OK to close this message box, click on the 'Read Info' "
                                         "button in the button options displayed.  Then wait 3-5 seconds for a "
                                         "response.\r\r"
                                       : "After you click on OK to close this message box, click on the 'Send Default "
                                         "Cals' button in the button options displayed.  Then wait 3-5 seconds for a "
                                         "response.");
}

// Runs once, at the end of the constructor. The drop-downs hold no values of the test yet, so the
// logger type is read from the stored specs and not from the screen.
void frmZephlog::loadScreen()
{
    s_.logger.LoggerSpecsChanged = 0;
    // -5 stands for "no rate written to the card from this screen" and keeps exitCheck from asking
    // about one. -1 would not do, as it already means a list with no choice.
    cardRateIndex_ = -5;
    // The logger that recorded the test, from its data file as it is now:
    // unknown when the recording does not read whole.
    recordingKnown_ = false;
    // A new test has no recording and a blank path names no file; in both cases the recording
    // stays unknown.
    if (s_.ui.NewTestInProgress != 1 && !Trim(s_.test.CurrentTestPath).empty()) {
        const std::string dat = NativeTestFile(s_, s_.test.CurrentTestPath, ".DAT");
        const std::string lap = NativeTestFile(s_, s_.test.CurrentTestPath, ".LAP");
        std::error_code ec;
        // The form of exists that takes an error code does not throw: a lap file that cannot be
        // looked up counts as absent.
        recordingKnown_ = CheckRecording(s_, services_.dialogs, dat, lap, std::filesystem::exists(lap, ec)).usable;
    }
    recordedV2_ = s_.dat.DatIsV2 == 1;
    const int stored = CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kTypeItem)]));
    const LoggerIdentity id = LoggerIdentityOf(stored);
    s_.dat.LoggerFamily = id.family;
    s_.dat.LoggerSubModel = id.subModel;
    // Item 6 is left out for the USB box because it holds orientations there, which
    // updateOrientationList fills in below.
    for (int item = 0; item <= kLoggerLastItem; ++item)
        if (item != kSegmentsItem || id.family != kFamilyUsb)
            fillChoice(item);
    {
        // The rates, fastest first.
        QComboBox* rates = cmbSpecData(kRateItem);
        std::vector<std::string> texts;
        for (int i = 0; i < rates->count(); ++i)
            texts.push_back(toProgramText(rates->itemText(i)));
        // Sorting moves the rows, while the specs keep the rate's code, its place in the list
        // file. From here on row and code may differ, and codeOfRow and rowOfCode translate
        // between them.
        orderChoice(kRateItem, RateListOrder(texts));
    }
    if (id.family == kFamilyUsb)
        updateOrientationList(CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kSegmentsItem)])), false);
    const bool highRpm = s_.prefs.Pref[kPrefRpmTo60000] == 1;
    specName(kHighRpmItem)->setVisible(highRpm);
    cmbSpecData(kHighRpmItem)->setVisible(highRpm);
    // Loggers with their own sensors get one more weather source behind the regular entries.
    // refreshChannelGrid adds or drops such an entry later, when the type is changed.
    if (id.family == kFamilyInternalWeather)
        addChoiceEntry(kWeatherItem, "Nimbulus Internal");
    else if (id.family == kFamilyUsb || id.family == kFamilyUsbVariant)
        addChoiceEntry(kWeatherItem, "Internal Sensors");
    // Outside a new test the masters' filter and expected maximum follow the test's, with index 0
    // included.
    if (s_.ui.NewTestInProgress != 1)
        for (int n = 0; n <= kEditionChannels; ++n) {
            s_.channels.MasterChannelFilter[n] = s_.channels.ChannelFilter[n];
            s_.channels.MasterChannelMaxExpected[n] = s_.channels.ChannelMaxExpected[n];
        }
    // Lets the next fillInputs put the stored values on the screen. fillItems clears it again, so
    // that later calls do not write over what the user has changed.
    fillOnce_ = true;
    resize(1000, 640);
}

int frmZephlog::type() const { return choiceIndex(kTypeItem); }

// The list starts at COM 1, so index 0 gives port 1. With no port chosen the index is -1 and the
// result is 0.
int frmZephlog::loggerPort() const { return choiceIndex(kLoggerPortItem) + 1; }

void frmZephlog::writeCardSampleRate()
{
    // The rate counts as the card's only when the tool reports success; exitCheck later compares
    // the screen's rate with it.
    if (windows_.loggerTools.setCardSampleRate(toProgramText(cmbSpecData(kRateItem)->currentText())))
        cardRateIndex_ = choiceIndex(kRateItem);
}

void frmZephlog::showUsbSetup()
{
    // The buttons appear only when the connection has opened; their "Close" hides them and calls
    // closeUsbSetup, so opening and closing stay paired.
    if (windows_.loggerTools.openUsbSetup(loggerPort()))
        frame1_->show();
}

void frmZephlog::usbSetupButton(int button)
{
    if (button == kUsbSetupClose) {
        frame1_->hide();
        windows_.loggerTools.closeUsbSetup();
        return;
    }
    // The other buttons pass their place in the caption table on as the command.
    windows_.loggerTools.usbSetupCommand(button);
}

void frmZephlog::prepareMemoryCard()
{
    if (type() != kLoggerUsb)
        return;
    label7_->clear();
    label8_->clear();
    frame2_->show();
    auto status = [this](const std::string& text) {
        label7_->setText(fromProgramText(text));
        // Painted at once: setText alone leaves the painting to the event loop, to which this
        // method does not return until the card is done.
        label7_->repaint();
    };
    auto progress = [this](const std::string& text) {
        label8_->setText(fromProgramText(text));
        label8_->repaint();
    };
    // The tool gets the rate as shown and reports through the two callbacks. When it succeeds, the
    // card holds that rate, and it is noted below just as after writeCardSampleRate.
    const bool prepared = windows_.loggerTools.prepareMemoryCard(
        type(), toProgramText(cmbSpecData(kRateItem)->currentText()), status, progress);
    frame2_->hide();
    if (prepared)
        cardRateIndex_ = choiceIndex(kRateItem);
}

// ---- activation ----------------------------------------------------------------

frmZephlog::~frmZephlog() = default;

void frmZephlog::beforeHelp()
{
    // Decided at the first activation and then kept. A later difference between forNewTest_ and
    // NewTestInProgress shows that the new test this screen was opened for has been started or
    // given up.
    if (!opened_) {
        opened_ = true;
        forNewTest_ = s_.ui.NewTestInProgress == 1;
    }
    s_.logger.LoggerSpecsOpen = 1;
    // A new test has no specs of its own yet, so the masters are loaded for the screen to work on.
    if (s_.ui.NewTestInProgress == 1)
        MasterLoggerSpecs(s_, services_.dialogs, kMasterLoad);
}

void frmZephlog::fillInputs()
{
    if (fillOnce_)
        fillItems();
}

void frmZephlog::fillItems()
{
    // The weather station the screen shows: the internal sensors only where
    // the box has them, a station only with its port, else none. In the
    // store the screen works on (the master specs during a new test), so
    // that a new test takes the choice as a test's screen keeps it. A
    // station whose port is left unset (-1, shown as no port) keeps its
    // place: the station's search finds its port and keeps it, and the
    // station the user chose and saved is what the screen shows again.
    {
        // A reference into the store, so the correction below changes the stored value itself and
        // not just what is shown.
        std::string& w = LoggerItem(s_, kWeatherItem);
        const int weather = CInt(Val(w));
        const int wport = CInt(Val(LoggerItem(s_, kWeatherPortItem)));
        const int family = LoggerIdentityOf(CInt(Val(LoggerItem(s_, kTypeItem)))).family;
        const bool internal =
            (family == kFamilyInternalWeather || family == kFamilyUsb || family == kFamilyUsbVariant) &&
            weather == kWeatherInternal;
        // A station (1 or 2) keeps its place with a port from -1 to 19. Weather 2 with port -1
        // stays, weather 2 with port 20 becomes none. The space in " 0" matches what Str writes
        // for a number.
        if (!internal && !((weather == 1 || weather == 2) && wport >= kUnsetChoice && wport <= 19))
            w = " 0";
    }
    const bool was = loading_;
    loading_ = true;
    for (int item = 0; item <= kLoggerLastItem; ++item) {
        const std::string& v = LoggerItem(s_, item);
        // A blank text leaves the item without a choice, at -1, instead of picking the first
        // entry.
        setChoiceIndex(item, Trim(v).empty() ? -1 : RoundedWholeNumber(v, -1));
    }
    // The stored rate is kept as text because the list may have to show another entry for it.
    // rateShownFor_ at -2 means that offerRates has not yet decided which; it ends as the code
    // shown instead, or as -1 for none.
    rateCodeKept_ = LoggerItem(s_, kRateItem);
    rateShownFor_ = -2;
    // The earlier value is put back rather than false, so that a caller that had loading_ set
    // keeps it set.
    loading_ = was;
    fillOnce_ = false;
}

// Limits the rate list to what the chosen logger can record, then makes sure the current entry is
// one of those. Rows stay in the list, so codes and order hold when the type changes again.
void frmZephlog::offerRates()
{
    QComboBox* rates = cmbSpecData(kRateItem);
    auto* model = qobject_cast<QStandardItemModel*>(rates->model());
    auto* view = qobject_cast<QListView*>(rates->view());
    const int t = type();
    // Rows of the list and their codes (places in the list file).
    const auto text = [rates](int row) { return toProgramText(rates->itemText(row)); };
    const auto offered = [rates, t, text](int row) { return RateOffered(t, codeOfRow(rates, row), text(row)); };
    for (int i = 0; i < rates->count(); ++i) {
        // Hiding a row affects just the opened list. Disabling it as well makes the arrow keys and
        // the wheel step over it.
        if (model) model->item(i)->setEnabled(offered(i));
        if (view) view->setRowHidden(i, !offered(i));
    }
    // A rate left unset shows the entry this logger records for it.
    if (const std::optional<int> unset = unsetCodeShown(kRateItem)) {
        const bool was = loading_;
        loading_ = true;
        setChoiceIndex(kRateItem, *unset);
        loading_ = was;
    }
    // A rate the logger records at another entry's rate shows that entry.
    const int current = rates->currentIndex();
    if (current >= 0 && !offered(current)) {
        // When the logger would record the chosen entry at 100, say, the offered entry whose text
        // reads 100 is shown in its place. The small tolerance allows for rounding in the two
        // decimal values.
        const double recorded = RecordedRate(t, codeOfRow(rates, current), text(current));
        for (int i = 0; i < rates->count(); ++i)
            if (offered(i) && std::fabs(Val(text(i)) - recorded) < 1e-9) {
                const bool was = loading_;
                loading_ = true;
                rates->setCurrentIndex(i);
                loading_ = was;
                // Noted for the first decision after a fill only. While the list still stands on
                // this code, storeZephlog writes back the stored rate and not the entry shown for
                // it.
                if (rateShownFor_ == -2) rateShownFor_ = codeOfRow(rates, i);
                break;
            }
    }
    // Closes the decision: without it, a later type change could pass off its own replacement as
    // the one for the stored rate.
    if (rateShownFor_ == -2) rateShownFor_ = -1;
}

void frmZephlog::afterFill()
{
    showHelp({});
    comboSavedIndex_ = type();
    // The list is rebuilt before the grid, which depends on item 6. The choice is read as an
    // argument before the list is cleared, and so survives the rebuilding.
    updateOrientationList(choiceIndex(kSegmentsItem), true);
    refreshChannelGrid();
}

void frmZephlog::offerTips()
{
    auto& flags = s_.config.InfoTipFlags;
    auto& shared = s_.specScreens;
    auto showTip = [this](int tip) {
        s_.ui.InfoNoteId = tip;
        s_.ui.ChildFormOpen = 1;
        s_.ui.InfoNoteId = windows_.showInfoTip(tip);
        s_.ui.ChildFormOpen = 0;
    };
    // The tips hold each other back through the two shared marks. The three-channel tip sets
    // LastIntroTipScreen, which stops the input tip and the random reminder; the input tip sets
    // LastBeginnerTipScreen, which stops the reminder.
    if (windows_.showInfoTip && s_.config.BeginnerLevel == 1) {
        if (type() == kLogger3Channel && flags[kTipZephlogScreen] == 0) {
            shared.LastIntroTipScreen = kSpecLogger;
            showTip(kTipZephlogScreen);
        }
        // The tip on changing an input, when another screen showed the last
        // introduction.
        if (shared.LastIntroTipScreen != kSpecLogger && flags[kTipSpecInput] == 0) {
            shared.LastBeginnerTipScreen = kSpecLogger;
            showTip(kTipSpecInput);
        }
        // "Yes" to the introduction earlier: the command summary now.
        if (s_.ui.InfoNoteId == kTipIntroToSpecs && flags[kTipIntroToSpecs] != 0 && windows_.showCommandIntro) {
            withChild([this] { windows_.showCommandIntro(); });
            s_.ui.ChildFormOpen = 0;
            s_.ui.InfoNoteId = 0;
        }
        // Now and then the introduction, on a screen that showed none of
        // its own tips.
        if (QRandomGenerator::global()->generateDouble() > kReminderChance && shared.LastIntroTipScreen != kSpecLogger
            && shared.LastBeginnerTipScreen != kSpecLogger && flags[kTipIntroToSpecs] == 0)
            showTip(kTipIntroToSpecs);
        // The answer is used up here, so that a later look at InfoNoteId does not take it for a
        // new one.
        if (s_.ui.InfoNoteId == kZephlogTipAnsweredNo)
            s_.ui.InfoNoteId = 0;
    }
    if (!masterCompared_) {
        // Set before the comparison and its questions, so that an activation coming while a
        // message is open does not start them again.
        masterCompared_ = true;
        if (s_.ui.NewTestInProgress != 1)
            MasterLoggerSpecs(s_, services_.dialogs, kMasterCompare, comparisonScreen());
        // The offer to compare with the box itself follows the check against the masters, and is
        // made just for the classic family with a version 2 data file.
        if (s_.dat.DatIsV2 >= 1 && s_.dat.LoggerFamily == kFamilyClassic)
            askBoxConfiguration();
    }
    updateChecked();
}

void frmZephlog::askBoxConfiguration()
{
    const std::string CR = "\r";
    const MsgAnswer a = services_.dialogs.message(
        "Do you want the program to see if the configuration in the Zephlog II Box matches the program's "
        "configuration?" + CR + CR + "(If you answer Yes, you must hook up the Zephlog II box to your computer.)",
        MsgButtons::YesNo, MsgIcon::Question, "Check Zephlog II Box Configuration?", 1);
    // A Yes without a download window does nothing.
    if (a == MsgAnswer::Yes && windows_.showDownloadWindow)
        openDownloadWindow(kBoxCompareConfig);
}

bool frmZephlog::refusedForGoneNewTest()
{
    // True only for a screen that was opened for a new test which is no longer in progress.
    // Callers ask before they touch the box, as these specs belong to no current test.
    if (!(forNewTest_ && s_.ui.NewTestInProgress != 1)) return false;
    services_.dialogs.message("The new test these Zephlog specs were opened for has been started or cancelled, so "
                              "they are not the specs of the test in the program now.  Close this screen and open "
                              "the Zephlog specs again to talk to your Zephlog.",
                              MsgButtons::OK, MsgIcon::Exclamation);
    return true;
}

void frmZephlog::openDownloadWindow(int boxCommand)
{
    // Standing before the shared fields are written, the refusal leaves BoxCommand and
    // DownloadStarted as they were.
    if (refusedForGoneNewTest()) return;
    s_.ui.BoxCommand = boxCommand;
    s_.comms.DownloadStarted = 0;
    withChild([this] { windows_.showDownloadWindow(); });
}

LoggerSpecsScreen frmZephlog::comparisonScreen() const
{
    LoggerSpecsScreen screen;
    screen.loggerType = type();
    screen.weatherSource = choiceIndex(kWeatherItem);
    // Starts at 1 because row 0 is the heading; the comparison gets used, name and sensor texts as
    // the user sees them.
    for (size_t r = 1; r < view_.rows.size(); ++r) {
        const auto& c = view_.rows[r].cells;
        screen.rows.push_back({c[kColUsed], c[kColName], c[kColSensor]});
    }
    QComboBox* types = cmbSpecData(kTypeItem);
    for (int i = 0; i < types->count(); ++i)
        screen.loggerTypeNames.push_back(toProgramText(types->itemText(i)));
    return screen;
}

// ---- the grid -------------------------------------------------------------------

LoggerScreenInputs frmZephlog::screenInputs() const
{
    LoggerScreenInputs in;
    in.type = type();
    in.weather = choiceIndex(kWeatherItem);
    in.weatherEntries = cmbSpecData(kWeatherItem)->count();
    in.rateText = toProgramText(cmbSpecData(kRateItem)->currentText());
    in.segmentsText = toProgramText(cmbSpecData(kSegmentsItem)->currentText());
    return in;
}

void frmZephlog::refreshChannelGrid()
{
    // A change of type to or from the USB box changes what item 6 is.
    if (orientationsShown_ != (type() == kLoggerUsb || (type() < 0 && s_.dat.LoggerFamily == kFamilyUsb)))
        updateOrientationList(choiceIndex(kSegmentsItem), true);
    // Must run before the view is worked out: screenInputs passes on the text of the rate shown,
    // and offerRates may change that entry.
    offerRates();
    view_ = RefreshChannelGrid(s_, screenInputs());
    // Adding, selecting and removing weather entries below is the program's work; without loading_
    // it could be taken for an edit and start another refresh.
    const bool was = loading_;
    loading_ = true;
    QComboBox* weather = cmbSpecData(kWeatherItem);
    if (!view_.addWeatherEntry.empty())
        addChoiceEntry(kWeatherItem, fromProgramText(view_.addWeatherEntry));
    if (view_.dropWeatherEntry) {
        // The choice moves away first. Removing the current entry would leave it to the combo box
        // to pick a neighbour.
        if (view_.weatherSelect >= 0)
            weather->setCurrentIndex(view_.weatherSelect);
        // The extra weather source stands behind the three regular entries, at index 3.
        weather->removeItem(3);
    }
    loading_ = was;
    specName(kWeatherPortItem)->setVisible(view_.showItem3);
    cmbSpecData(kWeatherPortItem)->setVisible(view_.showItem3);
    // The weather port's "Find" button, named in kItemCells; it comes and goes with its drop-down.
    findChild<QPushButton*>("Command4")->setVisible(view_.showItem3);
    for (QWidget* w : item4Row_)
        w->setVisible(view_.showItem4);
    specName(kRateItem)->setVisible(view_.showItem5);
    cmbSpecData(kRateItem)->setVisible(view_.showItem5);
    specName(kSegmentsItem)->setVisible(view_.showItem6);
    cmbSpecData(kSegmentsItem)->setVisible(view_.showItem6);
    // A menu on the bar is shown or hidden through its action; hiding the QMenu itself would just
    // close its pop-up.
    auto menu = [this](const char* name) { return menuBar()->findChild<QMenu*>(name); };
    menu("mnuWSCal")->menuAction()->setVisible(view_.showWeatherCal);
    menuItem("mnuTestWeatherCalibration")->setVisible(view_.showTestWeatherCal);
    menu("mnuZephlog2")->menuAction()->setVisible(view_.showZephlog2Menus);
    menuItem("mnuCheckMemoryT")->setVisible(view_.showZephlog2Menus);
    menuItem("mnuZephlogIIRPMs")->setVisible(view_.showZephlog2Menus);
    menu("mnuUpdateZLGII")->menuAction()->setVisible(view_.showZephlog2Menus);
    menu("mnuZephlogUSB")->menuAction()->setVisible(view_.showUsbMenus);
    menu("mnuRezero")->menuAction()->setVisible(false);
    menuItem("mnuWatchStreamingData")->setVisible(view_.showStreaming);
    label5_->setVisible(view_.showUsbMenus);
    label5_->setText(fromProgramText(view_.label5));
    // The recording-time table and the card's rate belong to the USB box.
    recTime_->setVisible(view_.showUsbMenus);
    saveUsb_->setVisible(view_.showUsbMenus);
    showOrientationPicture();
    SetGridColumnWidth(*grid1_, kColChannel, view_.channelColumnTwips / kTwipsPerPixel);

    const int rows = static_cast<int>(view_.rows.size());
    // The grid has as many rows as the view, collapsed ones included, so a row number means the
    // same in both and clickGrid can use it for either.
    grid1_->setRowCount(rows);
    const int normal = grid1_->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < rows; ++r) {
        const GridRow& row = view_.rows[static_cast<size_t>(r)];
        for (int c = 0; c < kGridColumns; ++c) {
            auto* item = new QTableWidgetItem(fromProgramText(row.cells[static_cast<size_t>(c)]));
            if (r == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // The table takes ownership of the new cell and deletes the one it replaces, so
            // rebuilding at each refresh leaks nothing.
            grid1_->setItem(r, c, item);
        }
        // A collapsed row is folded to height 0 instead of being left out, which would shift the
        // numbers of the rows below.
        SetGridRowHeight(*grid1_, r, row.collapsed ? 0 : normal);
    }
}

void frmZephlog::clickGrid(int row, int col)
{
    s_.logger.GridColClicked = col;
    // Whether the click edited anything shows in the test itself (an edit
    // set back is none).
    int clicked = 0;
    const GridClickResult r =
        ClickChannelGrid(s_, services_.dialogs, view_, type(), choiceIndex(kWeatherItem), row, col, clicked);
    // The result says how much to redraw: one cell, the whole grid, or the grid after a
    // calibration panel has run.
    switch (r.edit) {
    case GridEdit::Cell:
        // View and grid change together: the comparison with the masters, the printout and the
        // tools read view_, not the cells on screen.
        view_.rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)] = r.cellText;
        grid1_->item(row, col)->setText(fromProgramText(r.cellText));
        break;
    case GridEdit::Refresh:
        refreshChannelGrid();
        break;
    case GridEdit::Calibration:
        if (calculatorReady(r.calcMode)) {
            windows_.showCalculator(r.calcMode);
            // The panel has closed: the grid shows what it kept.
            refreshChannelGrid();
        } else {
            // No panel opens in this case, so the flag must not stay set.
            s_.ui.ChildFormOpen = 0;
        }
        break;
    case GridEdit::None:
        break;
    }
}

void frmZephlog::choiceEdited(int item)
{
    // Once the user picks a type or a rate, the choice counts as meant: storeZephlog then writes
    // what is shown and no longer the rate kept from the store.
    if (item == kTypeItem || item == kRateItem) rateShownFor_ = -1;
    refreshChannelGrid();
}

// Refills item 6 for the type now chosen. Clearing the list loses the choice, so the caller passes
// it in keepIndex; with apply false, as while loading, nothing is chosen and fillItems sets it
// later.
void frmZephlog::updateOrientationList(int keepIndex, bool apply)
{
    QComboBox* c = cmbSpecData(kSegmentsItem);
    const bool was = loading_;
    loading_ = true;
    c->clear();
    // While no type is chosen the index is -1, and the family taken from the stored type decides
    // instead. refreshChannelGrid makes the same test to see whether the list has to be rebuilt.
    orientationsShown_ = type() == kLoggerUsb || (type() < 0 && s_.dat.LoggerFamily == kFamilyUsb);
    if (orientationsShown_) {
        for (const char* o : UsbBoxOrientations())
            c->addItem(o);
        specName(kSegmentsItem)->setText("Box Orientation");
    } else {
        fillChoice(kSegmentsItem);
        specName(kSegmentsItem)->setText("Zephlog II Recording Segments");
    }
    if (apply)
        setChoiceIndex(kSegmentsItem, keepIndex);
    else
        c->setCurrentIndex(-1);
    loading_ = was;
}

void frmZephlog::showOrientationPicture()
{
    const int o = orientationsShown_ ? choiceIndex(kSegmentsItem) : -1;
    const int count = static_cast<int>(UsbBoxOrientations().size());
    // The file is read only when the orientation differs from the one on show. After a failed read
    // pictureShown_ stays -1, so the next refresh tries again.
    if (o != pictureShown_) {
        pictureShown_ = -1;
        if (o >= 0 && o < count) {
            // A picture file that is missing or cannot be read shows nothing.
            const QPixmap pm = ReadPixmap(s_.path(OrientationPicture(o, false)));
            if (!pm.isNull()) {
                image1_->setIcon(pm);
                image1_->setIconSize(pm.size());
                // Six pixels more each way leave room for the button's edge around the picture.
                image1_->setFixedSize(pm.size() + QSize(6, 6));
                label6_->setText(QString("Box Orientation:\n") + UsbBoxOrientations()[static_cast<size_t>(o)] +
                                 "\n(click the picture to enlarge)");
                pictureShown_ = o;
            }
        }
    }
    image1_->setVisible(pictureShown_ >= 0);
    label6_->setVisible(pictureShown_ >= 0);
}

void frmZephlog::updateChecked()
{
    // Exactly "1" means in use; another text, a blank included, counts as not in use.
    const bool use = s_.config.DigitalOutSettings[0] == "1";
    menuItem("mnuNoDigitalOut")->setChecked(!use);
    menuItem("mnuUseDigitalOut")->setChecked(use);
    menuItem("mnuDigitalOutSettings")->setEnabled(use && calculatorReady(kCalcDigitalOutputs));
    menuItem("mnuDigitalOutPort")->setText(
        fromProgramText("Pick Com Port (currently COM " + s_.config.DigitalOutSettings[19] + ")"));
    // Each mark has its own test, so a setting that is neither 0 nor 1 leaves both unmarked.
    menuItem("mnuDenySwitch")->setChecked(s_.config.AllowSwitchStart == 0);
    menuItem("mnuAllowSwitch")->setChecked(s_.config.AllowSwitchStart == 1);
}

// ---- masters ----------------------------------------------------------------------

void frmZephlog::openMasterSpecs()
{
    if (services_.dialogs.message("Do you want to fill in the Zephlog Specs for the current test with your current "
                                  "Master Zephlog Specs, the ones describing the Zephlog you are using to measure "
                                  "data?",
                                  MsgButtons::YesNo, MsgIcon::Exclamation, "Open the Current Master Zephlog Specs ?",
                                  1) != MsgAnswer::Yes)
        return;
    MasterLoggerSpecs(s_, services_.dialogs, kMasterLoad);
    auto& c = s_.channels;
    // A recorded test gets the masters copied into its own specs: 30 slots of the logger section
    // and channels 1 to kEditionChannels. During a new test the screen already works on the
    // masters, so there is nothing to copy.
    if (s_.ui.NewTestInProgress != 1) {
        for (int slot = 0; slot <= 29; ++slot)
            s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecLogger, 0) + slot)] =
                s_.specs.OtherSpecStrings[static_cast<size_t>(s_.layout.slot(kSpecLogger, 0) + slot)];
        for (int n = 1; n <= kEditionChannels; ++n) {
            c.ChannelKind[n] = c.MasterChannelKind[n];
            c.ChannelInUse[n] = c.MasterChannelInUse[n];
            c.ChannelName[n] = c.MasterChannelName[n];
            c.ChannelType[n] = c.MasterChannelType[n];
        }
    }
    fillOnce_ = true;
    fillItems();
    updateOrientationList(choiceIndex(kSegmentsItem), true);
    // For a recorded test the baseline is not renewed afterwards, so the copied masters count as
    // an edit and exitCheck asks before they are saved.
    refreshChannelGrid();
    // During a new test the masters are what the screen works on: opening
    // them is where the screen starts from.
    if (s_.ui.NewTestInProgress == 1)
        keepAsBaseline();
}

std::string frmZephlog::masterQuestionNote() const
{
    // The extra note concerns the one type whose box takes the configuration too; the others get
    // an empty text.
    return type() == kLoggerZephlog2 ? std::string("\r\r") + kZephlog2Note : std::string();
}

void frmZephlog::saveAsMasterSpecs()
{
    if (services_.dialogs.message("Do you want to save these current specs as the Master Zephlog Specs, the ones "
                                  "describing the Zephlog you are currently using?" + masterQuestionNote(),
                                  MsgButtons::YesNo, MsgIcon::Exclamation, "Save Changes as the Master Zephlog ?",
                                  1) != MsgAnswer::Yes)
        return;
    // The test comes first: if its save is refused or fails, the masters stay as they were and
    // nothing is sent.
    if (!saveZephlog())
        return;
    MasterLoggerSpecs(s_, services_.dialogs, kMasterSave);
    // With the baseline renewed, the exit check inside sendConfiguration finds no edit and does
    // not ask about the same changes again.
    keepAsBaseline();
    s_.logger.LoggerSpecsChanged = 0;
    s_.logger.SendConfigToBox = 1;
    sendConfiguration();
}

void frmZephlog::saveMasterAndSend()
{
    // Items 1 to 3, the weather source and the two ports, are not copied: the masters keep their
    // own.
    for (int item : {0, 4, 5, 6, 7})
        s_.specs.OtherSpecStrings[static_cast<size_t>(s_.layout.slot(kSpecLogger, item))] =
            s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecLogger, item))];
    MasterLoggerSpecs(s_, services_.dialogs, kMasterSave);
    s_.logger.LoggerSpecsChanged = 0;
    s_.logger.SendConfigToBox = 1;
    // Reached from exitCheck, this runs exitCheck once more. That ends there, because saveZephlog
    // has already renewed the baseline and the inner check finds nothing changed.
    sendConfiguration();
}

// ---- storing and leaving ------------------------------------------------------------

bool frmZephlog::saveZephlog()
{
    // The store says whether the test is saved (not while a new test is
    // being set up: nothing to save then).
    if (!storeZephlog())
        return true;
    if (!saveTestUnderItsName())
        return false;
    // Renewed only after the file is written; after a failed save the edits still count as edits.
    keepAsBaseline();
    return true;
}

// Gathers the screen into one record and leaves the writing to StoreLoggerSpecs. The answer tells
// saveZephlog whether there is a test to save.
bool frmZephlog::storeZephlog()
{
    LoggerStoreInputs in;
    for (int item = 0; item <= kLoggerLastItem; ++item)
        in.items[static_cast<size_t>(item)] = Str(static_cast<double>(choiceIndex(item)));
    // If the stored rate was 9 and offerRates showed entry 5 for it, rateShownFor_ is 5. As long
    // as the list still stands on 5, the stored 9 goes back, so that viewing a test does not
    // change its rate.
    if (rateShownFor_ >= 0 && choiceIndex(kRateItem) == rateShownFor_)
        in.items[kRateItem] = rateCodeKept_;
    in.type = type();
    in.weather = choiceIndex(kWeatherItem);
    in.recordedV2 = recordedV2_;
    in.recordingKnown = recordingKnown_;
    in.weatherKept = weatherKept_;
    in.weatherChannels = weatherChannels_;
    // Lets the store correct the type on the screen; loading_ marks the correction as no edit of
    // the user.
    in.selectType = [this](int t) {
        const bool was = loading_;
        loading_ = true;
        cmbSpecData(kTypeItem)->setCurrentIndex(t);
        loading_ = was;
    };
    return StoreLoggerSpecs(s_, services_.dialogs, in);
}

// True means the caller may go on, whether the edits were saved, declined or absent. The single
// false is the user's wish to write the new sample rate to the card first, for which the screen
// must stay open.
bool frmZephlog::exitCheck()
{
    const std::string CR = "\r";
    auto ask = [this](const std::string& text, const std::string& title) {
        return services_.dialogs.message(text, MsgButtons::YesNo, MsgIcon::Exclamation, title, 1) == MsgAnswer::Yes;
    };
    if (forNewTest_ && s_.ui.NewTestInProgress != 1) {
        // The new test this screen was setting up has been started or
        // given up meanwhile: the screen's masters are no test's specs, and
        // the current test is not to be touched.
        return true;
    }
    // Whether the user changed anything, before the check's own corrections.
    bool changed = edited();
    // The shared family and submodel must match the type on the screen before the channels are
    // checked against them.
    ApplyLoggerIdentity(s_, type(), true);
    if (SwitchOffUncalibratedChannels(s_, static_cast<int>(view_.rows.size()))) {
        services_.dialogs.message("One or more channels were found that were marked as 'Used = Yes', but had a "
                                  "'Calibration = Not Being Used'.  This is not a valid calibration and these "
                                  "channels were switched to 'Used = No'.");
        refreshChannelGrid();
    }
    // Concerns a rate written to the card from this screen and then changed. With code 3 on the
    // card and 5 in the list, Yes stops the exit so the card can be rewritten, and No sets the
    // list back to 3.
    if (cardRateIndex_ != -5 && choiceIndex(kRateItem) != cardRateIndex_) {
        QComboBox* rate = cmbSpecData(kRateItem);
        if (ask("You have changed the 'Sample Rate' from " + toProgramText(rate->itemText(rowOfCode(rate, cardRateIndex_))) + " to " +
                    toProgramText(rate->currentText()) + CR + CR +
                    "Do you want to keep this change for the sampling rate on the Memory Card?",
                "Save New Sample Rate on Memory Card ?")) {
            services_.dialogs.message("Click on the 'Store Settings in Zephlog III USB' button, then select "
                                      "'Change/Save Sampling Rate on Memory Card' to save the new sample rate to the "
                                      "memory card.");
            return false;
        }
        setChoiceIndex(kRateItem, cardRateIndex_);
        // Asked again, because the rate just set back may have been the only change.
        changed = edited();
    }
    if (s_.ui.NewTestInProgress == 1) {
        // Yes stores the screen and writes the masters. No while leaving puts the baseline back;
        // No on the way to another window keeps the edits on the screen.
        if (changed &&
            ask("Do you want to keep these changes as the Master Zephlog Specs, the ones describing the Zephlog you "
                "are using to measure performance ?",
                "Save Changes as the Master Zephlog Specs ?")) {
            saveZephlog();
            MasterLoggerSpecs(s_, services_.dialogs, kMasterSave);
            s_.logger.LoggerSpecsChanged = 0;
        } else if (changed && unloading_) {
            putBackBaseline();
        }
    } else if (changed) {
        const std::string& name = s_.test.CurrentTestName;
        // Saved, the new specs go into the spec file and rescale the RPM
        // recorded in the data file, read with the lap file: what is in the
        // way of either is said before the question, and the test is left
        // as it was, never saved with specs its data file was not changed to.
        // A test left as it was: a screen that stays open shows it so.
        const auto leaveAsItWas = [this] {
            // The test's values go back first, since the refill below reads them from the store. A
            // screen that is closing needs no redrawing.
            putBackBaseline();
            if (!unloading_) {
                fillOnce_ = true;
                fillItems();
                updateOrientationList(choiceIndex(kSegmentsItem), true);
                refreshChannelGrid();
            }
            return true;
        };
        // Leaving after the user was told (a save on the way was refused),
        // the screen is left as it was without a second message.
        if (s_.test.TestLoaded == 1 && ((unloading_ && saveRefused()) || !testMayBeSaved(kTestRecordingFiles)))
            return leaveAsItWas();
        if (ask("The change you have made to the Zephlog Specs could significantly change the record data and "
                "calculated results for " + name + ".  Unless you are sure you are correcting a mistake, it is "
                "recommended you do NOT save these changes." + CR + CR + "Do you want to save these changes for test " +
                    name + " ?",
                "Save Changes to Zephlog Specs ?")) {
            const bool saved = saveZephlog();
            s_.logger.LoggerSpecsChanged = 0;
            // A test whose spec file did not read whole is saved nowhere (the
            // store left it so), nor one whose save failed: its data file and
            // the master specs are not written from it either.
            if (s_.test.TestLoaded != 1 || !saved) {
                ApplyLoggerIdentity(s_, type(), true);
                return true;
            }
            // Comes after the save, since the recorded RPM is rescaled to the new specs. The
            // masters are offered last, when test and data file agree.
            RescaleRecordedRpm(s_, services_.dialogs);
            if (ask("Do you want these current Zephlog Specs to also be saved as the Master Zephlog Specs, the ones "
                    "describing the Zephlog you are using ?" + masterQuestionNote(),
                    "Save Changes as the Master Zephlog Specs ?"))
                saveMasterAndSend();
        } else {
            // Declined: the test is left exactly as it was.
            return leaveAsItWas();
        }
    } else {
        // Nothing changed (the screen goes on to Current Readings or the
        // box): the readings and the tools see the screen's specs in
        // memory; nothing is saved.
        storeZephlog();
    }
    // Repeated at the end: the store can change the type shown, and values put back can bring an
    // earlier one.
    ApplyLoggerIdentity(s_, type(), true);
    return true;
}

bool frmZephlog::queryUnload() { return exitCheck(); }

// Stores nothing, unlike its name: queryUnload has already run exitCheck, which settled the edits.
// What is left is to mark the screen closed and return to the new test window.
void frmZephlog::unloadStoreAndSave()
{
    s_.logger.LoggerSpecsOpen = 0;
    if (s_.ui.NewTestInProgress == 1 && windows_.showNewTestWindow)
        windows_.showNewTestWindow();
}

void frmZephlog::clearChangeMarks() { s_.logger.LoggerSpecsChanged = 0; }

void frmZephlog::leaveUnedited()
{
    // beforeHelp sets this flag, and both ways of leaving the screen have to clear it.
    s_.logger.LoggerSpecsOpen = 0;
    SpecScreen::leaveUnedited();
}

void frmZephlog::sendConfiguration()
{
    if (type() != kLoggerZephlog2 || !windows_.showDownloadWindow)
        return;
    // Cleared first, so that kBoxSendConfig found after the exit check can only come from a send
    // made during that check.
    s_.ui.BoxCommand = 0;
    // Each question and the download window turn the event loop: the
    // screen may have gone when they end.
    const QPointer<frmZephlog> self(this);
    // The pointer is tested right after the check and before a member is used, because the screen
    // may have been deleted while a question was open.
    if (!exitCheck() || !self)
        return;
    if (s_.ui.BoxCommand == kBoxSendConfig)
        return;   // the exit check has sent it already (the specs were kept as master)
    services_.dialogs.message("Hook up the Zephlog II serial (downloading) cable to your computer's COM port.  When "
                              "ready, click on OK.");
    if (!self)
        return;
    // Set to 0 before the window opens, so that a 1 found afterwards comes from this run.
    s_.logger.ConfigSendContinue = 0;
    s_.flags.AbortRequest = 0;
    openDownloadWindow(kBoxSendConfig);
    // The window can ask for one more pass by setting ConfigSendContinue to 1. A request made in
    // that second pass is not looked at, so this does not loop.
    if (self && s_.logger.ConfigSendContinue == 1)
        openDownloadWindow(kBoxSendConfig);
}

// ---- tools --------------------------------------------------------------------------

void frmZephlog::showDataHeader()
{
    for (const auto& [title, text] : DataHeaderMessages(s_))
        services_.dialogs.message(text, MsgButtons::OK, MsgIcon::None, title);
}

void frmZephlog::testOnlyWeatherCalibration()
{
    weatherChannels_ = TestWeatherChannels(type());
    s_.logger.WeatherCalChannels = weatherChannels_;
    ChannelCopy ch = ScreenChannels(s_);
    // The channels' own calibrations are taken once, before the calculator can change them. On a
    // second visit the kept texts are no longer blank and stay, and storeZephlog hands them to the
    // store along with the channel numbers.
    if (weatherKept_[0].empty() && weatherKept_[1].empty() && weatherKept_[2].empty())
        for (size_t j = 0; j < 3; ++j)
            weatherKept_[j] = ch.type[weatherChannels_[j]];
    s_.logger.WeatherCalForTest = 1;
    s_.ui.CalcMode = kCalcWeather;
    withChild([this] { windows_.showCalculator(kCalcWeather); });
}

bool frmZephlog::printSpecs()
{
    const std::string CR = "\r";
    const int o = s_.config.PrinterOrientation;
    // A setting other than portrait or landscape is passed on as unset.
    auto job = StartPrintJob(services_, ChoosePrinter(services_.printer, s_.config.PrinterName),
                             o == kPortrait || o == kLandscape ? o : kOrientationUnset, "The Zephlog specs");
    if (!job)
        return false;
    if (job->landscape()) {
        const MsgAnswer a = services_.dialogs.message(
            "This version provides best printed test results when Page Orientation is in 'Portrait' mode.  Select "
            "'Windows Printer Setup' in the 'Print' menu to change to Portrait Orientation." + CR + CR +
                "Stop printing now?",
            MsgButtons::YesNoCancel, MsgIcon::None, "Stop Printing ?");
        // Only No goes on printing; Yes, Cancel and a closed message stop it. The job has already
        // been started, so it is discarded before each early return.
        if (a != MsgAnswer::No) {
            job->discard();
            return false;
        }
    }
    const auto comment = services_.dialogs.input(s_.edition.MsgPrintComment, "Printed Comment", " ");
    // The box opens with a single space, so a plain OK gives a comment that is not empty and the
    // page is printed. Cancelling, or clearing the field completely, stops the job.
    if (!comment || comment->empty()) {
        job->discard();
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoggerPrintout p;
    p.type = type();
    // The first seven items are printed with their captions; item 7, the high RPM choice, is left
    // out.
    for (int i = 0; i <= 6; ++i) {
        p.captions[static_cast<size_t>(i)] = toProgramText(specName(i)->text());
        p.texts[static_cast<size_t>(i)] = toProgramText(cmbSpecData(i)->currentText());
    }
    p.label5 = view_.label5;
    p.comment = *comment;
    const Clock::DateTime d = services_.clock.now();
    char time[24];
    // Twelve-hour time: hour 0 shows as 12 am, hour 12 as 12 pm, and 13:05 as 1:05 pm.
    std::snprintf(time, sizeof time, "%d:%02d %s", d.hour % 12 == 0 ? 12 : d.hour % 12, d.minute,
                  d.hour < 12 ? "am" : "pm");
    p.printed = FormatDate(d.year, d.month, d.day) + "   " + time;
    p.rows = view_.rows;
    PrintLoggerSpecs(*job, p, s_.prefs.Pref[kPrefPrinterFont]);
    const bool printed = FinishPrintJob(services_, *job, "The Zephlog specs");
    // Pairs with the wait cursor set above. Qt keeps override cursors on a stack, so a return
    // added between the two would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    return printed;
}

} // namespace zl
