// Values of the reports and the graph lines that several windows share: the
// test summary lines, the current test as the report or graph window found
// it, the tests of a comparison, and the report screen's modes.
#pragma once

#include <array>
#include <string>

namespace zl {

constexpr int kSummaryLines = 9;          // TestSummary(0 .. 8); lines 0 to 3 are written
// Graph lines and compared tests, from 0: a graph holds at most 12 lines
// (seven counted, then a row of five laps).
constexpr int kGraphLines = 12;
constexpr int kMaxComparedTests = 7;      // a comparison shows at most this many tests

struct ReportState {
    // The short description of the current test (MakeTestSummary), line 2
    // amended with the peaks of the last report.
    std::array<std::string, kSummaryLines> TestSummary{};
    // Per graph line or compared test: its correction text, its notes block 1
    // and (comparisons) its title.
    std::array<std::string, kGraphLines> GraphLineCorrection{}, GraphLineNotes{}, ReportTestTitles{};
    // The current test when the report or graph window was opened.
    std::string GraphTestName, GraphTestPath;
    // The chosen report type's record of the report type list; tested for
    // "Perf" and a leading "Com".
    std::string ReportSpecRecordName;
    // The report type picked in the report selection, as its list shows it.
    std::string ReportTypeName;

    int ReportMultiTests = 0;        // 1 compare the tests picked in the History Log
    int ReportShowDifference = 0;    // 1 with a difference column per test
    int SpecialCalcsView = 0;        // 0 the grid, 1 or 2 the text pane
    int ReportBuilt = 0;             // 0 while a fill runs, 1 once a grid was filled
    int ReportTestIndex = 0;         // index of the last test shown (0 single test)
    int ReportHistoryRow = 0;        // History Log row of the test loaded last
    int PlotCount = 0;               // data types of the report
    int ExchangeCalcActive = 0;
    int ReportNote7Shown = 0;        // information note 7 was shown by a report in this run
    std::string EditedComments;      // comments edited in the comments viewer

    // The text report window.
    int TextWindowKind = 0;          // 0 test comments, -2 the feature text, -3 the filtered list
    int TextWindowRefresh = 0;
};

} // namespace zl
