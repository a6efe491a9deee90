// A 512 kB logger II download from the simulated box, joined in memory so
// that only the program's own work is timed: the program time per byte
// beside one byte's time on the wire at 38400 baud (10 bits).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "BenchMain.h"
#include "NoDialogs.h"
#include "comms/ClassicDownload.h"
#include "core/ProgramState.h"
#include "devsim/ClassicBox.h"
#include "devsim/MemoryLink.h"

namespace {

using namespace zl;

devsim::Recording bigRecording()
{
    // 8 channels of 32768 values: 512 kB of data.
    devsim::Recording r;
    const int codes[] = {160, 161, 176, 177, 178, 179, 180, 181};
    for (int code : codes) {
        devsim::RecordedChannel c;
        c.code = code;
        c.width = 2;
        c.preamble = code == 160 ? "2000000, 1, 20000, 1, 1 CYL ENGINE RPM"
                     : code == 161 ? "2000000, 1, 20000, 1, 1 DYNO RPM"
                                   : "2000000, 1, 20000, 1, 1 ANALOG_A/D";
        for (uint32_t i = 0; i < 32768; ++i) c.values.push_back(code < 176 ? 4000 + i % 8000 : i % 4096);
        r.channels.push_back(std::move(c));
    }
    return r;
}

void BM_LoggerIIDownload512k(benchmark::State& state)
{
    const devsim::Recording rec = bigRecording();
    const std::string dat = (std::filesystem::temp_directory_path() / "zl-bench-download.DAT").string();
    size_t bytes = 0;
    for (auto _ : state) {
        ProgramState s;
        s.layout = dynoEditionSpecLayout();
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
        for (int ch = 1; ch <= 30; ++ch) s.channels.ChannelInUse[ch] = 1;
        bench::NoDialogs dialogs;
        devsim::StepClock clock;
        devsim::MemoryPort port;
        devsim::ClassicBox box(rec, {});
        port.clock = &clock;
        port.answer = [&](std::string_view in, double now) { return box.receive(in, now); };
        port.idle = [&](double now) { return box.tick(now); };
        ClassicDownload run{s, dialogs, clock, port, {}, {}, {}, {}, {}, {}, {}};
        run.window.showSegments = [&](int, int) { s.comms.SegmentPromptState = kSegmentChosen; };
        run.window.chosenSegment = [] { return 1; };
        int comPort = 1, status = 0;
        const int result = DownloadLoggerData(run, dat, comPort, status, 4.0f, {});
        if (result == 0 || dialogs.shown) state.SkipWithError(("download failed: " + dialogs.last).c_str());
        bytes = 0;
        for (const auto& c : rec.channels) bytes += c.values.size() * 2;
    }
    std::filesystem::remove(dat);
    const double wireSecondsPerByte = 10.0 / 38400.0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["program_s_per_byte"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    state.counters["wire_s_per_byte"] = wireSecondsPerByte;
    // Seconds on the wire per second of the program's work.
    state.counters["ratio"] =
        benchmark::Counter(static_cast<double>(bytes) * wireSecondsPerByte, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoggerIIDownload512k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (zl::bench::runBenchmarks(argc, argv) != 0) return 1;
    std::printf("ratio = a byte's wire time at 38400 baud (%.1f us) / the program's time per byte\n", 1e6 * 10.0 / 38400.0);
    return 0;
}
