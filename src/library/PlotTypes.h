// The data-type lists of the graph and report selections: the logger
// channels of the current test by name, then the calculated data types of
// the shipped layout file ("\CALC\IDEZPLOT.CLC" for graphs,
// "\CALC\IDREPTSP.CLC" for reports). Beside the list the tables that tell
// the calculation engine what each entry is: a name, a series code and a
// power of ten.
//
// Layout file: one data type per line. A line of more than 45 characters
// defines one by column (from 1): the name in 1 to 15, the description in
// 15 to 42, the power of ten in 44 to 50 and the code from 50 to the end
// (each trimmed). A shorter line is listed as it stands and defines
// nothing. The first line holding "End" ends the list; at most 49 lines
// are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

constexpr int kPlotTypesReport = 3;   // the report list
constexpr int kPlotTypesGraph = 4;    // the graph list
constexpr int kPlotTypesMaxLines = 49;

// One layout-file line read by its columns.
struct PlotTypeLine {
    bool defines = false;   // a long line
    std::string name, description;
    int scale = 0, code = 0;
};
PlotTypeLine ParsePlotTypeLine(std::string_view line);

// The lines of a layout file that make the list: up to the first one that
// holds "End", at most 49.
std::vector<std::string> PlotTypeFileLines(std::string_view bytes);

// Builds the list of `which` (kPlotTypesGraph or kPlotTypesReport): the
// returned list and the tables of s.output are indexed alike, from 1 (entry
// 0 unused). Index 1 is the layout file's first line, 2 to n the logger's
// channels 2 to n by ListedChannelName, then the file's further lines. On a chassis dyno
// the first " flywheel " of a description reads " chassis rolls " or
// " rear wheel ". A missing or unreadable file is reported with its name,
// and only the channels stay in the tables; every entry past the list is
// cleared, so no earlier list's codes remain.
std::vector<std::string> PLOTTYPES(ProgramState& s, Dialogs& dialogs, int which);

// The name a channel goes by in the lists and in the captions of its
// series: its own, or "Channel <n>" for one the user left without a name.
// The test's channel setup keeps the name as the user gave it (none).
std::string ListedChannelName(const ProgramState& s, int channel);

// The same from the layout file's lines as PlotTypeFileLines gives them.
std::vector<std::string> BuildPlotTypes(ProgramState& s, int which, const std::vector<std::string>& fileLines);

} // namespace zl
