// The graph window's cursors as plain values: where a cursor lands when it
// is turned on, the readings of every data set at the cursor (interpolated
// between points), the move to the next point left or right, and the
// average, maximum and minimum of each set between two cursors. A reading
// at or next to a point without a value (-99) shows "@"; the statistics
// pass over such points.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
struct GraphWork;

// The number format and multiplier of a set's readings (Part of the window's
// reading rules): a label with " x " and a factor m shows values / m.
struct ReadingFormat {
    std::string format;
    double multiplier = 1;   // divide by this
};
ReadingFormat ReadingFormatFor(const ProgramState& s, const GraphWork& w, const std::string& label, bool statistic);

// The X of the first point inside both axes' limits, scanning the sets
// from point 1 upward (first cursor) or from the last point downward
// (second cursor). False when no point lies inside. A point closer than
// `clearance` (X units) to the plot's left edge (first cursor) or right
// edge (second) is passed over while a point farther in exists: a cursor
// line drawn on the axis would read as the axis, not as a cursor.
bool FindCursorStart(const GraphWork& w, int cursor, double& x, int& point, double clearance = 0);

// Readings of every set at CursorX[ActiveCursor], starting the search at
// point p (changed in place): CursorReading and CursorPoint of the active
// cursor.
void ShowCursorReadings(ProgramState& s, GraphWork& w, int& p);

// Average (1), maximum (2) or minimum (3) of every set between the two
// cursors, into CursorStatText.
void DualCursorStats(ProgramState& s, GraphWork& w);

// The next point left (direction -1) or right (+1) of the active cursor
// among all sets, starting `skip` points beyond each set's cursor point
// (0 takes the cursor point itself, for putting a cursor back); within the
// X limits [xMin, xMax] and, with a Shift move, at least `minDistance`
// away. False when none.
struct CursorMove {
    double x = 0;
    int point = 0;
};
bool FindCursorMove(const GraphWork& w, int direction, int skip, double xMin, double xMax, double target,
                    CursorMove& found);

} // namespace zl
