// The graph window's own working values (the program-wide ones are in
// ProgramState::graph): the loaded data sets, the data ranges of the last
// build, the axes as last formatted, the scroll and zoom request of one
// format, the legend rows and the cursors. Every table is sized by the
// lines and sets the build loaded.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "graphs/GraphData.h"

namespace zl {

// One axis as the chart draws it.
struct GraphAxis {
    bool automatic = true;   // the chart picks a round scale from the data
    double min = 0, max = 1;
    int divisions = 5;
    std::string labelFormat;
    bool operator==(const GraphAxis&) const = default;
};

struct GraphWork {
    GraphData data;
    int SeriesPerTest = 0;

    // Data ranges of the last build (Y per series index and over all).
    double DataXMax = -10000, DataXMin = 10000, DataYMax = -100000, DataYMin = 100000;
    std::vector<double> SeriesMax, SeriesMin;
    int OzInTorque = 0;
    int ColorColumn = 1;
    std::string GraphTitle;

    // Axes as last formatted, and the chart's plain axes after a build.
    GraphAxis x, y;
    std::string XLabelFormat, YLabelFormat;

    // One scroll or zoom request (steps; axis 0 X, 1 Y).
    int ScrollSteps = 0, ZoomSteps = 0, ScrollZoomAxis = 0;
    int RestoreCursor = 0;
    double RestoreCursorX = 0;

    // Look of the sets: line pattern per set (0..4 repeating), black and
    // white printing.
    int PrintBlackWhite = 0;
    int LegendScroll = 0;

    // Legend rows of the last drawing (by set, from 1).
    std::vector<int> LegendRowY;
    int LegendRowHeight = 25, LegendFontSize = 85;
    int StatShown = 0;

    // Cursors.
    int ActiveCursor = 0;
    std::array<double, 2> CursorX{0, 0}, DrawnCursorX{0, 0};
    // By set (from 1) and cursor.
    std::vector<std::array<int, 2>> CursorPoint;
    std::vector<std::array<std::string, 2>> CursorReading;
    std::vector<std::string> CursorStatText;

    // Builds counted (tests see whether an activation rebuilt).
    int BuildCount = 0;

    // Sizes the per-set tables for the sets loaded, and for at least
    // `atLeast` sets (a legend may name more sets than hold data).
    void sizeSetTables(int atLeast = 0)
    {
        const size_t n = static_cast<size_t>(std::max(data.setCount(), atLeast)) + 1;
        CursorPoint.assign(n, {0, 0});
        CursorReading.assign(n, {"", ""});
        CursorStatText.assign(n, "");
        LegendRowY.assign(n, 0);
    }
};

// The line pattern of set k (1 ..): 0, 1, 2, 3, 4 repeating.
inline int SetPattern(int set) { return set < 1 ? 0 : (set - 1) % 5; }

} // namespace zl
