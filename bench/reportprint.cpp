// The printed test report of a 1,000-row results grid (eight columns, the
// program's own PDF writer), per page, against drawing the same lines of
// text with QPdfWriter directly:
//   Print/Report1000   counters: pages, ours (ms per page), direct
//                      (ms per page) and ratio (ours / direct)
// The direct drawing places the same cell texts, row by row, in one font;
// the difference is what the printer layer and the report's layout (page
// headings, rules, frames, fitting the columns) add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include "BenchMain.h"
#include "PrintBench.h"
#include "core/ProgramState.h"
#include "output/ReportPrint.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

ReportPrintout Grid(int rows, int cols)
{
    ReportPrintout r;
    r.grid.resize(rows + 1, cols);
    r.grid.at(0, 0) = "RPM";
    for (int c = 1; c < cols; ++c)
        r.grid.at(0, c) = "Data Type " + std::to_string(c);
    for (int row = 1; row <= rows; ++row) {
        r.grid.at(row, 0) = std::to_string(2000 + 5 * row);
        for (int c = 1; c < cols; ++c)
            r.grid.at(row, c) = std::to_string(300 + (row * 7 + c) % 200) + "." + std::to_string((row + c) % 100);
    }
    r.summary = {"Operator: Dale", "Peak Tq 412.3 @ 5200", "Corr 1.021", "Run 2"};
    return r;
}

double DirectMs(const std::string& file, const ResultsGrid& grid, int pages)
{
    const auto start = Clock::now();
    QPdfWriter writer(QString::fromStdString(file));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    QPainter p(&writer);
    QFont font("Liberation Sans");
    font.setPixelSize(writer.logicalDpiY() / 7);
    p.setFont(font);
    const int rows = grid.rows - 1;
    const int perPage = (rows + pages - 1) / pages;
    const double line = writer.logicalDpiY() / 6.0;
    const double column = writer.width() / (grid.cols + 1.0);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        double y = line;
        for (int r = page * perPage + 1; r <= std::min(rows, (page + 1) * perPage); ++r) {
            y += line;
            for (int c = 0; c < grid.cols; ++c)
                p.drawText(QPointF(column * (c + 0.5), y), QString::fromStdString(grid.at(r, c)));
        }
    }
    p.end();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report1000(benchmark::State& state)
{
    const std::string folder = std::string(ZL_BINARY_DIR) + "/bench-reportprint";
    fs::remove_all(folder);
    fs::create_directories(folder);
    bench::PrintServices p;
    ProgramState s;
    s.test.CurrentTestPath = "/bench/pulls.cfg";
    s.test.CurrentTestName = "pulls.cfg";
    s.config.PrintOptions[4] = 1;   // the summary lines
    const ReportPrintout report = Grid(1000, 8);
    const std::string ours = folder + "/report.pdf";

    double oursMs = 0, directMs = 0;
    int pages = 0, runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (PrintReport(s, p.services, report, ours) != ReportPrintResult::Printed || p.dialogs.shown != 0) {
            state.SkipWithError(("the report was not printed: " + p.dialogs.last).c_str());
            return;
        }
        oursMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (pages == 0)
            pages = bench::PdfPages(ours);
        directMs += DirectMs(folder + "/direct.pdf", report.grid, pages);
        ++runs;
    }
    bench::PageCounters(state, pages, oursMs, directMs, runs);
}

BENCHMARK(Report1000)->Name("Print/Report1000")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zl

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
