#include "shell/ui/frmMain.h"

#include <filesystem>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "calcmenu/CalcModes.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/SpecFile.h"
#include "platform/LeaveRule.h"
#include "platform/ShownText.h"
#include "shell/ExitSequence.h"
#include "shell/MainCommands.h"
#include "shell/ui/frmComma.h"

namespace zl {

namespace {

// The menu bar of this edition. A parent of "" is the bar itself; items
// with children are menus. Hidden items are never shown.
struct MenuEntry {
    const char* name;
    const char* parent;
    const char* caption;
    const char* key;
    bool hidden;
    bool submenu;
};

constexpr MenuEntry kMenuBar[] = {
    {"mnuFile", "", "&File", "", false, true},
    {"mnuNewDynoRun", "mnuFile", "New (make new dyno run)", "F5", true, false},
    {"mnuNew", "mnuFile", "&New (get data from Zephlog)", "Ctrl+N", false, false},
    {"mnuFilLoad", "mnuFile", "&Open (from all saved tests)", "Ctrl+O", false, false},
    {"mnuOpenHistory", "mnuFile", "Open from History Log", "", false, false},
    {"mnuFilSave", "mnuFile", "&Save", "Ctrl+S", false, false},
    {"mnuSaveAs", "mnuFile", "Save &As", "Ctrl+A", false, false},
    {"mnuOpenFloppy", "mnuFile", "Open From External Drive (floppy/CD/memory stick)", "", false, false},
    {"mnuSaveFloppy", "mnuFile", "Save To External Drive (floppy/CD/memory stick)", "", false, false},
    {"mnuImportAscii", "mnuFile", "Import ASCII Data", "", true, false},
    {"mnuTrackMap", "mnuFile", "Track Map", "", true, false},
    {"mnuFrictionCircle", "mnuFile", "Friction Circle", "", true, false},
    {"mnuEmail", "mnuFile", "Email These Results", "", false, false},
    {"mnuSearch", "mnuFile", "Search For (find) Runs", "", false, false},
    {"mnuImportExport", "mnuFile", "Import/Export", "", false, true},
    {"mnuImportAll", "mnuImportExport", "Import All Files From Another Zephlog Program", "", false, false},
    {"mnuImportSomeZephlog", "mnuImportExport", "Import Some Files From Another Zephlog Program", "", false, false},
    {"mnuImportVista", "mnuImportExport", "Import 'Lost' Vista Files", "", false, false},
    {"mnuExport", "mnuImportExport", "Export Data", "", false, false},
    {"mnuBackup", "mnuFile", "Backup Test Data", "", false, false},
    {"mnuRestore", "mnuFile", "Restore from a Backup", "", false, true},
    {"mnuRestoreAll", "mnuRestore", "Restore All Backed Up Tests", "", false, false},
    {"mnuRestoreOne", "mnuRestore", "Restore One Backed Up Test", "", false, false},
    {"mnuPrintOptions", "mnuFile", "Print Options", "", false, true},
    {"mnuPrint", "mnuPrintOptions", "Print this Main Screen", "Ctrl+P", false, false},
    {"mnuPrintOther", "mnuPrintOptions", "Print Other Screens", "", false, false},
    {"mnuWindowsPrinterSetup", "mnuPrintOptions", "Windows Printer Setup", "", false, false},
    {"mnuFilExit", "mnuFile", "E&xit Program", "Ctrl+X", false, false},

    {"mnuEdit", "", "&Edit", "", false, true},
    {"mnuEditDelete", "mnuEdit", "Delete Beginning or End of File", "", false, true},
    {"mnuEditDeleteChannel1", "mnuEditDelete", "Use Engine RPM (channel #1)", "", false, false},
    {"mnuEditDeleteChannel2", "mnuEditDelete", "Use Frequency Channel #2", "", false, false},
    {"mnuEditDeleteChannel3", "mnuEditDelete", "Use Frequency Channel #3", "", false, false},
    {"mnuEditDeleteChannel4", "mnuEditDelete", "Use Frequency Channel #4", "", false, false},
    {"mnuEditRedetermineLaps", "mnuEdit", "Redetermine Beg./End of Runs", "", false, false},
    {"mnuMultipleBeacons", "mnuEdit", "Multiple Beacons per Lap", "", true, false},
    {"mnuEditNoise", "mnuEdit", "Edit Out 'Noise' Spikes", "", false, false},

    {"mnuGraph", "", "&Graph", "", false, false},
    {"mnuReports", "", "&Report", "", false, false},
    {"mnuHistogram", "", "&Histogram", "", true, false},
    {"mnuTestConds", "", "&Test Conds", "", false, false},
    {"mnuEngine", "", "En&gine", "", false, false},
    {"mnuZephlog", "", "&Zephlog", "", false, false},
    {"mnuVehicle", "", "&Vehicle", "", true, false},
    {"mnuDyno", "", "D&yno", "", false, false},
    {"mnuPreferences", "", "Preferences", "", false, false},

    {"mnuHelp", "", "Help", "", false, true},
    {"mnuHelpHelp", "mnuHelp", "Help", "F1", false, false},
    {"mnuWindowsCommands", "mnuHelp", "Introduction to Basic Windows Commands", "", false, false},
    {"mnuAbout", "mnuHelp", "About Zephlog Analyzer", "", false, false},
    {"mnuUsersManual", "mnuHelp", "Display User's Manual", "", false, false},
    {"mnuDisplaySupplement", "mnuHelp", "Display v3.7 Supplement", "", false, false},
    {"mnuHardware", "mnuHelp", "Display Hardware/Sensor Installation Tips", "", false, false},
    {"mnuReadme", "mnuHelp", "Display Readme.doc File (recent changes)", "", false, false},
    {"mnuQWNPro", "mnuHelp", "Zephlog Analyzer Pro Features", "", false, false},
    {"mnuWeb", "mnuHelp", "Vantorell on the Web", "", false, false},
    {"mnuOtherProducts", "mnuHelp", "Other Vantorell Products", "", false, false},
    {"mnuTestComPorts", "mnuHelp", "Test Com Ports", "", false, false},
    {"mnuRequest", "mnuHelp", "Request Remote Assistance", "", false, true},
    {"mnuRemoteAssistance", "mnuRequest", "Remote Assistance (Support Person 1)", "", false, false},
    {"mnuRemoteAssistance2", "mnuRequest", "Remote Assistance (Support Person 2)", "", false, false},
    {"mnuEmailToKVO", "mnuHelp", "Email Current Test to Vantorell", "", false, false},

    {"mnuSend", "", "Send", "", true, true},
};

QString mainText(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(Replace(cp1252, "\r\n", "\n")));
}

std::string toProgram(const QString& text)
{
    return Replace(utf8ToCp1252(text.toStdString()), "\n", "\r\n");
}

} // namespace

frmMain::frmMain(ProgramState& s, Services& services, QWidget* parent)
    : QMainWindow(parent), s_(s), services_(services), commandWatch_(s.steps)
{
    setObjectName("frmMain");
    endProgram_ = [] { QCoreApplication::exit(0); };
    // The commands that exist so far; the rest of the menu waits for them.
    built_ = {"mnuFile", "mnuImportExport", "mnuRestore", "mnuPrintOptions", "mnuEdit", "mnuEditDelete",
              "mnuHelp", "mnuRequest", "mnuFilExit", "mnuFilSave", "mnuPrintOther",
              "mnuPrint", "mnuWindowsPrinterSetup",
              "mnuUsersManual"};

    buildMenus();
    connectCommsMenus();
    buildCentral();
    connectGraphWindow();
    watchForHints();
    resize(1024, 720);
    enableFileItems(s_.test.TestLoaded == 1);

    // Until the splash window closes the user cannot reach the menus or the
    // main screen; the dialogs of the start-up stay usable.
    menuBar()->setEnabled(false);
    centralWidget()->setEnabled(false);

    // The window's load.
    s_.test.CurrentTestName.clear();
    // Every path is taken from the program folder itself, so the working
    // directory is left as the program was started in.
    setMainCaption();
    InitProgram(s_, services_);
    setMainCaption();
}

void frmMain::buildMenus()
{
    for (const MenuEntry& m : kMenuBar) {
        QAction* action = nullptr;
        const QString caption = QString::fromUtf8(m.caption);
        if (m.submenu) {
            QMenu* parentMenu = *m.parent ? menus_.at(m.parent) : nullptr;
            QMenu* menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(m.name);
            menus_[m.name] = menu;
            action = menu->menuAction();
        } else if (*m.parent) {
            action = menus_.at(m.parent)->addAction(caption);
        } else {
            action = menuBar()->addAction(caption);
        }
        action->setObjectName(m.name);
        if (*m.key)
            action->setShortcut(QKeySequence(QString::fromUtf8(m.key)));
        action->setVisible(!m.hidden);
        action->setEnabled(built_.count(m.name) > 0);
        items_[m.name] = action;
    }

    connect(items_.at("mnuFilExit"), &QAction::triggered, this, [this] { runExit(); });
    connect(items_.at("mnuFilSave"), &QAction::triggered, this, [this] { saveCommand(); });
    connect(items_.at("mnuPrint"), &QAction::triggered, this, [this] { printMainScreenCommand(); });
    connect(items_.at("mnuWindowsPrinterSetup"), &QAction::triggered, this, [this] { printerSetupCommand(); });
    connect(items_.at("mnuPrintOther"), &QAction::triggered, this, [this] { printOtherScreensCommand(); });
    connect(items_.at("mnuUsersManual"), &QAction::triggered, this,
            [this] { services_.dialogs.message("Option Not Yet available."); });
    connect(menus_.at("mnuFile"), &QMenu::aboutToShow, this, &frmMain::fileMenuOpened);
    connectHelpCommands();
    connectLibraryCommands();
    connectSpecScreens();
    connectNewTestCommands();
    connectSelectionMenus();
    connectBackupCommands();
}

QAction* frmMain::menuItem(const std::string& name) const
{
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

QMenu* frmMain::menu(const std::string& name) const
{
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void frmMain::enableAfterSplash()
{
    menuBar()->setEnabled(true);
    centralWidget()->setEnabled(true);
}

// ---- activation ---------------------------------------------------------

bool frmMain::event(QEvent* e)
{
    // A return (from another program, a minimise, its own question) is no
    // activation: the screen stays as the user left it.
    if (e->type() == QEvent::WindowActivate && IsVisit(*this))
        queueActivation();
    libraryWindowEvent(e);
    return QMainWindow::event(e);
}

void frmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The first activation comes with the first showing, whether or not
    // the window system makes the window active (the splash is in front).
    queueActivation();
}

// The activation sequence runs from the event loop, never inside the
// activation event itself, as it shows dialogs.
void frmMain::queueActivation()
{
    if ((activating_ && !changedSinceActivation_) || activationQueued_ || ending_ || !shownOnce_ ||
        holdActivation_)
        return;
    // Nothing else runs while a backup, restore or import copies (the
    // window comes back active after its end message).
    if (backupPanel_ && backupPanel_->isVisible())
        return;
    activationQueued_ = true;
    // Never inside a running command: an activation that comes while one
    // asks something waits until it has returned.
    ActivationLater(s_.steps, this, "activation of the main window", [this] {
        activationQueued_ = false;
        if ((!activating_ || changedSinceActivation_) && !ending_ && !holdActivation_)
            runActivateMain();
    });
}

// The activation that the main window's own activation queued may have run
// already, before the window the user left saved (its save waits for no
// command to run): its redraw showed the test as it was, and the redraw
// asked for after the save would be passed over as one more echo of it.
void frmMain::queueActivationAfterChange()
{
    changedSinceActivation_ = true;
    queueActivation();
}

void frmMain::runActivateMain()
{
    activating_ = true;
    changedSinceActivation_ = false;
    ActivateMain(s_, services_, *this);
    // Activations caused by the dialogs of this sequence are still in the
    // event queue; they are passed over.
    QTimer::singleShot(0, this, [this] { activating_ = false; });
    if (exitAfterStart_ && !ending_) {
        // The first screen painted (what the activation left to paint),
        // then the end (measuring the start).
        CommandLater(s_.steps, this, "zl::frmMain: end after the start", [this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            endProgram();
        });
    }
}

// Queued behind the activation that hands it over, it runs once that
// activation has returned, before any command held back meanwhile or
// coming later; the screen the activation presented is painted first
// where the window is on the screen already.
void frmMain::afterFirstScreen(std::function<void()> work)
{
    CommandWhenFree(s_.steps, this, "zl::frmMain: after the first screen", [this, work = std::move(work)] {
        repaint();
        work();
    });
}

void frmMain::setMenuVisible(const std::string& item, bool visible)
{
    if (QAction* a = menuItem(item))
        a->setVisible(visible);
}

void frmMain::setMenuEnabled(const std::string& item, bool enabled)
{
    if (QAction* a = menuItem(item))
        a->setEnabled(enabled && built_.count(item) > 0);
}

void frmMain::setMenuCaption(const std::string& item, const std::string& caption)
{
    if (QAction* a = menuItem(item))
        a->setText(mainText(caption));
}


void frmMain::setSummaryLabelVisible(int index, bool visible)
{
    if (index >= 0 && index < 8)
        label2_[index]->setVisible(visible);
}

void frmMain::restoreNormalPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void frmMain::setMainCaption()
{
    setWindowTitle(mainText(MainCaption(s_)));
}

void frmMain::checkDecimalSymbol()
{
    if (!usesDecimalComma(numberLocale_))
        return;
    frmComma warning(services_, [this] { endProgram(); }, this);
    warning.exec();
}

// ---- the comment box ----------------------------------------------------

std::string frmMain::commentText() const
{
    // Notes longer than the box are shown in part; until the box is edited
    // they stay whole.
    const QString shown = EditorText(*text2_);
    if (shown == commentBoxText(s_.specs.notes.TestNotes)) return s_.specs.notes.TestNotes;
    return toProgram(shown);
}

void frmMain::commitComment()
{
    s_.specs.notes.TestNotes = commentText();
}

void frmMain::commentChanged()
{
    if (EditorText(*text2_).size() > kCommentMaxLength) {
        const QSignalBlocker block(text2_);
        QTextCursor cursor = text2_->textCursor();
        const int at = cursor.position();
        text2_->setPlainText(EditorText(*text2_).left(kCommentMaxLength));
        cursor = text2_->textCursor();
        cursor.setPosition(std::min(at, kCommentMaxLength));
        text2_->setTextCursor(cursor);
    }
    commitComment();
    s_.test.TestChanged = 1;
    s_.test.SpecsEdited = 1;
}

bool frmMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == text2_ && e->type() == QEvent::FocusOut)
        commitComment();
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove)
        showHint(watched);
    if (watched == label12_ && e->type() == QEvent::MouseButtonRelease) {
        clickNotesLink();
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        // The engine labels open the engine screen, the correction factor
        // the test conditions.
        for (int i : {0, 3, 7})
            if (watched == label2_[i] && built_.count("mnuEngine")) {
                openSpecScreen(kSpecEngine);
                return true;
            }
        if (watched == label2_[4] && built_.count("mnuTestConds")) {
            openSpecScreen(kSpecConditions);
            return true;
        }
        // The test time and the operator open their pickers.
        if ((watched == label2_[1] || watched == label2_[5]) && s_.test.TestLoaded == 1) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            showCalcMenu(watched == label2_[1] ? kCalcTestTimePick : kCalcOperatorPick, this);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMain::fileMenuOpened()
{
    s_.files.ExternalDriveMode = 0;
    commitComment();
    enableFileItems(s_.test.TestLoaded == 1);
}

// The File menu's items that need a test follow whether one is loaded, each
// time the screen shows a test as when the menu opens: their keys (Ctrl+S,
// Ctrl+A) reach them without the menu.
void frmMain::enableFileItems(bool loaded)
{
    for (const char* item : {"mnuFilSave", "mnuSaveAs", "mnuOpenFloppy", "mnuSaveFloppy"})
        setMenuEnabled(item, loaded);
    setMenuEnabled("mnuFilLoad", true);
    setMenuEnabled("mnuNew", true);
}

// ---- File menu commands ----------------------------------------------------

void frmMain::saveCommand()
{
    commitComment();
    const bool saved = SaveCurrentTest(s_, services_.dialogs, libraryWindows());
    if (s_.ui.NewTestInProgress == 1) {
        if (saved) showNewTestWindow();
        else if (!newTest_) s_.ui.NewTestInProgress = 0;
    }
}

void frmMain::printOtherScreensCommand()
{
    services_.dialogs.message(PrintOtherScreensText());
}

// ---- exit ---------------------------------------------------------------

frmMain::~frmMain()
{
    // The work it left waiting (a save, its activation) goes with it.
    s_.steps.windowDestroyed(this, "zl::frmMain");
}

bool frmMain::runExit()
{
    if (ending_)
        return true;
    // Never inside another command (a close from the frame while an
    // exchange waits, or while a step runs): the exit, and the save of the
    // test it makes, wait until that has returned.
    if (s_.steps.commands() > 1 || s_.steps.busy()) {
        SaveWhenNoCommand(
            s_, "exit", this,
            [self = QPointer<frmMain>(this)] {
                if (self)
                    self->runExit();
            },
            {}, SaveOf::CurrentTest);
        return false;
    }
    if (!RunExitSequence(s_, services_.dialogs, commentText(), libraryWindows(), &services_))
        return false;
    endProgram();
    return true;
}

void frmMain::closeEvent(QCloseEvent* e)
{
    if (!ending_ && backupPanel_ && backupPanel_->isVisible()) {
        // A backup, restore or import is copying: it is asked to stop, and
        // the window stays until it has.
        s_.flags.StopRequest = 1;
        e->ignore();
        return;
    }
    if (ending_ || runExit())
        e->accept();
    else
        e->ignore();
}

void frmMain::endProgram()
{
    ending_ = true;
    if (endProgram_)
        endProgram_();
}

} // namespace zl
