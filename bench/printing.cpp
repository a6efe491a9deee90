// The main-screen printout of a 120-row table (landscape, into PDF files,
// without the graph), per page, against drawing the same lines of text
// with QPdfWriter directly:
//   Print/MainScreen120   counters: pages, ours (ms per page), direct
//                         (ms per page) and ratio (ours / direct)
// The direct drawing places the same texts at the same places in one
// font; the difference is what the printer layer and the layout add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include "BenchMain.h"
#include "PrintBench.h"
#include "core/ProgramState.h"
#include "shell/MainScreenPrint.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

MainScreenPrintout Table(int rows)
{
    MainScreenPrintout screen;
    screen.grid.resize(rows + 1, 6);
    for (int r = 1; r <= rows; ++r) {
        screen.grid.set(r, 1, std::to_string(2000 + 50 * r));
        for (int c = 2; c <= 5; ++c)
            screen.grid.set(r, c, std::to_string(300 + r) + "." + std::to_string(c * 7 % 100));
    }
    for (size_t i = 0; i < 8; ++i)
        screen.labels[i] = "Summary value " + std::to_string(i);
    screen.comments = "Timing 32 degrees, 110 octane, headers 1 7/8 inch.";
    screen.dataCaption = "Test Data, corr to 29.92 / 60 deg F dry air";
    return screen;
}

// The same lines drawn directly: one text per table cell and label, one
// page per `perPage` table lines.
double DirectMs(const std::string& file, const MainScreenPrintout& screen, int pages)
{
    const auto start = Clock::now();
    QPdfWriter writer(QString::fromStdString(file));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont font("Liberation Sans");
    font.setPixelSize(writer.logicalDpiY() / 8);
    p.setFont(font);
    const int rows = screen.grid.rows - 1;
    const int perPage = (rows + pages - 1) / pages;
    const double line = writer.logicalDpiY() / 6.0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        double y = line;
        for (const auto& label : screen.labels)
            p.drawText(QPointF(100, y += line), QString::fromStdString(label));
        for (int r = page * perPage + 1; r <= std::min(rows, (page + 1) * perPage); ++r) {
            y += line;
            for (int c = 1; c <= 5; ++c)
                p.drawText(QPointF(200.0 * c, y), QString::fromStdString(screen.grid.text(r, c)));
        }
    }
    p.end();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void MainScreen120(benchmark::State& state)
{
    const std::string folder = std::string(ZL_BINARY_DIR) + "/bench-printing";
    fs::remove_all(folder);
    fs::create_directories(folder + "/pdf");
    qputenv("ZEPHLOG_PRINTER_PDF", QByteArray::fromStdString(folder + "/pdf"));
    bench::PrintServices p;
    ProgramState s;
    s.config.PrinterOrientation = kLandscape;
    s.test.CurrentTestPath = "/bench/pulls.cfg";
    const MainScreenPrintout screen = Table(120);

    double ours = 0, direct = 0;
    int pages = 0, runs = 0;
    for (auto _ : state) {
        for (const auto& e : fs::directory_iterator(folder + "/pdf"))
            fs::remove(e.path());
        const auto start = Clock::now();
        if (!PrintMainScreen(s, p.services, screen) || p.dialogs.shown != 0) {
            state.SkipWithError(("the printout failed: " + p.dialogs.last).c_str());
            return;
        }
        ours += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Pages of the printout, from the first PDF.
        if (pages == 0) {
            std::string pdf;
            for (const auto& e : fs::directory_iterator(folder + "/pdf"))
                pdf = e.path().string();
            pages = bench::PdfPages(pdf);
        }
        direct += DirectMs(folder + "/direct.pdf", screen, pages);
        ++runs;
    }
    bench::PageCounters(state, pages, ours, direct, runs);
}

BENCHMARK(MainScreen120)->Name("Print/MainScreen120")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zl

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
