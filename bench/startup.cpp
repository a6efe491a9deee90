// Start-up time: from starting the process to the main window shown, for
// the program and, beside it, for a bare Qt main window (the floor that Qt
// itself sets on this machine).
//
// Both run on the offscreen platform and end as soon as their window has
// been shown (the program through ZEPHLOG_EXIT_WHEN_SHOWN=1, before its
// first activation and any dialog), so each measurement is process start to
// window shown plus the process's own exit, the same for both. The program
// gets a fresh program folder, seeded by a first start outside the timing,
// and an answers file, so that no dialog could ever wait for a user.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchMain.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

constexpr const char* kBareFlag = "--bare-window";

class BareWindow : public QMainWindow {
protected:
    void showEvent(QShowEvent* e) override
    {
        QMainWindow::showEvent(e);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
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

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Starts the program once per iteration and waits for it to end.
void timeStarts(benchmark::State& state, const QString& program, const QStringList& args,
                const QProcessEnvironment& env)
{
    auto once = [&]() -> bool {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished();
            fprintf(stderr, "%s", p.readAllStandardError().constData());
            return false;
        }
        return true;
    };
    // A first start outside the timing (seeds the program folder, warms the
    // file cache).
    if (!once()) {
        state.SkipWithError(("could not run " + program.toStdString()).c_str());
        return;
    }
    for (auto _ : state) {
        if (!once()) {
            state.SkipWithError(("a start of " + program.toStdString() + " failed").c_str());
            return;
        }
    }
}

void BM_ProgramStartToMainWindow(benchmark::State& state)
{
    const QString program = QStringLiteral(ZL_BINARY_DIR "/zephlog");
    if (!QFile::exists(program)) {
        state.SkipWithError("build the zephlog target first");
        return;
    }
    QTemporaryDir home;
    QFile answers(home.filePath("answers.txt"));
    answers.open(QIODevice::WriteOnly);
    answers.write("# every dialog takes its default button\n => OK\n");
    answers.close();
    QProcessEnvironment env = offscreen();
    env.insert("ZEPHLOG_HOME", home.filePath("zephlog"));
    env.insert("ZEPHLOG_EXIT_WHEN_SHOWN", "1");
    env.insert("ZEPHLOG_DIALOG_ANSWERS", home.filePath("answers.txt"));
    timeStarts(state, program, {}, env);
}

void BM_BareQtWindowStartToShown(benchmark::State& state)
{
    timeStarts(state, QCoreApplication::applicationFilePath(), {kBareFlag}, offscreen());
}

BENCHMARK(BM_ProgramStartToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BareQtWindowStartToShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kBareFlag) == 0)
            return runBareWindow(argc, argv);

    QCoreApplication app(argc, argv);
    return zl::bench::runBenchmarks(argc, argv);
}
