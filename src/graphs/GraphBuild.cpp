/*
 * Builds the sets of points behind the graph. BuildGraph counts the lines to expect, then opens
 * each picked test in turn and asks MakeOutput for one output per run or lap; LoadGraphLine copies
 * that output, thinned, into the next block of SeriesPerTest sets. The first line with enough
 * points fixes the chart's point count, and later lines are thinned to fit it. GraphWork gathers
 * the ranges while lines load, so they are reset before the first line and settled after the last,
 * ahead of padding and multipliers.
 */
#include "graphs/GraphBuild.h"

#include <algorithm>
#include <cmath>

#include "calc/MakeOutput.h"
#include "core/ShownPath.h"
#include "core/GraphColors.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/DataMultipliers.h"
#include "graphs/GraphWork.h"
#include "graphs/TestSummary.h"
#include "library/DataFile.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr char CR = '\r';
constexpr int kXTypeRpm = 1;
constexpr int kXTypeSpeed = 2;
constexpr int kIntroNoteGraph = 14;
constexpr double kNoBuildValue = -99;

std::string trimStr(double v) { return Trim(Str(v)); }

template <class V> void growTo(V& v, size_t n, typename V::value_type fill = {})
{
    if (v.size() < n) v.resize(n, fill);
}

} // namespace

int ParseLapList(const std::string& text, std::vector<double>& laps)
{
    laps.clear();
    std::string rest = text;
    int count = 0;
    // Each pass reads the number in front of the next comma and then cuts it off: "1,3,5" gives 1,
    // then 3 from "3,5", then 5 and a count of 3.
    for (int k = 0; k < kMaxLapsPerRow; ++k) {
        laps.push_back(Val(Trim(rest)));
        const long comma = InStr(rest, ",");
        if (comma == 0) {
            count = static_cast<int>(laps.size());
            break;
        }
        rest = Mid(rest, comma + 1);
    }
    // With more than five numbers the loop ends without reaching the last one, so count is still 0
    // here and becomes 5.
    if (count == 0 || count > kMaxLapsPerRow) count = kMaxLapsPerRow;
    return count;
}

// For 10000 points j stops at 3, as 3333 is the first count within 4000. For 18000 it stops at 5
// with 3600, then goes on to 6, which leaves a chart of 3000 points.
int FirstLineStep(int last, int& pointCount)
{
    pointCount = 1;
    if (last < 1) return 1;
    int j = 1;
    // A point count above what the chart holds (or below one point) is
    // refused: the step grows.
    while (true) {
        const int n = CLng(static_cast<double>(last) / j);
        if (n >= 1 && n <= kMaxChartPoints) break;
        if (n < 1) return 1;
        ++j;
    }
    if (j >= 5) ++j;
    pointCount = std::max(1, static_cast<int>(CLng(static_cast<double>(last) / j)));
    return j;
}

int LaterLineStep(int last, int chartPoints)
{
    // With a chart of 3333 points and last 9000, 4500 at j = 2 is too many and 3000 at j = 3 fits.
    // The limit is tested before j grows, so the step can end at 101 with the line still too long;
    // LoadGraphLine then cuts it.
    int j = 1;
    while (!(static_cast<double>(last) / j < chartPoints) && j <= kMaxLaterStep) ++j;
    return j;
}

int LineStep(GraphData& d, int last)
{
    // An output without points (last of -1) also ends here and leaves the chart at one point, so
    // the next output with points is still treated as the first line.
    if (d.pointCount() >= last) return 1;
    if (d.pointCount() < 2) {
        int count = 1;
        const int step = FirstLineStep(last, count);
        d.setPointCount(count);
        return step;
    }
    return LaterLineStep(last, d.pointCount());
}

int PlottedPoints(int last, int step)
{
    int n = CLng(static_cast<double>(last) / step);
    // CLng can round up, which would put the last point past the data: 11000 at step 3 gives 3667,
    // and 3667 * 3 is 11001. One point less ends at 10998.
    if (step >= 2) --n;
    return std::max(n, 0);
}

std::string RunChoiceText(ProgramState& s, int row, bool& lapListFlag, std::vector<double>& laps)
{
    HistoryLog& h = s.history;
    const size_t i = static_cast<size_t>(row);
    const int choice = s.config.GraphRunChoice;
    std::string text;
    if (s.config.MultipleTests == 0) {
        // With HistRunNo 5, choices 1 to 5 are used as they are, 6 takes the number kept in
        // HistLaps, and 7 or more ends as "1" at the check below.
        if (choice == 0) {
            text.clear();
        } else if (choice != Val(h.HistRunNo[0]) + 1) {
            text = trimStr(choice);
            h.HistLaps[0] = text;
        } else {
            text = trimStr(Val(h.HistLaps[0]));
        }
        if (Val(h.HistRunNo[0]) < Val(text)) text = "1";
        return text;
    }
    if (choice == 0) return "All";
    const int count = ParseLapList(h.HistLaps[i], laps);
    if (count < 2) {
        text = h.HistLaps[i];
        if (row == 0 && Val(text) != choice) {
            text = trimStr(choice);
            h.HistLaps[0] = text;
        }
        if (Val(h.HistRunNo[i]) < Val(text)) text = "1";
        return text;
    }
    lapListFlag = true;
    return trimStr(laps[0]);
}

void LoadGraphLine(ProgramState& s, GraphWork& w, const Results& r, int xType, int line, int firstSet, int step,
                   int last, PreviousPoint& prev)
{
    GraphState& g = s.graph;
    GraphData& d = w.data;
    const size_t li = static_cast<size_t>(line);
    growTo(g.GraphLinePoints, li + 1, 0);
    growTo(g.LineFirstX, li + 1, 0.0);
    growTo(g.LineTimeShift, li + 1, 0.0);
    const int spt = w.SeriesPerTest;
    growTo(w.SeriesMax, static_cast<size_t>(spt), -100000.0);
    growTo(w.SeriesMin, static_cast<size_t>(spt), 100000.0);

    const int n = PlottedPoints(last, step);
    // For 1000 points lo is 10 and hi is 990, so points 11 to 989 set the Y range and spikes at
    // either end do not stretch it. A line of one point has no such middle and leaves the range as
    // it was.
    const int lo = CInt(Int(0.01 * n + 0.5));
    const int hi = CInt(Int(0.99 * n + 0.5));
    // An RPM output is plotted from its index 0, the others from one step in. With step 3, point 1
    // reads index 0 by RPM and index 3 otherwise.
    const int offset = xType == kXTypeRpm ? 1 : 0;
    const double shift = g.ShowAdjustedTiming == 1 ? g.LineTimeShift[li] : 0;
    const double xStart = r.SeriesXStart[0], xStep = r.SeriesXStep[0];
    const int colorColumn = w.ColorColumn;
    const int background = s.config.GraphBackColor;

    for (int sr = 0; sr < spt; ++sr) {
        const int k = firstSet + sr;
        if (k > d.setCount()) d.resize(k, d.pointCount());
        g.GraphSetCount += 1;
        growTo(g.GraphSetName, static_cast<size_t>(k), std::string());
        if (s.prefs.UseUserColors == 1)
            d.sets[static_cast<size_t>(k - 1)].color = k <= kColorSets
                                                         ? s.prefs.LineColor[static_cast<size_t>(k)][static_cast<size_t>(colorColumn)]
                                                         : DefaultLineColorIndex(background, k);
        const size_t si = static_cast<size_t>(sr);
        g.GraphSetName[static_cast<size_t>(k - 1)] = si < r.SeriesLabels.size() ? r.SeriesLabels[si][0] : std::string();
        // The X of point 1 on a time axis before any shift. ShiftGraphLine works out its shift
        // against this value, so it must not include `shift`.
        g.LineFirstX[li] = xStart + step * xStep;
        if (sr == 0) g.GraphLinePoints[li] = n;

        const std::vector<float>* row = si < r.CalcSeries.size() ? &r.CalcSeries[si] : nullptr;
        double& smax = w.SeriesMax[si];
        double& smin = w.SeriesMin[si];
        const int plotted = std::min(n, d.pointCount());
        for (int p = 1; p <= plotted; ++p) {
            const long long q = static_cast<long long>(p - offset) * step;
            double X;
            if (xType == kXTypeSpeed)
                X = (q >= 0 && static_cast<size_t>(q) < r.XData.size() ? r.XData[static_cast<size_t>(q)] : 0) - shift;
            else
                X = xStart + static_cast<double>(q) * xStep - shift;
            const double Y = row && q >= 0 && static_cast<size_t>(q) < row->size() ? (*row)[static_cast<size_t>(q)] : 0;
            // Zero in both X and Y is taken as a missing point: repeating the previous one keeps
            // the line from jumping to the origin, and the ranges stay untouched. Point 1 against
            // speed is exempt, since such a curve may truly begin at 0, 0.
            if (X == 0 && Y == 0 && !(p == 1 && xType == kXTypeSpeed)) {
                d.X(k, p) = prev.x;
                d.Y(k, p) = prev.y;
                continue;
            }
            d.X(k, p) = X;
            d.Y(k, p) = Y;
            prev = {X, Y};
            w.DataXMax = std::max(w.DataXMax, X);
            w.DataXMin = std::min(w.DataXMin, X);
            if (p > lo && p < hi && Y != kNoBuildValue) {
                smax = std::max(smax, Y);
                smin = std::min(smin, Y);
            }
        }
    }
}

void PadShortLines(ProgramState& s, GraphWork& w)
{
    GraphData& d = w.data;
    const int spt = w.SeriesPerTest;
    for (int line = 0; line < s.graph.GraphLineCount; ++line) {
        const int from = s.graph.GraphLinePoints[static_cast<size_t>(line)];
        // A line cut to fit the chart has a count above pointCount and needs no padding.
        if (from < 0 || from > d.pointCount()) continue;
        for (int sr = 0; sr < spt; ++sr) {
            const int k = line * spt + sr + 1;
            if (k > d.setCount()) continue;
            const double x = d.X(k, from), y = d.Y(k, from);
            for (int p = from + 1; p <= d.pointCount(); ++p) {
                d.X(k, p) = x;
                d.Y(k, p) = y;
            }
        }
    }
}

void SettleDataRanges(GraphWork& w)
{
    w.DataYMax = -100000;
    w.DataYMin = 100000;
    for (double v : w.SeriesMax) w.DataYMax = std::max(w.DataYMax, v);
    for (double v : w.SeriesMin) w.DataYMin = std::min(w.DataYMin, v);
    // With a maximum of 500, a minimum of -3 becomes 0, while -8 stays.
    if (w.DataYMin < 0 && std::abs(w.DataYMin) < 0.01 * std::abs(w.DataYMax)) w.DataYMin = 0;
}

int CountExpectedLines(ProgramState& s, int rows)
{
    HistoryLog& h = s.history;
    std::vector<double> laps;
    int expected = 0;
    for (int i = 0; i < rows; ++i) {
        const size_t r = static_cast<size_t>(i);
        // The limit is checked before a row's laps are added, so the total can pass 8: a row of 5
        // laps after 7 lines gives 12.
        if (expected >= kMaxGraphLinesCounted) {
            if (i != 0) h.HistPicked[r] = 0;
            continue;
        }
        if (i != 0 && h.HistPicked[r] != 1) continue;
        if (Val(h.HistLaps[r]) == 0) h.HistLaps[r] = "1";
        expected += ParseLapList(h.HistLaps[r], laps);
    }
    return expected;
}

GraphBuilt BuildGraph(ProgramState& s, Dialogs& dialogs, GraphWork& w, const GraphBuildHooks& hooks)
{
    GraphState& g = s.graph;
    HistoryLog& h = s.history;
    ConfigState& cfg = s.config;
    ++w.BuildCount;
    w.OzInTorque = 0;
    w.ScrollSteps = w.ZoomSteps = 0;
    w.ColorColumn = cfg.GraphBackColor == 0 ? 1 : cfg.GraphBackColor == 7 ? 3 : 2;

    // Chart reset.
    if (cfg.LineStyle > 1) cfg.LineStyle = 0;
    w.x = GraphAxis{};
    w.y = GraphAxis{};
    w.DataXMax = -10000;
    w.DataXMin = 10000;
    if (s.prefs.HistoryLogSize < 25) s.prefs.HistoryLogSize = 25;
    const int historyRows = std::min(s.prefs.HistoryLogSize, kHistoryRows);

    const bool section = s.output.SectionMode == 1;
    const bool trouble = s.output.TroubleshootMode == 1;
    const bool multiple = !section && !trouble && cfg.MultipleTests == 1;
    const int rows = (section || trouble) ? 1 : multiple ? historyRows : 1;
    std::vector<double> laps;

    int spt = 0;
    int expected = 0;
    if (section || trouble) {
        spt = section ? 1 : 2;
        expected = 1;
    } else {
        bool any = false;
        for (int i = 0; i < rows; ++i)
            if (h.HistPicked[static_cast<size_t>(i)] == 1 && (i != 0 || s.test.TestLoaded == 1)) any = true;
        // A loaded test is graphed even when row 0 is not picked, because the row loop below does
        // not ask for row 0's mark.
        if (!any && s.test.TestLoaded == 0) {
            dialogs.message(std::string("No tests picked to graph.  Click on 'History Log' or 'Add Test' at the top of "
                                        "the Graph Screen, then pick a test or tests to graph.") +
                            CR + CR + "Any data you see graphed here is meaningless.");
            w.data = GraphData{};
            w.data.resize(1, 1);
            g.GraphLineCount = g.GraphSetCount = 0;
            w.SeriesPerTest = 0;
            w.sizeSetTables();
            return GraphBuilt::NothingPicked;
        }
        for (int f : cfg.GraphChannelFlags)
            if (f == 1) ++spt;
        spt = std::min(spt, cfg.MaxSeriesPerTest);
        for (std::string& c : s.report.GraphLineCorrection) c.clear();
        expected = CountExpectedLines(s, rows);
    }
    w.SeriesPerTest = spt;
    w.SeriesMax.assign(static_cast<size_t>(std::max(spt, 0)), -100000.0);
    w.SeriesMin.assign(static_cast<size_t>(std::max(spt, 0)), 100000.0);

    if (cfg.GraphXType == 1 || section || trouble) g.GraphXTitle = "   Time, sec";
    else if (cfg.GraphXType == 3) g.GraphXTitle = "   KPH";
    else if (cfg.GraphXType == 2) g.GraphXTitle = "   MPH";
    else g.GraphXTitle = "   RPM";

    w.data = GraphData{};
    // Starting from one point is what lets LineStep recognise the first line and set the chart's
    // point count.
    w.data.resize(spt * expected, 1);
    g.GraphLineCount = 0;
    g.GraphSetCount = 0;
    g.GraphSetName.assign(static_cast<size_t>(spt * expected), std::string());
    g.GraphLineCaption.clear();
    g.GraphLineSummary.clear();
    g.GraphLineSummaryHead.resize(0);
    g.GraphLinePoints.clear();
    // LineTimeShift is left out of this clearing, so shifts made with ShiftGraphLine outlast a
    // rebuild.
    g.LineFirstX.clear();
    int o = 0;
    PreviousPoint prev;
    bool errorShown = false;
    // Taken before the first test is opened, so that the end of the build can tell its own
    // refusals from earlier ones.
    const DataFileRefusals refusalsBefore = RefusalsSoFar(s);
    std::string lastTitle;

    for (int i = 0; i < rows && g.GraphLineCount < expected; ++i) {
        const size_t r = static_cast<size_t>(i);
        if (i != 0 && h.HistPicked[r] != 1) continue;
        // Cleared for each row; otherwise one failed test could make the ones after it look unread
        // too.
        s.files.FileOpFailed = 0;
        std::string loadPath;
        if (i == 0) {
            loadPath = s.report.GraphTestPath;
            OpenFile(s, dialogs, kOpenWorkingCopy, hooks.library);
        } else {
            loadPath = h.HistFile[r];
            s.test.CurrentTestFolder = loadPath;
            OpenFile(s, dialogs, kOpenOverlay, hooks.library);
        }
        if (s.files.FileOpFailed == 1) {
            dialogs.message(TestUnreadText(s, loadPath,
                                           std::string("This test was not found for graphing:") + CR + CR + "    " +
                                               ShownPath(loadPath),
                                           "It is not graphed."));
            h.HistPicked[r] = 0;
            continue;
        }
        bool lapList = false;
        int lapIndex = 0;
        int lapCount = 0;
        std::string text;
        // One pass per line: a single run leaves after the first pass, a lap list goes round once
        // for each lap on the same opened test.
        while (true) {
            if (i != 0) s.test.CurrentTestPath = h.HistFile[r];
            if (!lapList) {
                text = (section || trouble) ? std::string() : RunChoiceText(s, i, lapList, laps);
                if (lapList) {
                    lapIndex = 1;
                    lapCount = static_cast<int>(laps.size());
                }
            }
            s.report.ExchangeCalcActive = 0;
            s.results.SeriesPerTest = spt;
            OutputRequest req;
            req.OutputKind = 1;
            req.RunChoiceText = text;
            MakeOutput(s, dialogs, req);
            const Results& res = s.results;
            int last = -1;
            if (req.SeriesCount > 0 && res.OutputRowCount != -1 && res.PointsPerSeries.size() > 10)
                last = res.PointsPerSeries[10];

            // Must be worked out before LineStep, which can raise the point count and so hide that
            // this was the first line.
            const bool first = w.data.pointCount() < 2 && w.data.pointCount() < last;
            const int step = LineStep(w.data, last);
            if (first) g.GraphPointStep = step;

            if (last != -1) {
                const int line = g.GraphLineCount;
                const size_t li = static_cast<size_t>(line);
                // Happens when even the largest step is too small: with a chart of 50 points,
                // 10000 at step 101 still plots 98. Said once per build.
                if (PlottedPoints(last, step) > w.data.pointCount() && !errorShown) {
                    errorShown = true;
                    dialogs.message("Insufficient memory to graph all data requested in this Preliminary Version.  "
                                    "Some data will not be displayed.");
                }
                growTo(g.GraphLineCaption, li + 1, std::string());
                growTo(g.GraphLineSummaryHead, li + 1, std::string());
                growTo(g.GraphLineSummary, li + 1, std::array<std::string, kSummaryLines>{});
                g.GraphLineCaption[li] =
                    h.HistTitle[r] + "   " + (res.SeriesLabels.empty() ? std::string() : res.SeriesLabels[0][1]);
                MakeTestSummary(s, line);
                g.GraphLineSummary[li] = s.report.TestSummary;
                // Once comments have been edited, GraphLineNotes is left alone so that a rebuild
                // does not overwrite the edits.
                if (g.CommentsEdited == 0) {
                    const std::string& head = s.report.TestSummary[1];
                    const size_t cr = head.find(CR);
                    g.GraphLineSummaryHead[li] = cr == std::string::npos ? head : head.substr(0, cr);
                    if (li < s.report.GraphLineNotes.size()) s.report.GraphLineNotes[li] = s.specs.notes.TestNotes;
                }
                LoadGraphLine(s, w, res, req.XType, line, o + 1, step, last, prev);
                lastTitle = res.GraphTitle;
                g.GraphLineCount += 1;
                // Moves on only after a loaded line, so an output without points leaves no gap;
                // PadShortLines needs line n to begin at set n * SeriesPerTest + 1.
                o += spt;
            }
            if (!lapList || lapIndex >= lapCount) break;
            ++lapIndex;
            text = trimStr(laps[static_cast<size_t>(lapIndex - 1)]);
        }
    }
    w.GraphTitle = lastTitle.empty() ? s.results.GraphTitle : lastTitle;

    if (InStr(g.GraphXTitle, "RPM") > 0 && InStr(w.GraphTitle, "OzIn") > 0 && InStr(w.GraphTitle, "HP") > 0)
        w.OzInTorque = 1;
    SettleDataRanges(w);
    PadShortLines(s, w);
    if (cfg.NoMultipliers == 0) ApplyDataMultipliers(s, w);
    bool refused = false;
    if (o == 0) {
        // A test refused for a fault of its files is named (again, where it
        // was named before this graph).
        refused = SayRefusalsSince(s, dialogs, refusalsBefore, "No test data could be graphed.");
        if (!refused)
            dialogs.message("Because there was a problem with one or more of the tests you requested, no test data could "
                            "be graphed.  Data currently on the graph screen is meaningless.");
        o = 1;
    }
    // Cuts the sets that were allowed for but not filled, such as those of unread tests. When no
    // line was loaded, one set stays.
    w.data.resize(o, w.data.pointCount());
    g.GraphSetName.resize(static_cast<size_t>(o));
    if (g.LineTimeShift.size() < static_cast<size_t>(g.GraphLineCount))
        g.LineTimeShift.resize(static_cast<size_t>(g.GraphLineCount), 0);
    w.sizeSetTables();

    if (refused)
        return GraphBuilt::NothingRead;

    if (!section && !trouble && cfg.InfoTipFlags[kIntroNoteGraph] == 0 && hooks.showInfoNote) {
        // ChildFormOpen has to stay 1 for as long as the modal note is up, so it is cleared only
        // after the hook returns.
        s.ui.ChildFormOpen = 1;
        s.ui.InfoNoteId = kIntroNoteGraph;
        hooks.showInfoNote(kIntroNoteGraph);
        s.ui.ChildFormOpen = 0;
    }
    return GraphBuilt::Drawn;
}

} // namespace zl
