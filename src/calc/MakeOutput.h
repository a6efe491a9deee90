// MakeOutput: the one routine through which every graph, report, results
// grid and main-screen summary obtains its numbers. A request names what is
// wanted (graph, report, summary) and which run or lap of the current test;
// it reads the test's data file again, reloads the test's specs from its
// spec file (into a copy of its own: the current test's specs in memory,
// with any unsaved edits, are left as they are), and computes the series in
// engineering units with their labels, X values, graph title and point
// counts. Nothing is kept from one request to the next.
//
// Results (ProgramState::results): CalcSeries, SeriesLabels, PointsPerSeries
// (element 10: for graphs against time or speed the last point index, else
// the number of output points), SeriesXStep, SeriesXStart, SeriesCodes,
// SeriesPerTest, XData, GraphTitle, CorrFactor (the weather factor f of the
// test) and OutputRowCount (-1 when the request was refused, else 0).
// OutputTable is cleared.
//
// Callers set beforehand: the graph choices (GraphChannelFlags, GraphXType,
// GraphRunChoice, GraphChoice3, the graph data-type tables and
// SeriesPerTest) for graphs; ReportSpecs, ReportChannelFlags and the report
// data-type tables for reports; nothing for the summary (its series are the
// corrected torque and power of run CurrentRun + 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// One series of a request that names its own series: its code (Part of
// the code table: logger channel c is 1 - c) and its name, which decides
// the combined series ("GPS Lat Gs") as a graph data type's name does.
struct OutputSeries {
    int code = 0;
    std::string name;
};

struct OutputRequest {
    int OutputKind = -1;          // 1 graph, 0 report or grid, -1 main-screen results summary
    std::string RunChoiceText;    // graphs: the run or lap asked for ("All", "1", a lap number)
    int GraphFilter = 0;          // (in/out) the graph's smoothing level
    // Graphs only: when not empty, the series to compute, against time and
    // without multipliers or smoothing, in place of the graph choices
    // (which are left as they are). The track map asks this way.
    std::vector<OutputSeries> Series;
    int XType = 0;                // (out) 0 time, 1 RPM, 2 vehicle speed
    int SeriesCount = 0;          // (out) 0 when refused, else the series computed (1 for the time-increment report)
    int PointStep = 0;            // (out) samples per output point (0 when refused before the data was read)
};

void MakeOutput(ProgramState& s, Dialogs& dialogs, OutputRequest& request);

// The X axis of a request. Graphs: time in section-keep or troubleshoot mode
// or with GraphXType 1, speed with GraphXType 2 or 3 (3 in km/h), else RPM;
// the summary RPM; reports RPM when report items 0 and 1 are both 0, speed
// when item 1 is 2 or 3 (3 in km/h), else time.
int OutputXType(int outputKind, int sectionMode, int troubleshootMode, int graphXType, const std::string& reportSpec0,
                const std::string& reportSpec1, bool& kph);

// Samples per output point: with more samples than `pointsOut`, the first
// output rate r (points per second, tried downwards: version 2 50, 40, 25,
// 19 .. 1; version 1 30, 15 .. 1; then 0.5, 0.25, 0.125) for which
// rate / r is a whole number S with available / pointsOut below S. When
// none fits, the smallest whole step that keeps the output within
// `pointsOut` (found false).
struct PointStepChoice {
    int step = 1;
    bool found = true;
};
PointStepChoice ChoosePointStep(bool v2, int rate, int64_t available, int pointsOut);

// The run or lap of a request as text ("All", "1", ...), no higher than the
// lap file's run count.
std::string CheckLapNumber(ProgramState& s, int outputKind, const std::string& requestText);

// The first in-use channel whose sensor text holds "ENG INTAKE AIR"
// (without regard to case); 0 when none.
int FindIntakeAirThermocouple(ProgramState& s);

} // namespace zl
