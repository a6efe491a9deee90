// The report screen over a main window, offscreen, on the first example: a
// time report with averages, an RPM report of one pull with its peaks, the
// Multiple Tests menus, Back and the close button.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "graphs/ui/frmDispGrid.h"
#include "library/CurrentTestCopy.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::buildFolderFile;
namespace fs = std::filesystem;

// Both paths are written with backslashes, as Open passes them to WorkFilePath. The comparison
// tests give HistFile a full path under the program folder's zlgdata instead.
const char* const kReportExample = "EXAMPLES\\1 Inertia Dyno - 3 Pulls.cfg";
const char* const kSecondExample = "EXAMPLES\\2 Inertia Dyno with Clutch.cfg";

// Members are destroyed in reverse order, so the screen goes before the host, the state, the fakes
// and the folder it was built on. Keep it declared after them.
struct ReportScreen : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    QMainWindow host;
    std::unique_ptr<frmDispGrid> screen;
    int picturesShown = 0, picturesHidden = 0;
    std::string commentBox;

    // The steps build on one another: the seeded folder and the layout come before the first Open,
    // the graph path and name are copied from the test that Open has just loaded, and the screen
    // is made last, over a host that is already shown.
    void SetUp() override
    {
        s.programFolder = folder.path();
        ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
        s.layout = dynoEditionSpecLayout();
        Open(kReportExample);
        s.report.GraphTestPath = s.test.CurrentTestPath;
        s.report.GraphTestName = s.test.CurrentTestName;
        // The working copy the screen reloads when it is left.
        s.files.SaveMode = 1;
        SaveFile(s, fake.dialogs);
        ASSERT_EQ(s.files.FileOpFailed, 0);

        // Slots 1 to 3 become grid columns 1 to 3, beside the Seconds or RPM column 0. That is why
        // a report of one test has 4 columns, with torque in column 2 and power in column 3.
        s.output.ReportDataTypeCode[1] = 1;
        s.output.ReportDataTypeName[1] = "Engine RPM";
        s.output.ReportDataTypeCode[2] = 16;
        s.output.ReportDataTypeName[2] = "Corr Tq";
        s.output.ReportDataTypeCode[3] = 17;
        s.output.ReportDataTypeName[3] = "Corr HP";
        for (int k : {1, 2, 3}) s.config.ReportChannelFlags[static_cast<size_t>(k)] = 1;

        host.menuBar()->addMenu("&File");
        host.resize(1024, 700);
        // Qt reports a child widget as visible only while its parents are shown, so the checks on
        // the host's menu bar need the host up first.
        host.show();
        ReportScreenOpeners o;
        // The callbacks count or store instead of acting, so a test can tell that the pictures
        // were hidden or shown exactly once and which notes were handed back.
        o.showMainPictures = [this] { ++picturesShown; };
        o.hideMainPictures = [this] { ++picturesHidden; };
        o.library.showComment = [this](const std::string& notes) { commentBox = notes; };
        screen = std::make_unique<frmDispGrid>(s, fake.services, host, o);
    }
    void Open(const std::string& work)
    {
        s.files.WorkFilePath = work;
        // Cleared first, so that a failure left by an earlier file operation is not taken for one
        // of this open.
        s.files.FileOpFailed = 0;
        OpenFile(s, fake.dialogs, kOpenWorkFile);
        ASSERT_EQ(s.files.FileOpFailed, 0) << work;
    }
    void Run()
    {
        screen->reportRun();
        // Pending show and layout events are handled here, so that the visibility and label
        // positions read afterwards are settled.
        QApplication::processEvents();
    }
    // This is a reference to the screen's own grid, whose contents change with the next report. A
    // test that compares two reports has to copy the first one.
    const ResultsGrid& grid() const { return screen->grid(); }
};

TEST_F(ReportScreen, TimeReportWithAveragesAndAPicture)
{
    // The last two entries, 2 and 4, match the starred rows expected below at 0:00:02.00 and
    // 0:00:04.00. The RPM reports leave both empty.
    s.config.ReportSpecs = {"0", "1", "1", "0", "0", "100", "0.1", "0", "0", "2", "4"};
    Run();
    ASSERT_TRUE(screen->isShownOverHost());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(host.menuBar()->isVisible());
    EXPECT_EQ(picturesHidden, 1);
    const ResultsGrid& g = grid();
    // Fatal on purpose: the checks below read fixed rows up to 42 and columns up to 2, which must
    // exist.
    ASSERT_GT(g.rows, 50);
    ASSERT_EQ(g.cols, 4);
    EXPECT_EQ(g.at(0, 0), "Seconds");
    EXPECT_EQ(screen->cornerText(), "Seconds");
    EXPECT_EQ(g.at(g.rows - 1, 0), "Avg *");
    EXPECT_EQ(g.at(g.rows - 2, 0), "");
    // Rows 21 and 41 are 2 seconds apart over 20 rows, so a row is 0.1 s and row r stands for (r -
    // 1) * 0.1 s. Row 42 is therefore 4.10, just past the starred end, and has no star.
    EXPECT_EQ(g.at(21, 0), "0:00:02.00 *");
    EXPECT_EQ(g.at(41, 0), "0:00:04.00 *");
    EXPECT_EQ(g.at(42, 0), "0:00:04.10");
    EXPECT_NE(g.at(g.rows - 1, 2), "");
    // The view shows the grid: its headers are row 0 and column 0.
    QTableView* v = screen->gridView();
    EXPECT_EQ(v->model()->rowCount(), g.rows - 1);
    EXPECT_EQ(v->model()->headerData(0, Qt::Horizontal).toString(), "Engine RPM");
    // The model does not count the heading row or column, so its indexes are one lower than the
    // grid's: section 20 is grid row 21, and model cell (0, 1) is grid cell (1, 2).
    EXPECT_EQ(v->model()->headerData(20, Qt::Vertical).toString(), "0:00:02.00 *");
    EXPECT_EQ(v->model()->index(0, 1).data().toString().toStdString(), g.at(1, 2));
    EXPECT_TRUE(screen->hint()->isVisible());
    EXPECT_FALSE(screen->textPane()->isVisible());
    EXPECT_NE(screen->summaryLabel(0)->text().indexOf("Operator:"), -1);
    // The peaks at their times ("Pk Tq 454.35 @ 0:00:03.70 *") end a
    // blank's width before the next summary column.
    EXPECT_NE(screen->summaryLabel(2)->text().indexOf("@ 0:00:"), -1);
    // Stops at the third label because each is measured against its right-hand neighbour. Lines
    // are measured one by one, with a blank added, since the widest line decides whether the text
    // runs into the next column.
    for (int i = 0; i < 3; ++i) {
        const QLabel* l = screen->summaryLabel(i);
        const QFontMetrics m(l->font());
        for (const QString& line : l->text().split('\n'))
            EXPECT_LE(l->x() + m.horizontalAdvance(line + ' '), screen->summaryLabel(i + 1)->x())
                << line.toStdString();
    }
    EXPECT_TRUE(screen->grab().save(QString::fromStdString(buildFolderFile("report-screen-time.png"))));
    ZL_EXPECT_WINDOW_FITS(*screen, "frmDispGrid, time report");
}

// Every menu the hint under the grid sends the reader to is on the
// screen's menu bar: the words after "click on" and every quoted name.
TEST_F(ReportScreen, TheHintNamesOnlyMenusTheScreenShows)
{
    s.config.ReportSpecs = {"0", "1", "1", "0", "0", "100", "0.1", "0", "0", "2", "4"};
    Run();
    ASSERT_TRUE(screen->hint()->isVisible());
    const QString hint = screen->hint()->text();
    QStringList shown;
    // Hidden menus are left out because the reader could not click them. The mnemonic mark is
    // removed from a copy of the text, so "&File" compares as "File".
    for (QAction* a : screen->menuBar()->actions())
        if (a->isVisible())
            shown << a->text().remove('&');
    QStringList named;
    for (const auto& m : QRegularExpression("'([^']+)'").globalMatch(hint))
        named << m.captured(1);
    // Takes a single capitalised word, so "click on Options" gives "Options" while "click on the"
    // gives nothing. Names of several words are found through their quotes above.
    for (const auto& m : QRegularExpression("[Cc]lick on ([A-Z][\\w]*)").globalMatch(hint))
        named << m.captured(1);
    // With no names found, the loop below would pass without checking anything.
    ASSERT_FALSE(named.isEmpty()) << hint.toStdString();
    for (const QString& n : named)
        EXPECT_TRUE(shown.contains(n)) << "the hint names \"" << n.toStdString() << "\", not a menu of the screen: "
                                       << hint.toStdString();
}

TEST_F(ReportScreen, RpmReportOfOnePullMarksItsPeaks)
{
    s.config.ReportSpecs = {"0", "0", "1", "0", "0", "9000", "100", "0", "1", "", ""};
    Run();
    const ResultsGrid& g = grid();
    ASSERT_EQ(g.cols, 4);
    EXPECT_EQ(g.at(0, 0), "RPM");
    // Indexed by grid column; entry 0 stays unused because column 0 holds the RPM. Torque and
    // power must each have one marked row and Engine RPM none.
    int marks[4] = {};
    for (int r = 1; r < g.rows; ++r)
        for (int c = 1; c < 4; ++c) marks[c] += g.at(r, c).ends_with(" Pk") ? 1 : 0;
    EXPECT_EQ(marks[1], 0);
    EXPECT_EQ(marks[2], 1);
    EXPECT_EQ(marks[3], 1);
    const QString peaks = screen->summaryLabel(2)->text();
    EXPECT_TRUE(peaks.startsWith("Pk Tq ")) << peaks.toStdString();
    EXPECT_NE(peaks.indexOf("\nPk HP "), -1) << peaks.toStdString();
    EXPECT_NE(peaks.indexOf(" cid  4 Cycle"), -1) << peaks.toStdString();
    EXPECT_TRUE(screen->grab().save(QString::fromStdString(buildFolderFile("report-screen-rpm.png"))));
    ZL_EXPECT_WINDOW_FITS(*screen, "frmDispGrid, RPM report");
}

TEST_F(ReportScreen, MultipleTestsMenusAndTheCloseButtonReloadTheCurrentTest)
{
    s.config.ReportSpecs = {"0", "0", "1", "0", "0", "9000", "100", "0", "1", "", ""};
    Run();
    EXPECT_FALSE(screen->menuItem("Single Test")->isEnabled());
    EXPECT_TRUE(screen->menuItem("Show Data Only")->isChecked());
    const std::string firstNotes = s.specs.notes.TestNotes;

    // Example 2 picked in the History Log.
    s.history.HistFile[1] = (fs::path(folder.path()) / "zlgdata" / "EXAMPLES" / "2 Inertia Dyno with Clutch.cfg").string();
    s.history.HistPicked[1] = 1;
    // The lap "1" comes back as "Run 1" at the end of the second test's column title.
    s.history.HistLaps[1] = "1";
    screen->menuItem("Show Data and Difference")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(s.report.ReportMultiTests, 1);
    EXPECT_EQ(s.report.ReportShowDifference, 1);
    EXPECT_TRUE(screen->menuItem("Show Data and Difference")->isChecked());
    EXPECT_FALSE(screen->menuItem("Show Data Only")->isChecked());
    EXPECT_TRUE(screen->menuItem("Single Test")->isEnabled());
    // One RPM column plus a data and a difference column for each of two tests makes 1 + 2 * 2 =
    // 5. The second test starts at column 3, with its "Dif." heading in row 1 of column 4. Show
    // Data Only gives 1 + 2 = 3.
    EXPECT_EQ(grid().cols, 5);
    EXPECT_EQ(grid().at(0, 3), "2 Inertia Dyno with Clutch.cfg Run 1");
    EXPECT_EQ(grid().at(1, 4), "Dif.");
    EXPECT_EQ(s.specs.notes.TestNotes, firstNotes);   // the compared tests leave the spec store as it was
    EXPECT_TRUE(screen->grab().save(QString::fromStdString(buildFolderFile("report-screen-comparison.png"))));
    ZL_EXPECT_WINDOW_FITS(*screen, "frmDispGrid, comparison of tests");

    auto* closeBox = screen->findChild<QToolButton*>("closeBox");
    // Fatal, because the click below would go through a null pointer if the button were renamed.
    ASSERT_NE(closeBox, nullptr);
    closeBox->click();
    QApplication::processEvents();
    EXPECT_FALSE(screen->isShownOverHost());
    EXPECT_FALSE(screen->isVisible());
    // Leaving undoes what running the report did to the main window: the menu bar is back and the
    // pictures are shown once.
    EXPECT_TRUE(host.menuBar()->isVisible());
    EXPECT_EQ(picturesShown, 1);
    EXPECT_EQ(s.specs.notes.TestNotes, firstNotes);
    EXPECT_NE(s.test.CurrentTestPath.find("1 Inertia Dyno"), std::string::npos);
}

// A comparison loads the other tests in turn; the current test's specs are
// back before anything is shown, so Single Test reports the current test
// under its own engine number, weather and correction factor.
TEST_F(ReportScreen, SingleTestAfterAComparisonIsTheCurrentTestWithItsOwnSpecs)
{
    Open(kSecondExample);
    Open(kReportExample);
    s.report.GraphTestPath = s.test.CurrentTestPath;
    s.report.GraphTestName = s.test.CurrentTestName;
    // Taken after both examples have been opened, so anything those opens write already belongs to
    // the baseline.
    const auto filesBefore = test::folderHashes(folder.path());
    s.config.ReportSpecs = {"0", "0", "1", "0", "2600", "6800", "200", "0", "1", "", ""};
    Run();
    // Copied by value, since the comparison below refills the grid that the reference points to.
    const ResultsGrid single = grid();
    auto labels = [&] {
        std::vector<std::string> t;
        for (int i = 0; i < 4; ++i) t.push_back(screen->summaryLabel(i)->text().toStdString());
        return t;
    };
    const std::vector<std::string> singleLabels = labels();
    // A snapshot of the current test before the comparison; the state is checked against it field
    // by field afterwards.
    const CurrentTestCopy current = CopyCurrentTest(s);

    s.history.HistFile[1] = (fs::path(folder.path()) / "zlgdata" / "EXAMPLES" / "2 Inertia Dyno with Clutch.cfg").string();
    s.history.HistPicked[1] = 1;
    s.history.HistLaps[1] = "1";
    screen->menuItem("Show Data Only")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(grid().cols, 3);
    EXPECT_EQ(grid().at(0, 2), "2 Inertia Dyno with Clutch.cfg Run 1");
    EXPECT_EQ(s.specs.SpecStrings, current.specs.SpecStrings);
    EXPECT_EQ(s.channels.ChannelType, current.channels.ChannelType);
    EXPECT_EQ(s.channels.ChannelInUse, current.channels.ChannelInUse);
    EXPECT_EQ(s.specs.notes.TestNotes, current.specs.notes.TestNotes);
    EXPECT_EQ(s.test.CurrentTestPath, current.test.CurrentTestPath);
    EXPECT_EQ(labels(), singleLabels);

    screen->menuItem("Single Test")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(grid().rows, single.rows);
    EXPECT_EQ(grid().cells, single.cells);
    EXPECT_EQ(labels(), singleLabels);
    // Only the comparison's own files are new; every other file is as it was.
    auto after = test::folderHashes(folder.path());
    // Dropped from the later listing alone. The equality check then still catches a changed,
    // deleted or unexpected file.
    std::erase_if(after, [](const auto& f) { return f.first.starts_with("compreport"); });
    EXPECT_EQ(after, filesBefore);
}

TEST_F(ReportScreen, BackTakesTheEditedCommentsAndTheMainWindowClosingReloads)
{
    s.config.ReportSpecs = {"0", "0", "1", "0", "0", "9000", "100", "0", "1", "", ""};
    Run();
    // Text present here when the screen is left through Back replaces the test's notes and is
    // passed to the main window's comment box.
    s.report.EditedComments = "New notes\r\n";
    screen->menuItem("Back")->trigger();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(s.specs.notes.TestNotes, "New notes\r\n");
    EXPECT_EQ(commentBox, "New notes\r\n");

    // Shown again over a comparison; the main window's close leaves it first.
    s.report.EditedComments.clear();
    Open(kSecondExample);
    const std::string secondNotes = s.specs.notes.TestNotes;
    Open(kReportExample);
    const std::string firstNotes = s.specs.notes.TestNotes;
    // The working copy now holds the first example. Loading the second one afterwards makes the
    // state differ from it, so the notes can return to the first example's only if closing the
    // host reloads that copy.
    s.files.SaveMode = 1;
    SaveFile(s, fake.dialogs);
    Run();
    Open(kSecondExample);
    // Confirms that the second example really is loaded; otherwise the last check could pass
    // without a reload.
    ASSERT_EQ(s.specs.notes.TestNotes, secondNotes);
    host.close();
    EXPECT_FALSE(screen->isShownOverHost());
    EXPECT_EQ(s.specs.notes.TestNotes, firstNotes);
}

TEST_F(ReportScreen, CommentsTextOfAComparisonAndDisabledCommands)
{
    std::string shownText;
    ReportScreenOpeners o;
    o.showComments = [&](const std::string& t) { shownText = t; };
    // A second screen with its own callback; shownText is declared before it and so outlives it.
    frmDispGrid other(s, fake.services, host, o);
    s.report.ReportMultiTests = 1;
    // The index of the last test, not a count: entries 0 and 1 are both written out.
    s.report.ReportTestIndex = 1;
    s.report.ReportTestTitles[0] = "a.cfg Run 1";
    s.report.ReportTestTitles[1] = "b.cfg";
    s.report.GraphLineNotes[0] = "first\r\n";
    s.report.GraphLineNotes[1] = "second";
    other.showComments();
    // A line end follows each note even if it already has one, so "first\r\n" leaves a blank line
    // before the dashes, while "second" just gets its line ended. The dashes stand between tests,
    // not after the last.
    EXPECT_EQ(shownText, "File:  a.cfg Run 1\r\nfirst\r\n\r\n----------------------------\r\nFile:  b.cfg\r\nsecond\r\n");
    // Commands whose windows are not there stay disabled.
    for (const char* c : {"Print Results", "Program Printer Setup", "Report Types", "&File",
                          "History Log", "Help", "graph"})
        EXPECT_FALSE(screen->menuItem(c)->isEnabled()) << c;
    EXPECT_TRUE(screen->menuItem("Back")->isEnabled());
}

TEST_F(ReportScreen, WindowsPrinterSetupKeepsTheOrientationWhenCancelled)
{
    s.config.PrinterOrientation = 2;
    s.config.PrinterName = "Shop Printer";
    QAction* setup = screen->menuItem("Windows Printer Setup");
    // Triggering a disabled action does nothing in Qt, so this has to hold before the checks below
    // mean anything.
    ASSERT_TRUE(setup->isEnabled());
    // An empty answer stands for a cancelled dialog. The preset shows that the dialog still opened
    // with the stored orientation, 2, and both settings must then be unchanged.
    fake.printer.setupAnswer.reset();
    setup->trigger();
    ASSERT_TRUE(fake.printer.setupPreset.has_value());
    EXPECT_EQ(fake.printer.setupPreset->orientation, 2);
    EXPECT_EQ(s.config.PrinterOrientation, 2);
    EXPECT_EQ(s.config.PrinterName, "Shop Printer");

    // An accepted dialog, by contrast, replaces the stored orientation 2 with the chosen 1.
    fake.printer.setupAnswer = PrinterSetupChoice{"Office Laser", 1};
    setup->trigger();
    EXPECT_EQ(s.config.PrinterOrientation, 1);
}

} // namespace
} // namespace zl
