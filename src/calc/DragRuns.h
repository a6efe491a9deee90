// Cutting a drag-race recording into runs (FindDragRuns). Each run starts
// up to 2 s before the launch, so that its time 0 is the launch, and ends
// shortly after the driver lifts at the finish.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zl {

class Dialogs;

// Launch offset used when the launch speed cannot give one (no speed ratio
// of the vehicle): the lower limit of the offset, in seconds.
constexpr double kDefaultLaunchOffset = 0.04;

struct DragSearch {
    const std::vector<int16_t>* speed = nullptr;   // column 1: the searched channel
    const std::vector<int16_t>* second = nullptr;  // column 2 (mode 1 or 2), else null
    int64_t N = 0;              // last row
    double period = 0;          // seconds per row (step times the raw sample period)
    int64_t step = 1;           // raw samples per row
    int mode = 0;               // 2 trans-brake switch in column 2, 1 second speed channel, 0 none
    int channel = 1;            // the logger channel searched
    double minRunSeconds = 1;   // Tmin
    double lengthFactorG = 1, lengthFactorH = 1;   // by race length
    double mphPerRpm = 0;       // 0 when the vehicle's speed ratio is not known
    double speedCheck = 0;      // V
};

// One run: start time (minus the pre-roll), length from the first to the
// last mark, and the marks in raw samples of the searched channel.
struct DragRun {
    double start = 0, end = 0;
    int64_t first = 0, last = 0;
};

// The race-length factors G and H of a race length in feet.
void DragLengthFactors(double feet, double& G, double& H);

// The shortest run: 1 s, or 4.5 s plus preference 29 when that is set.
double DragMinRunSeconds(int pref29);

// Whether the jumpiness figures of FILTERFORLAP mark a channel as noisy.
bool DragChannelNoisy(double jumpFraction, double meanJump);

// The runs; a recording whose largest RPM is 0 gets the message that no runs
// can be found and no runs.
std::vector<DragRun> FindDragRuns(const DragSearch& search, Dialogs& dialogs);

} // namespace zl
