// The lap file (".LAP" beside a test's spec and data files): the runs or
// laps of the test. Plain text, lines ended by CR LF:
//   line 1      the run count N
//   line 1 + i  run i: start time, end time, then the sample-mark pairs
//               (first and last sample of the run in each recorded channel:
//               one pair for a version-2 data file, `Channels` pairs (at
//               most 3) for version 1)
// Every number is written in its print form (a blank or "-", the digits,
// one blank); the two times and the two marks of a pair are joined by ",".
// A lap file of one run written by the split of a test also has "," between
// pairs; readers take numbers separated by commas or blanks, line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/DataHeaders.h"
#include "core/state/Results.h"

namespace zl {

struct ProgramState;
class Dialogs;

// Mark pairs per run line: 1 for a version-2 data file, the header's
// `Channels` (0 to 3) for version 1.
int LapMarkPairs(bool datIsV2, int channels);

// The text of a lap file of `count` runs: times from `tables.LapStartTime`
// and `LapEndTime`, marks from `first` and `last` (by run, columns 0 to 2),
// each mark plus `shift`. Runs the tables do not hold are written as 0.
std::string FormatLapFile(int count, const RunsAndLaps& tables, const std::vector<std::array<int32_t, 3>>& first,
                          const std::vector<std::array<int32_t, 3>>& last, int pairs, int32_t shift);

// Reads lap-file text into the lap tables: the run count (a count outside 0
// to 32767 reads as 0), then per run line the two times and `pairs` mark
// pairs. The tables are sized for the count read (rows 0 .. N, row 0
// unused); a value a line does not hold leaves its entry as it was. Returns
// the count.
int ParseLapFile(std::string_view text, int pairs, RunsAndLaps& tables);

// True when `text` reads as a lap file: a whole run count from 0 to 32767
// on the first line, then that many run lines of two times and `pairs` mark
// pairs, every field a number (or empty).
bool LapFileParses(std::string_view text, int pairs);

// True when every mark of runs 1..count (the first `pairs` columns), plus
// `shift`, is 0 (not marked) or a sample of its channel in the data file
// whose header `dat` holds.
bool LapMarksInRecording(const RunsAndLaps& tables, int count, int pairs, const DataHeaders& dat, int64_t shift = 0);

// True when `text` is a whole lap file for the data file whose header `dat`
// holds: it parses with that file's mark pairs and every run lies inside
// the recording (not judged when the header is damaged). Anything else is
// a damaged lap file.
bool LapFileFitsRecording(std::string_view text, const DataHeaders& dat);

// Writes the lap file of the current test's runs (atomically): `count` runs,
// times from the lap tables, marks from `first`/`last` plus `shift`; then
// each run's end time in `LapEndTime` becomes its length (end - start).
// Returns false when the file could not be written (nothing is shown; the
// old file is then unchanged).
bool WriteLapFile(ProgramState& s, const std::string& path, int count, const std::vector<std::array<int32_t, 3>>& first,
                  const std::vector<std::array<int32_t, 3>>& last, int32_t shift, std::string* error = nullptr);

// The message for a lap file that is there but does not fit the recording
// of its data file (LapFileFitsRecording): either file may be the damaged
// one, so both are named, and both are left as they are.
// The lap tables as a written lap file leaves them: the end time of each of
// the `count` runs becomes its length.
void KeepRunLengths(RunsAndLaps& t, int count);

// True when the lap file at `path` already holds, byte for byte, what
// WriteLapFile would write from the same tables.
bool LapFileHolds(const ProgramState& s, const std::string& path, int count,
                  const std::vector<std::array<int32_t, 3>>& first, const std::vector<std::array<int32_t, 3>>& last,
                  int32_t shift);

std::string LapFileFaultText(const std::string& lapPath, const std::string& datPath);

// Loads the current test's lap file into the lap tables, after reading its
// data file's header (which gives the number of mark pairs and the sample
// rates in `OutputChannelIndex`). Count (out) is the run count read. When
// the lap file cannot be opened, shows "Lap File not found for:" with its
// path; when it does not read as a lap file, or marks a run outside the
// recording (LapMarksInRecording), LapFileFaultText. Either message comes
// once for the file (ReportDataFileFault); Count and the tables stay as
// they were.
void ReadLapFile(ProgramState& s, Dialogs& dialogs, int& count);

// Reads only the run count and the second value of each run line (into
// `LapTimes`, rows 1 .. count; the list is made long enough). A file that
// cannot be read gives a count of 1 and fills nothing. `text` gets the count in its print form (" 3").
void ReadLapList(ProgramState& s, const std::string& path, std::string& text, int& count);

// The same on text in memory (nullopt-like: `readable` false for a file that
// could not be opened).
void ParseLapList(std::string_view fileText, bool readable, std::vector<float>& lapTimes, std::string& text, int& count);

} // namespace zl
