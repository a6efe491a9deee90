// Laps found from GPS (FindLapsFromGPS): for a test recorded without lap
// beacons, a virtual beacon is placed on the track map of the whole test
// and each pass of the car by it is timed; a lap of consistent pace is
// chosen, segment points are placed on it at the peaks and dips of the
// speed, and every lap is timed through those points. The laps go to the
// lap tables (for the run finder to write), the segment times to the
// test's segment list in its GPS form.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct TrackMapState;
class Dialogs;

inline constexpr const char* kGpsTrackTooSmall =
    "The track appears to be less than 20 feet (6 meters) in length, and is too small to be able to do Track "
    "Mapping.";
inline constexpr const char* kGpsFindingSegments = "Finding Segments from GPS Data, please wait.";
inline constexpr const char* kGpsLapsDone =
    "Done finding Laps and Segments from GPS Data.  Close this screen now to continue.";

struct GpsLapSearch {
    // Input: the map of the whole test, the speed S by map point, samples
    // per map point and seconds per sample.
    int pointStep = 1;
    double secondsPerSample = 0.02;

    // Results.
    bool tooFewPoints = false;     // fewer than 30 map points: one lap, nothing else
    bool tooSmall = false;         // the track spans less than 20 feet
    double trackSize = 0;          // the spread of |X| + |Y| (feet)
    int beacon = 0;                // the map point of the virtual beacon
    double gate = 0;               // feet
    std::vector<double> crossings;              // crossing k: map point (fractional)
    std::vector<double> crossingTimes;          // seconds from the start of the data
    std::vector<int64_t> crossingSamples;       // sample index of each crossing
    int lapCount = 0;              // complete laps: crossings less one
    int chosenLap = 0;             // the lap of consistent pace (0: none)
    std::vector<int> segmentPoints;             // map points on the chosen lap
    std::string segmentText;       // the GPS form of the segment list ("" when none was made)
};

// The whole search on a map (MapX, MapY, MapPointCount) and its speed
// series `speed` (points 0 .. MapPointCount); `status` hears the texts of
// the window's status line.
void FindGpsLaps(GpsLapSearch& search, const TrackMapState& map, std::span<const double> speed,
                 const std::function<void(const std::string&)>& status = {});

// The lap of consistent pace among lap times 1 .. n (`lapTimes[k]`, index
// 0 not a lap): laps sorted by "0000000.0000 ~ k", the first neighbours
// within 5 % (then 10 %, ... 50 %) give the faster of the two; lap 1 when
// none do.
int ChooseConsistentLap(std::span<const double> lapTimes);

// Seconds per sample of the current test's data file for the lap times:
// its analog channel 1, else (a file whose analog channel 1 holds no
// recording) its RPM channel 1, else 0.02.
double GpsSecondsPerSample(const ProgramState& s);

// FindLapsFromGPS, after MakeMap mapped the whole test: sets GpsLapState to
// 2, runs the search on series 2 of the map request, and leaves the laps in
// the lap tables (LapStartTime 0, LapEndTime the lap's time, the sample
// marks of its two crossings) and GpsLapCount, and the segment text in the
// test's segment list item. `status` is the window's status line.
void FindLapsFromGPS(ProgramState& s, Dialogs& dialogs, const std::function<void(const std::string&)>& status = {});

} // namespace zl
