// Where the graph window opens and how its parts follow its size, in twips
// (1440 to the inch; the window converts through the screen's logical DPI).
#pragma once

namespace zl {

struct GraphWindowRect {
    double left = 0, top = 0, width = 0, height = 0;
};

constexpr double kGraphDesignWidth = 9615, kGraphDesignHeight = 7230;

// SizeGraphWindow: the design size centred on a small screen; on a larger
// one the screen less 500 twips high and 100 wide at (50, 50), or 500 wide
// at (50, 300) with the narrower large-screen layout (preference 13).
GraphWindowRect SizeGraphWindow(double screenWidth, double screenHeight, bool narrowLayout);

// The parts of a window larger than the design (taller than 7400 or wider
// than 9900 twips); `resized` false keeps the design layout.
struct GraphWindowLayout {
    bool resized = false;
    double toolbarWidth = 0, chartHeight = 0, chartWidth = 0;
    double legendLeft = 0, legendHeight = 0, legendWidth = 0;
};
GraphWindowLayout GraphLayoutFor(double windowWidth, double windowHeight);

} // namespace zl
