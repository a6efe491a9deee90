// Splitting a test recorded with several runs into one test per run. The
// run finder offers it when it found more than one run: the first run stays
// in the current test, every later run becomes a new test in the same
// folder (spec file, data file and lap file) with its own line in the
// history log, and afterwards the last new test is the current test.
//
// Nothing is cut from the current test until every new test has been
// written: a failure while a new test is made stops the split there, and
// the current test keeps all its runs and files unchanged. Before its data
// file is cut, the whole recording is copied beside it ("<name>.BAK"; an
// existing backup is kept); when that copy fails nothing is cut. Marks and window
// lengths are 32-bit values, so runs of any length are split.
#pragma once

#include <functional>
#include <string>

#include "library/DataFile.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

struct SplitWindows {
    // BuildResultsSummary: the results and peaks of run CurrentRun + 1.
    std::function<void()> buildResultsSummary;
    // SaveFile, OpenFile and the main window's caption.
    LibraryWindows library;
    // Writes every file the split makes or changes; empty: the atomic writer.
    DatFileWriter writeFile;
};

// The ordinal of run k in the name prompt: "2nd", "3rd", then k & "th".
std::string RunOrdinal(int k);

// The run line of a one-run lap file made by the split: the two times, then
// `pairs` mark pairs (first + j * length, length + j * length), each number
// in the lap file's form, pairs separated by ",".
std::string SplitLapFileText(double start, double end, int64_t first, int64_t length, int pairs);

// Offers the split of the current test's `runCount` runs (as the lap tables
// hold them) and carries it out on Yes. Returns true when the test was
// split.
bool OfferSplitTest(ProgramState& s, Dialogs& dialogs, int runCount, const SplitWindows& windows);

} // namespace zl
