// The comparison of the results grid on arbitrary compreport files: the
// first bytes choose the number of tests, their row counts, first X values,
// the data types, the difference columns and the increment; the rest is the
// file every test reads back. The combined table keeps its shape whatever
// the lines hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "graphs/ResultsGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    const int tests = data[0] % 8;
    const int dataTypes = data[1] % 14;
    const bool differences = data[2] & 1;
    const double increment = static_cast<int8_t>(data[3]) * 25.0;
    const uint8_t rowSeed = data[4];
    const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);
    const std::vector<std::string> lines = zl::ReadCompReportLines(text);
    for (const auto& l : lines)
        if (!l.empty() && (l.front() == ' ' || l.back() == ' ')) std::abort();

    std::vector<zl::ComparedTest> compared;
    for (int k = 0; k < tests; ++k) {
        zl::ComparedTest t;
        // Up to 50 rows: a report's size; the shape checks hold for any.
        t.rows = (rowSeed * (k + 1)) % 56 - 5;
        t.firstX = (static_cast<int>(rowSeed) - 128) * (k + 1) * 50.0;
        t.lines = lines;
        t.title = "t";
        compared.push_back(std::move(t));
    }
    zl::ResultsGrid grid;
    zl::CombineComparison(grid, compared, dataTypes, differences, increment);
    if (tests == 0) return 0;
    const int d = differences ? 1 : 0;
    const int r0 = compared[0].rows > 1 ? compared[0].rows : 1;
    const int types = dataTypes > 12 ? 12 : dataTypes;
    if (grid.cols != (d + 1) * tests + 1 || grid.rows != (r0 + 1) * types + 1) std::abort();
    if (grid.cells.size() != static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.cols)) std::abort();
    return 0;
}
