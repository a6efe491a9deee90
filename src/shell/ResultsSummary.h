// The results summary of the main screen: the corrected torque and power of
// the current run of the current test against RPM, as the three-column text
// table SummaryTable (RPM, torque, power; rows from 1), thinned to a
// readable number of rows, with the peaks found and copied into the
// history log's current row.
#pragma once

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// How `points` computed points are thinned: every `step`-th point (1 below
// 200 points, else points / 200 + 1 rounded, halves to the even number, and
// raised to one of 2, 4, 5, 10, 11, 15, 16, 20, 21, 25 or 50), giving
// `rows` rows (points / step rounded, halves to the even number).
struct SummaryThinning {
    int step = 1;
    int rows = 1;
};
SummaryThinning ThinSummary(int points);

// Builds SummaryTable and SummaryRows for run CurrentRun + 1 of the current
// test through MakeOutput (the main-screen summary request), marks and
// stores the peaks (FindPeaks), copies the first run's peaks into history
// row 0 (not while a download or a split is under way), and saves the
// test once after the preferences switched the units. When nothing could
// be computed (a missing or damaged file, a refused request) the table is
// one row of zeros, and the test's stored peaks and the history's are left
// as they were. Returns whether the summary was computed.
bool BuildResultsSummary(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

} // namespace zl
