// What the printing benchmarks share: the program's services on the real
// printer layer (no dialog may show), the page count of a PDF file, and the
// counters that set a printout's time per page against drawing the same
// text with QPdfWriter directly.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include <QProcess>
#include <QRegularExpression>

#include "NoDialogs.h"
#include "core/Services.h"
#include "platform/QtPrinter.h"

namespace zl::bench {

struct PrintServices {
    NoDialogs dialogs;
    SteadyClock clock;
    NoProcesses processes;
    QtPrinter printer;
    Services services{dialogs, clock, processes, printer};
};

// The pages of a PDF file, by pdfinfo; 1 when it cannot say.
inline int PdfPages(const std::string& pdf)
{
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    info.waitForFinished();
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 1;
}

// pages, ours and direct (ms per page) and ratio (ours / direct).
inline void PageCounters(benchmark::State& state, int pages, double oursMs, double directMs, int runs)
{
    if (runs <= 0 || pages <= 0)
        return;
    state.counters["pages"] = pages;
    state.counters["ours"] = oursMs / runs / pages;
    state.counters["direct"] = directMs / runs / pages;
    state.counters["ratio"] = directMs > 0 ? oursMs / directMs : 0;
}

} // namespace zl::bench
