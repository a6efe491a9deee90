// The graph window's rules without a window: lap lists, thinning and
// padding, data ranges, multipliers, axis limits and label formats, the
// legend's tables, cursor readings and dual-cursor statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/Cp1252.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "library/HistoryLog.h"
#include "core/VbText.h"
#include "graphs/DataMultipliers.h"
#include "graphs/GraphBuild.h"
#include "graphs/GraphCursor.h"
#include "graphs/GraphLegend.h"
#include "graphs/GraphPlacement.h"
#include "graphs/GraphScales.h"
#include "graphs/GraphWork.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

TEST(GraphLapList, CountsAndValues)
{
    struct Case {
        const char* text;
        int count;
        std::vector<double> laps;
    } cases[] = {
        {"2", 1, {2}},
        {"1,2,3,4,5,6", 5, {1, 2, 3, 4, 5}},
        {"", 1, {0}},
        {"1,3,5", 3, {1, 3, 5}},
        {" 4 , 7", 2, {4, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<double> laps;
        EXPECT_EQ(ParseLapList(c.text, laps), c.count);
        EXPECT_EQ(laps, c.laps);
    }
}

TEST(GraphThinning, StepsAndPlottedPointsFromTheWorkedValues)
{
    struct Case {
        int last, step, points, plotted;
    } first[] = {{12000, 3, 4000, 3999}, {30000, 9, 3333, 3332}, {4000, 1, 4000, 4000}, {900, 1, 900, 900}, {0, 1, 1, 0}};
    for (const Case& c : first) {
        SCOPED_TRACE(c.last);
        int count = 0;
        EXPECT_EQ(FirstLineStep(c.last, count), c.step);
        EXPECT_EQ(count, c.points);
        EXPECT_EQ(PlottedPoints(c.last, c.step), c.plotted);
    }
    EXPECT_EQ(LaterLineStep(8000, 4000), 3);
    EXPECT_EQ(PlottedPoints(8000, 3), 2666);
    EXPECT_EQ(LaterLineStep(1000000, 100), 101);   // bounded
}

// Two lines loaded from made-up outputs: thinning, padding, -99 and zero
// points, and the data ranges.
struct LineFixture : ::testing::Test {
    ProgramState s;
    GraphWork w;
    PreviousPoint prev;

    Results Output(int last, double xStep, std::function<float(int)> y)
    {
        Results r;
        r.SeriesXStart[0] = 0;
        r.SeriesXStep[0] = xStep;
        r.CalcSeries.assign(1, std::vector<float>(static_cast<size_t>(last) + 1));
        for (int q = 0; q <= last; ++q) r.CalcSeries[0][static_cast<size_t>(q)] = y(q);
        r.SeriesLabels.assign(1, {"Engine RPM", "#1"});
        r.PointsPerSeries.assign(11, last);
        return r;
    }
    void Load(const Results& r, int last)
    {
        const int step = LineStep(w.data, last);
        const int line = s.graph.GraphLineCount;
        LoadGraphLine(s, w, r, 0, line, line + 1, step, last, prev);
        ++s.graph.GraphLineCount;
    }
};

TEST_F(LineFixture, LinesAreThinnedPaddedAndRanged)
{
    w.SeriesPerTest = 1;
    w.data.resize(2, 1);
    Load(Output(12000, 0.01, [](int q) { return static_cast<float>(q); }), 12000);
    ASSERT_EQ(w.data.pointCount(), 4000);
    EXPECT_EQ(s.graph.GraphLinePoints[0], 3999);
    EXPECT_DOUBLE_EQ(w.data.Y(1, 1), 3);   // every third sample, from sample 3
    EXPECT_DOUBLE_EQ(w.data.Y(1, 3999), 11997);
    Load(Output(8000, 0.01, [](int q) { return q == 300 ? -99.f : 5000.f; }), 8000);
    EXPECT_EQ(s.graph.GraphLinePoints[1], 2666);
    EXPECT_DOUBLE_EQ(w.data.Y(2, 100), -99);   // plotted as it is
    PadShortLines(s, w);
    EXPECT_DOUBLE_EQ(w.data.Y(1, 4000), w.data.Y(1, 3999));
    EXPECT_DOUBLE_EQ(w.data.X(2, 4000), w.data.X(2, 2666));
    EXPECT_DOUBLE_EQ(w.data.Y(2, 3000), 5000);
    // -99 stays out of the range; so do the first and last 1 % of points.
    SettleDataRanges(w);
    EXPECT_DOUBLE_EQ(w.DataYMin, 123);   // point 41 of line 1 (sample 123)
    EXPECT_DOUBLE_EQ(w.DataYMax, 11874);   // point 3958
    EXPECT_NEAR(w.DataXMin, 0.03, 1e-9);
}

TEST_F(LineFixture, ZeroPointsRepeatThePreviousPointAndSmallNegativesBecomeZero)
{
    w.SeriesPerTest = 1;
    w.data.resize(1, 1);
    Results r = Output(100, 1, [](int q) { return q < 50 ? 900.f : 0.f; });
    r.SeriesXStart[0] = -50;   // sample 50 lies at X 0 with Y 0
    Load(r, 100);
    EXPECT_DOUBLE_EQ(w.data.X(1, 50), w.data.X(1, 49));
    EXPECT_DOUBLE_EQ(w.data.Y(1, 50), 900);
    EXPECT_DOUBLE_EQ(w.data.X(1, 51), 1);

    w.SeriesMax = {900};
    w.SeriesMin = {-3};
    SettleDataRanges(w);
    EXPECT_EQ(w.DataYMin, 0);
    w.SeriesMin = {-30};
    SettleDataRanges(w);
    EXPECT_EQ(w.DataYMin, -30);
}

TEST(GraphRows, ARowPickedAfterEightLinesLosesItsPick)
{
    ProgramState s;
    for (int r = 1; r <= 5; ++r) s.history.HistPicked[static_cast<size_t>(r)] = 1;
    s.history.HistLaps[0] = "1";
    s.history.HistLaps[1] = "1,3,5";
    s.history.HistLaps[2] = "0";
    s.history.HistLaps[3] = "2,4,6";   // at 5 lines: admitted, reaching 8
    s.history.HistLaps[4] = "1";       // met with 8 counted
    s.history.HistLaps[5] = "1";
    EXPECT_EQ(CountExpectedLines(s, 25), 8);
    EXPECT_EQ(s.history.HistLaps[2], "1");
    EXPECT_EQ(s.history.HistPicked[3], 1);
    EXPECT_EQ(s.history.HistPicked[4], 0);
    EXPECT_EQ(s.history.HistPicked[5], 0);
}

TEST(GraphRunChoice, TextsOfSingleAndMultipleTests)
{
    ProgramState s;
    std::vector<double> laps;
    bool flag = false;
    s.history.HistRunNo[0] = "3";
    s.history.HistLaps[0] = "2";
    s.config.GraphRunChoice = 0;
    EXPECT_EQ(RunChoiceText(s, 0, flag, laps), "");
    s.config.GraphRunChoice = 2;
    EXPECT_EQ(RunChoiceText(s, 0, flag, laps), "2");
    s.config.GraphRunChoice = 4;   // one past the last run: the logged run
    EXPECT_EQ(RunChoiceText(s, 0, flag, laps), "2");
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 0;
    EXPECT_EQ(RunChoiceText(s, 1, flag, laps), "All");
    s.config.GraphRunChoice = 1;
    s.history.HistLaps[0] = "1,3,5";
    EXPECT_EQ(RunChoiceText(s, 0, flag, laps), "1");
    EXPECT_TRUE(flag);
    EXPECT_EQ(laps, (std::vector<double>{1, 3, 5}));
    flag = false;
    s.history.HistLaps[2] = "7";
    s.history.HistRunNo[2] = "3";   // fewer runs than asked: run 1
    EXPECT_EQ(RunChoiceText(s, 2, flag, laps), "1");
    EXPECT_FALSE(flag);
}

TEST(GraphMultipliers, FactorsFromTheWorkedValues)
{
    EXPECT_EQ(PickDataMultiplier(1.0, 0.8, 8000, 0, false), 10000);
    EXPECT_EQ(PickDataMultiplier(80, 20, 8000, 0, false), 100);
    EXPECT_EQ(PickDataMultiplier(220, 150, 8000, 0, false), 10);
    EXPECT_EQ(PickDataMultiplier(2600, 2500, 8000, 0, false), 0);
    EXPECT_EQ(LabelMultiplier("Engine RPM x 10 more"), 10);
    EXPECT_EQ(LabelMultiplier("Engine RPM"), 0);

    // Applied over two lines: values (not -99) and labels.
    ProgramState s;
    GraphWork w;
    w.SeriesPerTest = 2;
    w.data.resize(4, 3);
    s.graph.GraphLineCount = 2;
    s.graph.GraphSetName = {"Engine RPM", "Lambda", "Engine RPM", "Lambda"};
    for (int k = 1; k <= 4; ++k)
        for (int p = 1; p <= 3; ++p) w.data.Y(k, p) = k % 2 ? 8000.0 * p / 3 : 0.8 + 0.1 * (p - 1);
    w.data.Y(4, 2) = -99;
    w.SeriesMax = {8000, 1.0};
    w.SeriesMin = {0, 0.8};
    w.DataYMax = 8000;
    w.DataYMin = 0;
    ApplyDataMultipliers(s, w);
    EXPECT_EQ(s.graph.GraphSetName[1], "Lambda x 10000");
    EXPECT_EQ(s.graph.GraphSetName[3], "Lambda x 10000");
    EXPECT_EQ(s.graph.GraphSetName[0], "Engine RPM");
    EXPECT_DOUBLE_EQ(w.data.Y(2, 3), 10000);
    EXPECT_DOUBLE_EQ(w.data.Y(4, 2), -99);
    EXPECT_DOUBLE_EQ(w.DataYMax, 10000);
}

// Axes of a graph whose data run from 0 to 1234 in X and 0 to 100 in Y.
struct AxesFixture : ::testing::Test {
    ProgramState s;
    GraphWork w;
    test::FakeDialogs dialogs;
    int beeps = 0;
    void SetUp() override
    {
        w.DataXMin = 0;
        w.DataXMax = 1234;
        w.DataYMin = 0;
        w.DataYMax = 100;
        s.startup.AutoScale = 1;
        Format();
    }
    void Format() { FormatAxes(s, w, dialogs, [this] { ++beeps; }); }
};

TEST_F(AxesFixture, FullViewPicksRoundScalesAndLabelFormats)
{
    EXPECT_EQ(w.x.min, 0);
    EXPECT_EQ(w.x.max, 1250);
    EXPECT_EQ(w.x.divisions, 10);
    EXPECT_EQ(w.XLabelFormat, "#####0");
    EXPECT_EQ(w.y.max, 100);
    EXPECT_EQ(w.y.divisions, 8);
    EXPECT_EQ(w.YLabelFormat, "#####.0");

    struct Case {
        double max;
        const char* y;
        const char* x;
    } cases[] = {{0.005, ".00000", ".00000"}, {0.05, ".000", ".0000"}, {0.5, ".000", ".000"}, {5, ".000", ".00"},
                 {50, ".00", ".0"}, {500, "#####.0", "#####0"}, {5000, "####0", "#####0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        w.DataXMax = w.DataYMax = c.max;
        w.DataXMin = w.DataYMin = 0;
        Format();
        EXPECT_EQ(w.YLabelFormat, c.y);
        EXPECT_EQ(w.XLabelFormat, c.x);
    }
}

TEST_F(AxesFixture, ZoomBoxEitherWayShiftZoomAndScrollPastZero)
{
    s.startup.AutoScale = 0;
    // A zoom box gives the same scales dragged either way (the window
    // swaps the corners before formatting).
    s.graph.AxisXMin = 200;
    s.graph.AxisXMax = 700;
    s.graph.AxisYMin = 20;
    s.graph.AxisYMax = 80;
    Format();
    const GraphAxis x1 = w.x, y1 = w.y;
    EXPECT_EQ(x1.min, 200);
    EXPECT_EQ(x1.max, 700);
    EXPECT_EQ(y1.min, 20);
    EXPECT_EQ(y1.max, 80);

    // A box narrower than 4.5 % of the data leaves the axis; with typed
    // scales it also says so.
    s.graph.AxisYMin = 50;
    s.graph.AxisYMax = 54;
    s.graph.ManualScalesApplied = 1;
    dialogs.autoOk = true;   // the messages are expected
    Format();
    EXPECT_EQ(w.y.max, 80);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "Your Y axis settings for this graph scales are too small for this data.  The graph "
                                  "will be displayed with the full Y axis scales.");
    s.graph.ManualScalesApplied = 0;

    // Shift with zoom out on X: four divisions each side.
    const double step = (w.x.max - w.x.min) / w.x.divisions;
    const double before = w.x.max - w.x.min;
    w.ScrollZoomAxis = 0;
    w.ZoomSteps = 4;
    Format();
    w.ZoomSteps = 0;
    EXPECT_DOUBLE_EQ(s.graph.AxisXMax - s.graph.AxisXMin, before + 8 * step);

    // Zooming in on 0 .. 1200 in twelve steps of 100: four steps in each
    // keep 400 (a third of the range); five would keep 200, less than 0.2
    // of it, so the zoom is done again with half steps: 250 .. 950.
    for (const auto& [steps, max, min] : {std::tuple{-4, 800.0, 400.0}, std::tuple{-5, 950.0, 250.0}}) {
        w.x = GraphAxis{false, 0, 1200, 12, ""};
        w.RestoreCursor = 0;
        w.ZoomSteps = steps;
        Format();
        w.ZoomSteps = 0;
        EXPECT_DOUBLE_EQ(s.graph.AxisXMax, max) << steps;
        EXPECT_DOUBLE_EQ(s.graph.AxisXMin, min) << steps;
    }

    // Moving the data up by one step from 0 .. 50 (steps of 10) would
    // straddle zero with the larger part above: undone with a beep.
    w.y = GraphAxis{false, 0, 50, 5, ""};
    w.ScrollZoomAxis = 1;
    w.ScrollSteps = -1;
    Format();
    w.ScrollSteps = 0;
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(w.y.min, 0);
    EXPECT_EQ(w.y.max, 50);
    EXPECT_EQ(w.y.divisions, 5);
}

// A test named with letters of Windows-1252 and characters beyond it (its
// file name as this system spells it) is logged with its name as text, and
// the legend's caption lower-cases it character by character.
TEST(GraphLook, LegendCaptionOfALoggedTestKeepsEveryCharacter)
{
    test::TempFolder dir;
    test::FakeDialogs d;
    ProgramState s;
    s.programFolder = dir.path();
    s.layout = dynoEditionSpecLayout();
    s.prefs.HistoryLogSize = 25;
    const std::string name = "Gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C #1";
    test::writeFile(dir.file("Kunde/" + name + ".LAP"), "1\r\n 0 , 8.5 , 1 , 900 \r\n");
    s.test.CurrentTestPath = dir.file("Kunde/" + name + ".CFG");
    AddTestToHistory(s, d, 1);
    EXPECT_EQ(cp1252ToUtf8(s.history.HistTitle[0]), name);
    EXPECT_EQ(s.history.HistRunNo[0], "1");   // its lap file found

    GraphWork w;
    s.graph.GraphSetCount = 1;
    s.graph.GraphLineCount = 1;
    s.graph.GraphLineCaption = {s.history.HistTitle[0]};
    const LegendDrawing legend =
        DrawLegend(s, w, 3000, 9615, 7230, [](const std::string& t, int) { return 4.0 * t.size(); });
    const auto caption = std::find_if(legend.items.begin(), legend.items.end(), [](const LegendItem& it) {
        return it.kind == LegendItem::Text && it.text.find("#1") != std::string::npos;
    });
    ASSERT_NE(caption, legend.items.end());
    EXPECT_EQ(cp1252ToUtf8(caption->text), " gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C #1 ");
}

TEST(GraphLook, LegendTablesAndCaptionFit)
{
    struct Case {
        int lines, sets, size;
        int font, row;
    } cases[] = {{2, 8, 0, 85, 25}, {10, 60, 0, 76, 13}, {10, 10, 0, 81, 22}, {12, 20, 0, 81, 18},
                 {2, 8, 1, 100, 30}, {2, 8, 2, 140, 40}};
    for (const Case& c : cases) {
        const LegendMetrics m = LegendFontAndRow(c.lines, c.sets, c.size, 9615, 7230, false);
        EXPECT_EQ(m.fontSize, c.font) << c.lines << " " << c.sets;
        EXPECT_EQ(m.rowHeight, c.row) << c.lines << " " << c.sets;
    }
    EXPECT_EQ(LegendFontAndRow(2, 8, 0, 19000, 7230, false).rowHeight, 19);   // 0.75 x 25 rounded
    EXPECT_EQ(LegendFontAndRow(2, 8, 0, 9615, 7230, true).fontSize, 64);
}

// A caption in another script cut short keeps whole characters on both
// sides of its "...", its middle cut included.
TEST(GraphLook, ACaptionIsCutBetweenCharacters)
{
    const std::string head = "\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E\u65E5", tail = "\u8A9E\u672C\u65E5";
    for (const std::string& caption : {head + tail, head + "   " + tail}) {
        // Narrower letters each turn: the caption is cut at every length.
        for (double perByte = 400; perByte > 1; perByte /= 1.2) {
            const std::string shown =
                ElideCaption(caption, [&](const std::string& t) { return static_cast<double>(t.size()) * perByte; });
            const size_t dots = shown.find("...");
            if (dots == std::string::npos)
                continue;
            const std::string left = Trim(shown.substr(0, dots)), right = Trim(shown.substr(dots + 3));
            EXPECT_EQ(LeftChars(caption, CharacterCount(left)), left) << perByte;
            EXPECT_EQ(Right(caption, static_cast<long>(right.size())), right) << perByte;
            EXPECT_EQ(CharacterCount(right) * 3, static_cast<long>(right.size())) << "a half character at " << perByte;
        }
    }
}

// A line's caption too long for its box is cut short in its middle with
// "...", keeping the run at its end that tells the boxes apart (a pane
// draws no text below its smallest readable size, so shrinking it does
// nothing); the rows redraw their box's own right edge, never a second
// edge just inside it; in every state of the legend.
TEST(GraphLook, LegendCaptionsFitTheirBoxesAndTheBoxesHaveOneRightEdge)
{
    for (int state = 0; state < 4; ++state) {
        ProgramState s;
        GraphWork w;
        s.config.GraphBackColor = 15;
        s.graph.GraphLineCount = 2;
        s.graph.GraphSetCount = 4;
        s.graph.GraphLineCaption = {"4 Chassis Dyno - Through The Gears with a longer name than any box holds   #1",
                                    "Short   #2"};
        s.graph.GraphSetName = {"Engine RPM", "Fuel", "Engine RPM", "Fuel"};
        s.graph.GraphXTitle = "   Time, sec";
        w.data.resize(4, 3);
        w.sizeSetTables();
        s.graph.GraphPrinting = state == 1 ? 1 : 0;
        s.graph.CursorOn = state == 2 ? 1 : 0;
        s.graph.ShowAdjustedTiming = state == 3 ? 1 : 0;
        if (state == 2)
            for (size_t t = 1; t <= 4; ++t) w.CursorReading[t][0] = "   123.4";
        // Texts measured as a pane measures them: no smaller below size 61.
        const auto measure = [](const std::string& text, int size) {
            return static_cast<double>(text.size()) * std::max(size, 61) * 0.1;
        };
        const LegendDrawing d = DrawLegend(s, w, 3000, 9615, 7230, measure);
        std::vector<const LegendItem*> boxes;
        for (const LegendItem& it : d.items)
            if (it.kind == LegendItem::Box) boxes.push_back(&it);
        ASSERT_EQ(boxes.size(), 2u) << state;
        int captions = 0;
        for (const LegendItem& it : d.items) {
            if (it.kind == LegendItem::Text && it.x == 10) {
                ++captions;
                EXPECT_LE(it.x + measure(it.text, it.fontSize), boxes[0]->x + boxes[0]->w) << state << it.text;
                if (it.text.find("gears") != std::string::npos || it.text.find("...") != std::string::npos) {
                    EXPECT_EQ(it.text.substr(0, 16), " 4 chassis dyno ") << state;
                    EXPECT_EQ(it.text.substr(it.text.size() - 7), "... #1 ") << state;
                }
            }
            if (it.kind != LegendItem::Line || it.eraseBackground || it.x != it.w) continue;
            for (const LegendItem* b : boxes) {
                const double right = b->x + b->w;
                if (std::max(it.y, it.h) < b->y || std::min(it.y, it.h) > b->y + b->h) continue;
                EXPECT_TRUE(it.x == right || std::abs(it.x - right) > 8)
                    << "state " << state << ": an edge at x " << it.x << " beside the box's edge at " << right;
            }
        }
        EXPECT_EQ(captions, 2) << state;
    }
}

// The rows at every label size, with readings (the cursor's or the time
// shifts) and without, in type that measures wide: every reading ends
// inside the box, every label ends short of its reading's first figure,
// and a label cut short keeps its first letters; where they would not show
// at the size chosen, the rows' type gets smaller, never below the classic
// size while the readings fit.
TEST(GraphLook, LegendRowsStayInsideTheirBoxAtEveryLabelSize)
{
    const auto measure = [](const std::string& text, int size) { return text.size() * size * 0.12; };
    for (int size = 0; size < 3; ++size) {
        for (int state = 0; state < 3; ++state) {
            SCOPED_TRACE("label size " + std::to_string(size) + ", state " + std::to_string(state));
            ProgramState s;
            GraphWork w;
            s.config.LegendSize = size;
            s.graph.GraphLineCount = 1;
            s.graph.GraphSetCount = 3;
            s.graph.GraphLineCaption = {"Test   #1"};
            s.graph.GraphSetName = {"Engine RPM x 10", "Fuel", "Intake Air Temperature"};
            s.graph.GraphXTitle = "   Time, sec";
            w.data.resize(3, 3);
            w.sizeSetTables();
            s.graph.CursorOn = state == 1 ? 1 : 0;
            s.graph.ShowAdjustedTiming = state == 2 ? 1 : 0;
            s.graph.LineTimeShift = {1234.5};
            for (size_t t = 1; t <= 3; ++t) w.CursorReading[t][0] = "   12345.67";
            const LegendDrawing d = DrawLegend(s, w, 3000, 9615, 7230, measure);
            const int chosen = LegendFontAndRow(1, 3, size, 9615, 7230, false).fontSize;
            EXPECT_LE(w.LegendFontSize, chosen);
            EXPECT_GE(w.LegendFontSize, 85);
            if (state == 0) EXPECT_EQ(w.LegendFontSize, chosen);   // labels alone fit at every size
            std::vector<const LegendItem*> labels, readings;
            for (const LegendItem& it : d.items)
                if (it.kind == LegendItem::Text && it.y > 100 && it.x != 10) (it.x == 5 ? labels : readings).push_back(&it);
            ASSERT_EQ(labels.size(), 3u);
            ASSERT_EQ(readings.size(), state == 0 ? 0u : 3u);
            for (const LegendItem* l : labels) {
                const std::string shown = l->text.substr(0, l->text.find_last_not_of(' ') + 1);
                EXPECT_LE(l->x + measure(shown, l->fontSize), 326) << l->text;
                if (shown.ends_with("...")) EXPECT_GE(shown.size(), 8u) << shown;   // five letters kept
            }
            for (size_t k = 0; k < readings.size(); ++k) {
                const LegendItem& r = *readings[k];
                const std::string figures = r.text.substr(0, r.text.find_last_not_of(' ') + 1);
                const size_t lead = r.text.find_first_not_of(' ');
                EXPECT_LE(r.x + measure(figures, r.fontSize), 326) << r.text;
                const std::string& label = labels[k]->text;
                EXPECT_LE(labels[k]->x + measure(label.substr(0, label.find_last_not_of(' ') + 1), r.fontSize) +
                              measure(" ", r.fontSize),
                          r.x + measure(r.text.substr(0, lead), r.fontSize))
                    << labels[k]->text << " / " << r.text;
            }
        }
    }
}

// Cursor readings on two sets: a line from X 0 to 2 s every 0.5 s and one
// with a -99 point.
struct CursorFixture : ::testing::Test {
    ProgramState s;
    GraphWork w;
    void SetUp() override
    {
        w.data.resize(2, 5);
        for (int p = 1; p <= 5; ++p) {
            w.data.X(1, p) = w.data.X(2, p) = 0.5 * (p - 1);
            w.data.Y(1, p) = 100 * p;
            w.data.Y(2, p) = p == 3 ? -99 : 10;
        }
        w.sizeSetTables();
        s.graph.GraphSetName = {"Oil Press", "Water Temp x 100"};
        w.YLabelFormat = ".000";
    }
};

TEST_F(CursorFixture, ReadingsInterpolateAndShowAtNextToNoValue)
{
    w.CursorX[0] = 0.2;   // 40 % of the way from point 1 to point 2
    int p = 3;
    ShowCursorReadings(s, w, p);
    EXPECT_EQ(w.CursorReading[1][0], "   " + Format(140, ".000"));
    EXPECT_EQ(w.CursorPoint[1][0], 1);
    EXPECT_EQ(w.CursorReading[2][0], "   " + Format(0.1, ".00000"));   // 10 / 100 in the finer format

    w.CursorX[0] = 0.8;   // between points 2 and 3; point 3 of set 2 has no value
    p = 1;
    ShowCursorReadings(s, w, p);
    EXPECT_EQ(w.CursorPoint[1][0], 3);
    EXPECT_EQ(w.CursorReading[2][0], "@");
    w.CursorX[0] = 1.0;   // on the -99 point itself
    ShowCursorReadings(s, w, p);
    EXPECT_EQ(w.CursorReading[2][0], "@");

    w.CursorX[0] = 5;   // right of every point
    p = 2;
    ShowCursorReadings(s, w, p);
    EXPECT_EQ(w.CursorReading[1][0], "@");
}

TEST(GraphCursorStats, AverageBetweenTenAndTwelveSecondsPassesOverNoValue)
{
    ProgramState s;
    GraphWork w;
    w.data.resize(1, 200);
    for (int p = 1; p <= 200; ++p) {
        w.data.X(1, p) = p / 10.0;
        w.data.Y(1, p) = p;
    }
    w.data.Y(1, 110) = -99;
    w.sizeSetTables();
    s.graph.GraphSetName = {"RPM"};
    w.YLabelFormat = "####0";
    w.CursorX = {12, 10};   // the second cursor is the left one
    w.CursorPoint[1] = {120, 100};
    s.graph.DualCursorStat = 1;
    DualCursorStats(s, w);
    // Points 100 .. 120 without 110.
    double sum = 0;
    for (int p = 100; p <= 120; ++p) sum += p == 110 ? 0 : p;
    EXPECT_EQ(w.CursorStatText[1], Format(sum / 20, "####0"));
    s.graph.DualCursorStat = 2;
    DualCursorStats(s, w);
    EXPECT_EQ(w.CursorStatText[1], "120");
    s.graph.DualCursorStat = 3;
    DualCursorStats(s, w);
    EXPECT_EQ(w.CursorStatText[1], "100");
}

} // namespace

namespace {

TEST(GraphPlacementRules, ScreensOfTwoSizes)
{
    // 1024 x 768 pixels at 15 twips a pixel.
    GraphWindowRect big = SizeGraphWindow(15360, 11520, false);
    EXPECT_EQ(big.left, 50);
    EXPECT_EQ(big.top, 50);
    EXPECT_EQ(big.width, 15260);
    EXPECT_EQ(big.height, 11020);
    big = SizeGraphWindow(15360, 11520, true);
    EXPECT_EQ(big.width, 14860);
    EXPECT_EQ(big.top, 300);
    // 640 x 480: the design size, centred.
    const GraphWindowRect small = SizeGraphWindow(9600, 7200, false);
    EXPECT_EQ(small.width, 9615);
    EXPECT_EQ(small.height, 7230);
    EXPECT_EQ(small.left, -7.5);
    EXPECT_EQ(small.top, -15);
    EXPECT_FALSE(GraphLayoutFor(9615, 7230).resized);
    const GraphWindowLayout l = GraphLayoutFor(15260, 11020);
    EXPECT_TRUE(l.resized);
    EXPECT_EQ(l.chartHeight, 10200);
    EXPECT_DOUBLE_EQ(l.legendWidth, 2135 * 15260 / 9615.0);
}

} // namespace

#include <filesystem>

#include "calc/MakeOutputFixture.h"
#include "core/PrefIndex.h"
#include "library/PlotTypes.h"
#include "library/SpecFile.h"
#include "core/ShownPath.h"
#include "library/PathHelpers.h"
#include <functional>

namespace {

namespace fs = std::filesystem;

// BuildGraph end to end on a generated test of five runs, the data types
// picked from the shipped graph list as the selection picks them.
struct BuildFixture : ::testing::Test {
    test::TempFolder dir;
    test::FakeDialogs dialogs;
    ProgramState s;
    GraphWork w;

    void SetUp() override
    {
        s.programFolder = dir.path();
        fs::create_directories(fs::path(dir.path()) / "CALC");
        fs::copy_file(test::sourcePath("data/CALC/IDEZPLOT.CLC"), fs::path(dir.path()) / "CALC" / "IDEZPLOT.CLC");
        fixture::InertiaDynoSpecs(s, 100);
        std::vector<fixture::Run> runs;
        for (int r = 0; r < 5; ++r) runs.push_back({2.0 * r, 2.0 * r + 2, 200 * r + 1, 200 * r + 200});
        const std::string path = fixture::WriteTest(s, "five", fixture::RampData(10, 100, 2000, 500), runs);
        s.report.GraphTestPath = path;
        s.report.GraphTestName = "five.cfg";
        s.files.SaveMode = 1;
        SaveFile(s, dialogs);
        ASSERT_TRUE(dialogs.shown.empty());
        s.test.TestLoaded = 1;
        const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
        for (size_t i = 1; i < list.size(); ++i) {
            const int code = s.output.GraphDataTypeCode[i];
            s.config.GraphChannelFlags[i] = (code == 16 || code == 17) ? 1 : 0;
        }
        s.history.HistTitle[0] = "five";
        s.history.HistRunNo[0] = "5";
        s.history.HistPicked[0] = 1;
        s.config.InfoTipFlags[14] = 1;
    }
};

TEST_F(BuildFixture, PickedLapsGiveOneLineEachWithTheirTags)
{
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 1;
    s.history.HistLaps[0] = "1,3,5";
    ASSERT_EQ(BuildGraph(s, dialogs, w, {}), GraphBuilt::Drawn);
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    ASSERT_EQ(s.graph.GraphLineCount, 3);
    EXPECT_EQ(s.graph.GraphSetCount, 6);
    EXPECT_EQ(w.data.setCount(), 6);
    const char* tags[] = {"#1", "#3", "#5"};
    for (int i = 0; i < 3; ++i) {
        const std::string& c = s.graph.GraphLineCaption[static_cast<size_t>(i)];
        EXPECT_EQ(c.substr(c.size() - 2), tags[i]) << c;
    }
    EXPECT_NE(InStr(s.graph.GraphSetName[0], "Cor Tq"), 0);
    EXPECT_NE(InStr(s.graph.GraphSetName[1], "Cor HP"), 0);
    EXPECT_EQ(s.graph.GraphXTitle, "   RPM");
    // Against RPM: every line starts near its run's first RPM.
    EXPECT_GT(w.data.X(1, 1), 1900);
    EXPECT_GT(w.data.X(5, 1), w.data.X(3, 1));
    EXPECT_GT(w.DataYMax, 0);
    EXPECT_EQ(s.history.HistLaps[0], "1,3,5");
}

TEST_F(BuildFixture, NothingPickedAndAMissingTest)
{
    s.test.TestLoaded = 0;
    s.history.HistPicked[0] = 0;
    dialogs.autoOk = true;   // the messages are expected
    EXPECT_EQ(BuildGraph(s, dialogs, w, {}), GraphBuilt::NothingPicked);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0].substr(0, 24), "No tests picked to graph");
    EXPECT_EQ(w.data.setCount(), 1);
    EXPECT_EQ(w.data.pointCount(), 1);

    // Multiple Tests with a picked row whose file is gone: its pick is
    // cleared and the current test is graphed alone.
    dialogs.shown.clear();
    s.test.TestLoaded = 1;
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 0;
    s.history.HistPicked[2] = 1;
    s.history.HistFile[2] = (fs::path(dir.path()) / "zlgdata" / "MyTests" / "gone.cfg").string();
    ASSERT_EQ(BuildGraph(s, dialogs, w, {}), GraphBuilt::Drawn);
    // The test library says so first, then the graph.
    ASSERT_EQ(dialogs.texts().size(), 2u);
    EXPECT_EQ(dialogs.texts()[1], "This test was not found for graphing:\r\r    " + s.history.HistFile[2]);
    EXPECT_EQ(s.history.HistPicked[2], 0);
    EXPECT_EQ(s.graph.GraphLineCount, 1);
    EXPECT_EQ(s.graph.GraphLineCaption[0].substr(s.graph.GraphLineCaption[0].size() - 3), "All");
}

// A picked test whose spec file is there but does not open (a folder in
// its place) is named by what it is, never said to be not found.
TEST_F(BuildFixture, APickedTestThatIsThereIsNotSaidToBeMissing)
{
    dialogs.autoOk = true;   // the messages are expected
    s.test.TestLoaded = 1;
    s.config.MultipleTests = 1;
    s.config.GraphRunChoice = 0;
    s.history.HistPicked[2] = 1;
    const std::string there = (fs::path(dir.path()) / "zlgdata" / "MyTests" / "there.cfg").string();
    fs::create_directories(there);
    s.history.HistFile[2] = there;
    ASSERT_EQ(BuildGraph(s, dialogs, w, {}), GraphBuilt::Drawn);
    ASSERT_FALSE(dialogs.texts().empty());
    for (const std::string& t : dialogs.texts()) EXPECT_EQ(t.find("not found"), std::string::npos) << t;
    EXPECT_EQ(dialogs.texts().back(), FileProblemText(there, LookAtFile(there, kSpecFileLimit), "It is not graphed."));
    EXPECT_EQ(s.history.HistPicked[2], 0);
    EXPECT_TRUE(fs::is_directory(there));
}

// A test whose data or lap file its reader refuses names that file once
// in each graph the user asks for, with what the graph could not do: the
// first build adds no generic "no test data could be graphed" after it, and
// a build after the fault was said before (the start, the graph before)
// names it again, not empty axes without a word; the build gives no graph
// to show.
TEST_F(BuildFixture, ATestRefusedForAFileIsNamedOnceInEachGraph)
{
    const std::string test = NativePath(s, s.report.GraphTestPath);
    const std::string base = test.substr(0, test.size() - 4);
    const struct {
        const char* file;
        const char* said;
        std::function<void(const std::string&)> put;
    } cases[] = {
        {".LAP", "Is a directory", [](const std::string& f) { fs::remove(f); fs::create_directory(f); }},
        {".DAT", "Not Found", [](const std::string& f) { fs::remove(f); }},
        {".DAT", "", [](const std::string& f) { fs::remove(f); fs::create_directory(f); }},
        {".DAT", "", [](const std::string& f) { fs::resize_file(f, 150); }},
    };
    dialogs.autoOk = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.said);
        const std::string path = base + c.file;
        const std::string kept = path + ".kept";
        fs::rename(path, kept);
        fs::copy_file(kept, path);
        c.put(path);
        // A file that is not there is named as the test's files are spelt.
        const std::string named = NativeTestFile(s, s.report.GraphTestPath, c.file);
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(time);
            dialogs.shown.clear();
            EXPECT_EQ(BuildGraph(s, dialogs, w, {}), GraphBuilt::NothingRead);
            const auto texts = dialogs.texts();
            ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
            EXPECT_NE(texts[0].find(ShownPath(named)), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find(c.said), std::string::npos) << texts[0];
            if (time == 1) EXPECT_NE(texts[0].find("No test data could be graphed."), std::string::npos) << texts[0];
        }
        fs::remove_all(path);
        fs::rename(kept, path);
        s.dat.FaultsReported.clear();
    }
}

} // namespace
