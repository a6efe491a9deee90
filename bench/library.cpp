// Listing a customer folder of 1,000 tests as the Open dialog does: by name
// (order 0), by engine number (order 2, which reads every spec file) and
// with the filter on (engine number above 500). Each is given beside the
// time to read the same files' bytes once, as a ratio (listing / reading).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "NoDialogs.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/SpecFile.h"
#include "library/TestBrowser.h"
#include "library/TestFilter.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The benchmark names below spell out 1000, and the four-digit file names keep name order equal to
// number order only up to 10000 tests.
constexpr int kTests = 1000;
// Shared by the writing of the engine numbers and by the filter, which must look at the same
// field.
constexpr int kEngineSection = 2;

// The folder lives as long as this object: QTemporaryDir deletes it with everything in it on
// destruction.
struct Library {
    QTemporaryDir dir;
    ProgramState s;
    std::vector<std::string> files;

    Library()
    {
        s.programFolder = dir.path().toStdString();
        // The layout has to be set before the loop, which asks it for the slot of the engine
        // number.
        s.layout = dynoEditionSpecLayout();
        const std::string folder = s.programFolder + "/zlgdata/Bench";
        fs::create_directories(folder);
        for (int i = 0; i < kTests; ++i) {
            // One state is reused for all files, so they differ only in engine number and notes:
            // test0007.cfg holds number 7.
            s.specs.SpecStrings[s.layout.slot(kEngineSection, kEngineNumberItem)] = std::to_string(i);
            s.specs.notes.TestNotes = "Pull " + std::to_string(i) + " on the bench\r\n";
            char name[32];
            std::snprintf(name, sizeof name, "/test%04d.cfg", i);
            files.push_back(folder + name);
            // The temporary stream closes at the end of the statement, so each file is complete
            // before the next is begun.
            std::ofstream(files.back(), std::ios::binary) << SpecFileBytes(s, 0, 3);
        }
    }

    // The byte total is returned so that the caller can keep the reading from being optimized
    // away.
    size_t readAll() const
    {
        size_t bytes = 0;
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
        }
        return bytes;
    }
};

// Listing and reading both run inside the timed loop, so the time the library reports is their
// sum; list_ms holds the listing alone.
void List(benchmark::State& state, int order, bool filtered)
{
    Library lib;
    bench::NoDialogs dialogs;
    auto& b = lib.s.browse;
    // The filter is filled in for every case, and only the flag passed to ListFolder tells them
    // apart. Of the numbers 0 to 999, 499 are above 500, a figure to hold against the listed
    // counter.
    b.FilterField[0] = kEngineSection;
    b.FilterItem[0] = kEngineNumberItem;
    b.FilterKind[0] = kFieldNumber;
    b.FilterRelation[0] = kRelAfter;
    b.FilterValue1[0] = 500;

    double listMs = 0, readMs = 0;
    size_t listed = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const FolderListing l = ListFolder(lib.s, dialogs, kKindTest, "Bench", order, filtered);
        listMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        listed = l.entries.size();
        start = Clock::now();
        benchmark::DoNotOptimize(lib.readAll());
        readMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++runs;
    }
    if (dialogs.shown != 0)
        state.SkipWithError(("a dialog was shown: " + dialogs.last).c_str());
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["list_ms"] = listMs / runs;
    state.counters["read_ms"] = readMs / runs;
    // Both totals cover the same runs, so they divide directly without averaging.
    state.counters["ratio"] = readMs > 0 ? listMs / readMs : 0;
}

BENCHMARK_CAPTURE(List, Order0, kOrderByName, false)->Name("Library/List1000/Order0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(List, Order2, kOrderByEngine, false)->Name("Library/List1000/Order2")->Unit(benchmark::kMillisecond);
// Ordered by name like Order0, so the two differ only in the filter.
BENCHMARK_CAPTURE(List, Filtered, kOrderByName, true)->Name("Library/List1000/Filtered")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zl

BENCHMARK_MAIN();
