// The main of the benchmark programs: the benchmarks named on the command
// line are run; an argument the library does not know ends the program with 1.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace zl::bench {

inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same inside an offscreen widget application, for benchmarks that show
// windows or print.
inline int runWidgetBenchmarks(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace zl::bench
