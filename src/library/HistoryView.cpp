/*
 * Turns the rows of the history log into the texts of the history grid and carries out what the
 * user does there: marking, renaming, choosing runs, clearing and opening. The rows are parallel
 * arrays in `s.history`, so one index must mean the same test in all of them, and row 0 is the
 * current test. `caller` tells the log window from the graph and report windows and settles which
 * actions are allowed and how messages are worded. The editing functions change the rows in memory
 * and return true when they set something; opening goes through OpenFile and may then log the test
 * again.
 */
#include "library/HistoryView.h"

#include <algorithm>

#include "core/Cp1252.h"
#include "core/CorrectionStandard.h"
#include "core/NumberRange.h"
#include "core/ShownPath.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/TestBrowser.h"

namespace zl {

namespace {

constexpr const char* kYes = "Yes";
constexpr int kOpenFileRead = 3;
constexpr int kShortPathLength = 30;

std::string currentStandard(const ProgramState& s)
{
    return Trim(s.specs.SpecStrings[s.layout.slot(kSpecConditions, kCorrectionStandardItem)]);
}

// A peak as the heading gives it: undone from the row's own correction
// standard and brought from the row's own units into the program's. A row
// that does not say (an older one) counts as the current test's.
std::string peakCell(const ProgramState& s, const std::string& peak, const std::string& rpm, const std::string& extra,
                     bool torque)
{
    // For "1,0,1" the text before the first comma is the standard and the text after it gives the
    // units. Without a comma the text is a standard alone: substr then takes all of it, and the
    // program's own units are assumed.
    const size_t comma = extra.find(',');
    const int standard = CorrectionStandardIndex(extra.empty() ? currentStandard(s) : extra.substr(0, comma));
    const int units = s.prefs.Pref[kPrefTqHpUnits];
    const int rowUnits = comma == std::string::npos ? units : WholeNumber(extra.substr(comma + 1), 0);
    const double v = PeakInUnits(ShownPeak(Val(peak), standard), torque, rowUnits, units);
    return Format(v, s.prefs.TqHpFormat) + " @ " + rpm;
}

// The row's engine sizes in the units of their headings: bore and stroke in
// inches, the displacement ("CID") in cubic inches from them, whatever
// units the row's test was kept in. A row that does not say counts as the
// current test's.
void engineCells(const ProgramState& s, const HistoryLog& h, int row, std::vector<std::string>& cells)
{
    // The third part tells the length unit: in "1,0,1" the commas are at 1 and 3 and the text from
    // 4 on is 1, so millimetres. With "1,0" or "1" there is no second comma and the current test's
    // unit is used.
    const std::string& extra = h.HistExtra[row];
    const size_t first = extra.find(',');
    const size_t second = first == std::string::npos ? first : extra.find(',', first + 1);
    const bool millimetres =
        second == std::string::npos ? EngineInMillimetres(s) : Val(extra.substr(second + 1)) == 1;
    const EngineSizes sizes =
        EngineSizesInInches(h.HistBore[row], h.HistStroke[row], h.HistCylinders[row], millimetres);
    cells[10] = sizes.bore;
    cells[11] = sizes.stroke;
    cells[12] = h.HistCylinders[row];
    const double cid = sizes.cubicInches;
    // The stored displacement is not used here; sizes that give no positive volume leave the cell
    // blank instead of showing 0.
    cells[13] = cid > 0 ? Format(cid, s.prefs.TqHpFormat) : std::string();
}

// Counts toward the limits in ToggleHistoryMark. Row 0 counts as picked whatever its mark says, so
// the current test uses up one of the allowed picks. Rows without a path are passed over even if a
// mark is set in them.
int countYes(const ProgramState& s, int column)
{
    const auto& h = s.history;
    int n = 0;
    for (int r = 0; r < HistoryRows(s); ++r) {
        if (h.HistFile[r].empty())
            continue;
        if (column == kHistColPicked ? (h.HistPicked[r] == 1 || r == 0) : h.HistSaveMark[r] == 1)
            ++n;
    }
    return n;
}

// Clears one index through the row arrays. A text array added to the log has to join this list, or
// a cleared row would keep its old text there.
void emptyRow(HistoryLog& h, int r)
{
    for (auto* c : {&h.HistFile, &h.HistTitle, &h.HistDate, &h.HistRunNo, &h.HistLaps, &h.HistEngineNo, &h.HistBore,
                    &h.HistStroke, &h.HistCylinders, &h.HistDisplacement, &h.HistPeak1, &h.HistPeak1Rpm, &h.HistPeak2,
                    &h.HistPeak2Rpm, &h.HistExtra})
        (*c)[r].clear();
    h.HistPicked[r] = 0;
    h.HistSaveMark[r] = 0;
}

} // namespace

// The word is built into headings and messages ("Graph?", "Graphing", "Graphed"); in log mode it
// is empty, which leaves a heading such as a bare "?".
std::string HistoryCallerWord(int caller)
{
    return caller == kHistoryGraphMode ? "Graph" : caller == kHistoryReportMode ? "Report" : "";
}

// Keeps the configured size between 25 and kHistoryRows, so a row below this count is a valid
// index whatever the setting holds; a setting of 10 gives 25.
int HistoryRows(const ProgramState& s)
{
    return std::clamp(s.prefs.HistoryLogSize, 25, kHistoryRows);
}

std::vector<std::string> HistoryHeadings(const ProgramState& s, int caller)
{
    const std::string w = HistoryCallerWord(caller);
    return {"Test File and Path", w + "?", "Std " + w + " Title", "Runs", w + " Runs", "Save?", "Engine #",
            "Test Date", "Peak " + s.prefs.TorqueUnit, "Peak " + s.prefs.PowerUnit, "Bore", "Stroke", "#cyl", "CID"};
}

std::string HistoryPathText(const ProgramState& s, const std::string& path)
{
    // The path as the disk spells it, shown as the program's text.
    const std::string lower = LCase(TextOfName(path));
    std::string root = s.programFolder;
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    root = LCase(TextOfName(root + "/zlgdata"));
    // The character after the root must be "/", or a folder like "zlgdata2" would pass as the data
    // folder. With the root "/prog/zlgdata" the path "/prog/zlgdata/club/a.cfg" is shown as
    // "/club/a.cfg".
    if (!root.empty() && lower.size() > root.size() && lower.compare(0, root.size(), root) == 0
        && lower[root.size()] == '/')
        return lower.substr(root.size());
    const long length = CharacterCount(lower);
    // Keeps the end, where the file name is: of 42 characters, 13 to 42 follow the dots.
    if (length > kShortPathLength)
        return "..." + MidChars(lower, length - kShortPathLength + 1);
    return lower;
}

// Gives kHistoryColumns texts even for a free place, so the grid keeps its shape. `row` is used
// unchecked and must lie within the row arrays.
std::vector<std::string> HistoryRowCells(const ProgramState& s, int row)
{
    const auto& h = s.history;
    std::vector<std::string> cells(kHistoryColumns);
    if (h.HistFile[row].empty())
        return cells;
    cells[kHistColPath] = HistoryPathText(s, h.HistFile[row]);
    cells[kHistColPicked] = h.HistPicked[row] == 1 || row == 0 ? kYes : "";
    cells[kHistColTitle] = h.HistTitle[row];
    cells[kHistColRuns] = h.HistRunNo[row];
    cells[kHistColPickedRuns] = h.HistLaps[row];
    cells[kHistColSave] = h.HistSaveMark[row] == 1 ? kYes : "";
    cells[6] = h.HistEngineNo[row];
    cells[7] = h.HistDate[row];
    cells[8] = peakCell(s, h.HistPeak1[row], h.HistPeak1Rpm[row], h.HistExtra[row], true);
    cells[9] = peakCell(s, h.HistPeak2[row], h.HistPeak2Rpm[row], h.HistExtra[row], false);
    engineCells(s, h, row, cells);
    return cells;
}

std::string HistoryHelpLine(const ProgramState& s, int caller)
{
    const std::string w = HistoryCallerWord(caller);
    std::string line = caller == kHistoryLogMode
                           ? "Click on Test Title (1st Column) to Open that test.  Click and slide button on right for "
                             "more History info."
                           : "Click in '" + w + "?' column to select or de-select tests for " + w
                                 + "ing.  Slide button right for more History info.";
    // The standard the current test's peaks are shown at, in the program's units.
    line += " (Tq/HP corr to "
            + CorrectionStandardCaption(CorrectionStandardIndex(currentStandard(s)), s.prefs.Pref[kPrefMetric] == 1, true)
            + ")";
    return line;
}

// Returns true when a mark was changed. Save can be toggled whatever the caller and also in row 0,
// while a pick needs a graph or report window and a row below the top one.
bool ToggleHistoryMark(ProgramState& s, Dialogs& dialogs, int row, int column, int caller)
{
    auto& h = s.history;
    if (row < 0 || row >= HistoryRows(s) || h.HistFile[row].empty())
        return false;
    const std::string w = HistoryCallerWord(caller);
    if (column == kHistColPicked) {
        if (caller == kHistoryLogMode)
            return false;
        // The current test counts as picked without its mark, so the mark is left alone; the
        // explanation is given once, for as long as HistoryTopRowMsgShown stays set.
        if (row == 0) {
            if (s.browse.HistoryTopRowMsgShown == 0) {
                s.browse.HistoryTopRowMsgShown = 1;
                dialogs.message("The current test (top row of History) is always marked 'Yes' and is always " + w
                                    + "ed.\r\rIf you do not want this test " + w
                                    + "ed, you must click on 'Back' at the top, left of the " + w
                                    + " Screen.  Back at the Main Screen, click on File and Open a different Test that "
                                      "you DO want included in the "
                                    + w + " as the current test.",
                                MsgButtons::OK, MsgIcon::None, "");
            }
            return false;
        }
    } else if (column != kHistColSave) {
        return false;
    }
    int16_t& mark = column == kHistColPicked ? h.HistPicked[row] : h.HistSaveMark[row];
    if (mark == 1) {
        mark = 0;
        return true;
    }
    const bool picks = column == kHistColPicked;
    const int limit = picks ? kMaxHistoryPicks : kMaxHistorySaveMarks;
    // Tested just before a mark is set; taking one away has returned above, so a full log can
    // still be thinned out. Since row 0 counts, the rows below it can hold one pick fewer than
    // kMaxHistoryPicks.
    if (countYes(s, column) >= limit) {
        const std::string verb = picks ? w + "ed" : "saved";
        const std::string ing = picks ? w + "ing" : "saving";
        dialogs.message("Only up to " + std::to_string(limit) + " tests can be selected to be " + verb
                            + ".\r\rClick on a test already marked 'Yes' to de-select it.  Then you can click on this "
                              "test to select it for "
                            + ing
                            + ".\r\rIf you do not see all the tests marked Yes, click the slide bar at the right side "
                              "of this screen to see all"
                            + Str(static_cast<long long>(HistoryRows(s))) + " tests.",
                        MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    mark = 1;
    if (picks)
        s.browse.CommentsEdited = 0;
    return true;
}

// Cancel and an empty text both leave the title as it was, so a title cannot be blanked here. A
// text that is too long is offered cut to kHistoryTitleLength characters; answering No asks again,
// starting from the stored title and not from what was typed.
bool EditHistoryTitle(ProgramState& s, Dialogs& dialogs, int row, int caller)
{
    auto& h = s.history;
    if (row < 0 || row >= HistoryRows(s) || h.HistFile[row].empty())
        return false;
    const std::string w = HistoryCallerWord(caller);
    for (;;) {
        const std::string title = dialogs.input("Edit this " + w + " Title (16 characters max).", "Edit Test Title",
                                                h.HistTitle[row])
                                      .value_or(std::string());
        if (title.empty())
            return false;
        if (CharacterCount(title) <= kHistoryTitleLength) {
            h.HistTitle[row] = title;
            return true;
        }
        const std::string cut = LeftChars(title, kHistoryTitleLength);
        if (dialogs.message("The " + w + " Title had to be shortened to:\r\r   " + cut + "\r\rIs this name OK?",
                            MsgButtons::YesNo, MsgIcon::None, "16 Characters Max")
            == MsgAnswer::Yes) {
            h.HistTitle[row] = cut;
            return true;
        }
    }
}

bool EditHistoryRuns(ProgramState& s, Dialogs& dialogs, int row, int caller)
{
    auto& h = s.history;
    if (caller == kHistoryLogMode || row < 0 || row >= HistoryRows(s) || h.HistFile[row].empty())
        return false;
    const std::string w = HistoryCallerWord(caller);
    if (Val(h.HistRunNo[row]) <= 1) {
        dialogs.message("This column is used only if the test has more than 1 run.\r\rThis test has only 1 run.  "
                        "This is the run which will be " + w + "ed for this test.",
                        MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    // Starts as the stored choice, so if AskRunNumbers leaves it alone the test below reads it as
    // no change.
    std::string runs = h.HistLaps[row];
    AskRunNumbers(dialogs, w, h.HistRunNo[row], h.HistLaps[row], runs);
    if (runs.empty() || runs == h.HistLaps[row])
        return false;
    h.HistLaps[row] = runs;
    return true;
}

bool ClearHistory(ProgramState& s, Dialogs& dialogs)
{
    auto& h = s.history;
    const int rows = HistoryRows(s);
    const std::string n = Str(static_cast<long long>(rows));
    if (dialogs.message("Clear out the History Log of the last" + n
                            + " tests?\r\rIf you think you might want to review the results or recall any of the "
                              "specs which produced these last"
                            + n + " runs, answer No.  (Tests marked 'Save' are not erased.)",
                        MsgButtons::YesNo, MsgIcon::None, "Clear Out the History Log", 1)
        != MsgAnswer::Yes)
        return false;
    int kept = 0;
    // Moves the saved rows up in place: `kept` cannot pass `r`, so a row is overwritten only after
    // it has been read. With Save in rows 2 and 5, row 2 goes to 1, row 5 goes to 2, and the rows
    // from 3 on are emptied. Row 0 stays, marked or not, because it is the current test.
    for (int r = 1; r < rows; ++r) {
        if (h.HistSaveMark[r] != 1 || h.HistFile[r].empty())
            continue;
        ++kept;
        if (r != kept)
            h.copyRow(r, kept);
    }
    // Runs to the end of the arrays, past the configured size, so old rows do not reappear when
    // the log is made longer.
    for (int r = kept + 1; r < kHistoryRows; ++r)
        emptyRow(h, r);
    if (kept > 0)
        dialogs.message(Str(static_cast<long long>(kept))
                            + " Tests were marked 'Save' and were moved to the top of the History Log list.",
                        MsgButtons::OK, MsgIcon::None, "History Update");
    return true;
}

// Opens a row's test in place of the current one, from the log window alone. With `ask` off the
// questions and messages about opening are skipped, but the one about unsaved changes is still
// put. The result also tells the caller whether its window stays.
HistoryOpenResult OpenFromHistory(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int row,
                                  int caller, bool ask, const std::function<void()>& save)
{
    auto& h = s.history;
    auto& f = s.files;
    if (row < 0 || row >= HistoryRows(s) || h.HistFile[row].empty())
        return HistoryOpenResult::NotOpened;
    const std::string path = h.HistFile[row];
    if (caller != kHistoryLogMode) {
        if (ask)
            dialogs.message("Can only Open a file from the History Log from the Main Screen, not from this "
                                + HistoryCallerWord(caller) + " Screen.",
                            MsgButtons::OK, MsgIcon::None, "");
        return HistoryOpenResult::NotOpened;
    }
    if (ask) {
        if (row == 0) {
            dialogs.message("The file:\r\r     " + ShownFile(s, path) + "\r\rIs already opened as your current Test File.",
                            MsgButtons::OK, MsgIcon::None, "");
            return HistoryOpenResult::NotOpened;
        }
        if (dialogs.message("Open this file ?\r\r     " + ShownFile(s, path), MsgButtons::YesNo, MsgIcon::None, "Open Test ?",
                            1)
            != MsgAnswer::Yes)
            return HistoryOpenResult::NotOpened;
        s.output.CalcWarningShown = 0;
    }
    // The stored spelling is opened: names on the disk are found without
    // regard to case anyway.
    f.SpecFileKind = 0;
    f.UseAdvancedDialog = 0;
    f.ExternalDriveMode = 0;
    f.WorkFilePath = NativePath(s, path);
    bool changed = false;
    // Yes saves through `save`, if one was given, and then ends without opening, as Cancel does;
    // No goes on to open the test and drops the changes.
    if (s.test.TestChanged == 1 && s.test.TestLoaded == 1) {
        const std::string& name = s.test.CurrentTestName;
        const MsgAnswer a = dialogs.message("Save your changes to " + name + " ?\r\rChanges you have made to " + name
                                                + " since you Opened it will be lost unless you save them now by "
                                                  "clicking on Yes.",
                                            MsgButtons::YesNoCancel, MsgIcon::None,
                                            "Save Current Test before Opening New Test");
        if (a == MsgAnswer::Yes && save)
            save();
        if (a != MsgAnswer::No)
            return HistoryOpenResult::NotOpened;
        changed = true;
    }
    // OpenFile's failure is read from this flag, so a 1 left by an earlier operation has to be
    // cleared or a good open would count as failed.
    f.FileOpFailed = 0;
    OpenFile(s, dialogs, kOpenFileRead, windows);
    // A test that was not read leaves the current test as the open keeps it.
    if (f.FileOpFailed == 1)
        return HistoryOpenResult::NotOpened;
    s.browse.OpenedFromList = 0;
    if (changed)
        return HistoryOpenResult::OpenedKeepWindow;
    s.test.TestLoaded = 1;
    // Logged after a successful read, when the current test is the new one. Logging puts it in row
    // 0 and can shift other rows, so `row` must not be used as its index afterwards.
    AddTestToHistory(s, dialogs, 1);
    return HistoryOpenResult::OpenedCloseWindow;
}

} // namespace zl
