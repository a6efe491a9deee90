// Values of the test library's Open, Save and filter windows that live for
// the run of the program: the chosen customer folder, the list order, the
// filter conditions and what the last open left behind.
#pragma once

#include <array>
#include <string>

namespace zl {

struct LibraryBrowse {
    // The customer folder chosen last in the Open, Save and new-test windows.
    std::string SelectedTestFolder;
    // 0 by file name, 1 by file name with engine number, 2 by engine number.
    int TestListOrder = 0;
    int OpenedFromList = 0;
    int CommentsEdited = 0;

    // The test filter: three conditions, the joins in front of conditions 2
    // and 3 (0 And, 1 Or) and whether conditions 2 and 3 are included.
    int FilterActive = 0;
    int FilterJustClosed = 0;
    int FitsFilter = 0;
    std::array<int, 3> FilterField{}, FilterItem{}, FilterKind{}, FilterRelation{};
    std::array<std::string, 3> FilterText{};
    std::array<double, 3> FilterValue1{}, FilterValue2{};
    std::array<int, 2> FilterCondEnabled{}, FilterJoin{};
    // What the history window hands its callers: the graph window reads
    // SkipGraphActivate (and MultipleTests), the results grid
    // report.ReportMultiTests; GridColClicked is the column clicked last,
    // PrintHistoryRequested asks the next filling to print the log, and
    // StopPrinting (set by the print options window) is cleared when that
    // print has ended.
    int SkipGraphActivate = 0;
    int GridColClicked = 0;
    int PrintHistoryRequested = 0;
    int StopPrinting = 0;
    // 1 once the history window said that the top row is always picked.
    int HistoryTopRowMsgShown = 0;
    // 1 once condition n has a field and relation chosen in the window.
    std::array<int, 3> FilterCondSet{};
    // The File Seek window's request (the file name or pattern to look for)
    // and answer (the full path chosen, empty when none).
    std::string SeekPath;
};

} // namespace zl
