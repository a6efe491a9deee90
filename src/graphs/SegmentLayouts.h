// Segment layouts: the segment points of a test saved under a name in the
// folder "Segments" and applied to another test of the same track. A
// layout file has two lines: the point count of the map it was made on
// (" 1000 "), and the test's segment list text as it stood.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

inline constexpr const char* kLayoutNoSegments =
    "No segments were saved in this file, or the file has become corrupted.";

struct SegmentLayout {
    double pointCount = 0;       // line 1 as a number (0 when it is none)
    std::string segments;        // line 2
};

std::string SegmentLayoutText(int mapPointCount, const std::string& segments);
SegmentLayout ReadSegmentLayoutText(std::string_view bytes);

// The boundaries of a layout made on a map of `savedCount` points on a map
// of `mapPointCount`: each scaled by the ratio (rounded, halves to even);
// the last is the map's last point. A value too large for a point number
// stays as it was.
std::vector<double> RescaleSegmentBounds(std::vector<double> bounds, double savedCount, int mapPointCount);

// The segment list text of rescaled boundaries: two blanks, then each
// boundary with its leading blank, separated by "  ~  ".
std::string RescaledSegmentText(const std::vector<double>& bounds);

// "Save this Segment Layout": the current map's point count and the test's
// segment list under a name the user types. True when saved.
bool SaveSegmentLayout(ProgramState& s, Dialogs& dialogs);

// A click on layout `name` in the list (`deleting`: opened to delete):
// asks, then deletes the file, or reads it and makes its rescaled
// boundaries the test's segments (SegmentBounds, SegmentCount, the points
// drawn on the map and the segment list); either way the test is then saved under its own name.
// True when the layout was deleted or used (the window then closes the
// list and redraws the map); false when the click ended before.
bool PickSegmentLayout(ProgramState& s, Dialogs& dialogs, const std::string& name, bool deleting);

} // namespace zl
