// Start-up time, as the user waits for it: from starting the process until
// the first activation of the main window is done and its paints have run
// (the summary and the corrected curves of the first example on screen),
// beside the floor that Qt itself sets on this machine: a bare Qt Widgets
// program that shows one window and paints it.
//
// The two are started alternately, run by run, so that a drift of the
// machine's load enters both alike; the ratio is of their medians. Each run
// is timed from the spawn to the end of the process (wall clock) and by the
// CPU time the process used (user + system, from wait4).
//
// Both run on the offscreen platform. The program gets a fresh program
// folder, seeded by a first start outside the timing, and an answers file,
// so that no dialog could ever wait for a user; ZEPHLOG_EXIT_AFTER_START=1
// ends it once its first screen is painted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>

#include "BenchMain.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBareFlag = "--bare-window";

class BareWindow : public QMainWindow {
protected:
    // Done once the window system has had it painted (a repaint asked for
    // before the window is exposed paints nothing).
    void paintEvent(QPaintEvent* e) override
    {
        QMainWindow::paintEvent(e);
        if (!painted_)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        painted_ = true;
    }

private:
    bool painted_ = false;
};

int runBareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow w;
    w.setWindowTitle("bare window");
    w.resize(1024, 720);
    w.showMaximized();
    return app.exec();
}

// One run of a program: wall and CPU seconds; false when it failed.
struct Run {
    double wall = 0, cpu = 0;
};

bool runOnce(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
             Run& run)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return false;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> environmentWith(std::initializer_list<std::string> extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1);
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration starts the program once and the bare window once (in
// turns which goes first); the iteration time is the program's.
void StartToFirstCurves(benchmark::State& state)
{
    const std::string program = ZL_BINARY_DIR "/zephlog";
    if (!fs::exists(program)) {
        state.SkipWithError("build the zephlog target first");
        return;
    }
    const fs::path home = fs::path(ZL_BINARY_DIR) / "bench-startup";
    fs::remove_all(home);
    fs::create_directories(home);
    std::ofstream(home / "answers.txt") << "# every dialog takes its default button\n => OK\n";
    const std::vector<std::string> programEnv =
        environmentWith({"QT_QPA_PLATFORM=offscreen", "ZEPHLOG_HOME=" + (home / "zephlog").string(),
                         "ZEPHLOG_EXIT_AFTER_START=1", "ZEPHLOG_DIALOG_ANSWERS=" + (home / "answers.txt").string()});
    const std::vector<std::string> bareEnv = environmentWith({"QT_QPA_PLATFORM=offscreen"});
    const std::string self = QCoreApplication::applicationFilePath().toStdString();

    // A first start of each outside the timing: it seeds the program
    // folder and warms the file cache.
    Run warm;
    if (!runOnce(program, {}, programEnv, warm) || !runOnce(self, {kBareFlag}, bareEnv, warm)) {
        state.SkipWithError("a first start failed");
        return;
    }
    std::vector<double> wall, cpu, bareWall, bareCpu;
    bool programFirst = true;
    for (auto _ : state) {
        Run p, b;
        const bool ok = programFirst ? runOnce(program, {}, programEnv, p) && runOnce(self, {kBareFlag}, bareEnv, b)
                                     : runOnce(self, {kBareFlag}, bareEnv, b) && runOnce(program, {}, programEnv, p);
        if (!ok) {
            state.SkipWithError("a start failed");
            return;
        }
        programFirst = !programFirst;
        state.SetIterationTime(p.wall);
        wall.push_back(p.wall);
        cpu.push_back(p.cpu);
        bareWall.push_back(b.wall);
        bareCpu.push_back(b.cpu);
    }
    state.counters["program_ms"] = 1000 * median(wall);
    state.counters["floor_ms"] = 1000 * median(bareWall);
    state.counters["ratio"] = median(wall) / std::max(median(bareWall), 1e-9);
    state.counters["cpu_ms"] = 1000 * median(cpu);
    state.counters["floor_cpu_ms"] = 1000 * median(bareCpu);
    state.counters["cpu_ratio"] = median(cpu) / std::max(median(bareCpu), 1e-9);
}

BENCHMARK(StartToFirstCurves)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kBareFlag) == 0)
            return runBareWindow(argc, argv);

    QCoreApplication app(argc, argv);
    const int rc = zl::bench::runBenchmarks(argc, argv);
    std::printf("ratio = median start of the program until its first screen is painted / median start of a bare "
                "Qt window until painted (alternated run by run); cpu_ratio the same for CPU time\n");
    return rc;
}
