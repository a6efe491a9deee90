// Preparing a memory card: the segment files of a 64 MB card (8 segments)
// beside one plain write of the same number of bytes, so the ratio shows
// what the line-by-line layout costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "comms/MemoryCard.h"

namespace {

// Both benchmarks derive their byte count from these two constants, so a change here keeps the two
// sides comparable.
constexpr uint64_t kCardBytes = 64ULL * 1024 * 1024;
constexpr int kSegments = 8;

// The process id keeps two simultaneous runs apart. Both benchmarks share the folder and remove it
// when they finish, so each call has to create it again.
std::string benchFolder()
{
    const auto dir = std::filesystem::temp_directory_path() / ("zl-bench-card-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

void CardSegmentFiles(benchmark::State& state)
{
    const std::string folder = benchFolder();
    const uint32_t size = zl::CardSegmentSize(kCardBytes, kSegments);
    for (auto _ : state) {
        std::string error;
        if (!zl::WriteCardFiles(folder, kSegments, size, 1, error)) state.SkipWithError(error.c_str());
    }
    // Counts the bytes of the segment files, not the card's capacity, to match the total of the
    // plain write.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zl::CardSegmentFileBytes(size) * kSegments));
    std::filesystem::remove_all(folder);
}
BENCHMARK(CardSegmentFiles)->Unit(benchmark::kMillisecond);

void PlainWriteOfTheSameBytes(benchmark::State& state)
{
    const std::string folder = benchFolder();
    const uint32_t size = zl::CardSegmentSize(kCardBytes, kSegments);
    const uint64_t total = zl::CardSegmentFileBytes(size) * kSegments;
    const std::string chunk(1 << 20, ' ');
    for (auto _ : state) {
        std::FILE* f = std::fopen((folder + "/plain.bin").c_str(), "wb");
        // The last write is cut to what remains: a total of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        for (uint64_t done = 0; f && done < total; done += chunk.size())
            std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<uint64_t>(chunk.size(), total - done)), f);
        // Closing inside the loop puts the flush of the stream's buffer into the measured time.
        if (f) std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    std::filesystem::remove_all(folder);
}
BENCHMARK(PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
