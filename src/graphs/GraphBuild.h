// Building the graph window's data: which tests, runs and laps are drawn,
// one output request per line, the thinning of each line to what the chart
// holds (at most 4000 points per set), the padding of short lines, the data
// ranges and the data multipliers. The window then formats the chart and
// draws the legend.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Results;
struct GraphWork;
class Dialogs;

constexpr int kMaxChartPoints = 4000;   // points per set on the chart
constexpr int kMaxGraphLinesCounted = 8;
constexpr int kMaxLapsPerRow = 5;
constexpr int kMaxLaterStep = 100;

// The lap numbers of a History Log row's picked-laps text ("1,3,5"): up
// to five; the count is 1 to 5 (an empty text gives one lap, 0; more than
// five give the first five).
int ParseLapList(const std::string& text, std::vector<double>& laps);

// Thinning step of the first line of a build with `last` as its last point
// index: the chart point count is last / j for the first j that gives at
// most 4000 points; from 5 on j grows by one more. `pointCount` gets the
// chart's point count (rounded to a whole number).
int FirstLineStep(int last, int& pointCount);
// Step of a later line with more points than the chart: j grows from 1
// until last / j is below the chart's point count or j exceeds 100.
int LaterLineStep(int last, int chartPoints);
// The step of a line on the chart as it stands: 1 when the chart holds
// `last` points already; for the first line (a chart of one point) also
// sets the chart's point count.
struct GraphData;
int LineStep(GraphData& d, int last);
// Points plotted of a line: last / j rounded, less 1 when j is 2 or more.
int PlottedPoints(int last, int step);

// The run choice text of one line (the request's RunChoiceText); may
// rewrite HistLaps of row 0. `lapListFlag` is set when the row's picked
// laps (2 to 5) are graphed one by one, starting with the first.
std::string RunChoiceText(ProgramState& s, int row, bool& lapListFlag, std::vector<double>& laps);

// Loads one output (the Results of a graph request) as line `line` into
// the sets from `firstSet` (k = firstSet + series), thinned by `step`:
// zero points repeat the previous point plotted, X and Y ranges grow (Y
// over the middle 98 % of the points, -99 passed over; -99 is plotted as
// it is). `prev` carries the previous point plotted across lines.
struct PreviousPoint {
    double x = 0, y = 0;
};
void LoadGraphLine(ProgramState& s, GraphWork& w, const Results& r, int xType, int line, int firstSet, int step,
                   int last, PreviousPoint& prev);

// Graph lines expected from the History Log's first `rows` rows: row 0
// and the picked rows, each with the laps of its picked-laps text ("1"
// when its value is 0), while fewer than 8 lines are counted; rows met
// after that lose their pick mark.
int CountExpectedLines(ProgramState& s, int rows);

// Copies the last plotted point of each line to the rest of the chart's
// points.
void PadShortLines(ProgramState& s, GraphWork& w);

// DataYMax and DataYMin from the per-series ranges; a minimum below 0 by
// less than 1 % of the maximum becomes 0.
void SettleDataRanges(GraphWork& w);

// What the build asks of the window around it.
struct GraphBuildHooks {
    LibraryWindows library;                      // for opening the tests
    std::function<void(int note)> showInfoNote;  // intro note, modal
};

// What a build came to.
enum class GraphBuilt {
    Drawn,           // the lines of the tests read
    NothingPicked,   // nothing picked to graph (the chart holds one set of one point)
    // No line: a file of the tests was refused, and the message that names
    // it said that nothing could be graphed. There is no graph to show.
    NothingRead,
};

// Builds the graph from scratch (every step of the window's build).
GraphBuilt BuildGraph(ProgramState& s, Dialogs& dialogs, GraphWork& w, const GraphBuildHooks& hooks);

} // namespace zl
