// Start-up time, as the user waits for it: from starting the process until
// the first activation of the main window is done and its paints have run
// (the summary and the corrected curves of the first example on screen),
// beside two floors that Qt itself sets on this machine: a bare Qt Widgets
// program that shows one window and paints it, and one that shows a window
// with the main screen's kinds of widgets and their text (a menu bar of 11
// menus of 6 items, labels, a plain text edit and a 20 x 6 table).
//
// The three are started in turn, run by run (the order rotating), so that a
// drift of the machine's load enters all alike; the ratios are of their
// medians. Each run is timed from the spawn to the end of the process (wall
// clock) and by the CPU time the process used (user + system, from wait4).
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
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

#include "BenchMain.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBareFlag = "--bare-window";
constexpr const char* kWidgetsFlag = "--widgets-window";

// A window whose program ends once the window system has had it painted (a
// repaint asked for before the window is exposed paints nothing); its
// children are painted in the same pass.
class PaintedOnceWindow : public QMainWindow {
protected:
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

// The main screen's kinds of widgets with their text, without the program
// behind them.
void addMainScreenWidgets(QMainWindow& w)
{
    for (int m = 1; m <= 11; ++m) {
        QMenu* menu = w.menuBar()->addMenu(QString("Menu %1").arg(m));
        for (int i = 1; i <= 6; ++i) menu->addAction(QString("Command %1 of menu %2").arg(i).arg(m));
    }
    auto* central = new QWidget(&w);
    auto* grid = new QGridLayout(central);
    const char* names[] = {"Peak Corrected Torque", "Peak Corrected Power", "RPM at Peak Torque", "RPM at Peak Power",
                           "Weather Factor", "Air Temperature", "Barometer", "Humidity"};
    int row = 0;
    for (const char* name : names) {
        grid->addWidget(new QLabel(name, central), row, 0);
        grid->addWidget(new QLabel(QString::number(412.5 + 7.25 * row, 'f', 1), central), row, 1);
        ++row;
    }
    auto* notes = new QPlainTextEdit(central);
    notes->setPlainText("Dyno notes: 91 octane, timing 34 degrees, jets 72/74.\nSecond pull after a 10 minute cool-down.");
    grid->addWidget(notes, row, 0, 1, 2);
    auto* table = new QTableWidget(20, 6, central);
    table->setHorizontalHeaderLabels({"RPM", "Torque", "Power", "Corr. Torque", "Corr. Power", "Air/Fuel"});
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 6; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::number(2500 + 250 * r + 1.5 * c, 'f', 1)));
    grid->addWidget(table, 0, 2, row + 1, 1);
    w.setCentralWidget(central);
}

int runFloorWindow(int argc, char** argv, bool widgets)
{
    QApplication app(argc, argv);
    PaintedOnceWindow w;
    w.setWindowTitle(widgets ? "main screen's widgets" : "bare window");
    if (widgets) addMainScreenWidgets(w);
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

// Each iteration starts the program, the bare window and the widgets'
// window once each (the order rotating); the iteration time is the
// program's.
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
    // The three starts of an iteration: the program, the bare window and
    // the widgets' window.
    struct Start {
        std::string program;
        std::vector<std::string> args, env;
        std::vector<double> wall, cpu;
    };
    Start starts[] = {{program, {}, programEnv, {}, {}},
                      {self, {kBareFlag}, bareEnv, {}, {}},
                      {self, {kWidgetsFlag}, bareEnv, {}, {}}};
    Run warm;
    for (const Start& st : starts)
        if (!runOnce(st.program, st.args, st.env, warm)) {
            state.SkipWithError("a first start failed");
            return;
        }
    size_t first = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < 3; ++k) {
            Start& st = starts[(first + k) % 3];
            Run r;
            if (!runOnce(st.program, st.args, st.env, r)) {
                state.SkipWithError("a start failed");
                return;
            }
            st.wall.push_back(r.wall);
            st.cpu.push_back(r.cpu);
        }
        first = (first + 1) % 3;
        state.SetIterationTime(starts[0].wall.back());
    }
    const Start& p = starts[0];
    const Start& bare = starts[1];
    const Start& widgets = starts[2];
    auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        return median(a) / std::max(median(b), 1e-9);
    };
    state.counters["program_ms"] = 1000 * median(p.wall);
    state.counters["floor_ms"] = 1000 * median(bare.wall);
    state.counters["ratio"] = ratio(p.wall, bare.wall);
    state.counters["widgets_ms"] = 1000 * median(widgets.wall);
    state.counters["widgets_ratio"] = ratio(p.wall, widgets.wall);
    state.counters["cpu_ms"] = 1000 * median(p.cpu);
    state.counters["floor_cpu_ms"] = 1000 * median(bare.cpu);
    state.counters["cpu_ratio"] = ratio(p.cpu, bare.cpu);
    state.counters["widgets_cpu_ms"] = 1000 * median(widgets.cpu);
    state.counters["widgets_cpu_ratio"] = ratio(p.cpu, widgets.cpu);
}

BENCHMARK(StartToFirstCurves)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kBareFlag) == 0) return runFloorWindow(argc, argv, false);
        if (std::strcmp(argv[i], kWidgetsFlag) == 0) return runFloorWindow(argc, argv, true);
    }

    QCoreApplication app(argc, argv);
    const int rc = zl::bench::runBenchmarks(argc, argv);
    std::printf("ratio = median start of the program until its first screen is painted / median start of a bare "
                "Qt window until painted; widgets_ratio the same over a window with the main screen's kinds of "
                "widgets and their text (11 menus of 6 items, labels, a plain text edit, a 20 x 6 table); the "
                "three started in turn, run by run; cpu_ratio and widgets_cpu_ratio the same for CPU time\n");
    return rc;
}
