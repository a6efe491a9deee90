// The main window: the menus that reach every feature, the summary of the
// current test, and the start-up and exit of the program.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include <QLocale>
#include <QMainWindow>
#include <QPointer>

#include "calcmenu/CalcMenuWindows.h"
#include "platform/CommandWatch.h"
#include "comms/CommsWindows.h"
#include "shell/MainScreen.h"
#include "shell/Startup.h"

class QAction;
class QKeyEvent;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace zl {

struct ProgramState;
struct Services;
class ChartWidget;
class frmDispGrid;
class frmGraphx;
struct RunFinderWindows;
struct SectionKeepWindows;
class SpecScreen;
struct SpecWindows;
struct LoggerToolOpeners;
class MainArea;
class RunTabStrip;

class frmMain : public QMainWindow, public MainWindowPort, public MainScreenPort {
    Q_OBJECT
public:
    static constexpr int kCommentMaxLength = 3000;

    // The window's load: clears CurrentTestName, makes the program folder
    // the current folder, sets the caption and runs InitProgram. The window
    // starts disabled until the splash window closes (enableAfterSplash).
    frmMain(ProgramState& s, Services& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // For measuring the start only: the program ends as soon as its first
    // activation is done and the window has been painted.
    void setExitAfterStart(bool exit) { exitAfterStart_ = exit; }
    // How the program ends (the event loop's exit by default).
    void setEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }
    // The number settings that the decimal-comma check reads (the system's
    // by default).
    void setNumberLocale(const QLocale& locale) { numberLocale_ = locale; }

    QAction* menuItem(const std::string& name) const;
    QMenu* menu(const std::string& name) const;
    QPlainTextEdit* commentBox() const { return text2_; }
    QLabel* summaryLabel(int index) const { return label2_[index]; }
    QLabel* hintLine() const { return label3_; }
    // The information tip window (modal over `owner`, the window the tip
    // interrupts; returns InfoNoteId as it left it). Without it no tip is
    // shown.
    void setInfoTipWindow(std::function<int(int tip, QWidget* owner)> show) { infoTip_ = std::move(show); }
    QWidget* summaryArea() const;

    // The main screen as last drawn, and its controls.
    const MainScreenView& mainView() const { return view_; }
    QTableWidget* dataGrid() const { return grid1_; }
    ChartWidget* mainGraph() const { return graph1_; }
    RunTabStrip* runTabs() const { return strip_; }
    QPushButton* comparisonButton() const { return command9_; }
    QPushButton* troubleshootButton() const { return command8_; }
    QLabel* notesLink() const { return label12_; }
    QFrame* estimateBox() const { return frame2_; }
    QLabel* estimateLabel(int index) const { return label13_[index]; }
    QFrame* largePeaksBox() const { return frame4_; }
    QLabel* largePeakLabel(int index) const { return label15_[index]; }
    QLabel* noTestHint(int line) const { return line == 0 ? label8_ : label9_; }
    QFrame* dataPanel() const { return frame3D3_; }
    QLabel* dataPanelCaption() const { return frame3D3Caption_; }

    // The report screen over this window, made on first use: a report just
    // computed is shown with reportScreen().fillAndShow() (frmMainReports.cpp).
    frmDispGrid& reportScreen();
    // The report screen's print options window, loaded when missing and
    // shown modeless (frmMainReports.cpp); nullptr while it is not loaded.
    QWidget* showPrintOptions();
    QWidget* printOptionsWindow() const { return printOptions_; }
    // The e-mail window, loaded when missing and shown modeless; it
    // attaches by the hand-over flags the caller left (frmMainReports.cpp).
    QDialog* showEmailWindow();
    QDialog* emailWindow() const { return emailWindow_; }
    // The graph window (frmMainGraph.cpp): with `troubleshoot` the
    // Troubleshoot button's graph of the current test (the working copy
    // saved first); shown at once when `show` (the report screen's Ctrl+G
    // only loads it).
    frmGraphx* openGraphWindow(bool troubleshoot, bool show);
    frmGraphx* graphWindow() const;
    // Edit, "Delete Beginning or End of File": the graph window in
    // section-keep mode on logger channel `trimChannel` (1, -1, -2, -3)
    // (frmMainSection.cpp).
    frmGraphx* openSectionKeep(int trimChannel);
    // Edit, "Redetermine Beg./End of Runs": the runs or laps of the current
    // test found again, then the main screen.
    void redetermineRunsCommand();
    // What the run finder opens when the main window runs it: the message
    // screen and, for a GPS recording, the track map window.
    RunFinderWindows runFinderWindows();

    // The activation sequence, as the window's activation runs it.
    void runActivateMain();
    // The exit sequence; true when the program ends.
    bool runExit();

    // MainWindowPort.
    void setMenuVisible(const std::string& item, bool visible) override;
    void setMenuEnabled(const std::string& item, bool enabled) override;
    void setMenuCaption(const std::string& item, const std::string& caption) override;
    void showRunTabsAndSummary() override;
    void setSummaryLabelVisible(int index, bool visible) override;
    void restoreNormalPointer() override;
    void setMainCaption() override;
    void checkDecimalSymbol() override;
    void afterFirstScreen(std::function<void()> work) override;
    void updateMainScreen() override;
    LibraryWindows libraryWindows() override;
    bool summaryAreaVisible() const override;
    // The frame "Backup Progress" that backup, restore and import show
    // their progress in (frmMainBackup.cpp).
    BackupFrame backupFrame() override;
    QGroupBox* backupProgressFrame() const { return backupFrame_; }
    QLabel* backupProgressLabel() const { return backupLabel_; }
    QPushButton* stopBackupButton() const { return stopBackup_; }

    // MainScreenPort.
    int stripWidthTwips() const override;
    int windowHeightTwips() const override;
    int gridChromeTwips() const override;
    void setBusyPointer(bool busy) override;
    void showPleaseWait(bool shown) override;
    void present(const MainScreenView& view) override;
    void activateMain() override;
    int showInfoTip(int tip) override;
    void showDynoSpecs() override;

    // Print this Main Screen (Ctrl+P) and Windows Printer Setup.
    bool printMainScreenCommand();
    void printerSetupCommand();

    // The main screen's own commands.
    void clickRunTab(int tab);
    void clickComparisonButton();
    void clickGraphPoint(int series, int point, bool extra);
    void clickNotesLink();
    // The spec screens (engine 2, test conditions 3, dyno 6), as their menu
    // items and the summary labels open them; the screen shown last.
    void openSpecScreen(int section);
    SpecScreen* specScreen() const;
    // The new-test window while it is open.
    QMainWindow* newTestWindow() const { return newTest_; }
    // What the spec screens ask of the other windows.
    SpecWindows specWindows();
    LoggerToolOpeners loggerTools();
    // The calculation menu (frmMainCalc.cpp): what it asks of the other
    // windows, and opening it in CalcMode `mode` over `over` (ChildFormOpen
    // and CalcMode set here); `modal` waits until it closes.
    CalcMenuWindows calcMenuWindows();
    void showCalcMenu(int mode, QWidget* over, bool modal = false);

public slots:
    void enableAfterSplash();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    // The Help menu and the Preferences command (frmMainHelp.cpp).
    void connectHelpCommands();
    void connectSpecScreens();
    void buildCentral();
    void buildSummaryPanel(QWidget* area);
    void buildDataPanel(QWidget* area);
    void placeAreas();
    void settleBeforePaint();
    void applyLayout(const MainScreenView& view);
    void fitDataCaption();
    void fillGrid(const MainGrid& grid);
    void showGridSelection(const MainGrid& grid);
    void saveCommand();
    // New and the new-test window (frmMainNewTest.cpp).
    void connectNewTestCommands();
    void newTestCommand();
    void startDynoRunCommand();
    void showNewTestWindow();
    // The Graph and Report menus and what their selections open
    // (frmMainSelection.cpp).
    void connectSelectionMenus();
    void showSelectedGraph();
    void showComputedReport();
    // The test library's windows and File-menu commands (frmMainLibrary.cpp).
    void connectLibraryCommands();
    void addLibraryDialogs(LibraryWindows& w);
    // The File menu's external drive items name ExternalDriveRoot.
    void showExternalDriveCaptions();
    void openCommand();
    void saveAsCommand();
    void openHistoryCommand();
    // The history window for HistoryCaller as it stands; `reportClosed`
    // (the report screen's) runs when it closes.
    void showHistoryWindow(std::function<void()> reportClosed);
    // The help window the library's windows open, by topic.
    std::function<void(int)> libraryHelpWindow();
    void searchRunsCommand();
    // The deactivation save and the minimising of the main window.
    void libraryWindowEvent(QEvent* e);
    void saveChangedTest();
    // The logger-link windows of the menus and of the other windows
    // (frmMainComms.cpp).
    void connectCommsMenus();
    void addCommsWindows(LibraryWindows& w);
    // The download window (modal) as every opener shows it, over `parent`.
    // A download that made a new test is on this screen (and in the
    // History Log) once the opener's command has returned, whichever
    // window the window system then makes active (with no window manager,
    // none: the window the download was started from has gone).
    void showDownloadWindow(QWidget* parent);
public:
    CommsWindows commsWindows();
    // The Current Readings window, one at a time for every opener: an open
    // one is brought to the front as it is (its readings untouched); one on
    // its way out is replaced once it has closed. `beforeOpening` runs when
    // a new window is about to open and may refuse the opening.
    void showCurrentReadings(int usbDetailsMode, std::function<bool()> beforeOpening = {});
    void openCurrentReadings(int usbDetailsMode);
    // The weather readings window (not modal; one at a time).
    void showWeatherReadings();
    void closeWeatherReadings();
private:
    // Backup, restore and import (frmMainBackup.cpp).
    void buildBackupFrame(QWidget* central);
    void showBackupFrame(bool shown);
    void connectBackupCommands();
    void printOtherScreensCommand();
    void queueActivation();
    // As queueActivation, for a window that has just changed the current
    // test (a spec screen or the new-test window closing): never passed
    // over as an echo of the last activation, which read the test before.
    void queueActivationAfterChange();
    void fileMenuOpened();
    void enableFileItems(bool loaded);
    void commitComment();
    std::string commentText() const;
    // The part of `notes` the comment box shows: at most its length.
    static QString commentBoxText(const std::string& notes);
    void commentChanged();
    void endProgram();

    ProgramState& s_;
    Services& services_;
    // The commands of the program's windows run one at a time on the
    // program's gate while the main window lives.
    CommandWatch commandWatch_;
    std::map<std::string, QAction*> items_;
    std::map<std::string, QMenu*> menus_;
    // The items whose command is built; every other item stays disabled.
    std::set<std::string> built_;
    RunTabStrip* strip_ = nullptr;       // Picture3
    frmDispGrid* reportScreen_ = nullptr;
    MainArea* picture2_ = nullptr;
    QLabel* label2_[8] = {};
    QPlainTextEdit* text2_ = nullptr;
    // The main screen.
    MainScreenView view_;
    bool presented_ = false;
    bool presenting_ = false;   // the screen is being presented
    MainGrid shownGrid_;
    QFrame* frame3D2_ = nullptr;
    QFrame* frame3D3_ = nullptr;
    QLabel* frame3D3Caption_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label12_ = nullptr;
    QLabel* label8_ = nullptr;
    QLabel* label9_ = nullptr;
    QTableWidget* grid1_ = nullptr;
    QWidget* picture1_ = nullptr;
    ChartWidget* graph1_ = nullptr;
    QPushButton* command8_ = nullptr;
    QPushButton* command9_ = nullptr;
    QFrame* frame2_ = nullptr;
    QLabel* frame2Caption_ = nullptr;
    QLabel* label13_[12] = {};
    QFrame* frame4_ = nullptr;
    QLabel* label15_[2] = {};
    QFrame* frame3_ = nullptr;           // "Please Wait"
    QFrame* backupPanel_ = nullptr;      // in the main screen's place while a copy runs
    QGroupBox* backupFrame_ = nullptr;   // "Backup Progress"
    QLabel* backupLabel_ = nullptr;
    QPushButton* stopBackup_ = nullptr;
    bool menusBeforeCopy_ = true;
    int busyDepth_ = 0;
    std::function<void()> endProgram_;
    std::function<int(int tip, QWidget* owner)> infoTip_;
    // The tips a window shows, owned by that window (`asking` names it when
    // they are shown); empty without a tip window.
    std::function<int(int tip)> tipsOf(std::function<QWidget*()> asking);
    QWidget* tipOwner(QWidget* asking);
    QPointer<QMainWindow> newTest_;   // the new-test window while it is open
    // The controls the hint line describes.
    void watchForHints();
    bool showHint(QObject* watched);
    QLocale numberLocale_ = QLocale::system();
    bool exitAfterStart_ = false;
    bool shownOnce_ = false;
    bool activating_ = false;
    bool activationQueued_ = false;
    bool changedSinceActivation_ = false;
    // While the run finder has the track map window open, an activation
    // of this window would redraw the main screen from a half-found test.
    bool holdActivation_ = false;
    bool ending_ = false;
    QPointer<QDialog> openDialog_;
    QPointer<QDialog> saveDialog_;
    QPointer<QDialog> historyDialog_;
    QPointer<QWidget> printOptions_;
    QPointer<QDialog> emailWindow_;
    std::string asciiFileName_;   // the ASCII export's file name, kept during the run
    QPointer<QWidget> readings_;
    QPointer<QWidget> weather_;
    bool deactivationSaveQueued_ = false;
    QPointer<QMainWindow> specScreen_;
    QPointer<QMainWindow> graphWindow_;   // the frmGraphx shown
    void connectGraphWindow();
    void connectSectionKeep();
    SectionKeepWindows sectionKeepWindows();
};

} // namespace zl
