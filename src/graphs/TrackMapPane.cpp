/*
 * Turns the finished map arrays into a list of figures in map feet, which the window then paints.
 * DrawMapPanes is the way in: it fits the scale to the pane, then adds the start cross, the track
 * and the cursor circle in that order, so a later figure lies on top of an earlier one. It reads
 * the program state and writes just the picture.
 */
#include "graphs/TrackMapPane.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kMargin = 100;          // feet round the track
constexpr double kCrossArm = 0.03;       // of the span
constexpr double kCursorRadius = 0.02;   // of the X span
constexpr double kLeastCursorRadius = 20;

} // namespace

MapScale FitMapPane(const TrackMapState& m, double paneWidth, double paneHeight)
{
    const double P = paneHeight > 0 ? paneWidth / paneHeight : 1;
    const double SX = m.MapMaxX - m.MapMinX, SY = m.MapMaxY - m.MapMinY;
    // A track without height but with width is wider than any pane.
    const bool across = SY > 0 ? SX / SY > P : SX > 0;
    MapScale sc;
    if (across) {
        sc.width = SX + kMargin;
        sc.left = m.MapMinX - kMargin / 2;
        sc.height = -(sc.width / P);
        // Centres the track up and down. A 900 by 300 foot track in a pane of ratio 2 gets width
        // 1000 and height -500, and the pane's top lies 100 feet above MapMaxY.
        sc.top = m.MapMaxY + ((sc.width / P) - SY) / 2;
    } else {
        sc.height = -(SY + kMargin);
        sc.top = m.MapMaxY + kMargin / 2;
        sc.width = (SY + kMargin) * P;
        sc.left = m.MapMinX - (sc.width - SX) / 2;
    }
    return sc;
}

int MapCursorDrawPoint(int cursor, int mapPointStep, int graphPointStep, int mapPointCount)
{
    if (mapPointStep == graphPointStep || mapPointStep < 1 || graphPointStep < 1) return cursor;
    // Cursor 5 at graph step 2 and map step 4 is 2.5 and rounds to the even 2; cursor 7 is 3.5 and
    // gives 4.
    const double converted = RoundHalfEven(static_cast<double>(cursor) * graphPointStep / mapPointStep);
    return static_cast<int>(std::min<double>(converted, mapPointCount));
}

void DrawMapPanes(const ProgramState& s, MapPicture& picture, double paneWidth, double paneHeight)
{
    const TrackMapState& m = s.map;
    picture.clear();
    picture.label = "Lap " + CStr(static_cast<double>(s.runs.CurrentRun + 1));
    picture.scale = FitMapPane(m, paneWidth, paneHeight);
    // Empty arrays give -1 here, so the picture then keeps its label and scale but has no figures.
    const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
    if (n < 1) return;
    const double SX = m.MapMaxX - m.MapMinX, SY = m.MapMaxY - m.MapMinY;
    const double x1 = m.MapX[1], y1 = m.MapY[1];
    picture.line(x1 - kCrossArm * SX, y1, x1 + kCrossArm * SX, y1);
    picture.line(x1, y1 - kCrossArm * SY, x1, y1 + kCrossArm * SY);
    picture.figures.push_back({MapFigure::Track, 0, 0, 0, 0, 0, kMapForeground, 1, false});
    if (m.MapCursorPoint > 0) {
        const int k = MapCursorDrawPoint(m.MapCursorPoint, s.output.MapPointStep, s.graph.GraphPointStep, n);
        // With equal steps the cursor comes back unclamped, so it is checked against the arrays
        // here.
        if (k >= 0 && k <= n)
            picture.circle(m.MapX[static_cast<size_t>(k)], m.MapY[static_cast<size_t>(k)],
                           std::max(kCursorRadius * SX, kLeastCursorRadius), kMapLightBlue);
    }
}

} // namespace zl
