// The first stage of an output request: the smoothing level, the list of
// series (code, multiplier and name of each, with the user's torque and
// power unit words), the checks of the test's files, and how many points
// each series may hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/DatHeader.h"

namespace zl {

struct ProgramState;
class Dialogs;
struct OutputWork;

// Names of series in the user's units: the first "Tq" becomes "Nm"
// (preference 15 = 1 or 2) or "OzIn" (3), and with 1 the first "HP"
// becomes "kW".
std::string ApplyUnitWords(const std::string& name, int pref15);

// Graph multipliers of series 0 .. n (n at least 1): all equal become 1;
// then, unless one is exactly 1, all are divided by the smallest when it is
// above 1, or by the largest when it is below 1.
void NormalizeGraphMultipliers(std::array<double, 11>& scale, int n);

// The last point index a series may hold: 60000 / (series - 1), at most
// 30000 (one to three series 30000, four 20000, nine 7500).
int SeriesPointLimit(int seriesPerTest);

// The largest stored count among RPM entries 1 to 5 and analog entries 1
// to 20 of a version-2 header, at least 0.
int32_t LargestPointCount(const DatHeader2& header);

// A data file whose longest channel holds fewer points than this is empty:
// nothing is computed from it.
constexpr int32_t kFewestPoints = 5;

// Whether the recording of a test can be used: its data file reads whole
// (a header that is not damaged, every value it lists inside the file, at
// least kFewestPoints values) and the lap file beside it, when there is one,
// fits it. Reads the data file's header (ReadDatHeader, which reports a
// damaged header itself) and the lap file.
struct RecordingCheck {
    bool usable = true;
    std::string fault;   // the message of the fault; empty when usable or already reported
};
RecordingCheck CheckRecording(ProgramState& s, Dialogs& dialogs, const std::string& datPath, const std::string& lapPath,
                              bool lapFile);

// The logger screen's save of a changed calibration: the RPM values
// recorded in the current test's data file are brought into line with it
// (CheckANDModifyDAT, library/DataFile.h) only when the recording reads
// whole by CheckRecording. A header that reads but is misread would have the
// wrong bytes rescaled: such a data file is left byte for byte as it is, and
// the user is told.
void RescaleRecordedRpm(ProgramState& s, Dialogs& dialogs);

// PREPMAKEOUT: fills the series list and the smoothing level of the request
// in `w` (and SeriesCodes, SeriesPerTest and PointsPerSeries(10) of the
// results), checks that the test's data, spec and lap files are there (and
// that the data file holds data), and sizes CalcSeries, XData and RawData.
// Sets w.SeriesCount to 0 to refuse the request, after telling the user why.
void PrepMakeOutput(ProgramState& s, Dialogs& dialogs, OutputWork& w);

} // namespace zl
