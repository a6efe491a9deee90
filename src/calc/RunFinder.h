// Run and lap determination (FindRunsAndLaps): where the runs (drag runs,
// dyno pulls) or laps (circle tracks, road courses) of the current test
// begin and end, by the test's type of run; the result goes to the lap
// tables in memory and to the lap file, and is named for titles and the
// main screen (RunTypeTexts). A test that has nothing to search, or in which
// nothing is found, is cut into fixed pieces of the recording.
//
// Called by the Redetermine command, the test conditions and dyno specs
// screens after a change that moves runs, the graph window after a section
// cut, the series preparation when a lap file is missing, and the download
// of a new test (NewTestInProgress = 1). A test with more than one run is
// then offered to be split into one test per run (SplitTest.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calc/TimeSlip.h"
#include "library/DataFile.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// What the run finder asks of the windows and modules around it. Every
// member may be left empty; the run finder then goes on as each says.
struct RunFinderWindows {
    // Entry `index` of the run-type choice list (test conditions item 7).
    // Without it the run finder reads the shipped list (RunTypeList.h).
    std::function<std::string(int index)> runTypeName;
    // The message screen of MessageNumber, modally. Without it no screen is
    // shown.
    std::function<void()> showMessageScreen;
    // The track map window, modally, finding the laps of a GPS recording
    // (it leaves GpsLapCount and the lap tables). Without it GPS recordings
    // are searched like any other.
    std::function<void()> showTrackMapLaps;
    // BuildResultsSummary (used by the split). Without it no summary is made.
    std::function<void()> buildResultsSummary;
    // The time-increment report of the time-slip matcher; empty: the
    // output builder's (TimeIncrementTimes).
    TimeSlipReport timeSlipReport;
    // SaveFile, OpenFile and the main window's caption.
    LibraryWindows library;
    // Writes every file the split makes or changes (data, lap and spec
    // files); empty: the atomic writer.
    DatFileWriter writeFile;
};

// The result kinds.
enum RunKind : int {
    kDragRuns = 1,
    kCircleLaps = 2,
    kRoadLaps = 3,
    kDynoPulls = 4,
    kFixedPieces = 5,
    kFixedPiecesNotCustom = 6,
};

struct RunFinderResult {
    int channel = 1;       // the logger channel the runs were found on
    int runCount = 0;
    int kind = 0;          // 0: nothing was written (a coastdown test)
};

RunFinderResult FindRunsAndLaps(ProgramState& s, Dialogs& dialogs, const RunFinderWindows& windows = {});

// One fixed piece of a recording: times from the start of the recording,
// marks in samples (first = rate * start + 1, last = rate * end).
struct FixedPiece {
    double start = 0, end = 0;
    int64_t first = 0, last = 0;
};

// Fixed pieces of a recording of `totalSeconds` at `rate` samples per
// second: one piece up to 600 s, else pieces of 300 s whose last piece takes
// a rest shorter than a fifth of a piece.
std::vector<FixedPiece> FixedPieces(double totalSeconds, double rate);

// Cuts the current test (its data-file header as read, its data file
// `fileBytes` long) into fixed pieces of the samples the file holds: fills
// the lap tables and returns the count.
int SplitTestIntoPieces(ProgramState& s, int64_t fileBytes);

} // namespace zl
