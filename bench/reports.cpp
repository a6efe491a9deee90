// The report screen on generated 60-minute tests (version-2 data files, 100
// samples per second) reported against time at 0.1 s with 8 data types
// (corrected torque and power, engine RPM, engine acceleration and four
// analog channels):
//   Request              the report request of the output builder
//   Fill                 FillResultsGrid on that request's results
//   FillAndFirstPaint    the fill, the report screen shown over a main
//                        window and its first paint
//   Fill/36000, FillAndFirstPaint/36000
//                        the same on 36,000 points of 8 data types set by
//                        hand (the output builder gives a report of 8 data
//                        types at most 60000 / 7 points)
//   Compare7/Requests    the seven requests of a comparison of seven such
//                        tests (each test's specs read, then the request)
//   Compare7/Report      the whole comparison without the window: requests,
//                        compreport files and the combined table
//   Compare7/Screen      what the user waits for after Multiple Tests: the
//                        requests, the fill, the screen shown and painted
// Beside FillAndFirstPaint and Compare7/Screen stands their floor, taken in
// the same run: formatting the numbers of the same cells into text (the X
// column and each data column in its own number format), "floor_ms", and
// "ratio", the median time over it. Compare7/Screen also gives the median of
// its seven requests alone ("requests_ms") and the rest over the floor
// ("fill_ratio"). A dialog during a run is a fault of the set-up and stops
// the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QMainWindow>

#include "../tests/calc/MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/ResultsGrid.h"
#include "graphs/ui/frmDispGrid.h"
#include "library/SpecFile.h"
#include "platform/QtPrinter.h"

#include "BenchMain.h"
#include "NoDialogs.h"
#include "PullRecording.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

using namespace zl;
using bench::Failed;
using bench::NoDialogs;

using bench::kRate;
using bench::PullRecording;
constexpr int kMinutes = 60;
constexpr int kTests = 7;


struct Bench {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::vector<std::string> tests;
};

// Seven copies of the test in the build folder; the first is current and
// the others are picked in the History Log.
Bench& Setup()
{
    static Bench b = [] {
        Bench g;
        ProgramState& s = *g.state;
        s.programFolder = std::string(ZL_BINARY_DIR) + "/bench-reports";
        std::filesystem::create_directories(s.programFolder);
        fixture::InertiaDynoSpecs(s, 100);
        const int codes[8] = {16, 17, 1, 5, -5, -6, -7, -8};
        const char* names[8] = {"Corr Tq", "Corr HP", "Engine RPM", "Eng Accel", "Analog 6", "Analog 7", "Analog 8", "Analog 9"};
        for (int k = 0; k < 8; ++k) {
            s.output.ReportDataTypeCode[static_cast<size_t>(k + 1)] = codes[k];
            s.output.ReportDataTypeName[static_cast<size_t>(k + 1)] = names[k];
            s.config.ReportChannelFlags[static_cast<size_t>(k + 1)] = 1;
        }
        for (int c = 6; c <= 9; ++c) {
            s.channels.ChannelInUse[static_cast<size_t>(c)] = 1;
            s.channels.ChannelName[static_cast<size_t>(c)] = "Analog " + std::to_string(c);
            s.channels.ChannelType[static_cast<size_t>(c)] = "Cstm Table (4096) 0/0 4096/100 ";
        }
        const DatFileV2 data = PullRecording(kMinutes);
        for (int k = kTests - 1; k >= 0; --k)
            g.tests.insert(g.tests.begin(),
                           fixture::WriteTest(s, "report" + std::to_string(k), data,
                                              {{0, kMinutes * 60.0, 1, kMinutes * 60 * kRate}}));
        s.config.ReportSpecs = {"0", "1", "0", "0", "0", "3600", "0.1", "0", "1", "", ""};
        s.report.GraphTestPath = g.tests[0];
        s.report.GraphTestName = "report0.cfg";
        s.prefs.HistoryLogSize = 25;
        for (int k = 1; k < kTests; ++k) {
            s.history.HistFile[static_cast<size_t>(k)] = g.tests[static_cast<size_t>(k)];
            s.history.HistPicked[static_cast<size_t>(k)] = 1;
            s.history.HistLaps[static_cast<size_t>(k)] = "0";
        }
        return g;
    }();
    return b;
}

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor of a single-test grid: the X column as time texts and each data
// column of the results in its number format, into as many cells (median
// of several runs, milliseconds).
double FormatFloorMs(const ProgramState& s)
{
    const Results& r = s.results;
    // The data columns: the series with a label and their points.
    const size_t columns = std::min(r.CalcSeries.size(), r.SeriesLabels.size());
    size_t points = r.PointsPerSeries.size() > 10 ? static_cast<size_t>(std::max(0, r.PointsPerSeries[10])) : 0;
    for (size_t c = 0; c < columns; ++c) points = std::min(points, r.CalcSeries[c].size());
    std::vector<NumberFormat> formats;
    for (size_t c = 0; c < columns; ++c)
        formats.emplace_back(ReportColumnFormat(r.SeriesLabels[c][0], s.prefs.TorqueUnit, s.prefs.PowerUnit,
                                                s.prefs.TqHpFormat));
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> cells((points + 1) * (formats.size() + 1));
        size_t i = 0;
        for (size_t p = 0; p < points; ++p) {
            cells[i++] = ReportTimeText(r.SeriesXStart[0] + static_cast<double>(p) * r.SeriesXStep[0], false);
            for (size_t c = 0; c < formats.size(); ++c) cells[i++] = formats[c](r.CalcSeries[c][p]);
        }
        benchmark::DoNotOptimize(cells.data());
        ms.push_back(MsSince(start));
    }
    return MedianOf(ms);
}

// The floor of a filled grid: every cell that holds a number formatted
// again from its value (median of several runs, milliseconds).
double GridFormatFloorMs(const ResultsGrid& grid)
{
    std::vector<double> values;
    for (int r = 1; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c)
            if (!Trim(grid.at(r, c)).empty()) values.push_back(Val(grid.at(r, c)));
    const NumberFormat format("#######.00");
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::string> cells(values.size());
        for (size_t i = 0; i < values.size(); ++i) cells[i] = format(values[i]);
        benchmark::DoNotOptimize(cells.data());
        ms.push_back(MsSince(start));
    }
    return MedianOf(ms);
}

void Request(benchmark::State& state)
{
    ProgramState& s = *Setup().state;
    NoDialogs dialogs;
    for (auto _ : state) {
        if (!RunReport(s, dialogs) || Failed(state, dialogs)) {
            state.SkipWithError("no output");
            break;
        }
    }
    state.counters["rows"] = s.results.PointsPerSeries[10];
}

// The results of a time report at 0.1 s over `points` points, set by hand.
void HandResults(ProgramState& s, int points)
{
    auto& r = s.results;
    r.CalcSeries.assign(8, std::vector<float>(static_cast<size_t>(points)));
    r.SeriesLabels.assign(8, {});
    const char* names[8] = {"Corr Tq", "Corr HP", "Engine RPM", "Eng Accel", "Analog 6", "Analog 7", "Analog 8", "Analog 9"};
    for (size_t c = 0; c < 8; ++c) {
        r.SeriesLabels[c][0] = names[c];
        for (int p = 0; p < points; ++p)
            r.CalcSeries[c][static_cast<size_t>(p)] = static_cast<float>(400 + 100 * std::sin(p * 0.001 + static_cast<double>(c)));
    }
    r.PointsPerSeries.assign(11, 0);
    r.PointsPerSeries[10] = points;
    r.SeriesXStart[0] = 0;
    r.SeriesXStep[0] = 0.1;
    r.SeriesPerTest = 8;
    s.report.PlotCount = 8;
}

// The results of the benchmark: the report request, or 36,000 points by hand.
void Results(benchmark::State& state, ProgramState& s, NoDialogs& dialogs)
{
    s.report.ReportMultiTests = 0;
    if (state.range(0) == 0) RunReport(s, dialogs);
    else HandResults(s, static_cast<int>(state.range(0)));
}

void Fill(benchmark::State& state)
{
    ProgramState& s = *Setup().state;
    NoDialogs dialogs;
    Results(state, s, dialogs);
    ResultsGrid grid;
    for (auto _ : state) {
        FillResultsGrid(s, dialogs, grid);
        if (Failed(state, dialogs)) break;
    }
    state.counters["rows"] = grid.rows;
    state.counters["cols"] = grid.cols;
}

void FillAndFirstPaint(benchmark::State& state)
{
    ProgramState& s = *Setup().state;
    NoDialogs dialogs;
    Results(state, s, dialogs);
    const double floor = FormatFloorMs(s);
    bench::SteadyClock clock;
    bench::NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        QMainWindow host;
        host.resize(1024, 700);
        host.show();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        frmDispGrid screen(s, services, host, {});
        screen.fillAndShow();
        benchmark::DoNotOptimize(screen.grab());
        ms.push_back(MsSince(start));
        if (Failed(state, dialogs)) break;
        state.counters["rows"] = screen.grid().rows;
    }
    state.counters["median_ms"] = MedianOf(ms);
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? MedianOf(ms) / floor : 0;
}

void Compare7Requests(benchmark::State& state)
{
    Bench& b = Setup();
    ProgramState& s = *b.state;
    NoDialogs dialogs;
    for (auto _ : state) {
        for (const std::string& t : b.tests) {
            s.test.CurrentTestFolder = t;
            OpenFile(s, dialogs, kOpenOverlay);
            s.test.CurrentTestPath = t;
            RunReport(s, dialogs);
        }
        if (Failed(state, dialogs)) break;
    }
    s.test.CurrentTestPath = b.tests[0];
}

void Compare7Report(benchmark::State& state)
{
    Bench& b = Setup();
    ProgramState& s = *b.state;
    NoDialogs dialogs;
    ResultsGrid grid;
    s.report.ReportMultiTests = 1;
    for (auto _ : state) {
        s.test.CurrentTestPath = b.tests[0];
        RunReport(s, dialogs);
        FillResultsGrid(s, dialogs, grid);
        if (Failed(state, dialogs)) break;
    }
    s.report.ReportMultiTests = 0;
    state.counters["tests"] = s.report.ReportTestIndex + 1;
    state.counters["rows"] = grid.rows;
}

void Compare7Screen(benchmark::State& state)
{
    Bench& b = Setup();
    ProgramState& s = *b.state;
    NoDialogs dialogs;
    bench::SteadyClock clock;
    bench::NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
    // The requests alone, as the comparison makes them.
    std::vector<double> requests;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& t : b.tests) {
            s.test.CurrentTestFolder = t;
            OpenFile(s, dialogs, kOpenOverlay);
            s.test.CurrentTestPath = t;
            RunReport(s, dialogs);
        }
        requests.push_back(MsSince(start));
    }
    s.test.CurrentTestPath = b.tests[0];
    s.report.ReportMultiTests = 1;
    std::vector<double> ms;
    double floor = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QMainWindow host;
        host.resize(1024, 700);
        host.show();
        s.test.CurrentTestPath = b.tests[0];
        s.test.CurrentTestFolder = b.tests[0];
        OpenFile(s, dialogs, kOpenOverlay);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        frmDispGrid screen(s, services, host, {});
        screen.reportRun();
        benchmark::DoNotOptimize(screen.grab());
        ms.push_back(MsSince(start));
        state.PauseTiming();
        if (floor == 0) floor = GridFormatFloorMs(screen.grid());
        rows = screen.grid().rows;
        screen.close();
        state.ResumeTiming();
        if (Failed(state, dialogs)) break;
    }
    s.report.ReportMultiTests = 0;
    s.test.CurrentTestPath = b.tests[0];
    const double median = MedianOf(ms), request = MedianOf(requests);
    state.counters["rows"] = rows;
    state.counters["median_ms"] = median;
    state.counters["requests_ms"] = request;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? median / floor : 0;
    state.counters["fill_ratio"] = floor > 0 ? (median - request) / floor : 0;
}

BENCHMARK(Request)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill)->Arg(0)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndFirstPaint)->Arg(0)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(Compare7Requests)->Name("Compare7/Requests")->Unit(benchmark::kMillisecond);
BENCHMARK(Compare7Report)->Name("Compare7/Report")->Unit(benchmark::kMillisecond);
BENCHMARK(Compare7Screen)->Name("Compare7/Screen")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
