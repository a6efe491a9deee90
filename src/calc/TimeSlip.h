// Matching a drag run to the track's time slip (MatchTimeSlip): the elapsed
// time the program computes for the run is compared with the E.T. (or the
// time from the 60-ft mark to the finish) the user typed from the time slip;
// the ratio of the two is the correction factor, which is graded for the
// user and, on the user's consent, the run's marks in the lap file are
// shifted so that the run lines up with the time slip. The run's step and
// total times are stored in the log book (LogBookSlots.h).
//
// The report that measures the run does not use the stored factor, so the
// ratio of one report is final: it is applied once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The time-increment report of one run: per report point i (0 .. n - 1)
// the total time and the time of the step to it, in seconds.
struct TimeSlipTimes {
    std::vector<double> total;
    std::vector<double> step;
};

// Runs the time-increment report (report type 1) for the run named in
// ReportSpecs(2) of the current test and fills `times`; false when the
// report gave no output.
using TimeSlipReport = std::function<bool(ProgramState& s, Dialogs& dialogs, TimeSlipTimes& times)>;

// The program's report: MakeOutput as a report of type 1 (the caller has
// set ReportSpecs), series 1 the total and series 0 the step times.
bool TimeIncrementTimes(ProgramState& s, Dialogs& dialogs, TimeSlipTimes& times);

struct TimeSlipWindows {
    TimeSlipReport report;   // empty: TimeIncrementTimes
    LibraryWindows library;
};

// The grade of a correction factor: its words and the finding.
struct TimeSlipGrade {
    std::string grade;
    std::string finding;
};
TimeSlipGrade GradeTimeSlipFactor(double factor);

// Matches run `runNumber` of the current test to its time slip, then saves
// the test under its own name (unless it ended early: no dyno wheel channel
// with preference 57 set, a track length other than 1320 or 660 feet, or a
// blank E.T. when the E.T. is to be matched).
void MatchTimeSlip(ProgramState& s, Dialogs& dialogs, int runNumber, const TimeSlipWindows& windows);

} // namespace zl
