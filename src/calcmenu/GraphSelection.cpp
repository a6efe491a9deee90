/*
 * Prepares the program state for choosing a graph or report, and checks and stores the choices
 * made for a graph. The two Prepare functions log a loaded test in the history, save the working
 * copy and name the test to work on. MakeGraphChoices then writes the picks into the shared
 * configuration and returns false, after a message, when they cannot make a graph. The functions
 * pass their results on through ProgramState.
 */
#include "calcmenu/GraphSelection.h"

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr char CR = '\r';

constexpr int kRpmAxis = 0;
constexpr int kTimeAxis = 1;
constexpr int kAllData = 0;

// Names the current test as the one the selection works on, after saving
// the working copy.
void saveAndNameTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int mode)
{
    // The kind and mode are set before SaveFile runs, and the test's name and path are copied
    // after it, so they are those in force once the save is done.
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 1;
    SaveFile(s, dialogs, windows);
    s.report.GraphTestName = s.test.CurrentTestName;
    s.report.GraphTestPath = s.test.CurrentTestPath;
    s.ui.ChildFormOpen = 1;
    s.ui.CalcMode = mode;
}

} // namespace

int GraphRunChoiceShown(int stored, int choiceCount)
{
    // With 5 choices, a stored 4 is kept, while 5 or a negative value falls back to 0.
    return stored < 1 || stored >= choiceCount ? 0 : stored;
}

bool GraphChoice3Greyed(const ProgramState& s, int xChoice)
{
    return xChoice == kRpmAxis && s.prefs.Pref[kPrefRpmGraphSpecs] == 1;
}

std::vector<bool> StandardGraphPicks(const std::vector<DataTypeItem>& items)
{
    std::vector<bool> picked(items.size(), false);
    // InStr counts from 1 and gives 0 for no match; upper-casing first makes the search ignore
    // case.
    for (size_t j = 0; j < items.size(); ++j) picked[j] = InStr(UCase(items[j].text), "CORRECTED") > 0;
    return picked;
}

bool MakeGraphChoices(ProgramState& s, Dialogs& dialogs, const GraphPicks& picks,
                      const std::vector<DataTypeItem>& items, const std::vector<bool>& picked)
{
    ConfigState& cfg = s.config;
    // A saved format's name is dropped once the picks depart from it. The choices are stored
    // before the checks below, so a refused selection still leaves them in the configuration.
    if (picks.xType != cfg.GraphXType) {
        cfg.GraphFormatName.clear();
        s.startup.AutoScale = 1;
        cfg.GraphXType = picks.xType;
    }
    if (picks.run != cfg.GraphRunChoice || picks.choice3 != cfg.GraphChoice3) cfg.GraphFormatName.clear();
    if (picks.choice4 > kGraphKeepFormatChoice) cfg.GraphFormatName.clear();
    cfg.GraphRunChoice = picks.run;
    cfg.GraphChoice3 = picks.choice3;

    // The time axis can show All Data, since its points are not averaged by RPM.
    if ((picks.xType == kRpmAxis || picks.xType > kTimeAxis) && picks.run == kAllData) {
        dialogs.message(std::string("You can NOT select to graph All Data for an RPM or MPH Graph.  That's because "
                                    "whenever a particular Engine RPM occurs (during acceleration, deceleration, "
                                    "closed throttle, etc), the data from that RPM is averaged in with other "
                                    "(probably very different) data which occured at the same RPM.  This can "
                                    "create a very confusing graph.")
                        + CR + CR + "To do an RPM or MPH graph, you must select a particular run (or lap), not All Data.");
        return false;
    }
    // The stored flags are compared with the new picks before FlagsFromPicks receives both.
    if (!cfg.GraphFormatName.empty() && PicksDifferFromFlags(cfg.GraphChannelFlags, items, picked))
        cfg.GraphFormatName.clear();
    if (FlagsFromPicks(cfg.GraphChannelFlags, items, picked) == 0) {
        dialogs.message("You must select at least 1 type of data to report.");
        return false;
    }
    s.ui.GraphCancelled = 0;
    s.ui.HistoryCaller = 1;
    s.browse.SkipGraphActivate = 0;
    return true;
}

void PrepareGraphSelection(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    if (s.test.TestLoaded == 1) {
        // The flag is raised just for this call and lowered again, so later history additions do
        // not see it.
        s.history.AddTestForGraph = 1;
        AddTestToHistory(s, dialogs, 1, true);
        s.history.AddTestForGraph = 0;
    }
    s.output.SectionMode = 0;
    s.browse.SkipGraphActivate = 0;
    s.output.TroubleshootMode = 0;
    s.output.VEMsgShown = 0;
    // Copied before the save, so it records whether the test was changed before SaveFile ran.
    s.graph.TestChangedBeforeGraph = s.test.TestChanged;
    saveAndNameTest(s, dialogs, windows, 1);
}

void PrepareReportSelection(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    if (s.test.TestLoaded == 1) AddTestToHistory(s, dialogs, 1, true);
    saveAndNameTest(s, dialogs, windows, 2);
}

} // namespace zl
