// The graph window's values that other windows read or set: the lines and
// data sets of the graph shown, the titles typed by the user, the axis
// limits last applied, the cursors and the timing shifts. Tables are sized
// by the lines and sets the last build loaded (BuildGraph), never by a
// fixed count.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/state/ReportState.h"

namespace zl {

struct GraphState {
    // Lines (one per test, run or lap graphed) and data sets (one per
    // series of a line; set k of line i and series s is i x SeriesPerTest
    // + s + 1, its name GraphSetName[k - 1]).
    int GraphLineCount = 0;
    int GraphSetCount = 0;
    int GraphPointStep = 0;   // samples per point of the last graph built; 0 before the first
    std::vector<std::string> GraphLineCaption, GraphLineSummaryHead;
    std::vector<std::array<std::string, kSummaryLines>> GraphLineSummary;
    std::vector<int> GraphLinePoints;
    std::vector<double> LineFirstX;
    // Time shift of each line (seconds); kept across builds while the
    // window is loaded, grown as lines are added.
    std::vector<double> LineTimeShift;
    std::vector<std::string> GraphSetName;

    // Titles typed in the titles window, used when UseEditedTitles is 1.
    std::string EditedGraphTitle;
    std::vector<std::string> EditedLineCaption, EditedSetName;
    int UseEditedTitles = 0;
    int CommentsEdited = 0;
    int EditTitlesNoteShown = 0;    // the titles window's note was shown in this run
    // 1 = graph line 0's comment was edited in the printed-comments window:
    // closing the graph keeps it as the current test's notes.
    int GraphTestNotesEdited = 0;

    // Axis limits last applied or requested (zoom box, typed scales).
    double AxisXMin = 0, AxisXMax = 0, AxisYMin = 0, AxisYMax = 0;
    int ManualScalesApplied = 0;
    std::string GraphXTitle;
    int GraphTextColor = 15;      // 15 on black, else 0
    int GraphPrinting = 0;        // 1 while printing

    // Cursors and timing.
    int CursorOn = 0, DualCursorOn = 0, DualCursorStat = 0;
    int ShowAdjustedTiming = 0;
    int AlignLine = -1;
    double TimeShiftStep = 0;

    // Hand-shakes of the window's openers (GraphCancelled is in Handshake).
    int SkipActivateAfterNote = 0;
    int TestChangedBeforeGraph = 0;
    int ZoomInstructionsShown = 0;   // the zoom instructions were shown in this run
};

} // namespace zl
