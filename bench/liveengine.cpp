// One pass of the live-readings engine over the 30 channels of a logger II
// with four gauge quantities (power, kilowatts, MPH, clutch slip) and
// medium analog filtering, with and without the per-count lookup tables:
// the live read from the simulated box joined in memory, the conversion of
// every channel and the hand-over to the display. Printed beside the
// update period at 10 screen updates per second (100 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchMain.h"
#include "NoDialogs.h"
#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "devsim/LiveBox.h"
#include "devsim/MemoryLink.h"

namespace {

using namespace zl;
using Wall = std::chrono::steady_clock;

constexpr int kPasses = 40;

class BoxPorts : public SerialPorts {
public:
    devsim::LiveBox* box = nullptr;
    Clock* clock = nullptr;
    std::unique_ptr<SerialPort> create() override
    {
        auto p = std::make_unique<devsim::MemoryPort>();
        p->clock = clock;
        p->answer = [this](std::string_view in, double now) { return box->receive(in, now); };
        p->idle = [this](double now) { return box->tick(now); };
        return p;
    }
    std::string devicePath(int) override { return "memory"; }
};

// Times the passes between the first and the last (the start and the
// first pass, which builds the tables, are left out).
struct TimingDisplay : LiveDisplay {
    int* stop = nullptr;
    int passes = 0;
    Wall::time_point first;
    double seconds = 0;
    void layout(const LiveLayout&) override {}
    void showChannel(int, double, const std::string&) override {}
    bool endPass(double) override
    {
        ++passes;
        if (passes == 1) first = Wall::now();
        if (passes == kPasses + 1) {
            seconds = std::chrono::duration<double>(Wall::now() - first).count();
            *stop = 1;
        }
        return false;
    }
    void setStatus(const std::string&) override {}
    void showRecording(const RecordingView&) override {}
    void showDynoLimit(const std::string&) override {}
};

devsim::Recording thirtyChannels()
{
    devsim::Recording r;
    r.model = 65;
    for (int i = 0; i < 5; ++i) r.channels.push_back({160 + i, 2, {}, {}});
    for (int k = 0; k < 20; ++k) r.channels.push_back({176 + k, 2, {}, {}});
    for (int j = 0; j < 4; ++j) r.channels.push_back({200 + j, 1, {}, {}});
    return r;
}

void BM_LiveEnginePass(benchmark::State& state)
{
    const bool tables = state.range(0) == 1;
    devsim::LiveScript script;
    script.raw[1] = 12000;
    script.raw[2] = 24000;
    for (int ch = 6; ch <= 25; ++ch) script.raw[ch] = static_cast<uint32_t>(100 * ch);
    double perPass = 0;
    for (auto _ : state) {
        ProgramState s;
        s.layout = dynoEditionSpecLayout();
        s.dat.DatIsV2 = 1;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
        s.specs.SpecStrings[s.layout.slot(6, 10)] = "20";    // roller diameter
        s.specs.SpecStrings[s.layout.slot(6, 54)] = "-97";   // torque arm
        s.specs.SpecStrings[s.layout.slot(6, 62)] = "1";
        s.config.ScreenUpdatesPerSec = 10;
        s.config.AnalogFiltering = 2;
        s.prefs.Pref[42] = tables ? 1 : 0;
        s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
        s.channels.ChannelType[2] = "Dyno Wheel RPM, 1 Magnet";
        s.channels.ChannelType[6] = "DynoTq Cstm 0-4095 = 0-1000 ";
        for (int ch = 1; ch <= 29; ++ch) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
        for (int ch = 7; ch <= 25; ++ch)
            s.channels.ChannelType[static_cast<size_t>(ch)] =
                ch % 3 == 0 ? "Cstm Table (4096) 0/0 1000/20 4095/300 " : "Std 0-5 Volts";
        // Dials: power and kilowatts; bars: MPH and slip.
        s.config.GaugeChannel = {32, 33, 34, 37, 0, 0, 0, 0};
        bench::NoDialogs dialogs;
        devsim::StepClock clock;
        bench::NoProcesses processes;
        bench::NoPrinter printer;
        devsim::LiveBox box(thirtyChannels(), {}, script, {});
        BoxPorts ports;
        ports.box = &box;
        ports.clock = &clock;
        Services services{dialogs, clock, processes, printer, &ports};
        TimingDisplay display;
        display.stop = &s.flags.StopReadings;
        LiveWindows windows;
        windows.display = &display;
        std::array<int16_t, 5> divisors{};
        ReadCurrentValues(s, services, windows, divisors, 0, 0);
        if (display.passes <= kPasses) state.SkipWithError("the engine did not run its passes");
        perPass = display.seconds / kPasses;
        state.SetIterationTime(perPass);
    }
    state.counters["pass_ms"] = perPass * 1000;
    // The update period at 10 updates a second over the time of one pass.
    state.counters["ratio"] = perPass > 0 ? 0.1 / perPass : 0;
}
BENCHMARK(BM_LiveEnginePass)->Arg(0)->Arg(1)->ArgName("lookup_tables")->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (zl::bench::runBenchmarks(argc, argv) != 0) return 1;
    std::printf("ratio = the update period at 10 updates per second (100 ms) / the time of one engine pass\n");
    return 0;
}
