// The report screen over the main window: it covers the main screen and
// takes the place of the menu bar; Back gives both back.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "MainWindowOn.h"
#include "core/ConfigFile.h"
#include "graphs/ResultsGrid.h"
#include "graphs/ui/frmDispGrid.h"
#include "core/Cp1252.h"
#include "core/VbText.h"
#include "library/ui/frmHistory.h"
#include "output/ui/PrntOptns.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/frmDispCmnts.h"
#include "support/qt/BuildFolder.h"

namespace zl {
namespace {

// Drives the report screen as it lies over a shown main window, and checks both the widgets and
// the shared ProgramState. The fixture writes a configuration whose first history row is a
// generated test, then starts the window on it, so the cases begin with that test on screen. They
// open the report with reportRun() and go on to Back, the history log, the comments viewer or the
// print options. Windows open, close and redraw through the event loop, so processEvents() runs
// between an action and its checks.
struct MainReportScreen : ::testing::Test {
    test::GeneratedDynoTest t{2};
    ProgramState& s = t.s;
    // Declared after t, so it is destroyed first, while the state and fake services it was built
    // on still exist.
    std::unique_ptr<frmMain> main;

    void SetUp() override
    {
        t.fake.dialogs.autoOk = true;   // the messages are expected
        s.history.HistFile[0] = t.cfg;
        s.prefs.Pref[kPrefAutoSave] = 1;
        // Writes the state, so the history row and the preference must be set before it. A fatal
        // failure here leaves main null, but GoogleTest then skips the test body that would
        // dereference it.
        ASSERT_TRUE(SaveLoadConfig(s, t.fake.dialogs, 1));
        s.startup.StartMessageShown = 1;
        main = std::make_unique<frmMain>(s, t.fake.services);
        frmMain& w = *main;
        w.setEndProgram([] {});
        w.enableAfterSplash();
        w.runActivateMain();
        w.resize(1024, 700);
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(w.summaryArea()->isVisible());

        test::PickTorqueAndPowerReport(s);
    }
    // Null means that no visible top-level window has this name, so a hidden window counts as
    // closed. A window with the name but another type gives null too.
    template <class W> W* window(const char* name) const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name && top->isVisible())
                return qobject_cast<W*>(top);
        return nullptr;
    }
};

TEST_F(MainReportScreen, CoversTheMainScreenUntilBack)
{
    frmMain& w = *main;
    frmDispGrid& r = w.reportScreen();
    r.reportRun();
    QApplication::processEvents();
    EXPECT_TRUE(r.isVisible());
    // geometry() is in the parent's coordinates and rect() starts at 0, 0, so equality means the
    // screen fills the window, the strip of the menu bar included.
    EXPECT_EQ(r.geometry(), w.rect());
    EXPECT_FALSE(w.menuBar()->isVisible());
    EXPECT_FALSE(w.summaryArea()->isVisible());
    EXPECT_EQ(r.grid().at(0, 0), "RPM");
    EXPECT_TRUE(r.menuItem("Help")->isEnabled());
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("report-screen-main.png"))));

    r.menuItem("Back")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(r.isVisible());
    EXPECT_TRUE(w.menuBar()->isVisible());
    EXPECT_TRUE(w.summaryArea()->isVisible());
    EXPECT_EQ(s.test.CurrentTestPath, t.cfg);
}

TEST_F(MainReportScreen, HistoryLogPicksTheTestsAndItsClosingRunsTheReportAgain)
{
    frmMain& w = *main;
    frmDispGrid& r = w.reportScreen();
    r.reportRun();
    QApplication::processEvents();
    ASSERT_TRUE(r.isVisible());
    // The starting value matters: the 1 checked after the log closes must come from the picked
    // tests.
    ASSERT_EQ(s.report.ReportMultiTests, 0);
    QAction* history = r.menuItem("History Log");
    ASSERT_TRUE(history->isEnabled());
    history->trigger();
    QApplication::processEvents();
    auto* log = window<frmHistory>("frmHistory");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(s.ui.HistoryCaller, 2);
    QAction* marked = log->menuItem("mnuGraphTheseTests");
    EXPECT_EQ(marked->text(), "Report Tests Marked 'Yes'");
    marked->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window<frmHistory>("frmHistory"), nullptr);
    // The report ran again as a comparison of the picked tests.
    EXPECT_EQ(s.report.ReportMultiTests, 1);
    EXPECT_TRUE(r.isVisible());
    EXPECT_TRUE(r.menuItem("Single Test")->isEnabled());
    // Row 0 of a comparison carries the tests' titles.
    EXPECT_EQ(r.grid().at(0, 1).rfind(s.test.CurrentTestName, 0), 0u) << r.grid().at(0, 1);
}

TEST_F(MainReportScreen, CommentsShowInTheCommentsViewer)
{
    frmMain& w = *main;
    frmDispGrid& r = w.reportScreen();
    r.reportRun();
    QApplication::processEvents();
    r.showComments();
    QApplication::processEvents();
    auto* viewer = window<frmDispCmnts>("frmDispCmnts");
    ASSERT_NE(viewer, nullptr);
    // The notes are held as CP1252 with "\r\n", the box gives UTF-8 with "\n"; "a\r\nb" is
    // compared as "a\nb".
    EXPECT_EQ(viewer->commentsBox()->toPlainText().toStdString(), cp1252ToUtf8(Replace(s.specs.notes.TestNotes, "\r\n", "\n")));
    viewer->commentsBox()->setPlainText("Edited in the viewer");
    viewer->okButton()->click();
    QApplication::processEvents();
    // OK is checked against the report's own copy; the test's notes are looked at only after Back.
    EXPECT_EQ(s.report.EditedComments, "Edited in the viewer");
    r.menuItem("Back")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(s.specs.notes.TestNotes, "Edited in the viewer");
}

TEST_F(MainReportScreen, PrintResultsOpensThePrintOptionsThatPrintTheReport)
{
    frmMain& w = *main;
    frmDispGrid& r = w.reportScreen();
    r.reportRun();
    QApplication::processEvents();
    QAction* print = r.menuItem("Print Results");
    ASSERT_TRUE(print->isEnabled());
    EXPECT_TRUE(r.menuItem("Program Printer Setup")->isEnabled());
    print->trigger();
    QApplication::processEvents();
    auto* options = window<PrntOptns>("PrntOptns");
    ASSERT_NE(options, nullptr);
    r.menuItem("Program Printer Setup")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window<PrntOptns>("PrntOptns"), options) << "one window, shown again";

    options->option(1)->setChecked(true);   // the test comments
    // Typed after the report was run and the options opened, so the printout must pick up text
    // newer than both.
    w.commentBox()->setPlainText("Printed from the comment box");
    options->printButton()->click();
    QApplication::processEvents();
    const auto printed = t.fake.printer.printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0]->find("Corr Tq"), nullptr);
    // Row 1, column 0 is the first cell under "RPM"; substr(0, 4) takes a shorter cell whole.
    EXPECT_NE(printed[0]->find(r.grid().at(1, 0).substr(0, 4)), nullptr);
    EXPECT_NE(printed[0]->find("Printed from the comment box"), nullptr);

    // Minimising the main window closes the print options.
    w.showMinimized();
    QApplication::processEvents();
    // processEvents() does not deliver deleteLater() requests made outside a running event loop,
    // so they are sent by hand. The options pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window<PrntOptns>("PrntOptns"), nullptr);
    EXPECT_EQ(w.printOptionsWindow(), nullptr);
}

} // namespace
} // namespace zl
