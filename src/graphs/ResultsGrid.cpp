/*
 * Turns the calculated series into a grid of texts for the report screen, and for a comparison
 * puts several tests side by side. FillResultsGrid drives it: FillOneTest reads the output that
 * RunReport left in the program state, so a run must come first. When comparing, the cells of a
 * test are turned into lines, the next picked test is loaded over the current one and run, and
 * combineTests merges the lines into blocks by data type. The current test and the run entry of
 * ReportSpecs are put back afterwards.
 */
#include "graphs/ResultsGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

#include "calc/MakeOutput.h"
#include "core/NumberRange.h"
#include "core/ShownPath.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "graphs/TestSummary.h"
#include "library/CurrentTestCopy.h"
#include "library/PathHelpers.h"
#include "library/DataFile.h"
#include "library/SpecFile.h"

namespace zl {

namespace {


// ReportSpecs entries read here.
constexpr int kReportType = 0;        // 0 standard report, 1 RPM report
constexpr int kReportAxis = 1;        // 0 RPM, 1 time, 2 MPH, 3 KPH
constexpr int kReportRun = 2;
constexpr int kReportStart = 4;
constexpr int kReportIncrement = 6;
constexpr int kReportTimeFormat = 7;  // 0 hours, minutes and seconds
constexpr int kReportAverages = 8;    // 0 add average rows
constexpr int kReportAverageLow = 9;
constexpr int kReportAverageHigh = 10;

constexpr int kAxisRpm = 0;
constexpr int kAxisMph = 2;
constexpr int kAxisKph = 3;
constexpr int kRpmReport = 1;

// Information notes of the report screen.
constexpr int kNoteReportIntro = 5;
constexpr int kNoteReportMore = 7;
constexpr int kExampleRows = 10;

// Stands for no starting time: rows are skipped only when their X is below it.
constexpr double kNoStart = -100000;
constexpr int kMaxDataColumns = 12;

// An empty `what` matches nothing, so a blank unit does not mark every column as torque or power.
bool contains(std::string_view s, std::string_view what) { return !what.empty() && s.find(what) != std::string_view::npos; }

struct PeakTexts {
    std::string torque, power;
};

// The row count includes the heading; firstX is the X of grid row 1, by which compared tests are
// lined up.
struct OneTest {
    int rows = 0;
    double firstX = 0;
};

// Steps of one test's grid: the start shift, the average rows, the cells,
// the peak marks and texts. Returns the row count and first X of the grid.
OneTest FillOneTest(ProgramState& s, Dialogs& dialogs, ResultsGrid& grid, PeakTexts& peaks)
{
    const auto& rs = s.config.ReportSpecs;
    const auto& res = s.results;
    const int points = res.PointsPerSeries.size() > 10 ? std::max(res.PointsPerSeries[10], 0) : 0;
    int rows = points + 1;
    const int cols = std::clamp(s.report.PlotCount, 0, kMaxDataColumns) + 1;
    const int reportType = WholeNumber(rs[kReportType], 0);
    const int axis = WholeNumber(rs[kReportAxis], 0);

    double start = kNoStart;
    int shift = 0;
    // A starting time applies only to a standard report whose axis is none of RPM, MPH and KPH.
    if (reportType == 0 && axis != kAxisRpm && axis != kAxisMph && axis != kAxisKph) {
        start = Val(rs[kReportStart]);
        const double inc = Val(rs[kReportIncrement]);
        // The start becomes a number of rows to drop: 2 seconds at steps of 0.5 gives 4. The clamp
        // keeps a huge quotient within an int before the cast, and a zero step drops nothing.
        shift = inc != 0 ? static_cast<int>(std::clamp(RoundHalfEven(start / inc), -1e9, 1e9)) : 0;
        if (shift >= rows) {
            dialogs.message("The time for this test is shorter than the 'Starting Time' you requested in the Report "
                            "Options menu of " + rs[kReportStart] + " seconds.  Instead of starting at " +
                            rs[kReportStart] + " seconds, the report will start at Time = 0.0 seconds.");
            start = 0;
            shift = 0;
        }
        // A negative start shows the report from its first point.
        shift = std::max(shift, 0);
    }

    const bool averages = Val(rs[kReportAverages]) == 0 && reportType == 0;
    // With low above high no X lies between them, so no row is starred or summed when averages are
    // off.
    double low = 1, high = -1;
    if (averages) {
        low = Val(rs[kReportAverageLow]);
        high = Val(rs[kReportAverageHigh]);
        // One blank row and one row for the averages.
        rows += 2;
    }
    const bool speedAxis = axis == kAxisMph || axis == kAxisKph || reportType == kRpmReport;
    const bool plainSeconds = Val(rs[kReportTimeFormat]) != 0;

    grid.resize(rows, cols);
    peaks = {};
    const double x0 = res.SeriesXStart[0], step = res.SeriesXStep[0];
    const std::string& tu = s.prefs.TorqueUnit;
    const std::string& pu = s.prefs.PowerUnit;
    // X of grid row r, to a millionth, so that sums of a step such as 0.1
    // land on the values they stand for.
    auto xOf = [&](int r) { return std::round((x0 + (r - 1) * step) * 1e6) / 1e6; };

    for (int c = 0; c < cols; ++c) {
        std::string name;
        if (c > 0 && static_cast<size_t>(c - 1) < res.SeriesLabels.size()) name = res.SeriesLabels[static_cast<size_t>(c - 1)][0];
        const NumberFormat format(c > 0 ? ReportColumnFormat(name, tu, pu, s.prefs.TqHpFormat) : std::string("#######0"));
        const std::vector<float>* series =
            c > 0 && static_cast<size_t>(c - 1) < res.CalcSeries.size() ? &res.CalcSeries[static_cast<size_t>(c - 1)] : nullptr;
        // Peaks start at 0, so a column without a positive value gets no mark, and of equal peaks
        // the first is kept.
        double sum = 0, peak = 0;
        int count = 0, peakRow = 0;
        for (int r = 0; r < rows; ++r) {
            const double x = xOf(r);
            int at = 0;
            if (r > 0) {
                if (x < start) continue;
                // Source row r lands `shift` rows higher: with a shift of 4, row 5 becomes grid
                // row 1.
                at = r - shift;
            }
            if (at < 0 || at >= rows) continue;
            std::string& cell = grid.at(at, c);
            if (r == 0) {
                if (c > 0) cell = name;
                else if (speedAxis) cell = reportType == kRpmReport ? "RPM" : axis == kAxisKph ? "KPH" : "MPH";
                else cell = axis == kAxisRpm ? "RPM" : "Seconds";
                continue;
            }
            // These two rows lie past the data, so they must be handled before the series lookup,
            // which would skip them. The first of them stays blank.
            if (averages && r >= rows - 2) {
                if (r == rows - 1) cell = c == 0 ? std::string("Avg *") : format(count ? sum / count : 0);
                continue;
            }
            if (c == 0) {
                if (axis == kAxisRpm) cell = Str(x);
                else if (speedAxis) cell = format(x);
                else cell = ReportTimeText(x, plainSeconds);
                // The star marks the rows that go into the average, both limits included.
                if (low <= x && x <= high) cell += " *";
                continue;
            }
            // A series shorter than the grid leaves its remaining cells blank instead of being
            // read past its end.
            if (!series || static_cast<size_t>(r - 1) >= series->size()) continue;
            const double v = (*series)[static_cast<size_t>(r - 1)];
            cell = format(v);
            if (v > peak) {
                peak = v;
                peakRow = r;
            }
            if (low <= x && x <= high) {
                sum += v;
                ++count;
            }
        }
        // Peak marks of the torque and power columns; a corrected column's
        // text replaces an observed one's.
        const bool torque = contains(name, tu);
        if (c == 0 || peakRow < 1 || !(torque || contains(name, pu))) continue;
        // peakRow is a source row, so the shift is taken off to find its cell.
        const int at = peakRow - shift;
        if (at < 1 || at >= rows) continue;
        std::string& cell = grid.at(at, c);
        std::string& text = torque ? peaks.torque : peaks.power;
        const bool corrected = contains(name, "Cor");
        if (corrected || text.empty()) {
            const std::string head = corrected ? "Pk " + (torque ? tu : pu) : std::string(torque ? "ObsTq" : "ObsHP");
            // The text is made before the mark is added to the cell. Columns are filled from left
            // to right, so column 0 already holds the X. With a unit of Tq, a cell of 301.2 and an
            // X of 4500, a corrected column gives "Pk Tq 301.2 @ 4500".
            text = head + " " + cell + " @ " + Trim(grid.at(at, 0));
        }
        cell += " Pk";
    }

    s.report.ReportBuilt = 1;
    // Moving the rows up leaves as many unused at the end; they are cut, but the heading row
    // stays.
    if (axis != kAxisRpm && shift > 0) grid.setRows(std::max(rows - shift, 1));
    OneTest t;
    t.rows = grid.rows;
    // xOf counts source rows, so the first row shown is 1 + shift; a grid without an X in row 1
    // reports 0.
    t.firstX = grid.rows > 1 && !grid.at(1, 0).empty() ? xOf(1 + shift) : 0;
    return t;
}

// Line 2 of the summary with the peaks of the grid in place of its first
// two lines.
void AmendSummaryPeaks(std::string& line2, const PeakTexts& peaks)
{
    if (peaks.torque.empty() && peaks.power.empty()) return;
    std::string rest;
    const size_t first = line2.find('\r');
    // Carriage returns part the lines. What follows the second one is kept; with fewer than two,
    // nothing of the old text is.
    if (first != std::string::npos) {
        const size_t second = line2.find('\r', first + 1);
        if (second != std::string::npos) rest = line2.substr(second + 1);
    }
    line2 = peaks.torque + "\r" + peaks.power + "\r" + rest;
}

// The next picked History Log row after `after`; 0 when none.
int NextPickedRow(const ProgramState& s, int after)
{
    // Rows count from 1, which leaves 0 free to mean none, and the size is held below
    // kHistoryRows.
    const int last = std::min(s.prefs.HistoryLogSize, kHistoryRows - 1);
    for (int k = after + 1; k <= last; ++k)
        if (s.history.HistPicked[static_cast<size_t>(k)] == 1) return k;
    return 0;
}

void BeginnerNotes(ProgramState& s, Dialogs& dialogs, const ReportHooks& hooks)
{
    auto& tips = s.config.InfoTipFlags;
    auto note = [&](int n) {
        if (!hooks.showInfoNote) return;
        s.ui.ChildFormOpen = 1;
        hooks.showInfoNote(n);
        s.ui.ChildFormOpen = 0;
    };
    if (tips[kNoteReportIntro] == 0) {
        note(kNoteReportIntro);
        // The example box needs a row of the output table; it shows only
        // when a request left one (OutputTable holds pairs: X, value).
        const auto& table = s.results.OutputTable;
        int v = 0;
        for (int k = 1; k <= kExampleRows; ++k) {
            const size_t i = static_cast<size_t>(2 * k + 1);
            // Keeps the last of the ten rows whose value is not 0. Row k has its X at 2k and its
            // value at 2k + 1, so a value inside the table means that its X is too.
            if (i < table.size() && Val(table[i]) != 0) v = k;
        }
        if (v > 0) {
            const std::string value = table[static_cast<size_t>(2 * v + 1)], x = table[static_cast<size_t>(2 * v)];
            dialogs.message("For example, if you click on the " + value +
                                " currently displayed in the last column in the the Brake Tq row (top of output), you "
                                "would obtain a definition like:" + "\r" + "\r" + "    Brake Tq  =  " + value + "  at  " + x +
                                "  RPM" + "\r" + "\r" +
                                "Brake Tq in foot pounds at the flywheel as measured by an engine dynamometer.  p 34",
                            MsgButtons::OK, MsgIcon::None, "Beginner Level Help");
        }
    }
    if (tips[kNoteReportMore] == 0 && s.report.ReportNote7Shown == 0) {
        note(kNoteReportMore);
        s.report.ReportNote7Shown = 1;
    }
}

} // namespace

void ResultsGrid::resize(int r, int c)
{
    rows = std::max(r, 0);
    cols = std::max(c, 0);
    // Old cells are wiped, not carried over; FillOneTest relies on blank cells in the places it
    // skips.
    cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), std::string());
}

void ResultsGrid::setRows(int r)
{
    // Unlike resize, this keeps the leading cells and leaves the column count alone.
    rows = std::max(r, 0);
    cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
}

namespace {

// CStr of a whole number, without the general number form where it fits a
// long long.
std::string wholeText(double v)
{
    // Written as a negation so that a NaN also goes to CStr; casting it, or a value beyond long
    // long, would be undefined.
    if (!(std::fabs(v) < 1e15)) return CStr(v);
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    return std::string(buf, res.ptr);
}

} // namespace

std::string ReportTimeText(double x, bool plainSeconds)
{
    static const NumberFormat plain("#######.000");
    if (plainSeconds) return plain(x);
    // Whole hundredths first, so that 59.999999 does not read 60.00.
    const double t = std::round(x * 100) / 100;
    // 3725.5 seconds give 1 hour and a rest of 125.5, then 2 minutes and 5.5 seconds:
    // "1:02:05.50".
    const double hours = Int(t / 3600);
    const double rest = t - hours * 3600;
    const double minutes = Int(rest / 60);
    // Always hours, minutes and seconds, so that a time reads as the
    // format chosen says ("0:00:05.10", not "05.10").
    static const NumberFormat seconds("00.00");
    static const NumberFormat twoDigits("00");
    return wholeText(hours) + ":" + twoDigits(minutes) + ":" + seconds(rest - minutes * 60);
}

std::string ReportColumnFormat(std::string_view name, std::string_view torqueUnit, std::string_view powerUnit,
                               std::string_view tqHpFormat)
{
    // The first match wins: a name with a torque or power unit takes the user's format even if it
    // also holds one of the words below. Upper and lower case count as different.
    if (contains(name, torqueUnit) || contains(name, powerUnit)) return std::string(tqHpFormat);
    for (const char* w : {"Time", "Accel", "BSFC", "Fuel Flow"})
        if (contains(name, w)) return "#######.000";
    if (contains(name, "RPM") || contains(name, "Gear#")) return "#######0";
    return "#######.00";
}

bool RunReport(ProgramState& s, Dialogs& dialogs)
{
    s.report.ExchangeCalcActive = 0;
    OutputRequest request;
    request.OutputKind = 0;
    // Taken before the run, so that only refusals added by this run are reported.
    const DataFileRefusals refusalsBefore = RefusalsSoFar(s);
    MakeOutput(s, dialogs, request);
    if (s.results.OutputRowCount == -1) {
        SayRefusalsSince(s, dialogs, refusalsBefore, "No report could be made.");
        return false;
    }
    // FillOneTest takes its number of columns from here, so a refused run, which returns above,
    // leaves the old count.
    s.report.PlotCount = s.results.SeriesPerTest;
    return true;
}

std::string CompReportPath(const ProgramState& s, int testIndex)
{
    return s.path("\\compreport" + CStr(static_cast<double>(testIndex)) + ".txt");
}

std::string CompReportBytes(const ResultsGrid& grid)
{
    std::string out;
    size_t size = 0;
    for (const std::string& cell : grid.cells) size += cell.size() + 2;
    out.reserve(size);
    // Column by column, with a line for every cell, blank ones included; combineTests finds a cell
    // by its place in this order.
    for (int c = 0; c < grid.cols; ++c)
        for (int r = 0; r < grid.rows; ++r) {
            out += grid.at(r, c);
            out += "\r\n";
        }
    return out;
}

std::vector<std::string> ReadCompReportLines(std::string_view bytes)
{
    std::vector<std::string> lines = splitLines(bytes);
    // Trimming drops, for example, the leading space that Str puts before a positive number.
    for (auto& l : lines) l = Trim(l);
    return lines;
}

// Stands in for writing the grid and reading it back: the same column order and trimming, but the
// texts are moved out where possible. The grid keeps its size, with its cells empty.
std::vector<std::string> TakeCompReportLines(ResultsGrid& grid)
{
    // A cell that holds a line end splits into several lines of the file:
    // those grids go through the bytes.
    auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    for (const std::string& cell : grid.cells)
        if (std::any_of(cell.begin(), cell.end(), lineEnd)) {
            std::vector<std::string> lines = ReadCompReportLines(CompReportBytes(grid));
            for (std::string& c : grid.cells) c.clear();
            return lines;
        }
    std::vector<std::string> lines;
    lines.reserve(grid.cells.size());
    for (int c = 0; c < grid.cols; ++c)
        for (int r = 0; r < grid.rows; ++r) {
            std::string& cell = grid.at(r, c);
            if (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) cell = Trim(cell);
            lines.push_back(std::move(cell));
            // A moved-from string holds an unspecified value, so it is emptied outright.
            cell.clear();
        }
    return lines;
}

namespace {

// CombineComparison's body; `Tests` is const (the lines are copied) or not
// (they are moved).
template <typename Tests>
void combineTests(ResultsGrid& grid, Tests& tests, int dataTypes, bool differences, double increment)
{
    constexpr bool take = !std::is_const_v<Tests>;
    if (tests.empty()) return;
    const int n = static_cast<int>(tests.size());
    const int d = differences ? 1 : 0;
    // The first test sets the block height and the X column; rows of other tests that fall outside
    // are dropped.
    const int r0 = std::max(tests[0].rows, 1);
    dataTypes = std::clamp(dataTypes, 0, kMaxDataColumns);
    grid.resize((r0 + 1) * dataTypes + 1, (d + 1) * n + 1);
    // Row 0 holds the titles, followed by a block per data type: a heading, r0 - 1 values and a
    // blank row. With r0 = 5, block 0 covers rows 1 to 5, row 6 is blank and block 1 starts at 1 *
    // 6 + 1 = 7.
    auto blockRow = [&](int b, int j) { return b * (r0 + 1) + 1 + j; };

    for (int k = 0; k < n; ++k) {
        auto& t = tests[static_cast<size_t>(k)];
        size_t next = 0;
        // Hands out the lines in order; past the end it gives blanks, so a test with too few
        // lines, or none, leaves empty cells.
        auto line = [&]() -> std::string {
            const size_t i = next++;
            if (i >= t.lines.size()) return {};
            if constexpr (take) return std::move(t.lines[i]);
            else return t.lines[i];
        };
        const int rows = std::max(t.rows, 0);
        if (k == 0) {
            for (int i = 0; i < r0; ++i) {
                const std::string x = line();
                for (int b = 0; b < dataTypes; ++b) grid.at(blockRow(b, i), 0) = x;
            }
        } else {
            // The X lines of later tests are skipped, since the first test's X serves for the
            // whole row.
            next += static_cast<size_t>(rows);
        }
        double offset = 0;
        // The distance between the first X values, in rows: a first test from 1.0 and this one
        // from 2.0 at steps of 0.5 give 2, so this test's row 1 goes to row 3, beside the same X.
        // A step of 0 or less means no shift.
        if (increment > 0) offset = RoundHalfEven((t.firstX - tests[0].firstX) / increment);
        offset = std::clamp(offset, -1e9, 1e9);
        // With differences a test takes two columns: tests 0, 1 and 2 sit in 1, 3 and 5, the
        // differences in 4 and 6, and column 2 stays empty.
        const int col = k * (d + 1) + 1;
        for (int b = 0; b < dataTypes; ++b)
            for (int r = 0; r < rows; ++r) {
                // The line is taken before the range check; otherwise a dropped row would put the
                // following ones out of step.
                std::string cell = line();
                if (r == 0) {
                    grid.at(blockRow(b, 0), col) = std::move(cell);
                    continue;
                }
                const double j = r + offset;
                if (r <= r0 - 1 && j >= 1 && j <= r0 - 1) grid.at(blockRow(b, static_cast<int>(j)), col) = std::move(cell);
            }
        grid.at(0, col) = t.title;
    }

    if (!differences) return;
    const NumberFormat difference("#####0.###");
    for (int k = 1; k < n; ++k) {
        const int col = k * 2 + 1;
        for (int b = 0; b < dataTypes; ++b) {
            grid.at(blockRow(b, 0), col + 1) = "Dif.";
            for (int j = 1; j <= r0 - 1; ++j) {
                const int r = blockRow(b, j);
                // No difference where the X, the first test's value or this test's value is blank,
                // so a gap is not subtracted as if it were a number.
                if (Trim(grid.at(r, 0)).empty() || Trim(grid.at(r, 1)).empty() || Trim(grid.at(r, col)).empty()) continue;
                grid.at(r, col + 1) = difference(Val(grid.at(r, col)) - Val(grid.at(r, 1)));
            }
        }
    }
}

} // namespace

void CombineComparison(ResultsGrid& grid, const std::vector<ComparedTest>& tests, int dataTypes, bool differences,
                       double increment)
{
    // Tests is deduced as const here, so the lines are copied and the caller's tests stay whole.
    combineTests(grid, tests, dataTypes, differences, increment);
}

void CombineComparison(ResultsGrid& grid, std::vector<ComparedTest>&& tests, int dataTypes, bool differences,
                       double increment)
{
    // A named rvalue reference is an lvalue and not const here, so the lines are moved out and the
    // caller's tests are spent.
    combineTests(grid, tests, dataTypes, differences, increment);
}

bool FillResultsGrid(ProgramState& s, Dialogs& dialogs, ResultsGrid& grid, const ReportHooks& hooks)
{
    auto& rep = s.report;
    auto& rs = s.config.ReportSpecs;
    // A copy, because loading the compared tests overwrites this entry; it is put back at the end.
    const std::string keptRun = rs[kReportRun];
    const std::string& kind = rep.ReportSpecRecordName;
    const bool comKind = kind.rfind("Com", 0) == 0;
    // Kinds that start with "Com" are not compared: the open-test dialog is offered through the
    // hook and no grid is made.
    if (comKind && rep.ReportMultiTests == 1) {
        if (hooks.showOpenTestDialog) hooks.showOpenTestDialog();
        return false;
    }
    rep.SpecialCalcsView = contains(kind, "Perf") ? 1 : comKind ? 2 : 0;
    rep.ReportBuilt = 0;
    rep.ReportTestIndex = 0;
    rep.ReportHistoryRow = 0;
    // The current test as the window that opened the report left it.
    if (rep.GraphTestPath.empty()) {
        rep.GraphTestPath = s.test.CurrentTestPath;
        rep.GraphTestName = s.test.CurrentTestName;
    }

    const bool comparing = rep.ReportMultiTests == 1;
    // The compared tests pass through the spec store in turn; the current
    // test is put back whole before anything is shown.
    std::optional<CurrentTestCopy> current;
    if (comparing) current = CopyCurrentTest(s);
    std::vector<ComparedTest> tests;
    std::vector<std::string> files;
    std::vector<bool> read;   // the lines of the test are in `tests`
    int dataTypes = 0;
    // The first pass uses the output already there for the current test, so the loop begins as if
    // RunReport had just succeeded.
    bool haveOutput = true;
    for (;;) {
        PeakTexts peaks;
        OneTest one{1, 0};
        if (haveOutput) {
            one = FillOneTest(s, dialogs, grid, peaks);
            dataTypes = grid.cols - 1;
        } else {
            // The output builder refused this test: its column keeps only
            // its title.
            grid.resize(1, 1);
        }
        // The summary describes the first test, so it is made before another one is loaded.
        if (rep.ReportTestIndex == 0) {
            MakeTestSummary(s, 0);
            AmendSummaryPeaks(rep.TestSummary[2], peaks);
        }
        if (!comparing) break;
        if (rep.ReportTestIndex < kMaxComparedTests) {
            const size_t i = static_cast<size_t>(rep.ReportTestIndex);
            ComparedTest t;
            // A refused test has just a heading row and no lines, which combineTests turns into
            // blanks under its title.
            t.rows = haveOutput ? one.rows : 1;
            t.firstX = one.firstX;
            const std::string path = CompReportPath(s, rep.ReportTestIndex);
            // The bytes must be made before TakeCompReportLines empties the cells.
            const std::string bytes = haveOutput ? CompReportBytes(grid) : std::string();
            // The file is a scratch copy: the combined table takes the lines
            // it now holds from the grid's cells (read back only when it
            // could not be written).
            const bool written = writeScratchFileAtomic(path, bytes);
            if (written && haveOutput) t.lines = TakeCompReportLines(grid);
            read.push_back(written);
            rep.GraphLineNotes[i] = s.specs.notes.TestNotes;
            SplitCurrentTestPath(s);
            // A test named Pull with run 2 reads "Pull Run 2"; a run below 1 adds no number.
            rep.ReportTestTitles[i] = s.test.CurrentTestName + " " + (Val(rs[kReportRun]) >= 1 ? "Run " + rs[kReportRun] : std::string());
            tests.push_back(std::move(t));
            files.push_back(path);
        }
        // The next picked test that opens.
        bool loaded = false;
        // Tests that fail to open are passed over and do not use up a place, as ReportTestIndex
        // rises only after a load.
        while (!loaded && rep.ReportTestIndex + 1 < kMaxComparedTests) {
            const int k = NextPickedRow(s, rep.ReportHistoryRow);
            if (k == 0) break;
            const std::string file = s.history.HistFile[static_cast<size_t>(k)];
            s.test.CurrentTestFolder = file;
            rs[kReportRun] = CStr(Val(s.history.HistLaps[static_cast<size_t>(k)]));
            // Cleared first, so that an earlier failure is not taken for this file's.
            s.files.FileOpFailed = 0;
            OpenFile(s, dialogs, kOpenOverlay, hooks.library);
            // Moved on before the failure check; otherwise a file that fails would be picked again
            // without end.
            rep.ReportHistoryRow = k;
            if (s.files.FileOpFailed == 1) {
                dialogs.message(TestUnreadText(s, file,
                                               std::string("This test was not found for reporting:") + "\r" + "\r" +
                                                   "    " + ShownPath(file),
                                               "It is not reported."));
                continue;
            }
            loaded = true;
            s.test.CurrentTestPath = file;
            // A test that loads but is refused still counts as loaded and gets its column.
            haveOutput = RunReport(s, dialogs);
            if (haveOutput && hooks.hideMainPictures) hooks.hideMainPictures();
            ++rep.ReportTestIndex;
        }
        if (!loaded) break;
    }

    if (current) RestoreCurrentTest(s, *current);
    s.test.CurrentTestPath = rep.GraphTestPath;
    SplitCurrentTestPath(s);
    // Set after the split, so that the name kept in GraphTestName is the one that stands.
    s.test.CurrentTestName = rep.GraphTestName;
    if (comparing) {
        for (size_t k = 0; k < tests.size(); ++k) {
            if (!read[k]) {
                std::string bytes;
                readWholeFile(files[k], bytes);
                tests[k].lines = ReadCompReportLines(bytes);
            }
            tests[k].title = rep.ReportTestTitles[k];
        }
        CombineComparison(grid, std::move(tests), dataTypes, rep.ReportShowDifference == 1, Val(rs[kReportIncrement]));
        // Counts the combined columns, differences included: 3 tests with differences give 7 - 1 =
        // 6.
        rep.PlotCount = grid.cols - 1;
    }
    rs[kReportRun] = keptRun;

    if (s.config.BeginnerLevel == 1) BeginnerNotes(s, dialogs, hooks);
    if (s.ui.HistoryView != 0) s.ui.HistoryCaller = 0;
    return true;
}

std::vector<int> ResultsColumnWidths(int widthTwips, int plotCount, std::string_view reportKind, bool comparisonWithDifference)
{
    // The result has one width more than plotCount, for the X column.
    const int p = std::max(plotCount, 0);
    std::vector<int> widths(static_cast<size_t>(p) + 1);
    const double share = static_cast<double>(widthTwips) / (p + 1);
    if (contains(reportKind, "Meas") && contains(reportKind, "Vel")) {
        double w = share - 250;
        // The first column is set before w is capped at 2000, so it takes up part of the extra
        // room in a wide window.
        widths[0] = static_cast<int>(RoundHalfEven(1200 + w));
        w = std::min(w, 2000.0);
        for (int c = 1; c <= p; ++c) widths[static_cast<size_t>(c)] = static_cast<int>(RoundHalfEven(w));
    } else {
        // 12000 twips for 5 plots give a share of 2000, so 1905 for a column and 2305 for the
        // first. With many columns the floor of 850 lets the total exceed the width given.
        const double w = std::clamp(share - 95, 850.0, 2000.0);
        widths[0] = static_cast<int>(RoundHalfEven(400 + w));
        for (int c = 1; c <= p; ++c) widths[static_cast<size_t>(c)] = static_cast<int>(RoundHalfEven(w));
    }
    // Column 2 is the first test's unused difference column, so it is nearly closed.
    if (comparisonWithDifference && p >= 2) widths[2] = 10;
    return widths;
}

} // namespace zl
