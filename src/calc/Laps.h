// Laps of circle tracks and road courses: from lap-timer beacons when the
// logger recorded them, otherwise from the pattern of the RPM trace (two
// RPM peaks per lap on a circle track; on a road course the peaks that fit
// a typical lap time the user gives).
#pragma once

#include <cstdint>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// One lap: start time, end time (its length) and the marks of its first and
// last sample in raw samples of the channel searched.
struct LapSpan {
    double start = 0, end = 0;
    int64_t first = 0, last = 0;
};

// Version-2 lap-timer channel (30 or 31, or a frequency channel 26 to 29)
// of the current test's channel setup; -1 when none. A timer channel asked
// for but without recorded values is reported and passed over.
int ChooseLapTimerChannel(const ProgramState& s, Dialogs& dialogs);

// Laps between the beacon passes `times` (seconds, rows 1 .. count) of a
// version-2 lap-timer channel; `rate` is the raw samples per second.
std::vector<LapSpan> LapsFromTimerValues(const std::vector<float>& times, int count, double rate);

// Laps from a version-1 beacon column (rows 0 .. N; non-zero samples are
// marks whose magnitude is their time within the row in 1/10000 s, -99 a
// gap). Marks of the minority sign, and marks within 3 s of the mark before,
// are ignored. `period` is seconds per row, `step` raw samples per row.
std::vector<LapSpan> LapsFromBeaconColumn(const std::vector<int16_t>& marks, int64_t N, double period, int64_t step);

// An RPM peak: its value, its row, and the running sum of the RPM values
// every 5 rows up to it (which grows with the distance driven).
struct LapPeak {
    int rpm = 0;
    int64_t row = 0;
    double sum = 0;
};

// The peak half-width: 5 * whole part of (45 / step / 5 + 0.5) rows.
int64_t LapPeakHalfWidth(int64_t step);

// Up to 100 peaks of rows 0 .. N.
std::vector<LapPeak> FindLapPeaks(const std::vector<int16_t>& x, int64_t N, int64_t W);

// Laps of a circle track (two peaks per lap); none when the pattern is not
// clear (the run finder then cuts fixed pieces).
std::vector<LapSpan> CircleTrackLaps(const std::vector<int16_t>& x, int64_t N, double period, int64_t step,
                                     const std::vector<LapPeak>& peaks);

// Laps of a road course with the typical lap time in seconds; none when the
// peaks do not allow it.
std::vector<LapSpan> RoadCourseLaps(const std::vector<int16_t>& x, int64_t N, double period, int64_t step, int64_t W,
                                    const std::vector<LapPeak>& peaks, double typicalSeconds);

// Asks for the typical lap time (10 to 500 seconds) until a valid time is
// typed; 0 when the user cancels.
double AskTypicalLapTime(Dialogs& dialogs);

} // namespace zl
