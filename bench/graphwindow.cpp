// The graph window on generated tests of 1, 10, 60 and 240 minutes (100
// samples per second, 8 series against time: corrected torque and power,
// engine RPM, engine acceleration and four analog channels), offscreen at
// 1280 x 800, on two recordings (PullRecording.h): the saw-tooth of
// repeated pulls (kind 0, the worst case) and a dyno session (kind 1).
//   MakeOutput8/N        one output request of the same 8 series (the floor
//                        of a rebuild: a build costs about one request per
//                        line)
//   GraphBuild/N         the window's build, without drawing
//   Repaint/N/K          the whole window painted after a change of the
//                        chart's model (as a colour, line or grid change
//                        does): chart, legend, readings, toolbar
//   ZoomStep/N/K         a zoom button (in, then out) and the window painted
//   ScrollStep/N/K       a scroll button (right, then left) and the painting
//   CursorMove/N/K       the cursor one point right (then left), with its
//                        readings, the legend and the overlay painted
// N is the length in minutes, K the recording. Beside each time stand its
// floor, taken in the same run on the same plot: painting the plot's pixels
// 8 times (one fill of the plot rectangle per series, into an image the
// size of the chart), "floor_ms"; "ratio" is the time over the floor and
// "frame" the fraction of a 16.7 ms frame. A dialog is a fault of the
// set-up and stops the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include "../tests/calc/MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "graphs/GraphBuild.h"
#include "graphs/GraphWork.h"
#include "graphs/ui/ChartPainter.h"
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
using bench::RecordingKind;

constexpr double kFrameMs = 16.7;

struct Program {
    bench::NoDialogs dialogs;
    bench::SteadyClock clock;
    bench::NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
    ProgramState s;
    QPointer<frmGraphx> window;

    Program(int minutes, RecordingKind kind)
    {
        s.programFolder = std::string(ZL_BINARY_DIR) + "/bench-graphwindow/" + std::to_string(minutes) + "min-" +
                          std::to_string(static_cast<int>(kind));
        std::filesystem::create_directories(s.programFolder);
        fixture::InertiaDynoSpecs(s, 100);
        bench::PickEightSeries(s);
        const int32_t samples = minutes * 60 * kRate;
        const std::string cfg = bench::WriteTestOnce(s, "bench", [&] { return bench::Recording(kind, minutes); },
                                                     {{0, minutes * 60.0, 1, samples}});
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
        window->repaint();
        return dialogs.shown == 0;
    }
    ~Program()
    {
        if (window) window->close();
        QCoreApplication::processEvents();
    }
};

Program* MakeProgram(const benchmark::State& state)
{
    return new Program(static_cast<int>(state.range(0)),
                       static_cast<RecordingKind>(state.range(1) > 0 ? 1 : 0));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The floor: the plot's pixels painted 8 times, into an image of the
// chart's size (median of many, milliseconds).
double FloorMs(const ChartWidget& chart)
{
    const QRectF plot = ToQRect(chart.geometryOfPlot().plot);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int run = 0; run < 101; ++run) {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        for (int k = 0; k < 8; ++k) p.fillRect(plot, PaletteColor(k + 1));
        p.end();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(ms);
}

void MakeOutput8(benchmark::State& state)
{
    std::unique_ptr<Program> p(MakeProgram(state));
    for (auto _ : state) {
        OutputRequest r;
        r.OutputKind = 1;
        p->s.results.SeriesPerTest = 8;
        MakeOutput(p->s, p->dialogs, r);
        if (p->dialogs.shown != 0) {
            state.SkipWithError(("a dialog: " + p->dialogs.last).c_str());
            break;
        }
    }
    state.counters["points"] = p->s.results.PointsPerSeries[10];
}

void GraphBuild(benchmark::State& state)
{
    std::unique_ptr<Program> p(MakeProgram(state));
    GraphWork w;
    for (auto _ : state) {
        BuildGraph(p->s, p->dialogs, w, {});
        if (p->dialogs.shown != 0) {
            state.SkipWithError(("a dialog: " + p->dialogs.last).c_str());
            break;
        }
    }
    state.counters["sets"] = w.data.setCount();
    state.counters["chart points"] = w.data.pointCount();
}

// Runs `step` with the whole window painted after it, reporting the time
// per step beside the floor of the same plot.
template <class Step> void Timed(benchmark::State& state, Step step)
{
    std::unique_ptr<Program> p(MakeProgram(state));
    if (!p->open()) {
        state.SkipWithError(("a dialog: " + p->dialogs.last).c_str());
        return;
    }
    const double floor = FloorMs(*p->window->chart());
    int i = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(*p->window, i++);
        p->window->repaint();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = Median(ms);
    state.counters["median_ms"] = median;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? median / floor : 0;
    state.counters["frame"] = median / kFrameMs;
    state.counters["chart points"] = static_cast<double>(p->window->chart()->model().pointCount());
    if (p->dialogs.shown != 0) state.SkipWithError(("a dialog: " + p->dialogs.last).c_str());
}

void Repaint(benchmark::State& state)
{
    Timed(state, [](frmGraphx& w, int) {
        // The chart's model changed (a colour, line or grid setting).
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

void Lengths(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"min", "kind"});
    for (int minutes : {1, 10, 60, 240}) b->Args({minutes, 0});
}

void LengthsAndKinds(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"min", "kind"});
    for (int kind : {0, 1})
        for (int minutes : {1, 10, 60, 240}) b->Args({minutes, kind});
}

BENCHMARK(MakeOutput8)->Apply(Lengths)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphBuild)->Apply(Lengths)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint)->Apply(LengthsAndKinds)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomStep)->Apply(LengthsAndKinds)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollStep)->Apply(LengthsAndKinds)->Unit(benchmark::kMillisecond);
BENCHMARK(CursorMove)->Apply(LengthsAndKinds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int rc = zl::bench::runWidgetBenchmarks(argc, argv);
    std::printf("kind 0 = %s, kind 1 = %s; ratio = median_ms / floor_ms (the plot's pixels painted 8 times)\n",
                zl::bench::RecordingName(RecordingKind::SawTooth), zl::bench::RecordingName(RecordingKind::DynoSession));
    return rc;
}
