/*
 * Runs the main window, its decimal-comma warning and the splash screen against fake services,
 * with a temporary folder as the program folder. A test queues its answers in the fake dialogs
 * first, then triggers a menu item, a key or a direct call, and at the end reads the program
 * state, the files in the folder and the messages that were recorded. The window starts disabled:
 * enableAfterSplash opens it for use, and runActivateMain does the work of the first activation.
 * Messages from that activation have to be expected or cleared before a test counts its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "shell/ui/SplashForm.h"
#include "shell/ui/frmComma.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::FakeServices;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

// The window is declared after the folder, the services and the state, so it is destroyed before
// them. The end handler captures this, so the struct must stay where it was built.
struct MainWindow {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    std::unique_ptr<frmMain> window;
    int ended = 0;

    MainWindow()
    {
        // The folder is set before the window is built, so that nothing is read from or written to
        // a real program folder.
        s.programFolder = folder.path();
        window = std::make_unique<frmMain>(s, fake.services);
        // Counts the requests to end the program instead of ending the test process.
        window->setEndProgram([this] { ++ended; });
    }
    QAction* item(const char* name) const { return window->menuItem(name); }
    bool folderEmpty() const { return std::filesystem::is_empty(folder.path()); }
};

TEST(frmMain, TitleAndMenuBarOfTheDynoEdition)
{
    MainWindow m;
    EXPECT_EQ(m.window->windowTitle(), QString(" Dyno Zephlog v3.7   Vantorell"));

    // The commands in the order of the menus, and which of them can be used
    // before a test is loaded (the others wait for their windows or a test).
    std::vector<std::string> order, enabled;
    // Goes through a menu depth first. A submenu's own item goes into order but not into enabled,
    // which takes only commands: mnuRestore comes just before mnuRestoreAll and mnuRestoreOne in
    // the first list and is absent from the second. It is a std::function because it calls itself.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            order.push_back(a->objectName().toStdString());
            if (a->isEnabled() && !a->menu()) enabled.push_back(a->objectName().toStdString());
            if (a->menu()) walk(a->menu());
        }
    };
    walk(m.window->menu("mnuFile"));
    const std::vector<std::string> fileOrder{
        "mnuNewDynoRun", "mnuNew", "mnuFilLoad", "mnuOpenHistory", "mnuFilSave", "mnuSaveAs", "mnuOpenFloppy",
        "mnuSaveFloppy", "mnuImportAscii", "mnuTrackMap", "mnuFrictionCircle", "mnuEmail", "mnuSearch",
        "mnuImportExport", "mnuImportAll", "mnuImportSomeZephlog", "mnuImportVista", "mnuExport", "mnuBackup",
        "mnuRestore", "mnuRestoreAll", "mnuRestoreOne", "mnuPrintOptions", "mnuPrint", "mnuPrintOther",
        "mnuWindowsPrinterSetup", "mnuFilExit"};
    EXPECT_EQ(order, fileOrder);
    // The order has been compared by now, so these two walks matter only for enabled, which keeps
    // growing over File, Edit and Help.
    walk(m.window->menu("mnuEdit"));
    walk(m.window->menu("mnuHelp"));
    EXPECT_EQ(enabled, (std::vector<std::string>{"mnuNew", "mnuFilLoad", "mnuOpenHistory", "mnuEmail", "mnuSearch", "mnuImportAll",
                                         "mnuImportSomeZephlog", "mnuImportVista", "mnuExport", "mnuBackup",
                                         "mnuRestoreAll", "mnuRestoreOne", "mnuPrint", "mnuPrintOther",
                                         "mnuWindowsPrinterSetup", "mnuFilExit", "mnuEditDeleteChannel1",
                                         "mnuEditDeleteChannel2", "mnuEditDeleteChannel3", "mnuEditDeleteChannel4",
                                         "mnuEditRedetermineLaps", "mnuEditNoise", "mnuHelpHelp",
                                         "mnuWindowsCommands", "mnuAbout", "mnuUsersManual",
                                         "mnuDisplaySupplement", "mnuHardware", "mnuReadme", "mnuQWNPro", "mnuWeb",
                                         "mnuOtherProducts", "mnuTestComPorts", "mnuRemoteAssistance2",
                                         "mnuEmailToKVO"}));

    // The top-level order of the menu bar.
    QStringList bar;
    // The texts keep their ampersands, which mark the Alt key letters, so a moved letter fails the
    // comparison as well.
    for (QAction* a : m.window->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Graph", "&Report", "&Histogram", "&Test Conds", "En&gine",
                                "&Zephlog", "&Vehicle", "D&yno", "Preferences", "Help", "Send"}));
    // Nested menus.
    EXPECT_EQ(m.window->menu("mnuRestore")->actions().size(), 2);
    EXPECT_EQ(m.window->menu("mnuEditDelete")->actions().size(), 4);
    EXPECT_EQ(m.window->menu("mnuRequest")->actions().size(), 2);

    for (const char* name : {"mnuGraph", "mnuReports"})
        EXPECT_FALSE(m.item(name)->isEnabled()) << name;
    // Building the window and reading its menus must not write a file.
    EXPECT_TRUE(m.folderEmpty());
}

TEST(frmMain, FirstActivationSetsTheDriveCaptionsAndShowsTheSummary)
{
    MainWindow m;
    m.fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    // The drive is set before the activation, which puts it into both floppy captions; 3 has to
    // show there as D.
    m.s.prefs.Pref[kPrefFloppyDrive] = 3;
    m.window->runActivateMain();
    // The window itself is never shown here, so isVisible would be false for its children.
    // isVisibleTo tells whether the area would show along with the window.
    EXPECT_TRUE(m.window->summaryArea()->isVisibleTo(m.window.get()));
    EXPECT_EQ(m.item("mnuOpenFloppy")->text(), QString("Open from Floppy/CD Drive   (D:\\ Drive)"));
    EXPECT_EQ(m.item("mnuSaveFloppy")->text(), QString("Save to Floppy/CD Drive   (D:\\ Drive)"));
    EXPECT_FALSE(m.item("mnuRemoteAssistance")->isVisible());
    // Graphs and reports wait for a test.
    EXPECT_FALSE(m.item("mnuReports")->isEnabled());
    EXPECT_FALSE(m.item("mnuGraph")->isEnabled());
    EXPECT_EQ(m.window->summaryLabel(4)->toolTip().left(40), QString("Correction factor for the current test b"));
}

TEST(frmMain, ExitAnsweredYesWritesTheConfigurationAndTheMarker)
{
    MainWindow m;
    m.window->commentBox()->setPlainText("Line one\nLine two");
    // The answer is queued before the trigger, because the question is asked and answered inside
    // that call.
    m.fake.dialogs.answer(MsgAnswer::Yes);
    m.item("mnuFilExit")->trigger();

    EXPECT_EQ(m.ended, 1);
    // The box separates lines with a line feed alone, while the notes keep a carriage return and a
    // line feed.
    EXPECT_EQ(m.s.specs.notes.TestNotes, "Line one\r\nLine two");
    EXPECT_EQ(readFile(m.folder.file("~~ok~~.kvo")), "Shutdown OK\r\n");
    EXPECT_TRUE(std::filesystem::exists(m.folder.file("ZGConFig.KVO")));
    // Exactly one message may appear on the way out, and the check also guards the index in the
    // next line.
    ASSERT_EQ(m.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(m.fake.dialogs.shown[0].text, "Quit Zephlog Data Analyzer ?");
}

TEST(frmMain, ExitOrCloseAnsweredNoOrCancelKeepsTheWindowAndWritesNothing)
{
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::No}) {
        // Each answer gets a new window and folder, so the first round can't influence the second.
        MainWindow m;
        m.fake.dialogs.autoOk = true;   // the messages are expected
        m.window->show();
        QApplication::processEvents();
        // Drops the messages of the first activation, so that only those of the exit remain.
        m.fake.dialogs.shown.clear();
        // Keep the activation of the shown window out of the way.
        m.s.startup.StartMessageShown = 1;
        // The first activation may have left these files. They are removed so that an empty folder
        // at the end proves that the refused exit wrote nothing; remove does not mind a file that
        // isn't there.
        std::filesystem::remove(m.folder.file("~~ok~~.kvo"));
        std::filesystem::remove(m.folder.file("ZGConFig.KVO"));
        ASSERT_TRUE(m.folderEmpty());

        m.fake.dialogs.answer(answer);
        m.item("mnuFilExit")->trigger();
        // The menu command used up the first answer, so closing the window needs its own. No
        // pending answers at the end shows that both ways out asked the question.
        m.fake.dialogs.answer(answer);
        // QWidget::close returns false when the window refuses the close event.
        EXPECT_FALSE(m.window->close());

        EXPECT_TRUE(m.window->isVisible());
        EXPECT_EQ(m.ended, 0);
        EXPECT_TRUE(m.folderEmpty());
        EXPECT_EQ(m.fake.dialogs.pendingAnswers(), 0u);
    }
}

TEST(frmMain, CommentBoxKeepsTestNotesAndHoldsAtMost3000Characters)
{
    MainWindow m;
    m.window->commentBox()->setPlainText("Jets 72/74");
    EXPECT_EQ(m.s.specs.notes.TestNotes, "Jets 72/74");
    EXPECT_EQ(m.s.test.TestChanged, 1);
    EXPECT_EQ(m.s.test.SpecsEdited, 1);

    // 3005 letters and one accented letter make 3006 characters, so the last six are cut and the
    // accented one never reaches the notes.
    m.window->commentBox()->setPlainText(QString(3005, QChar('x')) + QString::fromUtf8("\u00e9"));
    EXPECT_EQ(m.window->commentBox()->toPlainText().size(), 3000);
    EXPECT_EQ(m.s.specs.notes.TestNotes.size(), 3000u);

    m.window->commentBox()->setPlainText(QString::fromUtf8("Temp 85\u00b0F\nhumid"));
    // The notes hold one byte per character: the degree sign is two bytes in UTF-8 but the single
    // byte B0 here. The literal is split because the F after it would otherwise be read as another
    // hex digit.
    EXPECT_EQ(m.s.specs.notes.TestNotes, "Temp 85\xb0" "F\r\nhumid");

    // A no-break space stays one.
    m.window->commentBox()->setPlainText(QString::fromUtf8("100\u00A0km\nx"));
    // Qt's toPlainText turns a no-break space into a plain one, so the notes can't simply be taken
    // from it. The byte A0 shows that the character survived.
    EXPECT_EQ(m.s.specs.notes.TestNotes, "100\xA0km\r\nx");
}

TEST(frmMain, MenuShortcutsWinOverTheCommentBox)
{
    MainWindow m;
    m.fake.dialogs.autoOk = true;   // the messages are expected
    m.window->show();
    m.window->enableAfterSplash();
    m.window->activateWindow();
    // Shortcuts work only in the active window, so the key press has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.window.get()));
    QApplication::processEvents();   // the first activation and its messages
    m.window->commentBox()->setPlainText("Jets 72/74");
    // With all the text selected and the focus in the box, Ctrl+X would empty it if the box got
    // the key before the menu did.
    m.window->commentBox()->selectAll();
    m.window->commentBox()->setFocus();
    m.fake.dialogs.shown.clear();
    m.fake.dialogs.answer(MsgAnswer::No);   // stay
    QTest::keyClick(m.window->commentBox(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(m.fake.dialogs.texts(), std::vector<std::string>{"Quit Zephlog Data Analyzer ?"});
    EXPECT_EQ(m.window->commentBox()->toPlainText(), QString("Jets 72/74"));   // nothing was cut
}

// The clean-up of the temporary files that cut-short writes left reads every
// folder of the library: the first screen does not wait for it, and it is
// done before the first command of the user, even one that came while the
// start ran.
TEST(frmMain, LeftoverTemporaryFilesGoAfterTheFirstScreenBeforeAnyCommand)
{
    namespace fs = std::filesystem;
    MainWindow m;
    m.fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    // One file lies in the program folder itself and one deep in the library, so the clean-up has
    // to reach both.
    const std::string leftovers[] = {m.folder.file(".ZGConFig.KVO.k3j4h5.tmp"),
                                     m.folder.file("zlgdata/EXAMPLES/.Pulls.cfg.abc123.tmp")};
    for (const std::string& f : leftovers) {
        fs::create_directories(fs::path(f).parent_path());
        writeFile(f, "cut short");
        // Dated two minutes back, so that the files don't look like writes still under way.
        fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    auto remaining = [&] {
        int n = 0;
        for (const std::string& f : leftovers)
            n += fs::exists(f) ? 1 : 0;
        return n;
    };
    // The count can only be 0 to 2, so -1 means that the moment has not come yet.
    int duringStart = -1, atCommand = -1;
    // Runs as each message shows. The first message of the start finds both files still there and
    // sends Ctrl+X; the quit question that follows records what is left by then and queues its own
    // answer before the dialog returns.
    m.fake.dialogs.onShow = [&](const test::ShownDialog& d) {
        if (d.text == "Quit Zephlog Data Analyzer ?") {
            atCommand = remaining();
            m.fake.dialogs.answer(MsgAnswer::No);   // stay
        } else if (duringStart < 0) {
            // The user asks to quit while the first activation still runs.
            duringStart = remaining();
            QTest::keyClick(m.window->windowHandle(), Qt::Key_X, Qt::ControlModifier);
        }
    };
    m.window->show();
    m.window->enableAfterSplash();
    // The key press is handled at some later point of the event loop, so the test waits until the
    // quit question has recorded its count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return atCommand >= 0; }));
    EXPECT_EQ(duringStart, 2);
    EXPECT_EQ(atCommand, 0);
    EXPECT_EQ(m.ended, 0);
}

// Closes the first frmComma that shows up, by its Cancel button.
void cancelCommaWindowSoon(bool& seen)
{
    // Has to be called before the window opens, because the warning holds up its caller until it
    // is closed and the timer fires meanwhile. The flag is captured by reference and must outlive
    // the timer.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "frmComma" && w->isVisible()) {
                seen = true;
                w->findChild<QPushButton*>("cmdCancel")->click();
            }
        }
    });
}

TEST(frmMain, DecimalCommaCheckOpensTheWarningOnlyForACommaLocale)
{
    EXPECT_TRUE(usesDecimalComma(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_FALSE(usesDecimalComma(QLocale::c()));

    MainWindow m;
    bool seen = false;
    m.window->setNumberLocale(QLocale::c());
    cancelCommaWindowSoon(seen);
    m.window->checkDecimalSymbol();
    // No window has opened to run the timer, so it is run here. Otherwise it would still be
    // pending when the second check starts.
    QApplication::processEvents();
    EXPECT_FALSE(seen);

    m.window->setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    cancelCommaWindowSoon(seen);
    m.window->checkDecimalSymbol();
    EXPECT_TRUE(seen);
    // Cancel closes the warning and lets the program go on.
    EXPECT_EQ(m.ended, 0);
}

TEST(frmComma, TextsAndButtons)
{
    FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    int ended = 0;
    // The second argument is what the stop button calls, here a counter.
    frmComma w(fake.services, [&] { ++ended; });
    EXPECT_EQ(w.windowTitle(), QString("Critical Problem Encountered"));
    const QString text = w.findChild<QLabel*>("Label1")->text();
    EXPECT_TRUE(text.startsWith("Your computer system is set to use commas (,) where decimal points (.) are "
                                "typically used in numbers.\n\n    Numbers should be displayed     123.45\n\n"));
    EXPECT_TRUE(text.endsWith("Change this to a period (.) and then click 'OK'."));
    EXPECT_EQ(w.findChild<QPushButton*>("cmdStop")->text(), QString("Stop Program Now"));
    w.show();
    ZL_EXPECT_WINDOW_FITS(w, "frmComma");

    // Print: a picture of the window on the default printer; it stays open.
    w.findChild<QPushButton*>("cmdPrint")->click();
    ASSERT_EQ(fake.printer.printed().size(), 1u);
    EXPECT_EQ(fake.printer.printed()[0]->printer, "Office Laser");
    EXPECT_TRUE(fake.dialogs.shown.empty());
    EXPECT_EQ(ended, 0);
    w.findChild<QPushButton*>("cmdStop")->click();
    EXPECT_EQ(ended, 1);
}

TEST(SplashForm, ClosesAfterItsTimeAndEnablesTheMainWindow)
{
    MainWindow m;
    m.fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    // The menu bar stays disabled until the splash screen has gone.
    EXPECT_FALSE(m.window->menuBar()->isEnabled());
    SplashForm splash(m.s, m.window.get());
    EXPECT_EQ(splash.timer().interval(), 3000);
    EXPECT_TRUE(splash.timer().isActive());
    EXPECT_EQ(splash.windowTitle(), QString("Zephlog Analyzer v3.7"));
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_TRUE(splash.grab().save(QString::fromStdString(test::buildFolderFile("splash.png"))));
    ZL_EXPECT_WINDOW_FITS(splash, "SplashForm");
    // Set before the splash closes, because its end shows the main window, which would otherwise
    // bring up the start message.
    m.s.startup.StartMessageShown = 1;

    // Restarts the same timer with one millisecond in place of three seconds, so the real closing
    // code runs without the wait.
    splash.timer().start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }));
    EXPECT_TRUE(m.window->menuBar()->isEnabled());
    EXPECT_TRUE(m.window->centralWidget()->isEnabled());
    EXPECT_TRUE(m.window->isVisible());
    EXPECT_EQ(m.s.history.SplashDone, 1);
}

} // namespace
} // namespace zl
