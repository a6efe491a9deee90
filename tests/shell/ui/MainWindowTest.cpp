#include <gtest/gtest.h>

#include <filesystem>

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

namespace zl {
namespace {

using test::FakeServices;
using test::readFile;
using test::sourcePath;
using test::TempFolder;
using test::writeFile;

struct MainWindow {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    std::unique_ptr<frmMain> window;
    int ended = 0;

    MainWindow()
    {
        s.programFolder = folder.path();
        window = std::make_unique<frmMain>(s, fake.services);
        window->setEndProgram([this] { ++ended; });
    }
    QAction* item(const char* name) const { return window->menuItem(name); }
    bool folderEmpty() const { return std::filesystem::is_empty(folder.path()); }
};

TEST(frmMain, TitleAndMenuBarOfTheDynoEdition)
{
    MainWindow m;
    EXPECT_EQ(m.window->windowTitle(), QString(" Dyno Zephlog v3.7   Vantorell"));

    struct Item { const char* name; const char* caption; const char* key; bool visible; };
    const Item items[] = {
        {"mnuFile", "&File", "", true},
        {"mnuNewDynoRun", "New (make new dyno run)", "F5", false},
        {"mnuNew", "&New (get data from Zephlog)", "Ctrl+N", true},
        {"mnuFilLoad", "&Open (from all saved tests)", "Ctrl+O", true},
        {"mnuFilSave", "&Save", "Ctrl+S", true},
        {"mnuSaveAs", "Save &As", "Ctrl+A", true},
        {"mnuOpenFloppy", "Open From External Drive (floppy/CD/memory stick)", "", true},
        {"mnuImportVista", "Import 'Lost' Vista Files", "", true},
        {"mnuPrint", "Print this Main Screen", "Ctrl+P", true},
        {"mnuFilExit", "E&xit Program", "Ctrl+X", true},
        {"mnuEditDeleteChannel3", "Use Frequency Channel #3", "", true},
        {"mnuEditNoise", "Edit Out 'Noise' Spikes", "", true},
        {"mnuMultipleBeacons", nullptr, "", false},
        {"mnuGraph", "&Graph", "", true},
        {"mnuReports", "&Report", "", true},
        {"mnuHistogram", "&Histogram", "", false},
        {"mnuTestConds", "&Test Conds", "", true},
        {"mnuEngine", "En&gine", "", true},
        {"mnuZephlog", "&Zephlog", "", true},
        {"mnuVehicle", "&Vehicle", "", false},
        {"mnuDyno", "D&yno", "", true},
        {"mnuPreferences", "Preferences", "", true},
        {"mnuHelpHelp", "Help", "F1", true},
        {"mnuReadme", "Display Readme.doc File (recent changes)", "", true},
        {"mnuRemoteAssistance2", nullptr, "", true},
        {"mnuEmailToKVO", "Email Current Test to Vantorell", "", true},
        {"mnuSend", "Send", "", false},
    };
    for (const Item& i : items) {
        QAction* a = m.item(i.name);
        ASSERT_NE(a, nullptr) << i.name;
        if (i.caption) {
            EXPECT_EQ(a->text(), QString::fromUtf8(i.caption)) << i.name;
        }
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(i.key))) << i.name;
        EXPECT_EQ(a->isVisible(), i.visible) << i.name;
    }

    // The top-level order of the menu bar.
    QStringList bar;
    for (QAction* a : m.window->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Graph", "&Report", "&Histogram", "&Test Conds", "En&gine",
                                "&Zephlog", "&Vehicle", "D&yno", "Preferences", "Help", "Send"}));
    // Nested menus.
    EXPECT_EQ(m.window->menu("mnuRestore")->actions().size(), 2);
    EXPECT_EQ(m.window->menu("mnuEditDelete")->actions().size(), 4);
    EXPECT_EQ(m.window->menu("mnuRequest")->actions().size(), 2);

    // Only the commands that exist are enabled.
    EXPECT_TRUE(m.item("mnuFilExit")->isEnabled());
    EXPECT_TRUE(m.item("mnuEditNoise")->isEnabled());
    EXPECT_TRUE(m.item("mnuTestComPorts")->isEnabled());
    for (const char* name : {"mnuFilSave", "mnuGraph", "mnuReports", "mnuBackup"})
        EXPECT_FALSE(m.item(name)->isEnabled()) << name;
    for (const char* name : {"mnuHelpHelp", "mnuPreferences", "mnuAbout", "mnuOtherProducts", "mnuWindowsCommands"})
        EXPECT_TRUE(m.item(name)->isEnabled()) << name;
    EXPECT_TRUE(m.folderEmpty());
}

TEST(frmMain, FirstActivationSetsTheDriveCaptionsAndShowsTheSummary)
{
    MainWindow m;
    m.fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    m.s.prefs.Pref[kPrefFloppyDrive] = 3;
    m.window->runActivateMain();
    EXPECT_TRUE(m.window->summaryArea()->isVisibleTo(m.window.get()));
    EXPECT_EQ(m.item("mnuOpenFloppy")->text(), QString("Open from Floppy/CD Drive   (D:\\ Drive)"));
    EXPECT_EQ(m.item("mnuSaveFloppy")->text(), QString("Save to Floppy/CD Drive   (D:\\ Drive)"));
    EXPECT_FALSE(m.item("mnuRemoteAssistance")->isVisible());
    // The report window is not built yet: the item stays disabled.
    EXPECT_FALSE(m.item("mnuReports")->isEnabled());
    EXPECT_EQ(m.window->summaryLabel(4)->toolTip().left(40), QString("Correction factor for the current test b"));
}

TEST(frmMain, ExitAnsweredYesWritesTheConfigurationAndTheMarker)
{
    MainWindow m;
    m.window->commentBox()->setPlainText("Line one\nLine two");
    m.fake.dialogs.answer(MsgAnswer::Yes);
    m.item("mnuFilExit")->trigger();

    EXPECT_EQ(m.ended, 1);
    EXPECT_EQ(m.s.specs.notes.TestNotes, "Line one\r\nLine two");
    EXPECT_EQ(readFile(m.folder.file("~~ok~~.kvo")), "Shutdown OK\r\n");
    EXPECT_TRUE(std::filesystem::exists(m.folder.file("ZGConFig.KVO")));
    ASSERT_EQ(m.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(m.fake.dialogs.shown[0].text, "Quit Zephlog Data Analyzer ?");
}

TEST(frmMain, ExitOrCloseAnsweredNoOrCancelKeepsTheWindowAndWritesNothing)
{
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::No}) {
        MainWindow m;
        m.fake.dialogs.autoOk = true;   // the messages are expected
        m.window->show();
        QApplication::processEvents();
        m.fake.dialogs.shown.clear();
        // Keep the activation of the shown window out of the way.
        m.s.startup.StartMessageShown = 1;
        std::filesystem::remove(m.folder.file("~~ok~~.kvo"));
        std::filesystem::remove(m.folder.file("ZGConFig.KVO"));
        ASSERT_TRUE(m.folderEmpty());

        m.fake.dialogs.answer(answer);
        m.item("mnuFilExit")->trigger();
        m.fake.dialogs.answer(answer);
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

    m.window->commentBox()->setPlainText(QString(3005, QChar('x')) + QString::fromUtf8("\u00e9"));
    EXPECT_EQ(m.window->commentBox()->toPlainText().size(), 3000);
    EXPECT_EQ(m.s.specs.notes.TestNotes.size(), 3000u);

    m.window->commentBox()->setPlainText(QString::fromUtf8("Temp 85\u00b0F\nhumid"));
    EXPECT_EQ(m.s.specs.notes.TestNotes, "Temp 85\xb0" "F\r\nhumid");
}

TEST(frmMain, MenuShortcutsWinOverTheCommentBox)
{
    MainWindow m;
    m.window->show();
    m.window->enableAfterSplash();
    m.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.window.get()));
    QApplication::processEvents();   // the first activation and its messages
    m.window->commentBox()->setPlainText("Jets 72/74");
    m.window->commentBox()->selectAll();
    m.window->commentBox()->setFocus();
    m.fake.dialogs.shown.clear();
    m.fake.dialogs.answer(MsgAnswer::No);   // stay
    QTest::keyClick(m.window->commentBox(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(m.fake.dialogs.texts(), std::vector<std::string>{"Quit Zephlog Data Analyzer ?"});
    EXPECT_EQ(m.window->commentBox()->toPlainText(), QString("Jets 72/74"));   // nothing was cut
}

// Closes the first frmComma that shows up, by its Cancel button.
void cancelCommaWindowSoon(bool& seen)
{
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
    QApplication::processEvents();
    EXPECT_FALSE(seen);

    m.window->setNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    cancelCommaWindowSoon(seen);
    m.window->checkDecimalSymbol();
    EXPECT_TRUE(seen);
    EXPECT_EQ(m.ended, 0);
}

TEST(frmComma, TextsAndButtons)
{
    FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    int ended = 0;
    frmComma w(fake.services, [&] { ++ended; });
    EXPECT_EQ(w.windowTitle(), QString("Critical Problem Encountered"));
    const QString text = w.findChild<QLabel*>("Label1")->text();
    EXPECT_TRUE(text.startsWith("Your computer system is set to use commas (,) where decimal points (.) are "
                                "typically used in numbers.\n\n    Numbers should be displayed     123.45\n\n"));
    EXPECT_TRUE(text.endsWith("Change this to a period (.) and then click 'OK'."));
    EXPECT_EQ(w.findChild<QPushButton*>("cmdStop")->text(), QString("Stop Program Now"));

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
    EXPECT_FALSE(m.window->menuBar()->isEnabled());
    SplashForm splash(m.s, m.window.get());
    EXPECT_EQ(splash.timer().interval(), 3000);
    EXPECT_TRUE(splash.timer().isActive());
    EXPECT_EQ(splash.windowTitle(), QString("Zephlog Analyzer v3.7"));
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    splash.show();
    m.s.startup.StartMessageShown = 1;

    splash.timer().start(1);
    QTRY_VERIFY(!splash.isVisible());
    EXPECT_TRUE(m.window->menuBar()->isEnabled());
    EXPECT_TRUE(m.window->centralWidget()->isEnabled());
    EXPECT_TRUE(m.window->isVisible());
    EXPECT_EQ(m.s.history.SplashDone, 1);
}

} // namespace
} // namespace zl
