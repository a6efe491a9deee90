// The main-screen redraw (UpdateMainScreen in the main window, offscreen,
// with the window painted afterwards), as every activation of the main
// window runs it:
//   Redraw/LargestExample   the shipped example test with the largest data
//                           file, its first run
//   Redraw/Minutes60        a generated 60-minute test (100 samples per
//                           second) whose one run spans the whole recording
//   Redraw/Pulls360         the same 60 minutes as 360 pulls of 10 s, the
//                           last pull current (the run tabs slide)
// Each redraw reads the test's lap, data and spec files again and rebuilds
// the summary, the table and the graph. A dialog during a redraw is a fault
// of the set-up and stops the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include <QApplication>

#include "../tests/calc/MakeOutputFixture.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/QtPrinter.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "shell/MainGrid.h"
#include "shell/ui/frmMain.h"

#include "BenchMain.h"
#include "NoDialogs.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

using namespace zl;
namespace fs = std::filesystem;

using bench::NoDialogs;

using bench::NoProcesses;
using bench::SteadyClock;

struct Program {
    NoDialogs dialogs;
    SteadyClock clock;
    NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
    ProgramState s;
    std::unique_ptr<frmMain> window;

    // The main window on the current test of `s`, shown, after one redraw
    // outside the timing.
    bool start()
    {
        s.prefs.Pref[kPrefAutoSave] = 1;   // no automatic save: every redraw is the same work
        s.test.TestLoaded = 1;
        s.startup.StartupDone = 1;
        s.startup.StartMessageShown = 1;
        window = std::make_unique<frmMain>(s, services);
        window->setEndProgram([] {});
        window->enableAfterSplash();
        window->resize(1280, 800);
        window->show();
        QCoreApplication::processEvents();
        window->updateMainScreen();
        window->repaint();
        return dialogs.shown == 0;
    }
};

// 100 samples per second for `minutes`: pulls of 8 s from 2000 to 7000 RPM,
// each followed by 2 s back down.
DatFileV2 Recording(int minutes)
{
    constexpr int rate = 100;
    DatFileV2 f = fixture::RampData(minutes * 60.0, rate, 2000, 0);
    auto& rpm = f.Rpm[1];
    for (size_t i = 0; i < rpm.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / rate, 10.0);
        rpm[i] = static_cast<int16_t>(std::lround(t < 8 ? 2000 + 625 * t : 7000 - 2500 * (t - 8)));
    }
    return f;
}

void Generated(Program& p, bool pulls)
{
    ProgramState& s = p.s;
    s.programFolder = std::string(ZL_BINARY_DIR) + "/bench-mainscreen/" + (pulls ? "pulls360" : "minutes60");
    fs::remove_all(s.programFolder);
    fs::create_directories(s.programFolder);
    fixture::InertiaDynoSpecs(s, 100);
    std::vector<fixture::Run> runs;
    if (pulls) {
        for (int k = 0; k < 360; ++k)
            runs.push_back({k * 10.0, k * 10.0 + 8, k * 1000 + 1, k * 1000 + 800});
        s.runs.CurrentRun = 359;
    } else {
        runs.push_back({0, 3600, 1, 360000});
    }
    fixture::WriteTest(s, "bench", Recording(60), runs);
}

bool LargestExample(Program& p, std::string& name)
{
    ProgramState& s = p.s;
    const fs::path shipped = fs::path(__FILE__).parent_path().parent_path() / "data";
    s.programFolder = std::string(ZL_BINARY_DIR) + "/bench-mainscreen/examples";
    fs::remove_all(s.programFolder);
    if (!seedProgramFolder(s.programFolder, shipped.string()))
        return false;
    const fs::path examples = resolveProgramPath(s.programFolder, "\\zlgdata\\EXAMPLES");
    std::error_code ec;
    uintmax_t largest = 0;
    std::string cfg;
    for (const auto& e : fs::directory_iterator(examples, ec)) {
        if (!EqualsNoCase(e.path().extension().string(), ".dat"))
            continue;
        const std::string spec = NativePath(s, (e.path().parent_path() / e.path().stem()).string() + ".cfg");
        if (e.file_size() > largest && fs::exists(spec)) {
            largest = e.file_size();
            cfg = spec;
        }
    }
    if (cfg.empty())
        return false;
    s.layout = dynoEditionSpecLayout();
    s.test.CurrentTestPath = cfg;
    SplitCurrentTestPath(s);
    s.files.SpecFileKind = 0;
    s.files.WorkFilePath = cfg;
    OpenFile(s, p.dialogs, kOpenWorkFile);
    name = s.test.CurrentTestName;
    return s.files.FileOpFailed == 0;
}

void Redraw(benchmark::State& state, Program& p)
{
    if (!p.start()) {
        state.SkipWithError(("a dialog before the timing: " + p.dialogs.last).c_str());
        return;
    }
    for (auto _ : state) {
        p.window->updateMainScreen();
        p.window->repaint();
        if (p.dialogs.shown != 0) {
            state.SkipWithError(("a dialog during the redraw: " + p.dialogs.last).c_str());
            return;
        }
    }
    state.counters["rows"] = p.s.summary.SummaryRows;
    state.counters["runs"] = p.s.runs.RunCount;
}

void RedrawLargestExample(benchmark::State& state)
{
    Program p;
    std::string name;
    if (!LargestExample(p, name)) {
        state.SkipWithError("no shipped example test could be opened");
        return;
    }
    state.SetLabel(name);
    Redraw(state, p);
}

void RedrawMinutes60(benchmark::State& state)
{
    Program p;
    Generated(p, false);
    Redraw(state, p);
}

void RedrawPulls360(benchmark::State& state)
{
    Program p;
    Generated(p, true);
    Redraw(state, p);
}

BENCHMARK(RedrawLargestExample)->Name("Redraw/LargestExample")->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawMinutes60)->Name("Redraw/Minutes60")->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawPulls360)->Name("Redraw/Pulls360")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
