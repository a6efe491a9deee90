// The graph window on generated tests of 1, 10 and 60 minutes (100 samples
// per second, 8 series against time: corrected torque and power, engine
// RPM, engine acceleration and four analog channels), offscreen at 1280 x
// 800:
//   MakeOutput8/N   one output request of the same 8 series (the floor of
//                   a rebuild: a build costs about one request per line)
//   BuildGraph/N    the window's build (one line of 8 sets, thinned to at
//                   most 4000 points), without drawing
//   Repaint/N       one full drawing of the chart (series layer) at
//                   1280 x 800; "frame" is the fraction of a 16.7 ms frame
//   ZoomStep/N      a zoom button (in, then out) with the chart repainted
//   ScrollStep/N    a scroll button (right, then left) with the repaint
//   CursorMove/N    the cursor one point right (then left) with readings,
//                   legend and the overlay repainted
// N is the length in minutes. A dialog is a fault of the set-up and stops
// the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QPointer>

#include "../tests/calc/MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/GraphBuild.h"
#include "graphs/GraphWork.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/frmGraphx.h"
#include "library/SpecFile.h"
#include "platform/QtPrinter.h"

#include "BenchMain.h"
#include "EightSeries.h"
#include "NoDialogs.h"
#include "PullRecording.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

using namespace zl;
using bench::kRate;

constexpr double kFrameMs = 16.7;

struct Program {
    bench::NoDialogs dialogs;
    bench::SteadyClock clock;
    bench::NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
    ProgramState s;
    QPointer<frmGraphx> window;

    explicit Program(int minutes)
    {
        s.programFolder = std::string(ZL_BINARY_DIR) + "/bench-graphwindow/" + std::to_string(minutes) + "min";
        std::filesystem::create_directories(s.programFolder);
        fixture::InertiaDynoSpecs(s, 100);
        bench::PickEightSeries(s);
        const int32_t samples = minutes * 60 * kRate;
        const std::string cfg =
            fixture::WriteTest(s, "bench", bench::PullRecording(minutes), {{0, minutes * 60.0, 1, samples}});
        s.config.GraphRunChoice = 0;
        s.config.GraphXType = 1;   // against time
        s.config.InfoTipFlags.fill(1);
        s.config.GraphBackColor = 15;
        s.test.TestLoaded = 1;
        s.report.GraphTestPath = cfg;
        s.report.GraphTestName = "bench.cfg";
        s.history.HistPicked[0] = 1;
        s.history.HistTitle[0] = "bench";
        s.files.SaveMode = 1;
        SaveFile(s, dialogs);
    }
    bool open()
    {
        window = new frmGraphx(s, services, {});
        window->showGraph();
        window->resize(1280, 800);
        QCoreApplication::processEvents();
        window->chart()->repaint();
        return dialogs.shown == 0;
    }
    ~Program()
    {
        if (window) window->close();
        QCoreApplication::processEvents();
    }
};

void MakeOutput8(benchmark::State& state)
{
    Program p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OutputRequest r;
        r.OutputKind = 1;
        p.s.results.SeriesPerTest = 8;
        MakeOutput(p.s, p.dialogs, r);
        if (p.dialogs.shown != 0) {
            state.SkipWithError(("a dialog: " + p.dialogs.last).c_str());
            break;
        }
    }
    state.counters["points"] = p.s.results.PointsPerSeries[10];
}

void GraphBuild(benchmark::State& state)
{
    Program p(static_cast<int>(state.range(0)));
    GraphWork w;
    for (auto _ : state) {
        BuildGraph(p.s, p.dialogs, w, {});
        if (p.dialogs.shown != 0) {
            state.SkipWithError(("a dialog: " + p.dialogs.last).c_str());
            break;
        }
    }
    state.counters["sets"] = w.data.setCount();
    state.counters["chart points"] = w.data.pointCount();
}

// Runs `step` with the chart repainted, reporting the fraction of a frame.
template <class Step> void Timed(benchmark::State& state, Step step)
{
    Program p(static_cast<int>(state.range(0)));
    if (!p.open()) {
        state.SkipWithError(("a dialog: " + p.dialogs.last).c_str());
        return;
    }
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step(*p.window, i++);
        p.window->chart()->repaint();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame"] = ms / std::max<double>(1, static_cast<double>(state.iterations())) / kFrameMs;
    if (p.dialogs.shown != 0) state.SkipWithError(("a dialog: " + p.dialogs.last).c_str());
}

void Repaint(benchmark::State& state)
{
    Timed(state, [](frmGraphx& w, int) {
        // The series layer drawn again, as after any change of the model.
        w.chart()->editModel();
    });
}

void ZoomStep(benchmark::State& state)
{
    Timed(state, [](frmGraphx& w, int i) { w.pressButton(i % 2 == 0 ? 11 : 10); });
}

void ScrollStep(benchmark::State& state)
{
    Timed(state, [](frmGraphx& w, int i) { w.pressButton(i % 2 == 0 ? 7 : 6); });
}

void CursorMove(benchmark::State& state)
{
    Timed(state, [](frmGraphx& w, int i) {
        if (i == 0) w.clickPoint(1, 100);
        w.pressButton(i % 2 == 0 ? 5 : 4);
    });
}

BENCHMARK(MakeOutput8)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphBuild)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomStep)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollStep)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(CursorMove)->Arg(1)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
