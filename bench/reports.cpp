// The results grid on a generated 60-minute test (version-2 data file, 100
// samples per second) reported against time at 0.1 s: 36,000 rows of 8 data
// types (corrected torque and power, engine RPM, engine acceleration and four
// analog channels), each beside the output-builder requests it needs:
// The output builder gives a report of 8 data types at most 60000 / 7
// points (a 60-minute test comes to 7,200 rows at 0.5 s), so the fill and
// the first paint of 36,000 rows are also measured on results set by hand:
//   Request             the report request of the output builder (the floor)
//   Fill                FillResultsGrid on that request's results
//   FillAndFirstPaint   the fill, the report screen shown over a main window
//                       and its first paint
//   Fill/36000, FillAndFirstPaint/36000
//                       the same on 36,000 points of 8 data types at 0.1 s
//   Compare7/Requests   the seven requests of a comparison of seven such
//                       tests (each test's specs read, then the request)
//   Compare7/Report     the whole comparison: requests, compreport files and
//                       the combined table
// A dialog during a run is a fault of the set-up and stops the benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QMainWindow>

#include "../tests/calc/MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/Services.h"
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
    bench::SteadyClock clock;
    bench::NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
    for (auto _ : state) {
        state.PauseTiming();
        QMainWindow host;
        host.resize(1024, 700);
        host.show();
        state.ResumeTiming();
        frmDispGrid screen(s, services, host, {});
        screen.fillAndShow();
        benchmark::DoNotOptimize(screen.grab());
        if (Failed(state, dialogs)) break;
        state.counters["rows"] = screen.grid().rows;
    }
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

BENCHMARK(Request)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill)->Arg(0)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAndFirstPaint)->Arg(0)->Arg(36000)->Unit(benchmark::kMillisecond);
BENCHMARK(Compare7Requests)->Name("Compare7/Requests")->Unit(benchmark::kMillisecond);
BENCHMARK(Compare7Report)->Name("Compare7/Report")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
