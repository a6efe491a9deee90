/*
 * Works out the graph window's opening rectangle from the screen size and, from the window's own
 * size, the extents of its toolbar, chart and legend, all by plain arithmetic in twips.
 */
#include "graphs/GraphPlacement.h"

namespace zl {

GraphWindowRect SizeGraphWindow(double screenWidth, double screenHeight, bool narrowLayout)
{
    GraphWindowRect r{0, 0, kGraphDesignWidth, kGraphDesignHeight};
    if (screenHeight > 7800 || screenWidth > 10000) {
        r.height = screenHeight - 500;
        if (narrowLayout) {
            r.width = screenWidth - 500;
            r.left = 50;
            r.top = 300;
        } else {
            r.width = screenWidth - 100;
            r.left = r.top = 50;
        }
    } else {
        r.left = (screenWidth - r.width) / 2;
        r.top = (screenHeight - r.height) / 2;
    }
    return r;
}

GraphWindowLayout GraphLayoutFor(double windowWidth, double windowHeight)
{
    GraphWindowLayout l;
    // Both limits lie a little above the design size of 9615 by 7230, so a window opened at that
    // size comes back with resized false.
    if (!(windowHeight > 7400 || windowWidth > 9900)) return l;
    l.resized = true;
    l.toolbarWidth = windowWidth - 100;
    l.chartHeight = windowHeight - 820;
    l.chartWidth = 0.83 * windowWidth;
    l.legendHeight = windowHeight - 660;
    l.legendLeft = 0.8 * windowWidth;
    l.legendWidth = 2135 * (windowWidth / kGraphDesignWidth);
    return l;
}

} // namespace zl
