// A 512 kB logger II download (8 channels of 32768 values), timed two ways
// beside the bytes' time on the wire at 38400 baud (10 bits a byte):
//   LoggerIIDownload512k        the box joined in memory with a clock that
//                               skips the waits: the download's own work
//                               per byte, without any port
//   LoggerIIDownload512kPty     the real serial code: QtSerialPorts over a
//                               pseudo-terminal against the device simulator
//                               (zephlog-devsim, its own process), counting
//                               the CPU time of the program's thread
//                               ("cpu_ms") beside the wire time ("wire_ms");
//                               "cpu_share" is their ratio (the share of the
//                               wire time the program keeps the processor
//                               busy). A pseudo-terminal does not pace the
//                               bytes, so the wall time is shorter than the
//                               wire time.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QCoreApplication>

#include "BenchMain.h"
#include "NoDialogs.h"
#include "comms/ClassicDownload.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "devsim/ClassicBox.h"
#include "devsim/MemoryLink.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "support/DevSim.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

using namespace zl;
namespace fs = std::filesystem;

// At 10 bits a byte this is about 260.4 microseconds, so the 524288 data bytes of the recording
// need about 136.5 s on the wire.
constexpr double kWireSecondsPerByte = 10.0 / 38400.0;

devsim::Recording bigRecording()
{
    // 8 channels of 32768 values: 512 kB of data.
    devsim::Recording r;
    // The first two codes become RPM channels, the six from 176 up analog ones; the tests on the
    // code below rely on that split.
    const int codes[] = {160, 161, 176, 177, 178, 179, 180, 181};
    for (int code : codes) {
        devsim::RecordedChannel c;
        c.code = code;
        // Two bytes a value hold both ramps below and give 8 x 32768 x 2 = 524288 bytes.
        c.width = 2;
        c.preamble = code == 160 ? "2000000, 1, 20000, 1, 1 CYL ENGINE RPM"
                     : code == 161 ? "2000000, 1, 20000, 1, 1 DYNO RPM"
                                   : "2000000, 1, 20000, 1, 1 ANALOG_A/D";
        // RPM values climb from 4000 to 11999 and start again at i = 8000; analog values run from
        // 0 to 4095, eight full ramps in a channel.
        for (uint32_t i = 0; i < 32768; ++i) c.values.push_back(code < 176 ? 4000 + i % 8000 : i % 4096);
        r.channels.push_back(std::move(c));
    }
    return r;
}

// Counts the sample values alone. Preambles and commands are left out, so the wire time worked out
// from it is that of the data only.
size_t dataBytes(const devsim::Recording& rec)
{
    size_t bytes = 0;
    for (const auto& c : rec.channels) bytes += c.values.size() * static_cast<size_t>(c.width);
    return bytes;
}

void setUpLoggerII(ProgramState& s)
{
    s.layout = dynoEditionSpecLayout();
    // The slot is looked up in the layout, so the layout has to be set first.
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
    for (int ch = 1; ch <= 30; ++ch) s.channels.ChannelInUse[ch] = 1;
}

// The program state, clock, port and box are built anew inside the timed loop, so no download
// starts from what the last one left, and their set-up counts in the time.
void LoggerIIDownload512k(benchmark::State& state)
{
    const devsim::Recording rec = bigRecording();
    const std::string dat = (fs::temp_directory_path() / "zl-bench-download.DAT").string();
    for (auto _ : state) {
        ProgramState s;
        setUpLoggerII(s);
        bench::NoDialogs dialogs;
        devsim::StepClock clock;
        devsim::MemoryPort port;
        devsim::ClassicBox box(rec, {});
        // The port is joined to the box by two calls, one passing on what the program sends and
        // one for idle moments. Both lambdas hold the box by reference, so it must exist as long
        // as the port is in use.
        port.clock = &clock;
        port.answer = [&](std::string_view in, double now) { return box.receive(in, now); };
        port.idle = [&](double now) { return box.tick(now); };
        ClassicDownload run{s, dialogs, clock, port, {}, {}, {}, {}, {}, {}, {}};
        // Stands in for the user at the segment prompt: the choice is marked as made as soon as
        // the prompt is asked for, and the next call answers with segment 1.
        run.window.showSegments = [&](int, int) { s.comms.SegmentPromptState = kSegmentChosen; };
        run.window.chosenSegment = [] { return 1; };
        int comPort = 1, status = 0;
        const int result = DownloadLoggerData(run, dat, comPort, status, 4.0f, {});
        if (result == 0 || dialogs.shown) state.SkipWithError(("download failed: " + dialogs.last).c_str());
    }
    fs::remove(dat);
    const double bytes = static_cast<double>(dataBytes(rec));
    state.counters["bytes"] = bytes;
    // The inverted rate is time / (bytes x iterations). A download of 0.1 s would give about 0.19
    // microseconds a byte and, below, a ratio of about 1365.
    state.counters["program_s_per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["wire_s_per_byte"] = kWireSecondsPerByte;
    // Seconds on the wire per second of the program's work.
    state.counters["ratio"] = benchmark::Counter(bytes * kWireSecondsPerByte, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// RUSAGE_THREAD counts the calling thread alone, user and system time together, so the simulator's
// process stays out. Two readings can be subtracted only when both come from the same thread.
double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// The recording is written once; each iteration then starts its own simulator on it and builds the
// ports and program state with the timer paused.
void LoggerIIDownload512kPty(benchmark::State& state)
{
    const devsim::Recording rec = bigRecording();
    const fs::path home = fs::path(ZL_BINARY_DIR) / "bench-serialdownload";
    fs::create_directories(home);
    const std::string recording = (home / "big.rec").string();
    // The unnamed stream closes at the end of the statement, so the file is complete before a
    // simulator reads it.
    std::ofstream(recording, std::ios::binary) << devsim::writeRecording(rec);
    const std::string dat = (home / "RUN1.DAT").string();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::DevSim sim({"--mode", "box", "--recording", recording, "--baud", "38400"});
        if (!sim.started()) {
            state.SkipWithError("the device simulator did not start");
            return;
        }
        // Written again for each simulator, since the device name comes from the one just started,
        // and before the ports object is made on the same folder. COM1 matches comPort = 1 below.
        std::ofstream(home / kComPortsFile) << "COM1=" << sim.device() << "\n";
        ProgramState s;
        s.programFolder = home.string();
        setUpLoggerII(s);
        // This preference, the simulator's --baud argument and kWireSecondsPerByte describe the
        // same speed and have to change together.
        s.prefs.Pref[kPrefNmb2BaudRate] = 1;   // 38400 baud
        bench::NoDialogs dialogs;
        QtClock clock;
        QtSerialPorts ports(home.string());
        std::unique_ptr<SerialPort> port = ports.create();
        ClassicDownload run{s, dialogs, clock, *port, {}, {}, {}, {}, {}, {}, {}};
        run.window.showSegments = [&](int, int) { s.comms.SegmentPromptState = kSegmentChosen; };
        run.window.chosenSegment = [] { return 1; };
        int comPort = 1, status = 0;
        state.ResumeTiming();
        const double before = threadCpuSeconds();
        const int result = DownloadLoggerData(run, dat, comPort, status, 4.0f, {});
        // Read straight after the download, so the teardown at the end of the iteration is not in
        // the CPU time.
        cpu += threadCpuSeconds() - before;
        if (result == 0 || dialogs.shown) {
            state.SkipWithError(("download failed: " + dialogs.last).c_str());
            return;
        }
    }
    fs::remove(dat);
    const double bytes = static_cast<double>(dataBytes(rec));
    // At least 1, as it is a divisor below.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double wire = bytes * kWireSecondsPerByte;
    state.counters["bytes"] = bytes;
    state.counters["cpu_ms"] = 1000 * cpu / iterations;
    state.counters["wire_ms"] = 1000 * wire;
    // With 4.096 s of CPU time over 3 downloads, each takes about 1.365 s, and 1.365 / 136.5 gives
    // a share of 0.01.
    state.counters["cpu_share"] = cpu / iterations / wire;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * static_cast<int64_t>(bytes)));
}

BENCHMARK(LoggerIIDownload512k)->Unit(benchmark::kMillisecond);
// A fixed count keeps the library from repeating the run to find one of its own; each iteration
// costs a simulator start and a whole download.
BENCHMARK(LoggerIIDownload512kPty)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before the benchmarks use Qt's clock and serial port
    // classes.
    QCoreApplication app(argc, argv);
    if (zl::bench::runBenchmarks(argc, argv) != 0) return 1;
    std::printf("ratio = a byte's wire time at 38400 baud (%.1f us) / the program's time per byte; cpu_share = the "
                "program's CPU time / the wire time\n",
                1e6 * kWireSecondsPerByte);
    return 0;
}
