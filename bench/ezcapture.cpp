// The EZ logger's sound work beside the time the sound itself takes: the
// pulse search of one block at 44100 samples per second beside the block's
// duration, and the conversion of 1000 kept blocks (11025 per second) into
// RPM records beside the duration of the recording.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "comms/EzCapture.h"

namespace {

using EzWall = std::chrono::steady_clock;

// Each frame takes two bytes and only the first of the pair gets pulses; the second stays at 0x80
// throughout. With every 37 and offset 10, frames 10 to 12 are raised (bytes 20, 22 and 24), then
// 47 to 49.
std::string ezBenchBlock(int frames, int every, int offset)
{
    std::string b(2 * static_cast<size_t>(frames), '\x80');
    // A pulse that starts in the last two frames is cut short by the inner test on frames, which
    // keeps the writes inside the string.
    for (int i = offset; i < frames; i += every)
        for (int k = i; k < i + 3 && k < frames; ++k) b[2 * static_cast<size_t>(k)] = '\xf0';
    return b;
}

void BM_EzPulseSearchOfABlock(benchmark::State& state)
{
    const int rate = 44100;
    const int frames = zl::WaveBufferBytesFor(rate) / 2;
    const std::string block = ezBenchBlock(frames, 37, 10);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = EzWall::now();
        benchmark::DoNotOptimize(zl::FindPulseInterval(block, 1, frames));
        benchmark::DoNotOptimize(zl::FindPulseInterval(block, 2, frames));
        // Both searches are summed as the work of one block.
        total += std::chrono::duration<double>(EzWall::now() - t0).count();
    }
    const double perBlock = total / static_cast<double>(state.iterations());
    // Sound time over work time, so larger is faster: a block of 0.1 s searched in 0.001 s gives
    // 100.
    state.counters["ratio"] = perBlock > 0 ? (static_cast<double>(frames) / rate) / perBlock : 0;
}
BENCHMARK(BM_EzPulseSearchOfABlock)->Unit(benchmark::kMicrosecond);

void BM_EzConvertThousandBlocks(benchmark::State& state)
{
    const int rate = 11025;
    const int frames = zl::WaveBufferBytesFor(rate) / 2;
    std::vector<std::string> blocks;
    std::vector<double> times;
    for (int b = 0; b < zl::kEzMaxBlocks; ++b) {
        // The first pulse moves from block to block (frames 6, 58, 10, 62 and so on, never beyond
        // 102), repeating after 25 blocks.
        blocks.push_back(ezBenchBlock(frames, 100, (b * 52) % 100 + 6));
        // Stamps lie exactly one block's duration apart, so the recording has no gaps.
        times.push_back(100 + b * static_cast<double>(frames) / rate);
    }
    // The recording is given the addresses of both vectors, so they must outlive the loop.
    const zl::EzRecording r{&blocks, &times, zl::kEzMaxBlocks, static_cast<double>(rate), frames};
    double total = 0;
    for (auto _ : state) {
        const auto t0 = EzWall::now();
        benchmark::DoNotOptimize(zl::ConvertEzStream(r));
        // The dump is timed together with the conversion, so the ratio covers both.
        benchmark::DoNotOptimize(zl::EzBlockDump(r, 0, zl::kEzChannelMask));
        total += std::chrono::duration<double>(EzWall::now() - t0).count();
    }
    const double per = total / static_cast<double>(state.iterations());
    state.counters["ratio"] = per > 0 ? (zl::kEzMaxBlocks * static_cast<double>(frames) / rate) / per : 0;
}
BENCHMARK(BM_EzConvertThousandBlocks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (zl::bench::runBenchmarks(argc, argv) != 0) return 1;
    std::printf("ratio = the duration of the sound / the time its work takes (above 1: faster than the sound)\n");
    return 0;
}
