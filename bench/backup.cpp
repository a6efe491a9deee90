// Backup of a library of 200 tests to a folder standing for a memory stick,
// and the restore of all of it into an emptied library, each given beside a
// plain recursive copy of the same tree (std::filesystem::copy, no flush)
// as a ratio. The backup and the restore write every file through a
// temporary file and flush it to the disk before the rename, which the
// plain copy does not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include "BenchMain.h"
#include "NoDialogs.h"
#include "core/Drives.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "library/Restore.h"
#include "library/SpecFile.h"
#include "platform/QtPrinter.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTests = 200;
constexpr int kCustomers = 8;

// Every question answered so that the work goes on; the restore leaves the
// settings as they are.
class GoOnDialogs : public bench::NoDialogs {
public:
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon, const std::string& title, int) override
    {
        last = title + ": " + text;
        if (title == "Restore All Program Settings?")
            return MsgAnswer::No;
        if (buttons == MsgButtons::OK)
            return MsgAnswer::OK;
        if (title != "Save Backup Copies of Zephlog Test Files?" && title != "Continue?"
            && title != "Continue with Restore Process?"
            && title != "Restore Backup Copies of Zephlog Analyzer Files?")
            ++shown;   // any other question means the run did not go as meant
        return MsgAnswer::Yes;
    }
};

class StickDrive : public Drives {
public:
    std::string stick;
    std::vector<Volume> volumes() override
    {
        Volume v;
        v.letter = 'E';
        v.mountFolder = stick;
        return {v};
    }
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Library {
    QTemporaryDir dir;
    ProgramState s;
    std::string library;

    Library()
    {
        s.programFolder = dir.path().toStdString() + "/prog";
        s.layout = dynoEditionSpecLayout();
        library = s.programFolder + "/zlgdata";
        const std::string spec = SpecFileBytes(s, 0, 3);
        const std::string data(60000, 'd');   // a pull of some seconds
        const std::string laps(400, 'l');
        for (int i = 0; i < kTests; ++i) {
            const std::string folder = library + "/Customer" + std::to_string(i % kCustomers);
            fs::create_directories(folder);
            char name[32];
            std::snprintf(name, sizeof name, "/test%03d", i);
            std::ofstream(folder + name + ".cfg", std::ios::binary) << spec;
            std::ofstream(folder + name + ".dat", std::ios::binary) << data;
            std::ofstream(folder + name + ".lap", std::ios::binary) << laps;
        }
        fs::create_directories(s.programFolder + "/ENGINE");
        std::ofstream(s.programFolder + "/ENGINE/bench.eng", std::ios::binary) << spec;
        s.files.ExternalDriveRoot = "E:\\";
    }
};

void Run(benchmark::State& state, bool restore)
{
    Library lib;
    GoOnDialogs dialogs;
    bench::SteadyClock clock;
    bench::NoProcesses processes;
    QtPrinter printer;
    StickDrive drive;
    Services services{dialogs, clock, processes, printer, nullptr, &drive};
    const std::string stick = lib.dir.path().toStdString() + "/stick";
    const std::string plain = lib.dir.path().toStdString() + "/plain";
    drive.stick = stick;

    double workMs = 0, copyMs = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(stick);
        fs::remove_all(plain);
        fs::create_directories(stick);
        FileCopier copier;
        if (restore) {
            Backup(lib.s, services, {}, copier);
            fs::remove_all(lib.library);
        }
        state.ResumeTiming();

        auto start = Clock::now();
        if (restore)
            Restore(lib.s, services, {}, copier, 0);
        else
            Backup(lib.s, services, {}, copier);
        workMs += msSince(start);

        start = Clock::now();
        fs::copy(lib.library, plain, fs::copy_options::recursive);
        copyMs += msSince(start);
        ++runs;
    }
    if (dialogs.shown != 0)
        state.SkipWithError(("an unexpected question: " + dialogs.last).c_str());
    state.counters["work_ms"] = workMs / runs;
    state.counters["plain_copy_ms"] = copyMs / runs;
    state.counters["ratio"] = copyMs > 0 ? workMs / copyMs : 0;
}

BENCHMARK_CAPTURE(Run, Backup, false)->Name("Backup/Library200")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Run, RestoreAll, true)->Name("Restore/AllOf200")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace zl

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
