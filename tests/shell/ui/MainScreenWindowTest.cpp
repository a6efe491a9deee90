// The main screen in the main window, offscreen: what a new user sees on
// the first example, the run tabs, the comparison button, a click on the
// graph, the notes link and the Save command.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "../MainScreenFixture.h"
#include "core/ColourContrast.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/VbText.h"
#include "graphs/ui/ChartWidget.h"
#include "library/HistoryLog.h"
#include "library/PathHelpers.h"
#include "platform/QtClock.h"
#include "shell/ui/RunTabStrip.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmPref.h"
#include "support/qt/ActivationSettled.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::buildFolderFile;
using test::GeneratedDynoTest;
using test::sourcePath;

// The build folder (the test programs lie in its "tests" folder), for the
// pictures a person may want to look at.
// The main window started on the state's program folder, as the program
// starts: the load, then the first activation.
struct Window {
    std::unique_ptr<frmMain> w;
    Window(ProgramState& s, test::FakeServices& fake)
    {
        s.startup.StartMessageShown = 1;   // the start message has a test of its own
        w = std::make_unique<frmMain>(s, fake.services);
        w->setEndProgram([] {});
        w->enableAfterSplash();
        w->runActivateMain();
    }
    frmMain* operator->() const { return w.get(); }
};

// A generated test made the newest history row, as a later start finds it.
struct StartedOnGenerated : GeneratedDynoTest {
    std::unique_ptr<Window> window;
    explicit StartedOnGenerated(int pulls = 1) : GeneratedDynoTest(pulls)
    {
        s.history.HistFile[0] = cfg;
        s.prefs.Pref[kPrefAutoSave] = 1;   // no automatic save in these tests
        EXPECT_TRUE(SaveLoadConfig(s, fake.dialogs, 1));
        window = std::make_unique<Window>(s, fake);
    }
    frmMain* w() const { return window->w.get(); }
};

// The frame of the selected tab's page, as the area under the run tabs
// draws it: its left, bottom and right edges each show on the window's
// background (an edge that does not leaves the others standing alone, a
// line down the right of the screen with no bottom). "" when all show.
std::string frameEdgesUnseen(QWidget& area)
{
    const QImage img = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto rgb = [](QRgb c) { return static_cast<std::uint32_t>(c) & 0xFFFFFFu; };
    const std::uint32_t background = rgb(area.palette().color(QPalette::Window).rgb());
    const auto shows = [&](int x, int y) { return ContrastRatio(rgb(img.pixel(x, y)), background) >= 1.4; };
    const int bottom = img.height() - 1;
    // The outermost columns drawn the whole way down are the side edges.
    std::vector<int> sides;
    for (int x = 0; x < img.width(); ++x) {
        int drawn = 0;
        for (int y = 0; y < bottom; ++y)
            drawn += shows(x, y) ? 1 : 0;
        if (drawn >= bottom - 2)
            sides.push_back(x);
    }
    std::string unseen;
    if (sides.size() < 2)
        unseen += "a side edge; ";
    const int from = sides.empty() ? 0 : sides.front(), to = sides.empty() ? img.width() - 1 : sides.back();
    int bottomDrawn = 0;
    for (int x = from; x <= to; ++x)
        bottomDrawn += shows(x, bottom) ? 1 : 0;
    if (bottomDrawn < to - from + 1)
        unseen += "the bottom edge (" + std::to_string(bottomDrawn) + " of " + std::to_string(to - from + 1) + " px)";
    return unseen;
}

TEST(MainScreenWindow, NewUserSeesTheFirstExampleAndAPictureIsSaved)
{
    const std::string shipped = sourcePath("data");
    const std::string examples = resolveProgramPath(shipped, "\\zlgdata\\EXAMPLES");
    if (firstMatchingFile(examples, "*.cfg").empty())
        GTEST_SKIP() << "no example tests are shipped yet in " << examples;

    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path() + "/zephlog";
    ASSERT_TRUE(seedProgramFolder(s.programFolder, shipped));
    fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    Window w(s, fake);
    w->show();
    QApplication::processEvents();

    const MainScreenView& v = w->mainView();
    EXPECT_TRUE(v.panelsShown);
    EXPECT_FALSE(v.noTestHint);
    EXPECT_NE(s.test.CurrentTestPath.find(SplitPath(firstMatchingFile(examples, "*.cfg")).BaseName), std::string::npos);
    EXPECT_GT(v.grid.dataRows(), 1) << "the first example has torque and power to show";
    ASSERT_GE(w->mainGraph()->model().series.size(), 2u);
    EXPECT_GT(w->mainGraph()->model().series[0].x.size(), 1u);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile("mainscreen-first-example.png"))));
    ZL_EXPECT_WINDOW_FITS(*w.w, "frmMain, first example");
}

// The first example with the previous run beside it, its table short
// enough to scroll: the table's columns stand whole beside its scroll bar,
// "Corr HP (previous)" too.
TEST(MainScreenWindow, TheComparisonColumnsStandClearOfTheScrollBar)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path() + "/zephlog";
    ASSERT_TRUE(test::seedTestProgramFolder(s.programFolder));
    fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    s.prefs.Pref[kPrefShowComparison] = 1;
    s.prefs.Pref[kPrefReduceGraphHeight] = 1;   // a shorter table, which scrolls
    Window w(s, fake);
    StoreSummaryAsPreviousRun(s);   // the run is its own comparison
    s.config.PreviousRunHidden = 0;
    w->resize(1024, 738);   // maximized on a 1024 x 768 screen, below its title bar
    w->show();
    w->updateMainScreen();
    QApplication::processEvents();
    QTableWidget* grid = w->dataGrid();
    ASSERT_EQ(grid->columnCount(), 6);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text().replace('\n', ' ').simplified(), QString("Corr HP (previous)"));
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible()) << "the example's table scrolls";
    EXPECT_FALSE(grid->item(0, 5)->text().isEmpty());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile("mainscreen-comparison.png"))));
    ZL_EXPECT_WINDOW_FITS(*w.w, "frmMain, first example with the previous run");
    EXPECT_EQ(frameEdgesUnseen(*w->summaryArea()), "");
}

TEST(MainScreenWindow, GeneratedTestIsDrawnAndSavedAsAPicture)
{
    StartedOnGenerated t;
    t.w()->show();
    QApplication::processEvents();

    const MainScreenView& v = t.w()->mainView();
    ASSERT_TRUE(v.panelsShown);
    EXPECT_EQ(t.w()->windowTitle(), QString(" Dyno Zephlog v3.7   Vantorell   [ pulls.cfg ]"));
    EXPECT_EQ(t.w()->summaryLabel(3)->text(), QString("349.85 cid  4 Cycle"));
    EXPECT_EQ(t.w()->summaryLabel(4)->text(), QString("1.000 Corr. Factor"));
    EXPECT_EQ(t.w()->dataPanelCaption()->text(), QString("Test Data, corr to 29.92 / 60 deg F dry air"));

    QTableWidget* grid = t.w()->dataGrid();
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->rowCount(), v.grid.dataRows());
    EXPECT_GT(grid->rowCount(), 10);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QString("Corr Tq"));
    EXPECT_EQ(grid->item(0, 1)->text().trimmed(), QString::fromStdString(Trim(t.s.summary.SummaryTable[1][0])));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_TRUE(t.w()->menuItem("mnuFilSave")->isEnabled());
    EXPECT_TRUE(t.w()->troubleshootButton()->isEnabled());

    const ChartModel& graph = t.w()->mainGraph()->model();
    ASSERT_EQ(graph.series.size(), 2u);
    EXPECT_EQ(graph.series[0].color, 3);
    EXPECT_EQ(graph.series[1].color, 4);
    EXPECT_EQ(graph.leftTitle, "Corr Tq");
    EXPECT_EQ(graph.rightTitle, "Corr HP");
    EXPECT_TRUE(t.w()->grab().save(QString::fromStdString(buildFolderFile("mainscreen-generated.png"))));
    ZL_EXPECT_WINDOW_FITS(*t.w(), "frmMain, generated test");
}

// Units for Entire Program switched in the Preferences of the main window,
// as a user does it, on the first example: the main screen shows the new
// units as soon as the Preferences close, and a switch back gives every
// number of the test, and the screen, as they were.
TEST(MainScreenWindow, UnitsSwitchedAndBackGiveTheVeryNumbersAtOnce)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path() + "/zephlog";
    ASSERT_TRUE(test::seedTestProgramFolder(s.programFolder));
    fake.dialogs.autoOk = true;   // the first-start, conversion and units notes are expected
    Window w(s, fake);
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(s.test.TestLoaded, 1);
    const std::string example = s.test.CurrentTestPath;
    const std::string exampleBytes = test::readFile(example);
    const std::vector<std::string> specs(s.specs.SpecStrings.begin(), s.specs.SpecStrings.end());
    const std::vector<std::string> sensors(s.channels.ChannelType.begin(), s.channels.ChannelType.end());

    // What the main screen shows: its summary labels and its table.
    auto screen = [&] {
        std::vector<std::string> shown;
        for (int i = 0; i < 8; ++i) shown.push_back(w->summaryLabel(i)->text().toStdString());
        shown.push_back(w->dataPanelCaption()->text().toStdString());
        QTableWidget* grid = w->dataGrid();
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)) shown.push_back(grid->horizontalHeaderItem(c)->text().toStdString());
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c)) shown.push_back(grid->item(r, c)->text().toStdString());
        return shown;
    };
    const std::vector<std::string> english = screen();

    auto switchTo = [&](int metric) {
        w->menuItem("mnuPreferences")->trigger();
        QApplication::processEvents();
        frmPref* prefs = nullptr;
        for (frmPref* p : w->findChildren<frmPref*>())
            if (p->isVisible()) prefs = p;
        ASSERT_NE(prefs, nullptr);
        prefs->list(kPrefMetric)->setCurrentIndex(metric);
        emit prefs->list(kPrefMetric)->activated(metric);
        fake.dialogs.answer(MsgAnswer::Yes);       // switch
        fake.dialogs.answer(MsgAnswer::Yes);       // switch anyway / report in ft lbs and HP
        if (metric == 1) fake.dialogs.answer(MsgAnswer::No);   // power as HP
        QTest::mouseClick(prefs->button(0), Qt::LeftButton);
        EXPECT_EQ(fake.dialogs.pendingAnswers(), 0u);
        EXPECT_FALSE(prefs->isVisible());
        // What the closing leaves to run from the event loop.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(s.prefs.Pref[kPrefMetric], metric);
    };
    const std::string ownTests = resolveProgramPath(s.programFolder, "\\zlgdata\\My-Tests");
    auto ownTestFiles = [&] {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(ownTests, ec)) names.push_back(e.path().filename().string());
        return names;
    };
    const std::vector<std::string> own = ownTestFiles();
    switchTo(1);
    const std::vector<std::string> metric = screen();
    EXPECT_NE(metric, english) << "the screen shows the metric numbers at once";
    // A switch is no change of the example's: it stays the current test,
    // and no copy of it is made.
    EXPECT_EQ(s.test.CurrentTestPath, example);
    EXPECT_EQ(ownTestFiles(), own);
    switchTo(0);
    EXPECT_EQ(screen(), english);
    EXPECT_EQ(std::vector<std::string>(s.specs.SpecStrings.begin(), s.specs.SpecStrings.end()), specs);
    EXPECT_EQ(std::vector<std::string>(s.channels.ChannelType.begin(), s.channels.ChannelType.end()), sensors);
    // And the other way round, from metric.
    switchTo(1);
    EXPECT_EQ(screen(), metric);
    switchTo(0);
    EXPECT_EQ(screen(), english);
    EXPECT_EQ(std::vector<std::string>(s.specs.SpecStrings.begin(), s.specs.SpecStrings.end()), specs);
    // The shipped example itself is never a save target.
    EXPECT_EQ(test::readFile(example), exampleBytes);
    EXPECT_EQ(s.test.CurrentTestPath, example);
    EXPECT_EQ(ownTestFiles(), own);
}

// Paint events that reach one widget.
struct PaintCount : QObject {
    int paints = 0;
    explicit PaintCount(QWidget& w) { w.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// As at the start: the window is shown and its first activation presents
// the screen, lets the event loop run (which paints it) and presents it
// again. The window is painted once, and what is on the screen is the whole
// screen as presented (the table's scroll bar included).
TEST(MainScreenWindow, TheFirstActivationPaintsTheWindowOnceAndWhole)
{
    GeneratedDynoTest t(3);
    t.s.history.HistFile[0] = t.cfg;
    t.s.prefs.Pref[kPrefAutoSave] = 1;
    ASSERT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
    t.s.startup.StartMessageShown = 1;
    QtClock clock;   // its yield runs the event loop, as in the program
    Services services{t.fake.dialogs, clock, t.fake.processes, t.fake.printer, nullptr, &t.fake.drives};
    frmMain w(t.s, services);
    w.setEndProgram([] {});
    w.enableAfterSplash();
    w.resize(900, 640);
    PaintCount count(w);
    w.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();   // the first activation and its paints
    EXPECT_EQ(count.paints, 1);
    EXPECT_TRUE(w.dataGrid()->verticalScrollBar()->isVisible()) << "the table is longer than its box";
    const QImage shown = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), drawn.size());
    EXPECT_TRUE(shown == drawn) << "the screen shows what a fresh paint of the window draws";
}

TEST(MainScreenWindow, RunTabsComparisonButtonAndGraphClick)
{
    StartedOnGenerated t(3);
    t.s.prefs.Pref[kPrefShowComparison] = 1;
    t.s.config.PreviousRunHidden = 1;
    t.w()->show();
    QApplication::processEvents();
    t.w()->updateMainScreen();
    ASSERT_TRUE(test::activationSettled());

    // The tabs: three runs, the first current. A click on the third tab
    // makes run 3 current and redraws.
    RunTabStrip* strip = t.w()->runTabs();
    EXPECT_EQ(strip->tabLabel(0)->text(), QString("Run # 1"));
    EXPECT_TRUE(strip->tabLabel(2)->isVisibleTo(strip));
    EXPECT_FALSE(strip->tabLabel(3)->isVisibleTo(strip));
    EXPECT_TRUE(strip->startDynoRunButton()->isEnabled());
    const QRect third = strip->tabLabel(2)->geometry();
    QTest::mouseClick(strip, Qt::LeftButton, {}, third.center());
    EXPECT_EQ(t.s.runs.CurrentRun, 2);
    EXPECT_EQ(t.w()->mainView().tabs.selected, 3);

    // Show Previous Run: the table gets the comparison columns.
    QPushButton* button = t.w()->comparisonButton();
    ASSERT_TRUE(button->isVisibleTo(t.w()));
    EXPECT_EQ(button->text(), QString("Show Previous Run"));
    EXPECT_EQ(t.w()->dataGrid()->columnCount(), 4);
    button->click();
    EXPECT_EQ(button->text(), QString("Hide Previous Run"));
    EXPECT_EQ(t.w()->dataGrid()->columnCount(), 6);
    EXPECT_EQ(t.w()->dataGrid()->horizontalHeaderItem(5)->text(), QString("Corr HP\n(previous)"));
    button->click();
    EXPECT_EQ(t.w()->dataGrid()->columnCount(), 4);

    // A click on a point of the power curve selects its cell.
    ChartWidget* graph = t.w()->mainGraph();
    graph->repaint();
    const ChartGeometry& g = graph->geometryOfPlot();
    ASSERT_TRUE(g.valid);
    const ChartSeries& power = graph->model().series[1];
    const int k = static_cast<int>(power.x.size()) - 1;
    const QPoint at(static_cast<int>(std::lround(g.toPixelX(power.x[k]))),
                    static_cast<int>(std::lround(g.toPixelY(power.y[k]))));
    QTest::mouseClick(graph, Qt::LeftButton, {}, at);
    EXPECT_EQ(t.w()->dataGrid()->currentRow(), k);
    EXPECT_EQ(t.w()->dataGrid()->currentColumn(), 3);
    EXPECT_EQ(t.w()->mainView().grid.row, k + 1);
    // The row is scrolled to the tenth place from the top, whatever the
    // height of the table.
    ASSERT_GE(k + 1, 10);
    EXPECT_EQ(t.w()->mainView().grid.topRow, k + 1 - 9);
}

// The cell the user chose in the table stays chosen as the screen is
// drawn again for the same test: laid out anew for another size, and
// redrawn as the user comes back to it from another window of the program.
TEST(MainScreenWindow, TheChosenCellStaysAsTheScreenIsDrawnAgain)
{
    StartedOnGenerated t(3);
    t.w()->show();
    QApplication::processEvents();
    t.w()->updateMainScreen();
    ASSERT_TRUE(test::activationSettled());
    QTableWidget* grid = t.w()->dataGrid();
    ASSERT_GT(grid->rowCount(), 12);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(7, 2)).center());
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->currentRow(), 8);
    const int top = grid->verticalScrollBar()->value();

    t.w()->resize(t.w()->width() + 40, t.w()->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), 8) << "laid out anew";
    EXPECT_EQ(grid->currentColumn(), 2);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    t.w()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w()));
    ASSERT_TRUE(test::activationSettled());
    EXPECT_EQ(grid->currentRow(), 8) << "redrawn on coming back";
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(grid->verticalScrollBar()->value(), top);
}

TEST(MainScreenWindow, NotesLinkEstimateAndLargePeaks)
{
    StartedOnGenerated t(1);
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.s.prefs.Pref[kPrefDragSimulation] = 2;
    t.s.prefs.Pref[kPrefLargePeaks] = 1;
    t.s.prefs.Pref[kPrefShowComparison] = 1;
    t.s.prefs.Pref[kPrefSameTqHpScale] = 1;
    t.s.prefs.DragEstimateInputs = {"3000", "85", "3000", "6500"};
    fixture::Spec(t.s, 6, 61) = "4";   // a chassis dyno without tire data: a note
    fixture::Spec(t.s, 3, 15) = "";
    StoreSummaryAsPreviousRun(t.s);   // this run is its own comparison
    t.w()->show();
    t.w()->updateMainScreen();
    QApplication::processEvents();
    ASSERT_TRUE(test::activationSettled());

    EXPECT_TRUE(t.w()->estimateBox()->isVisibleTo(t.w()));
    EXPECT_EQ(t.w()->estimateLabel(1)->text(), QString("ET/MPH"));
    EXPECT_EQ(t.w()->estimateLabel(9)->text(), QString("Improvement"));   // the comparison run is shown
    EXPECT_TRUE(t.w()->largePeaksBox()->isVisibleTo(t.w()));
    EXPECT_EQ(t.w()->largePeakLabel(1)->text(), t.w()->summaryLabel(6)->text());

    QLabel* link = t.w()->notesLink();
    ASSERT_TRUE(link->isVisibleTo(t.w()));
    EXPECT_EQ(link->text(), QString("Click here for important info about possible problems with this run."));
    t.fake.dialogs.shown.clear();
    t.fake.processes.result = true;
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(t.fake.processes.calls.size(), 1u);
    EXPECT_NE(test::readFile(t.fake.processes.calls[0].target).find("Chassis Dyno"), std::string::npos);
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_TRUE(t.w()->grab().save(QString::fromStdString(buildFolderFile("mainscreen-estimate-and-peaks.png"))));
    ZL_EXPECT_WINDOW_FITS(*t.w(), "frmMain, estimate and large peaks");
}

TEST(MainScreenWindow, SaveUsersManualAndPrintOtherScreens)
{
    StartedOnGenerated t(1);
    t.fake.dialogs.autoOk = true;   // the messages are expected
    t.fake.dialogs.shown.clear();
    t.w()->commentBox()->setPlainText("Changed jets");
    t.w()->menuItem("mnuFilSave")->trigger();
    EXPECT_TRUE(t.fake.dialogs.shown.empty());
    EXPECT_NE(test::readFile(t.cfg).find("Changed jets"), std::string::npos);
    EXPECT_EQ(t.s.test.TestChanged, 0);

    // A test of the examples folder is not saved there.
    t.s.test.CurrentTestPath = t.s.programFolder + "/zlgdata/Examples/pulls.cfg";
    t.w()->menuItem("mnuFilSave")->trigger();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.fake.dialogs.shown[0].text, "You can NOT save a test file to the 'Examples' Customer.  Use the 'Save As' "
                                            "command and save this test to a new Customer not called 'Examples'.");

    ASSERT_TRUE(t.w()->menuItem("mnuPrintOther")->isEnabled());
    t.w()->menuItem("mnuPrintOther")->trigger();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(t.fake.dialogs.shown[1].text.rfind("Most screens have a Print Button", 0), 0u);

    t.w()->menuItem("mnuUsersManual")->trigger();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 3u);
    EXPECT_EQ(t.fake.dialogs.shown[2].text, "Option Not Yet available.");
    EXPECT_EQ(t.fake.dialogs.shown[2].title, "");
}

TEST(MainScreenWindow, AConfigurationCutInHalfGivesOneMessageAndASaneScreen)
{
    test::TempFolder folder;
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    s.programFolder = folder.path() + "/zephlog";
    ASSERT_TRUE(test::seedTestProgramFolder(s.programFolder));
    {
        ProgramState last;
        last.programFolder = s.programFolder;
        last.history.HistFile[0] = resolveProgramPath(s.programFolder, "\\zlgdata\\EXAMPLES") +
                                   "/2 Inertia Dyno with Clutch.cfg";
        ASSERT_TRUE(SaveLoadConfig(last, fake.dialogs, 1));
    }
    const std::string config = s.programFolder + "/ZGConFig.KVO";
    const std::string whole = test::readFile(config);
    test::writeFile(config, whole.substr(0, whole.size() / 2));

    Window w(s, fake);
    w->show();
    QApplication::processEvents();
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_NE(fake.dialogs.shown[0].text.find("could not be read whole"), std::string::npos);
    EXPECT_EQ(test::readFile(config + ".damaged"), whole.substr(0, whole.size() / 2));
    const MainScreenView& v = w->mainView();
    EXPECT_TRUE(v.panelsShown);
    EXPECT_NE(s.test.CurrentTestPath.find("2 Inertia Dyno with Clutch"), std::string::npos);
    EXPECT_GT(v.grid.dataRows(), 1);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile("mainscreen-damaged-configuration.png"))));
}

TEST(MainScreenWindow, WithoutAnyTestTheHintLinesShow)
{
    test::TempFolder folder;
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
    ProgramState s;
    s.programFolder = folder.path();
    Window w(s, fake);
    EXPECT_TRUE(w->noTestHint(0)->isVisibleTo(w.w.get()));
    EXPECT_FALSE(w->dataPanel()->isVisibleTo(w.w.get()));
    EXPECT_TRUE(w->noTestHint(1)->text().startsWith("Note:  If starting a New Test"));
    EXPECT_FALSE(w->menuItem("mnuFilSave")->isEnabled());
}

} // namespace
} // namespace zl
