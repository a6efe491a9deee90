// The graph window offscreen on the first example: the troubleshoot graph,
// runs of the test overlaid against RPM with the data types of the shipped
// list, cursors and their readings, zoom and scrolling, the check marks,
// closing, and printing into a PDF.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPointer>
#include <QPushButton>

#include "calc/MakeOutput.h"
#include "core/ColourContrast.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphScales.h"
#include "graphs/ui/AnlsRprt.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/GraphLegendPane.h"
#include "graphs/ui/frmGraphx.h"
#include "graphs/ui/grphscal.h"
#include "platform/PaletteColor.h"
#include "library/PlotTypes.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"
#include "support/qt/PrintRecord.h"

namespace zl {
namespace {

using test::PdfPrinter;

const char* const kFirstExample = "EXAMPLES\\1 Inertia Dyno - 3 Pulls.cfg";

struct GraphWindow : ::testing::Test {
    test::TempFolder folder;
    PdfPrinter pdf;
    test::FakeDialogs& dialogs = pdf.fake.dialogs;
    ProgramState s;
    QPointer<frmGraphx> window;
    int closed = 0;

    void SetUp() override
    {
        s.programFolder = folder.path();
        ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
        s.layout = dynoEditionSpecLayout();
        UseExample(kFirstExample, "1 Inertia Dyno - 3 Pulls");
        s.history.HistRunNo[0] = "3";
        s.history.HistPicked[0] = 1;
        s.config.InfoTipFlags.fill(1);   // the intro notes were seen
        s.config.GraphBackColor = 15;
    }
    void TearDown() override
    {
        if (window) window->close();
        QApplication::processEvents();
    }
    // The example `path` as the current test and the history log's first.
    void UseExample(const char* path, const char* title)
    {
        s.files.WorkFilePath = path;
        s.files.FileOpFailed = 0;
        OpenFile(s, dialogs, kOpenWorkFile);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.test.TestLoaded = 1;
        s.report.GraphTestPath = s.test.CurrentTestPath;
        s.report.GraphTestName = s.test.CurrentTestName;
        s.files.SaveMode = 1;
        SaveFile(s, dialogs);
        ASSERT_TRUE(dialogs.shown.empty());
        s.history.HistFile[0] = s.test.CurrentTestPath;
        s.history.HistTitle[0] = title;
    }
    // The data types the graph selection picks: corrected torque and power.
    void PickTorqueAndPower()
    {
        const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
        ASSERT_TRUE(dialogs.shown.empty());
        for (size_t i = 1; i < list.size(); ++i) {
            const int code = s.output.GraphDataTypeCode[i];
            s.config.GraphChannelFlags[i] = (code == 16 || code == 17) ? 1 : 0;
        }
    }
    void Open(GraphWindowOpeners o = {})
    {
        o.closed = [this] { ++closed; };
        window = new frmGraphx(s, pdf.services, std::move(o));
        window->resize(1000, 700);
        window->showGraph();
        QApplication::processEvents();
    }
    // Runs `laps` of the example against RPM.
    void OpenRuns(const std::string& laps)
    {
        PickTorqueAndPower();
        s.config.MultipleTests = 1;
        s.config.GraphRunChoice = 1;
        s.config.GraphXType = 0;
        s.history.HistLaps[0] = laps;
        Open();
    }
    GraphWork& w() { return window->work(); }
};

TEST_F(GraphWindow, TroubleshootGraphsTwoSeriesAgainstTime)
{
    s.output.TroubleshootMode = 1;
    Open();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    EXPECT_EQ(window->windowTitle().toStdString(), "Zephlog Analyzer v3.7  [ " + s.report.GraphTestName + " ] ");
    EXPECT_EQ(s.graph.GraphLineCount, 1);
    EXPECT_EQ(w().data.setCount(), 2);
    EXPECT_EQ(s.graph.GraphXTitle, "   Time, sec");
    EXPECT_EQ(s.graph.GraphSetName[0].substr(0, 10), "Engine RPM");
    ASSERT_GT(w().data.pointCount(), 100);
    // Against time: X grows by the output's step from point to point.
    EXPECT_GT(w().data.X(1, 50), w().data.X(1, 10));
    EXPECT_EQ(window->chart()->model().series.size(), 2u);
    // Normal and troubleshoot graphs have the same toolbar.
    EXPECT_TRUE(window->toolbarButton(14)->isVisibleTo(window));
    EXPECT_FALSE(window->toolbarButton(18)->isVisibleTo(window));
    EXPECT_EQ(window->toolbarButton(2)->toolTip(), "Display cursor to find values on graph lines.");
}

TEST_F(GraphWindow, RunsOneAndThreeAgainstRpmAndACursorReading)
{
    OpenRuns("1,3");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    ASSERT_EQ(s.graph.GraphLineCount, 2);
    ASSERT_EQ(w().data.setCount(), 4);
    EXPECT_EQ(s.graph.GraphXTitle, "   RPM");
    EXPECT_NE(InStr(s.graph.GraphSetName[0], "Cor Tq"), 0);
    EXPECT_NE(InStr(s.graph.GraphSetName[1], "Cor HP"), 0);
    EXPECT_EQ(s.graph.GraphLineCaption[1].substr(s.graph.GraphLineCaption[1].size() - 2), "#3");
    const std::string legendCaption = " " + LCase(s.graph.GraphLineCaption[0]) + " ";
    bool captionDrawn = false;
    for (const LegendItem& it : window->lastLegend().items) captionDrawn |= it.text == legendCaption;
    EXPECT_TRUE(captionDrawn);

    // A click on point 60 of the first set reads the output builder's
    // value of run 1 there.
    const int point = 60;
    window->clickPoint(1, point);
    EXPECT_EQ(s.graph.CursorOn, 1);
    const std::string reading = w().CursorReading[1][0];
    const double cursorX = w().CursorX[0];
    s.history.HistLaps[0] = "1";
    OutputRequest r;
    r.OutputKind = 1;
    r.RunChoiceText = "1";
    s.results.SeriesPerTest = 2;
    MakeOutput(s, dialogs, r);
    ASSERT_EQ(r.XType, 1);
    const int q = (point - 1) * s.graph.GraphPointStep;
    EXPECT_DOUBLE_EQ(cursorX, s.results.SeriesXStart[0] + q * s.results.SeriesXStep[0]);
    EXPECT_EQ(reading, "   " + Format(s.results.CalcSeries[0][static_cast<size_t>(q)], s.prefs.TqHpFormat));
}

// Example 4's run captions ("4 chassis dyno - through the gears   #1") are
// wider than the legend's boxes: the caption stays at a readable size and
// is cut short in its middle, keeping the run that tells the boxes apart.
TEST_F(GraphWindow, ALongRunCaptionStaysReadable)
{
    UseExample("EXAMPLES\\4 Chassis Dyno - Through the Gears.cfg", "4 Chassis Dyno - Through the Gears");
    OpenRuns("1,2");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    window->resize(1024, 738);
    window->drawLegend();
    ZL_EXPECT_WINDOW_FITS(*window, "frmGraphx, example 4");
    std::vector<std::string> captions;
    for (const LegendItem& it : window->lastLegend().items)
        if (it.kind == LegendItem::Text && it.x == 10) {
            captions.push_back(it.text);
            EXPECT_EQ(it.fontSize, w().LegendFontSize) << it.text;
        }
    ASSERT_EQ(captions.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(captions[k].starts_with(" 4 chassis")) << captions[k];
        EXPECT_NE(captions[k].find("..."), std::string::npos) << captions[k];
        EXPECT_TRUE(captions[k].ends_with(k == 0 ? "... #1 " : "... #2 ")) << captions[k];
    }
    window->grabWindow().save(QString::fromStdString(test::buildFolderFile("graph-window-long-caption.png")));
}

// A graph against time starts at the axis: the cursor turned on stands a
// few pixels inside the plot, where its line reads as the cursor's, not
// on the Y axis line as a thicker axis.
TEST_F(GraphWindow, TheCursorTurnedOnStandsClearOfTheAxis)
{
    s.output.TroubleshootMode = 1;
    Open();
    ASSERT_EQ(s.graph.GraphXTitle, "   Time, sec");
    window->pressButton(2);
    ASSERT_EQ(s.graph.CursorOn, 1);
    const ChartGeometry& g = window->chart()->geometryOfPlot();
    const double px = g.toPixelX(w().CursorX[0]);
    EXPECT_GE(px, g.plot.left() + 3) << "cursor at " << w().CursorX[0];
    // Its line runs down the plot in that column, apart from the axis.
    const QImage shown = window->chart()->grab().toImage();
    const QColor axis = shown.pixelColor(static_cast<int>(g.plot.left()), static_cast<int>(g.plot.top() + g.plot.height() / 2));
    int drawn = 0;
    for (int y = static_cast<int>(g.plot.top()) + 2; y < static_cast<int>(g.plot.bottom()) - 2; ++y)
        drawn += shown.pixelColor(static_cast<int>(std::lround(px)), y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(drawn, 0.9 * (g.plot.height() - 4));
    EXPECT_NE(axis, shown.pixelColor(static_cast<int>(std::lround(px)), static_cast<int>(g.plot.top() + g.plot.height() / 2)));
    window->grabWindow().save(QString::fromStdString(test::buildFolderFile("graph-window-cursor-on.png")));
}

// The cursor's line, its readings and the Cursor menu's caption all come
// from the cursor's state: whatever turns the cursor off (a scroll that
// could not put it back on its point) takes all of them away, and while the
// cursor is on all show. Back at the front after a window opened over it
// (with or without a rebuild) the graph has no cursor, and says so
// everywhere; "|" with the cursor on keeps it.
TEST_F(GraphWindow, TheCursorsReadingsGoWithItsLine)
{
    OpenRuns("1,2,3");
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const LegendItem& it : window->lastLegend().items)
            if (it.kind == LegendItem::Text) out.push_back(it.text);
        return out;
    };
    const std::vector<std::string> off = texts();
    const auto agree = [&](const std::string& when) {
        const bool on = s.graph.CursorOn == 1;
        EXPECT_EQ(!window->chart()->overlay().cursors.empty(), on) << when;
        EXPECT_EQ(texts() != off, on) << when;
        EXPECT_EQ(window->menuItem("mnuCursor")->text(), on ? "Turn Cursor Off" : "Turn Cursor On") << when;
    };
    window->clickPoint(1, 40);
    ASSERT_EQ(s.graph.CursorOn, 1);
    agree("clicked on a point");
    const double x = w().CursorX[0];
    const std::vector<std::string> readings = texts();

    struct Away {
        const char* name;
        std::function<void()> go;
    } aways[] = {
        {"the Scales window closed with Escape",
         [&] {
             const int builds = w().BuildCount;
             window->menuItem("mnuSpecifyAxes")->trigger();
             QPointer<grphscal> scales = window->findChild<grphscal*>();
             ASSERT_TRUE(scales);
             ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == scales; }, 10000));
             QTest::keyClick(scales, Qt::Key_Escape);
             window->activateWindow();   // the window manager hands the focus back
             ASSERT_TRUE(QTest::qWaitFor([&] { return w().BuildCount > builds; }, 10000));
         }},
        {"back from a window (rebuilt)", [&] { window->activate(); }},
        {"back from a window that asked for no rebuild",
         [&] {
             s.ui.GraphCancelled = 1;
             window->activate();
         }},
    };
    for (const Away& a : aways) {
        a.go();
        EXPECT_EQ(s.graph.CursorOn, 0) << a.name;
        agree(a.name);
        window->clickPoint(1, 40);
        ASSERT_EQ(s.graph.CursorOn, 1) << a.name;
        EXPECT_EQ(w().CursorX[0], x) << a.name;
        EXPECT_EQ(texts(), readings) << a.name;
    }
    // "|" with the cursor on says so and keeps it.
    dialogs.autoOk = true;   // the message is expected
    window->pressButton(2);
    EXPECT_EQ(dialogs.texts().back(), "The cursor is already turned On");
    EXPECT_EQ(s.graph.CursorOn, 1);
    EXPECT_EQ(w().CursorX[0], x);
    agree("| pressed with the cursor on");

    // On the first point, then scrolled: put back where it can be, or off.
    window->clickPoint(1, 1);
    window->pressButton(6);
    agree("scrolled from the cursor's point");
    window->cursorCommand();
    EXPECT_EQ(s.graph.CursorOn, 1);
    agree("turned on again");
}

TEST_F(GraphWindow, TwoCursorsWithTheirStatistics)
{
    OpenRuns("1");
    window->pressButton(20);
    ASSERT_EQ(s.graph.DualCursorOn, 1);
    EXPECT_TRUE(window->toolbarButton(21)->isVisibleTo(window));
    ZL_EXPECT_WINDOW_FITS(*window, "frmGraphx, two cursors");
    EXPECT_TRUE(
        window->grabWindow().save(QString::fromStdString(test::buildFolderFile("graph-window-two-cursors.png"))));
    EXPECT_LT(w().CursorX[0], w().CursorX[1]);
    struct Case {
        int button;
        const char* name;
    } cases[] = {{21, "Avg   "}, {18, "Max   "}, {19, "Min   "}};
    std::vector<double> values;
    for (const Case& c : cases) {
        window->pressButton(c.button);
        ASSERT_FALSE(w().CursorStatText[1].empty());
        values.push_back(Val(w().CursorStatText[1]));
        bool named = false;
        for (const LegendItem& it : window->lastLegend().items) named |= it.text == c.name && it.y == 925;
        EXPECT_TRUE(named) << c.name;
    }
    EXPECT_LE(values[2], values[0]);
    EXPECT_LE(values[0], values[1]);
    EXPECT_LT(values[2], values[1]);
    dialogs.autoOk = true;   // the messages are expected
    window->pressButton(20);   // already two
    EXPECT_EQ(dialogs.texts().back(), "2 Cursors for Analyzing Data (average, max, min) are already being displayed");
}

TEST_F(GraphWindow, ZoomScrollAndTheCursorPutBack)
{
    OpenRuns("1,2,3");
    // Shift-clicking Zoom Out (X) zooms by four divisions each side.
    const AxisView before = ViewOfAxis(w().x, w().DataXMin, w().DataXMax);
    window->pressButton(10, true);
    EXPECT_DOUBLE_EQ(s.graph.AxisXMax - s.graph.AxisXMin, before.max - before.min + 8 * before.step);
    EXPECT_EQ(s.startup.AutoScale, 0);

    // A zoom box gives the same scales dragged either way.
    window->zoomBox(3000, 300, 5000, 100);
    const GraphAxis x1 = w().x, y1 = w().y;
    window->zoomBox(5000, 100, 3000, 300);
    EXPECT_EQ(w().x, x1);
    EXPECT_EQ(w().y, y1);
    EXPECT_EQ(x1.min, 3000);
    EXPECT_EQ(x1.max, 5000);

    // A scroll with the cursor on puts it back on its point.
    window->clickPoint(1, 40);
    const double x = w().CursorX[0];
    window->pressButton(6);
    EXPECT_EQ(s.graph.CursorOn, 1);
    EXPECT_EQ(w().CursorX[0], x);
    EXPECT_EQ(w().CursorPoint[1][0], 40);
    EXPECT_GT(w().x.min, x1.min);

    // The zoom instructions show once per run.
    dialogs.autoOk = true;   // the messages are expected
    const size_t shown = dialogs.shown.size();
    window->zoomMenu();
    window->zoomMenu();
    ASSERT_EQ(dialogs.shown.size(), shown + 1);
    EXPECT_EQ(dialogs.shown.back().title, std::string(31, ' ') + "Instructions for Zooming" + std::string(46, ' '));
    window->fullView();
    EXPECT_EQ(s.startup.AutoScale, 1);
    EXPECT_TRUE(window->menuItem("mnuViewFull")->isChecked());

    // Shift with the Left key scrolls by one division (a key sets no Shift
    // of the buttons).
    const AxisView full = ViewOfAxis(w().x, w().DataXMin, w().DataXMax);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(window, &key);
    EXPECT_DOUBLE_EQ(w().x.min, full.min + full.step);
    EXPECT_DOUBLE_EQ(w().x.max, full.max + full.step);
}

TEST_F(GraphWindow, ActivationsChecksAndClosing)
{
    s.config.LineThickness = 3;
    s.test.TestChanged = 1;
    s.graph.TestChangedBeforeGraph = 0;
    OpenRuns("1");
    EXPECT_EQ(w().BuildCount, 1);
    EXPECT_TRUE(window->menuItem("mnuThick")->isChecked());
    // Shown (and drawn) as thick; the setting changes only by a choice.
    EXPECT_EQ(s.config.LineThickness, 3);

    // Another window of the program was active: rebuilt, unless cancelled.
    s.ui.GraphCancelled = 1;
    window->activate();
    EXPECT_EQ(w().BuildCount, 1);
    EXPECT_EQ(s.ui.GraphCancelled, 0);
    window->activate();
    EXPECT_EQ(w().BuildCount, 2);

    // Menus by their control names; those served by windows not built
    // stay disabled.
    EXPECT_EQ(window->menuItem("mnuPrintBW")->text(), "Print Black && White (dashed lines)");
    EXPECT_EQ(window->menuItem("mnuMulti")->isVisible(), false);
    EXPECT_EQ(window->menuItem("mnuSingle")->text(), "Single Test");
    for (const char* name : {"mnuEmail256", "mnuCurrentReadings",
                             "mnuDataToGraph", "mnuQuickCommonList"})
        EXPECT_FALSE(window->menuItem(name)->isEnabled()) << name;
    EXPECT_FALSE(window->toolbarButton(17)->isEnabled());

    // Correction factors and the window's picture.
    dialogs.autoOk = true;   // the messages are expected
    window->menuItem("mnuShowCFs")->trigger();
    ASSERT_FALSE(dialogs.texts().empty());
    EXPECT_EQ(dialogs.texts().back().substr(0, 36), "Correction Factors for Current Tests");
    EXPECT_TRUE(window->grabWindow().save(QString::fromStdString(test::buildFolderFile("graph-window-run1.png"))));

    // Nothing picked: the message, and an empty legend.
    s.test.TestLoaded = 0;
    s.history.HistPicked[0] = 0;
    window->activate();
    EXPECT_EQ(dialogs.texts().back().substr(0, 25), "No tests picked to graph.");
    EXPECT_TRUE(window->lastLegend().items.empty());
    EXPECT_EQ(window->chart()->model().series.size(), 1u);

    window->menuItem("mnuPlotFileExit")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s.test.TestChanged, 0);
    EXPECT_EQ(s.test.CurrentTestPath, s.report.GraphTestPath);
}

TEST_F(GraphWindow, ThreePullsOverlaidPictureAndPrintout)
{
    OpenRuns("1,2,3");
    ASSERT_EQ(s.graph.GraphLineCount, 3);
    EXPECT_TRUE(window->grabWindow().save(QString::fromStdString(test::buildFolderFile("graph-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*window, "frmGraphx, three pulls");

    s.config.PrinterOrientation = kLandscape;
    s.config.IncludeTestSummaries = 1;
    window->printGraph(false);
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(PdfPrinter::landscape(files[0]));
    EXPECT_EQ(PdfPrinter::pages(files[0]), 2);
    const std::string text = PdfPrinter::text(files[0]);
    EXPECT_NE(text.find("This Graph Printed"), std::string::npos);
    EXPECT_NE(text.find("Test Summary for:"), std::string::npos);
    EXPECT_NE(text.find("Cor Tq"), std::string::npos);   // the legend's picture
    EXPECT_TRUE(PdfPrinter::toPng(files[0], 1, 150, test::buildFolderFile("graph-printout-page1.png")));
    ZL_EXPECT_PRINTOUT_CLEAN(pdf, "graph printout, landscape");
    EXPECT_EQ(s.config.GraphBackColor, 15);
    EXPECT_EQ(s.graph.GraphPrinting, 0);
}

// On the default black background, with more data sets than colours that
// stand out there (set 1 pure blue, set 8 navy): every line and every
// legend text is drawn in a tone of its colour that keeps the lines'
// contrast, and the set's colour number stays as picked.
TEST_F(GraphWindow, EveryLineAndLegendTextStandsOutOnBlack)
{
    s.config.GraphBackColor = 0;
    const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
    int picked = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        const int code = s.output.GraphDataTypeCode[i];
        const bool pick = code == 16 || code == 17 || code == 5;   // and the engine's acceleration
        s.config.GraphChannelFlags[i] = pick ? 1 : 0;
        picked += pick ? 1 : 0;
    }
    ASSERT_EQ(picked, 3);
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 1;
    s.config.GraphXType = 0;
    s.history.HistLaps[0] = "1,2,3";
    Open();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    const ChartModel& m = window->chart()->model();
    ASSERT_GE(m.series.size(), 9u);
    EXPECT_EQ(m.colorOf(0), 9);
    EXPECT_EQ(m.colorOf(7), 1);
    const QImage chart = window->chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage legend = window->legend()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(window->grabWindow().save(QString::fromStdString(test::buildFolderFile("graph-window-black.png"))));
    for (size_t k = 0; k < m.series.size(); ++k) {
        const QColor drawn = ColorOn(m.colorOf(k), 0);
        EXPECT_GE(ContrastRatio(drawn.rgb() & 0xFFFFFFu, 0), kLineContrast) << "set " << k + 1;
        // Lines and texts are drawn smoothed: a pixel close to the colour counts.
        const auto found = [&drawn](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c(image.pixel(x, y));
                    n += std::abs(c.red() - drawn.red()) + std::abs(c.green() - drawn.green()) +
                                 std::abs(c.blue() - drawn.blue()) < 40
                             ? 1
                             : 0;
                }
            return n;
        };
        EXPECT_GT(found(chart), 20) << "the line of set " << k + 1 << " in " << drawn.name().toStdString();
        EXPECT_GT(found(legend), 0) << "the legend text of set " << k + 1;
    }
    ZL_EXPECT_WINDOW_FITS(*window, "frmGraphx, black background");
}

TEST_F(GraphWindow, ReturningFromTheHistoryLogRebuildsButNotFromAMessage)
{
    PickTorqueAndPower();
    GraphWindowOpeners o;
    QPointer<QDialog> history;
    o.showHistoryLog = [&history](QWidget* parent) -> QWidget* {
        history = new QDialog(parent);
        history->setAttribute(Qt::WA_DeleteOnClose);
        history->setWindowTitle("History");
        history->show();
        history->activateWindow();
        return history;
    };
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 1;
    s.history.HistLaps[0] = "1";
    Open(std::move(o));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 10000));
    ASSERT_EQ(s.graph.GraphLineCount, 1);
    const int builds = w().BuildCount;
    ASSERT_TRUE(window->toolbarButton(17)->isEnabled());
    window->toolbarButton(17)->click();
    ASSERT_TRUE(history);
    EXPECT_EQ(s.ui.HistoryCaller, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == history; }, 10000));
    EXPECT_EQ(w().BuildCount, builds);
    // The user picks run 2 of the test once more and closes the log.
    s.history.HistFile[1] = s.history.HistFile[0];
    s.history.HistTitle[1] = "again";
    s.history.HistRunNo[1] = "3";
    s.history.HistLaps[1] = "2";
    s.history.HistPicked[1] = 1;
    history->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().BuildCount == builds + 1; }, 10000));
    ASSERT_EQ(s.graph.GraphLineCount, 2);
    EXPECT_EQ(s.graph.GraphLineCaption[1], "again   #2");

    // The window's own message boxes do not count.
    dialogs.autoOk = true;   // the messages are expected
    window->pressButton(3);   // the cursor is off: a message
    QApplication::processEvents();
    EXPECT_EQ(w().BuildCount, builds + 1);
}

TEST_F(GraphWindow, TimeAlignmentShiftsALineAndKeepsItAcrossRebuilds)
{
    PickTorqueAndPower();
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 1;
    s.config.GraphXType = 1;   // against time
    s.history.HistLaps[0] = "1,2";
    // The intro note of alignment, the first time only.
    std::vector<int> notes;
    int childOpen = 0;
    GraphWindowOpeners o;
    o.library.showInfoTip = [&](int note) {
        notes.push_back(note);
        childOpen = s.ui.ChildFormOpen;
        s.config.InfoTipFlags[static_cast<size_t>(note)] = 1;
        return 0;
    };
    s.config.InfoTipFlags[26] = 0;
    Open(o);
    ASSERT_EQ(s.graph.GraphLineCount, 2);
    EXPECT_TRUE(window->toolbarButton(0)->isVisibleTo(window));
    EXPECT_TRUE(window->menuItem("mnuAdjustedTiming")->isVisible());
    const double x1 = w().data.X(1, 1), x3 = w().data.X(3, 1);
    window->pressButton(0);
    window->pressButton(0);
    EXPECT_EQ(notes, std::vector<int>{26});
    EXPECT_EQ(childOpen, 1);
    EXPECT_EQ(s.ui.ChildFormOpen, 0);
    EXPECT_EQ(s.graph.ShowAdjustedTiming, 1);
    EXPECT_EQ(s.graph.AlignLine, 0);
    EXPECT_NEAR(s.graph.LineTimeShift[0], 0.2, 1e-9);
    EXPECT_NEAR(w().data.X(1, 1), x1 - 0.2, 1e-9);
    EXPECT_EQ(w().data.X(3, 1), x3);   // the other line stays
    // Shown beside every row of the line while the cursor is off.
    bool shown = false;
    for (const LegendItem& it : window->lastLegend().items) shown |= it.text == Format(0.2, "####.000") + "   ";
    EXPECT_TRUE(shown);
    window->menuItem("mnuOriginalTiming")->trigger();
    EXPECT_NEAR(w().data.X(1, 1), x1, 1e-9);
    window->menuItem("mnuAdjustedTiming")->trigger();
    EXPECT_NEAR(w().data.X(1, 1), x1 - 0.2, 1e-9);
    window->pressButton(1, true);   // Shift: ten steps to the right
    EXPECT_NEAR(s.graph.LineTimeShift[0], -0.8, 1e-9);

    // The step menu and its check marks; Shift with button 1 at .01 s.
    window->menuItem("mnuResetOriginalTiming")->trigger();
    EXPECT_NEAR(w().data.X(1, 1), x1, 1e-9);
    window->menuItem("mnu01")->trigger();
    EXPECT_EQ(s.graph.TimeShiftStep, 0.01);
    for (const char* name : {"mnu001", "mnu1", "mnu10"}) EXPECT_FALSE(window->menuItem(name)->isChecked()) << name;
    EXPECT_TRUE(window->menuItem("mnu01")->isChecked());
    window->pressButton(1, true);
    EXPECT_NEAR(s.graph.LineTimeShift[0], -0.1, 1e-9);
    EXPECT_NEAR(w().data.X(1, 1), x1 + 0.1, 1e-9);
    // The second line picked in the legend moves on its own, and both
    // shifts survive a rebuild.
    window->clickLegend(200, w().LegendRowY[3]);
    EXPECT_EQ(s.graph.AlignLine, 1);
    window->pressButton(0);
    EXPECT_NEAR(s.graph.LineTimeShift[1], 0.01, 1e-9);
    window->buildGraph();
    EXPECT_NEAR(w().data.X(1, 1), x1 + 0.1, 1e-9);
    EXPECT_NEAR(w().data.X(3, 1), x3 - 0.01, 1e-9);
}

TEST_F(GraphWindow, LegendClickBlinksASetWhileAdjustedTimingIsOff)
{
    OpenRuns("1,2");
    ASSERT_EQ(w().data.setCount(), 4);
    const int renders = window->chart()->seriesRenderCount();
    const double t0 = pdf.fake.clock.seconds;
    window->clickLegend(200, w().LegendRowY[2]);
    EXPECT_NEAR(pdf.fake.clock.seconds - t0, 2.4, 1e-9);   // six cycles of 0.4 s
    EXPECT_GE(window->chart()->seriesRenderCount() - renders, 12);
    EXPECT_EQ(s.graph.AlignLine, -1);
    for (int p = 1; p <= w().data.pointCount(); ++p) ASSERT_FALSE(w().data.hidden(2, p)) << p;
    // The first blink of set 1 starts with one cycle of the last set.
    const double t1 = pdf.fake.clock.seconds;
    window->clickLegend(200, w().LegendRowY[1]);
    EXPECT_NEAR(pdf.fake.clock.seconds - t1, 2.8, 1e-9);
    const double t2 = pdf.fake.clock.seconds;
    window->clickLegend(200, w().LegendRowY[1]);
    EXPECT_NEAR(pdf.fake.clock.seconds - t2, 2.4, 1e-9);
    EXPECT_EQ(s.graph.AlignLine, -1);
}

// The legend at each label size, with the cursor on and off, on a 1024 x
// 768 screen and on paper: every text stays whole inside the legend, each
// label a blank clear of its reading, no reading across its box's right
// edge or the pane's, none cut off by the pane (the printer's type
// measures wider than the screen's).
TEST_F(GraphWindow, LegendTextsStayWholeInsideTheLegendAtEveryLabelSize)
{
    struct Case {
        const char* path;
        const char* title;
        int sets;
        bool blackWhite;
        int orientation;
    };
    const Case cases[] = {
        {kFirstExample, "1 Inertia Dyno - 3 Pulls", 8, false, kPortrait},
        {kFirstExample, "1 Inertia Dyno - 3 Pulls", 3, true, kPortrait},
        {kFirstExample, "1 Inertia Dyno - 3 Pulls", 8, false, kLandscape},
        {"EXAMPLES\\4 Chassis Dyno - Through the Gears.cfg", "4 Chassis Dyno - Through the Gears", 8, false, kPortrait},
        {"EXAMPLES\\4 Chassis Dyno - Through the Gears.cfg", "4 Chassis Dyno - Through the Gears", 5, true, kPortrait},
    };
    const char* const sizes[] = {"mnuLegendSmaller", "mnuLegendLarger", "mnuLegendLargest"};
    for (const Case& c : cases) {
        const std::string example = std::string(c.title) + ", " + std::to_string(c.sets) + " sets" +
                                    (c.blackWhite ? ", black and white" : "") +
                                    (c.orientation == kPortrait ? ", portrait" : ", landscape");
        if (window) window->close();
        QApplication::processEvents();
        UseExample(c.path, c.title);
        s.history.HistRunNo[0] = "1";
        s.history.HistPicked[0] = 1;
        // The first sets of the list and corrected torque.
        const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
        ASSERT_TRUE(dialogs.shown.empty());
        int picked = 0;
        for (size_t i = 1; i < list.size(); ++i) {
            const bool take = s.output.GraphDataTypeCode[i] == 16 || picked < c.sets - 1;
            s.config.GraphChannelFlags[i] = take ? 1 : 0;
            if (take && s.output.GraphDataTypeCode[i] != 16) ++picked;
        }
        s.config.MultipleTests = 0;
        s.config.GraphRunChoice = 1;
        s.config.GraphXType = 0;
        s.history.HistLaps[0] = "1";
        Open();
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
        ASSERT_EQ(w().data.setCount(), c.sets);
        window->resize(1024, 738);
        QApplication::processEvents();

        for (int size = 0; size < 3; ++size) {
            window->menuItem(sizes[size])->trigger();
            for (const bool cursor : {false, true}) {
                if (cursor) {
                    window->clickPoint(1, 60);
                    ASSERT_EQ(s.graph.CursorOn, 1);
                } else {
                    window->cursorsOff();
                    ASSERT_EQ(s.graph.CursorOn, 0);
                }
                const std::string what = example + ", " + sizes[size] + (cursor ? ", cursor on" : ", cursor off");
                SCOPED_TRACE(what);
                const std::string shot = std::to_string(&c - cases) + "-" + std::to_string(size) + (cursor ? "c" : "");

                // On the screen, the pane as it paints itself.
                const auto screen = test::PrintoutFaults(test::RecordPainting(*window->legend()));
                EXPECT_TRUE(screen.empty()) << test::LayoutReport("legend on the screen, " + what, screen);
                window->legend()->grab().save(
                    QString::fromStdString(test::buildFolderFile("graph-legend-" + shot + ".png")));

                // Laid out for a legend on paper (a printer's 1200 dpi,
                // portrait and landscape) and measured there: a label ends a
                // blank short of the reading on its row, where the page check
                // reads a label that just touches its reading as one text.
                for (const double inches : {1.17, 1.7}) {
                    QImage paper(1, 1, QImage::Format_RGB32);
                    paper.setDotsPerMeterX(47244);
                    paper.setDotsPerMeterY(47244);
                    const PrintedLegend printed(QRectF(0, 0, inches * 1200, 5.65 * 1200), paper, window->font());
                    const auto measure = [&printed](const std::string& t, int sz) { return printed.measure(t, sz); };
                    const LegendDrawing d = DrawLegend(s, w(), printed.twipsWide(), 9615, 7230, measure);
                    for (size_t a = 0; a < d.items.size(); ++a)
                        for (size_t b = a + 1; b < d.items.size(); ++b) {
                            const LegendItem &l = d.items[a], &r = d.items[b];
                            if (l.kind != LegendItem::Text || r.kind != LegendItem::Text || l.y != r.y || l.x >= r.x)
                                continue;
                            // Where the letters are: blanks before or after a text show nothing.
                            const std::string left = l.text.substr(0, l.text.find_last_not_of(' ') + 1);
                            const std::string lead = r.text.substr(0, r.text.find_first_not_of(' '));
                            EXPECT_LE(l.x + measure(left, l.fontSize) + measure(" ", l.fontSize),
                                      r.x + measure(lead, r.fontSize))
                                << inches << " in: \"" << l.text << "\" runs into \"" << r.text << "\"";
                        }
                }

                s.config.PrinterOrientation = c.orientation;
                s.config.IncludeTestSummaries = 0;
                window->printGraph(c.blackWhite);
                const auto files = pdf.files();
                ASSERT_FALSE(files.empty());
                if (size == 2 && cursor)
                    EXPECT_TRUE(PdfPrinter::toPng(files.back(), 1, 150,
                                                  test::buildFolderFile("graph-printout-legend-" + shot + ".png")));
                ZL_EXPECT_PRINTOUT_CLEAN(pdf, "graph printout, " + what);
            }
        }
    }
}

TEST_F(GraphWindow, TestCommentsAndABlackAndWhitePrintout)
{
    OpenRuns("1,2");
    ASSERT_EQ(s.graph.GraphLineCount, 2);
    std::string shown;
    QTimer::singleShot(0, [&shown] {
        auto* report = qobject_cast<AnlsRprt*>(QApplication::activeModalWidget());
        if (!report) return;
        shown = report->textBox()->toPlainText().toStdString();
        report->reject();
    });
    window->menuItem("mnuShowComments")->trigger();
    const std::string dashes(55, '-');
    EXPECT_EQ(shown.find("Test File:  " + s.graph.GraphLineCaption[0]), 0u) << shown;
    const size_t first = shown.find(dashes);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(shown.find(dashes, first + 1), std::string::npos);   // none after the last

    s.config.PrinterOrientation = kPortrait;
    s.config.IncludeGraphComment = 1;
    s.config.GraphComment = "Pulls after the new cam, timing 34 degrees";
    window->printGraph(true);
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_FALSE(PdfPrinter::landscape(files[0]));
    EXPECT_EQ(PdfPrinter::pages(files[0]), 1);
    EXPECT_TRUE(PdfPrinter::toPng(files[0], 1, 150, test::buildFolderFile("graph-printout-portrait.png")));
    ZL_EXPECT_PRINTOUT_CLEAN(pdf, "graph printout, portrait with a comment");
    // The screen keeps its solid lines.
    EXPECT_FALSE(window->chart()->model().patternedLines);
    EXPECT_EQ(w().PrintBlackWhite, 0);
}

} // namespace
} // namespace zl
