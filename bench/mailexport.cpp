// The e-mail message and the ASCII export against the plain file work they
// stand on:
//   Mail/Message20MB     the MIME message (base64 part, data-phase bytes)
//                        for a 20 MB data file; counters: ours and read (ms),
//                        ratio (ours / reading the file)
//   Export/Ascii5000     the ASCII export of a 5,000-row grid written to a
//                        file; counters: ours and write (ms), ratio (ours /
//                        writing the same bytes)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "output/AsciiExport.h"
#include "output/MailMessage.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

// The steady clock never runs backwards, so no span is negative. The double count keeps fractions:
// 1,500 microseconds give 1.5.
double msSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// Removes what an earlier run left, then creates the folder again under the build folder. The name
// must not be empty: the path would then be the build folder itself, and all its contents would
// go.
std::string benchFolder(const char* name)
{
    const std::string folder = std::string(ZL_BINARY_DIR) + "/" + name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Takes totals and reports averages per run: 300 ms ours and 100 ms plain over 10 runs give 30, 10
// and a ratio of 3. With no runs the counters stay unset, and a plain total of 0 gives a ratio of
// 0, so nothing divides by zero.
void counters(benchmark::State& state, double ours, double plain, int runs, const char* plainName)
{
    if (runs == 0)
        return;
    state.counters["ours"] = ours / runs;
    state.counters[plainName] = plain / runs;
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}

void Message20MB(benchmark::State& state)
{
    const std::string file = benchFolder("bench-mail") + "/pulls.dat";
    std::string bytes(20 * 1024 * 1024, '\0');
    // Varied but repeatable content: the cast keeps bits 13 to 20 of the product, so the first
    // three bytes are 0, 187 and 119 on every run.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    writeFileAtomic(file, bytes);
    double ours = 0, read = 0;
    int runs = 0;
    // Both halves run in each iteration, so the benchmark's own time is their sum and only the
    // counters tell them apart.
    for (auto _ : state) {
        auto start = BenchClock::now();
        std::string plain;
        readWholeFile(file, plain);
        read += msSince(start);
        start = BenchClock::now();
        MailContent m;
        m.sender = "dyno@shop.example";
        m.recipients = {"a@one.example"};
        m.date = MailDateText();
        m.text = "Run 3";
        m.attachments.push_back({"pulls.dat", *EncodeFileBase64(file)});
        const std::string data = SmtpDataBytes(BuildMailMessage(m));
        benchmark::DoNotOptimize(data.size());
        // Taken before the scope ends, so freeing the message is not counted.
        ours += msSince(start);
        ++runs;
    }
    counters(state, ours, read, runs, "read");
}

void Ascii5000(benchmark::State& state)
{
    const std::string folder = benchFolder("bench-ascii");
    ResultsGrid g;
    g.resize(5001, 10);
    g.at(0, 0) = "RPM";
    for (int c = 1; c < 10; ++c)
        g.at(0, c) = "Data Type " + std::to_string(c);
    for (int r = 1; r <= 5000; ++r)
        for (int c = 0; c < 10; ++c)
            g.at(r, c) = std::to_string(2000 + r * 3 + c) + "." + std::to_string((r * 7 + c) % 10);
    ProgramState s;
    s.programFolder = folder;
    // Built once outside the timing, so the plain write measures file work alone. The export half
    // builds the text again and uses the same writer, which leaves the building as the difference.
    const std::string text = AsciiExportText(g, {}, "", s.report.TestSummary);
    double ours = 0, write = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = BenchClock::now();
        writeFileAtomic(folder + "/plain.txt", text);
        write += msSince(start);
        start = BenchClock::now();
        writeFileAtomic(folder + "/export.txt", AsciiExportText(g, {}, "", s.report.TestSummary));
        ours += msSince(start);
        ++runs;
    }
    counters(state, ours, write, runs, "write");
}

BENCHMARK(Message20MB)->Name("Mail/Message20MB")->Unit(benchmark::kMillisecond);
BENCHMARK(Ascii5000)->Name("Export/Ascii5000")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zl

int main(int argc, char** argv)
{
    return zl::bench::runBenchmarks(argc, argv);
}
