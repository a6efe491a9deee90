// The graph selection of the calculation menu (mode 1, layout "IDgraph"):
// the X axis, the run, the smoothing and the data types of the next graph
// of the current test. "Make Graph" stores them in the program-wide graph
// settings; the graph window builds its graph from those.
#pragma once

#include <string>
#include <vector>

#include "calcmenu/SelectionLists.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// Drop-down 4 of the layout: its second choice clears the saved graph
// format's name, nothing else.
constexpr int kGraphKeepFormatChoice = 0;

// What the graph selection shows of its picks.
constexpr const char* kGraphSummaryHeading = "Data Selected to Graph (8 types max):";
constexpr const char* kStdGraphButtonCaption = "Load Settings for Std Tq/HP Graphs";

// The choices of the dialog's four drop-downs (list indexes, -1 none).
struct GraphPicks {
    int xType = 0;      // drop-down 1: 0 RPM, 1 time, 2 MPH, 3 KPH
    int run = 0;        // drop-down 2: 0 all data, n run n
    int choice3 = 0;    // drop-down 3: the smoothing
    int choice4 = 0;    // drop-down 4
};

// The run choice to show: a stored choice below 1 or not below the number
// of choices is reset to 0 (all data).
int GraphRunChoiceShown(int stored, int choiceCount);

// Drop-down 3 is greyed for the RPM axis while the preferences fix the
// RPM data step (preference 21 at 1).
bool GraphChoice3Greyed(const ProgramState& s, int xChoice);

// The picks of "Load Settings for Std Tq/HP Graphs": every type whose text
// in capitals holds "CORRECTED".
std::vector<bool> StandardGraphPicks(const std::vector<DataTypeItem>& items);

// "Make Graph": stores the drop-downs and the picked types in the graph
// settings (clearing GraphFormatName when they differ from what it was
// loaded with, and asking for the full view when the X axis changed), or
// refuses with its message. True when the graph window is to be opened;
// GraphCancelled, HistoryCaller and SkipGraphActivate are then set for it.
bool MakeGraphChoices(ProgramState& s, Dialogs& dialogs, const GraphPicks& picks,
                      const std::vector<DataTypeItem>& items, const std::vector<bool>& picked);

// The main window's Graph menu before the selection opens: logs the
// current test with its pick mark (when a test is loaded), resets the graph
// window's modes, saves the working copy and names the test to graph; sets
// ChildFormOpen and CalcMode 1.
void PrepareGraphSelection(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows);

// The main window's Report menu before the selection opens: logs the
// current test, saves the working copy and names the test to report; sets
// ChildFormOpen and CalcMode 2.
void PrepareReportSelection(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows);

} // namespace zl
