// Lateral acceleration from GPS positions: the radius of the path through
// three positions 50 points apart (before, at and after each point) and the
// speed along the chord between the outer two give v^2 / (15 R) g (v in
// miles per hour, R in feet). The positions are one closed lap, so the
// window wraps around its ends.
#pragma once

#include <vector>

namespace zl {

struct ProgramState;

// The arc cosine in radians, as atan(-x / sqrt(1 - x^2)) + pi / 2; 0 for 1
// and pi for -1, and values beyond +-1 (rounding) are taken as +-1.
double ArcCos(double x);

// `x` (points 0 .. N) holds the X positions and `row` the Y positions in
// feet, `dt` the seconds between points. Replaces `row` by the lateral
// acceleration in g and `x` by the time of each point (j x dt). A point
// where the car stands or runs straight (no curve through the three
// positions) is 0 g; one whose window meets a missing position (-99) is
// -99. In debug mode (EditionState::DebugMode) the positions of the window
// are also written to "rawGPS.txt" in the program folder.
void CalcGpsLateralG(ProgramState& s, std::vector<float>& x, std::vector<float>& row, int N, double dt);

} // namespace zl
