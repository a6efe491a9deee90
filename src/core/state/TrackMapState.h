// The track map of the current test and lap (MakeMap): the position and
// distance of every map point, the acceleration arrays of the friction
// circle, the gauge channels of the shock-travel loader, the marked point
// and the segment boundaries drawn on the map. Every array is 0-based with
// point 0 the origin and is sized by the map's point count.
//
// Kept elsewhere: MapBuilt and FcBuilt (CurrentTest), MapPointStep
// (OutputState), MapMode, the GPS lap state, SegmentCount and
// SegmentBounds (RunsAndLaps).
#pragma once

#include <array>
#include <vector>

namespace zl {

struct TrackMapState {
    int MapPointCount = 0;
    std::vector<double> MapX, MapY, MapDistance;   // feet, by map point
    double MapMaxX = 0, MapMinX = 0, MapMaxY = 0, MapMinY = 0;

    // The friction circle: lateral and longitudinal acceleration (g) by
    // point, and the map point step they were built with.
    std::vector<double> FcLatG, FcLongG;
    int FcPointStep = 0;

    // The nine gauge channels of map mode -1 (row 9 unused), their largest
    // and smallest values and a span or scale per channel.
    std::array<std::vector<double>, 10> GaugeData{};
    std::array<double, 10> GaugeDataMax{}, GaugeDataMin{}, GaugeDataScale{};

    int MapCursorPoint = 0;                // the marked map point, 0 none
    std::vector<int> SegmentDrawPoint;     // map point of each segment boundary, ascending
    double AnimationDelay = 0;             // the animation's pause between two points (1000 = 20 ms)
    int TrackPanelShown = 0;
};

} // namespace zl
