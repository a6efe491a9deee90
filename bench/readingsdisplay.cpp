// One display pass of the Current Readings window offscreen: the conversion
// of 30 channel readings, their value labels with colour warnings, both
// dials, both bars, the exhaust bars and the trace recorder, then a
// synchronous repaint of the window. Printed as ratios to the sample period
// of the fastest stream a logger sends (100 samples a second, 10 ms) and to
// the update period at 10 updates a second (100 ms).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchMain.h"
#include "NoDialogs.h"
#include "comms/LiveConversion.h"
#include "comms/ui/frmRealTime.h"
#include "core/ProgramState.h"
#include "devsim/MemoryLink.h"

namespace {

using namespace zl;

void BM_ReadingsDisplayPass(benchmark::State& state)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    s.dat.DatIsV2 = 1;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
    s.config.ScreenUpdatesPerSec = 10;
    s.config.TraceSeconds = 5;
    s.config.ExhaustBarScale = {0, 1500};
    s.config.GaugeChannel = {1, 6, 7, 8, 1, 6, 0, 0};
    s.config.GaugeHigh = {8000, 100, 100, 100, 8000, 100, 0, 0};
    s.ui.ChildFormOpen = 1;
    s.live.ReadingsViewAnalog = 1;
    for (int ch = 1; ch <= 31; ++ch) {
        s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
        s.channels.ChannelName[static_cast<size_t>(ch)] = "Channel " + std::to_string(ch);
        s.config.WarningHigh[static_cast<size_t>(ch)] = 50;
        s.config.WarningLow[static_cast<size_t>(ch)] = -5;
    }
    for (int ch = 22; ch <= 29; ++ch)
        s.channels.ChannelType[static_cast<size_t>(ch)] = "Std Thermocouple (K) Exh #" + std::to_string(ch - 21);
    bench::NoDialogs dialogs;
    devsim::StepClock clock;
    bench::NoProcesses processes;
    bench::NoPrinter printer;
    Services services{dialogs, clock, processes, printer, nullptr};
    frmRealTime w(s, services, {});
    w.show();
    w.RefreshReadingsWindow();
    LiveLayout l;
    l.last = 30;
    l.analogView = true;
    l.engineRpmCaption = "Eng RPM   8 Cylinder,  4 Stroke";
    for (int ch = 2; ch <= 31; ++ch) l.channels.push_back({ch, true, "Channel " + std::to_string(ch) + " psi", "psi", false});
    w.TraceRecorderState = 1;
    w.layout(l);
    std::array<LiveCalibration, 31> cals{};
    for (LiveCalibration& c : cals) c.c1 = 0.03;
    long raw = 0;
    for (auto _ : state) {
        clock.Delay(0.1);
        w.beginPass(clock.secondsSinceMidnight());
        for (int ch = 1; ch <= 30; ++ch) {
            raw = (raw + 37) % 4096;
            const double v = ConvertLiveValue(raw, cals[static_cast<size_t>(ch)], false);
            w.showChannel(ch, v, LiveValueText(v, ch >= 22 && ch <= 29));
        }
        w.endPass(clock.secondsSinceMidnight());
        w.repaint();
    }
}
BENCHMARK(BM_ReadingsDisplayPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The ratios are printed by a reporter that sees the measured time.
    struct Ratios : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override
        {
            benchmark::ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const double seconds = r.GetAdjustedRealTime() * 1e-6;   // the unit is microseconds
                if (seconds <= 0) continue;
                std::printf("ratio to the 10 ms sample period = %.1f, to the 100 ms update period = %.1f\n",
                            0.010 / seconds, 0.100 / seconds);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
