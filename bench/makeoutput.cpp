// The output builder on generated tests of 1, 10 and 60 minutes (version-2
// data files, 100 samples per second, 25 channels: 5 RPM and 20 analog),
// each beside the time to read the same data file's bytes once:
//   ReadFileOnce/N      reading the data file's bytes (the floor)
//   Summary/N           the main-screen summary (corrected torque and power
//                       against RPM) of run 1, a run that spans the whole
//                       recording
//   Graph8/N            a graph of 8 series against time over all data
//                       (corrected torque and power, engine RPM, engine
//                       acceleration and four analog channels)
// N is the length in minutes. Each request reads the test's files again, as
// the program does for every request. A dialog during a request is a fault
// of the set-up and stops the benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../tests/calc/MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"

#include "EightSeries.h"
#include "NoDialogs.h"
#include "PullRecording.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

using namespace zl;

using bench::NoDialogs;

using bench::kRate;
using bench::PullRecording;


struct GeneratedTest {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::string datPath;
};

// Writes the test of `minutes` (again) into the build folder.
GeneratedTest MakeTest(int minutes)
{
    GeneratedTest g;
    ProgramState& s = *g.state;
    s.programFolder = std::string(ZL_BINARY_DIR) + "/bench-makeoutput/" + std::to_string(minutes) + "min";
    std::filesystem::create_directories(s.programFolder);
    fixture::InertiaDynoSpecs(s, 100);
    s.config.GraphRunChoice = 0;   // graphs: all data

    bench::PickEightSeries(s);
    const double seconds = minutes * 60.0;
    const int32_t samples = minutes * 60 * kRate;
    fixture::WriteTest(s, "bench", PullRecording(minutes), {{0, seconds, 1, samples}});
    g.datPath = s.programFolder + "/zlgdata/MyTests/bench.DAT";
    return g;
}

void ReadFileOnce(benchmark::State& state)
{
    GeneratedTest g = MakeTest(static_cast<int>(state.range(0)));
    std::string bytes;
    for (auto _ : state) {
        readWholeFile(g.datPath, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void Request(benchmark::State& state, int kind)
{
    GeneratedTest g = MakeTest(static_cast<int>(state.range(0)));
    ProgramState& s = *g.state;
    NoDialogs dialogs;
    int points = 0;
    for (auto _ : state) {
        OutputRequest r;
        r.OutputKind = kind;
        if (kind == 1) {
            s.results.SeriesPerTest = 8;
            s.config.GraphXType = 1;
        }
        MakeOutput(s, dialogs, r);
        if (dialogs.shown != 0 || s.results.OutputRowCount != 0) {
            state.SkipWithError(("a dialog during the request: " + dialogs.last).c_str());
            break;
        }
        points = s.results.PointsPerSeries[10];
    }
    state.counters["points"] = points;
}

void Summary(benchmark::State& state) { Request(state, -1); }
void Graph8(benchmark::State& state) { Request(state, 1); }

BENCHMARK(ReadFileOnce)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Summary)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Graph8)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
