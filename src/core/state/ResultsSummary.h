// The main screen's results summary: RPM, torque and power as texts, the
// peak rows marked " Pk".
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zl {

struct ResultsSummary {
    // SummaryTable[row][column], rows from 1 (row 0 unused); column 0 RPM,
    // 1 torque, 2 power.
    std::vector<std::array<std::string, 3>> SummaryTable;
    int SummaryRows = 0;
    // The test (spec-file path) the table was computed for; the peaks of a
    // test are only ever taken from its own summary.
    std::string SummaryTestPath;
    // The test (spec-file path) whose peaks the automatic save watches in
    // this run of the program.
    std::string PeaksWatchedFor;
    std::array<std::string, 6> SummaryColumnTitles{};   // titles of the main-screen table's columns
};

} // namespace zl
