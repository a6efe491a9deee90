// The track map of a lap (MakeMap): the output builder's speed and
// cornering series of the lap become, by dead reckoning, the position of
// every point in feet; the same request in other map modes gives the
// friction-circle arrays (lateral and longitudinal acceleration) and the
// gauge channels of the shock-travel loader. The results live in
// ProgramState::map (TrackMapState); MapBuilt and FcBuilt make them a cache
// for the current test and lap.
//
// Map modes (RunsAndLaps::MapMode, set by the caller):
//   0  the track map: MapX, MapY, MapDistance, the extent, and on request
//      the automatic segment boundaries;
//   1  the friction circle: FcLatG and FcLongG;
//  -1  the nine gauge channels of the caller's series with their ranges
//      and scales.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "calc/MakeOutput.h"

namespace zl {

struct ProgramState;
struct Results;
struct TrackMapState;
class Dialogs;

inline constexpr int kMapGauges = -1;
inline constexpr int kMapTrack = 0;
inline constexpr int kMapFrictionCircle = 1;
// Series 2 of the mode-0 request: the speed the lap finder reads.
inline constexpr int kMapSpeedAgain = 2;

// The series MakeMap asks the output builder for. Mode 0: the speed in MPH
// (the in-use channel whose sensor text is "GPS Speed", else the vehicle
// speed, code 4), the lateral acceleration in g ("GPS Lat Gs" on the "GPS
// Longitude" channel, else a channel whose sensor text is "L/R (lat)
// Accel"; the speed once more in its place when there is neither, and the
// map then has no cornering) and the speed again (the lap finder's S).
// Mode 1: the lateral acceleration and the speed (MakeMap turns the speed
// into the longitudinal acceleration). With GPS, both modes also ask for
// the two GPS positions in feet (east, north): the cornering the GPS gives
// has no direction, so the map is placed from the positions and the
// friction circle takes its sign from them.
struct MapRequest {
    std::vector<OutputSeries> series;
    bool lateral = false;      // a lateral acceleration was found
    bool gps = false;          // the positions are series xSeries and ySeries
    int speedSeries = 0, lateralSeries = 1, xSeries = -1, ySeries = -1;
};
MapRequest MapRequestFor(const ProgramState& s, int mapMode);

// Points 0 .. count of row `series` of CalcSeries; a missing value (-99)
// or a point past the row repeats the point before (0 at point 0).
std::vector<double> MapSeriesPoints(const Results& results, int series, int count);

// Distance in feet from point 0 of a speed series in MPH, point by point
// with the trapezoid rule.
std::vector<double> DistanceFromSpeed(std::span<const double> mph, double secondsPerPoint);

// Longitudinal acceleration in g of a speed series in MPH: the change of
// speed per second (centred, one-sided at the ends) over 21.94 MPH per
// second.
std::vector<double> LongitudinalG(std::span<const double> mph, double secondsPerPoint);

// Mode 0's dead reckoning, both passes: MapDistance, MapX and MapY of
// points 0 .. count (count = the size of the series less one). Heading 0
// points along +Y, a positive turn (lateral acceleration) goes toward +X;
// the second pass adds, at each cornering point, the correction that
// brings the heading round to a whole turn.
struct MapTrace {
    double firstHeading = 0;    // the heading at the end of the first pass (radians)
    double correction = 0;      // added per cornering point in the second pass
    double finalHeading = 0;    // the heading at the end of the second pass
};
MapTrace TraceTrackMap(TrackMapState& m, std::span<const double> mph, std::span<const double> latG,
                       std::span<const double> distance);

// Mode 0 with GPS: MapX and MapY are the positions (feet east and north)
// less point 0's, MapDistance the distance; their extent is taken. The
// positions close a lap themselves: there is no closure.
void PlaceTrackMap(TrackMapState& m, std::span<const double> east, std::span<const double> north,
                   std::span<const double> distance);

// The lateral acceleration of GPS (a size) with the direction of the turn
// the positions make over 50 points either side: positive turning right
// (clockwise), negative turning left.
std::vector<double> SignedLateralG(std::span<const double> latG, std::span<const double> east,
                                   std::span<const double> north);

// Pulls the last point back onto the start by spreading the gap over the
// points, then takes the extent of points 1 .. MapPointCount.
void CloseTrackMap(TrackMapState& m);

// The automatic segment boundaries from FcLatG (mode 1 of the same lap)
// and MapDistance: sign changes of the lateral acceleration smoothed over
// 21 points (wrapping round the lap), always a boundary at the last point,
// and segments shorter than 2.5 % of the lap joined to the one after them.
// Fills SegmentDrawPoint and returns the number of boundaries.
int FindAutoSegments(TrackMapState& m);

// Mode -1: the nine gauge channels (series 0 to 8, points 1 .. count),
// their largest and smallest values and their spans or scales; with
// `reverseChannel4` the scale of channel 4 changes sign.
void FillGaugeChannels(TrackMapState& m, const std::vector<std::vector<double>>& series, int count,
                       bool reverseChannel4);

// The friction-circle and map arrays built with a smaller point step than
// `mapPointStep` are taken at the current step (FcPointStep becomes it).
void ResampleMapArrays(TrackMapState& m, int mapPointStep);

// MakeMap: computes the arrays of the current map mode for the current lap
// (the whole test while GpsLapState is 1) unless they are cached (MapBuilt,
// FcBuilt; never for automatic segments or mode -1), then, when `noDraw`
// is 0, calls `draw` and marks the cache. `gaugeSeries` are mode -1's nine
// series. The first fault of a call is reported ("Make Map error, ERR =
// ") and clears TrackPanelShown; the call goes on with its next step.
void MakeMap(ProgramState& s, Dialogs& dialogs, int noDraw, int autoSegments, const std::function<void()>& draw = {},
             const std::vector<OutputSeries>& gaugeSeries = {});

} // namespace zl
