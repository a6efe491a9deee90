// The history log: the tests the user worked with most recently, kept in
// the program state for the run and in the configuration file between runs.
// Row 0 is the current test, the rows below it earlier tests, newest first;
// logging a test moves it to the top or pushes out the lowest row that is
// not marked Save.
#pragma once

#include <string>

#include "core/EngineSize.h"

namespace zl {

struct ProgramState;
class Dialogs;

// Finds the peak torque and power of the current test's results summary
// and marks each summary row at a peak RPM with " Pk" (once: a cell already
// marked is not marked again). For the first run (or while the run finder
// splits a test) the peaks, corrected to the test's correction standard,
// and their RPMs go into test conditions items 45 to 48. A summary computed
// for another test is not used: the items then keep the test's own values.
void FindPeaks(ProgramState& s);

// The one spelling of a test's path in a History Log row: the native path
// as the disk spells it ("/" between its parts, each part's case as on the
// disk); a path that names no place the program can reach (a drive not
// ready) is kept as given. Every writer of a row takes the path through
// here, and a test is looked for among the rows in this spelling, so the
// same test is always one row.
std::string HistoryRowPath(const ProgramState& s, const std::string& testPath);

// True when two paths of tests name one test: the same row path, or paths
// that differ only in case where the disk does not hold them as two files
// (a folder of a Linux disk may hold "Twin Name.cfg" and "TWIN NAME.cfg",
// two tests). Rows and summaries are matched to tests through here.
bool SameTestFile(const ProgramState& s, const std::string& a, const std::string& b);

// Logs the current test: mode 1 into row 0 (the current test), mode 0 into
// row 1 (a test added to a graph). The row keeps in HistExtra what its peaks
// were written in (HistoryPeakBasis). Writes the configuration file
// afterwards; with `onlyWhenLogChanged` (a window that only logs the test
// it opens for) not when the log's rows stayed as they were.
void AddTestToHistory(ProgramState& s, Dialogs& dialogs, int mode, bool onlyWhenLogChanged = false);

// Row 0 describes the current test whatever it held before (the start-up
// names the test it opened there): title, date, runs, engine data, peaks as
// the test's file holds them. Quiet: a missing lap file leaves the run
// count as it was. The configuration file is written later, as usual.
void DescribeCurrentTestInRowZero(ProgramState& s, Dialogs& dialogs);

// What a row's peaks and engine sizes are written in, kept in HistExtra:
// the test's correction standard (test conditions item 12), a comma, the
// torque and power units choice (preference 15) they were computed in, a
// comma and 1 when its bore and stroke are in millimetres, 0 in inches
// ("1,0,1"). Older rows hold the standard alone, or the first two.
std::string HistoryPeakBasis(const ProgramState& s);
// Whether the current test's engine lengths are in millimetres (metric
// units, or metric engine inputs).
bool EngineInMillimetres(const ProgramState& s);
// An engine's sizes in the units the History Log and the Library's
// previews head them with, whatever units its file keeps: bore and stroke
// in inches (lengths in millimetres are converted and written "0.000",
// others kept as written), the displacement in cubic inches.
struct EngineSizes {
    std::string bore, stroke;
    double cubicInches = 0;
};
EngineSizes EngineSizesInInches(const std::string& bore, const std::string& stroke, const std::string& cylinders,
                                bool millimetres);
// An engine's sizes as the program shows them beside its `LengthUnit` and
// `VolumeUnit`: for a metric program bore and stroke in millimetres (inch
// lengths converted as opening the test in metric units converts them) and
// the displacement in cubic centimetres from those, else as
// `EngineSizesInInches`. The main screen and the
// Library's previews size an engine through here.
struct ShownEngineSizes {
    std::string bore, stroke;
    double displacement = 0;
};
ShownEngineSizes EngineSizesShown(const ProgramState& s, const std::string& bore, const std::string& stroke,
                                  const std::string& cylinders, bool millimetres);
// A peak torque (`torque`) or power computed in the torque and power units
// choice `fromUnits` (preference 15: lb-ft and HP, Nm and kW, Nm and HP,
// oz-in and HP) brought into the choice `toUnits`.
double PeakInUnits(double value, bool torque, int fromUnits, int toUnits);
// The units choice the peaks of a test file were computed in, as far as the
// file tells: the program's own when the file was kept in the program's
// unit system, else lb-ft and HP for an English file, Nm and kW for a
// metric one.
int FilePeakUnits(const ProgramState& s, bool metricFile);

// Stores the results summary as the main screen's comparison run
// (PreviousRunTable rows 1 to 99, trimmed texts; the rest emptied).
void StoreSummaryAsPreviousRun(ProgramState& s);

// The run count of a test, the first item of its lap file (the test's
// folder and base name with ".LAP"). When the file cannot be read, says
// "Lap File not found for:" with the path and leaves `count` as it was.
void ReadLapRunCount(ProgramState& s, Dialogs& dialogs, const std::string& testPath, int& count);

} // namespace zl
