// The track map pane (DrawMapPanes): the map of ProgramState::map drawn in
// a pane whose units are the map's feet with Y upward, fitted across or up
// and down, with a cross at the start, the track, and a circle at the
// marked point. The drawing is a list of figures in map units (what the
// pane keeps, as a picture box keeps its drawing until it is cleared);
// the window paints it and adds to it (segment circles, the animation).
#pragma once

#include <string>
#include <vector>

namespace zl {

struct ProgramState;
struct TrackMapState;

// The pane's coordinate system: the map point at the pane's top-left
// corner and the extent of the pane in map feet (height negative: Y up).
struct MapScale {
    double left = 0, top = 0, width = 0, height = 0;
};

// The 16-colour palette numbers used on the map.
inline constexpr int kMapForeground = -1;   // the pane's foreground colour
inline constexpr int kMapLightGrey = 7;
inline constexpr int kMapDarkGrey = 8;
inline constexpr int kMapLightBlue = 9;

struct MapFigure {
    enum Kind { Line, Track, Circle } kind = Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // a line's ends; a circle's centre in (x1, y1)
    double radius = 0;
    int color = kMapForeground;
    int width = 1;                            // pen width, pixels
    bool dashed = false;
};

struct MapPicture {
    MapScale scale;
    std::string label;                        // Label1
    std::vector<MapFigure> figures;           // in drawing order
    void clear() { figures.clear(); }
    void line(double x1, double y1, double x2, double y2, int color = kMapForeground, int width = 1, bool dashed = false)
    {
        figures.push_back({MapFigure::Line, x1, y1, x2, y2, 0, color, width, dashed});
    }
    void circle(double x, double y, double radius, int color = kMapForeground)
    {
        figures.push_back({MapFigure::Circle, x, y, 0, 0, radius, color, 1, false});
    }
};

// The fit of the map into a pane of the given size (any unit, only the
// ratio counts): across with 50 feet either side when the track is wider
// than the pane, else up and down, centred the other way. A track with no
// extent at all gets a window of 100 feet.
MapScale FitMapPane(const TrackMapState& m, double paneWidth, double paneHeight);

// The map point the cursor circle marks: `cursor` itself when the two point
// steps agree or either is below 1, else the cursor taken from the graph's
// step to the map's, rounded, never past the last point.
int MapCursorDrawPoint(int cursor, int mapPointStep, int graphPointStep, int mapPointCount);

// DrawMapPanes: clears the picture, sets the label ("Lap" and the lap
// number) and the scale for the pane size, and draws the start cross, the
// track and the cursor circle.
void DrawMapPanes(const ProgramState& s, MapPicture& picture, double paneWidth, double paneHeight);

} // namespace zl
