#include "shell/MainScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>

#include "calc/LapFile.h"
#include "core/CorrectionStandard.h"
#include "core/EngineSize.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/HeldDataFile.h"
#include "library/HistoryLog.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"
#include "shell/ResultsSummary.h"

namespace zl {

namespace {

constexpr int kPeakItems[4] = {45, 46, 47, 48};

const std::string& specItem(const ProgramState& s, int section, int number)
{
    return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, number))];
}

// Heights and places of the panels and their controls, twips.
constexpr int kPanelLeft = 100;
constexpr int kSummaryPanelHeight = 1800;
constexpr int kDataPanelTop = 1830;
constexpr int kGraphTop = 250;
constexpr int kGridLeft = 100;
constexpr int kGridWidth = 3155;
constexpr int kGraphLeft = 3380;
constexpr int kComparisonShift = 1800;
constexpr int kEstimateBoxHeight = 1000;

// The redraw's error trap: a failing step is passed over; the first
// failure of a redraw is reported.
class RedrawTrap {
public:
    explicit RedrawTrap(Dialogs& d) : dialogs_(d) {}
    void run(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const std::exception& e) {
            report(e.what());
        } catch (...) {
            report("unknown error");
        }
    }

private:
    void report(const std::string& what)
    {
        if (reported_)
            return;
        reported_ = true;
        dialogs_.message("Draw Tabs Error " + what);
    }
    Dialogs& dialogs_;
    bool reported_ = false;
};

bool currentTestExists(const ProgramState& s)
{
    if (Trim(s.test.CurrentTestPath).empty())
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(NativePath(s, s.test.CurrentTestPath), ec);
}

} // namespace

// ---- texts ------------------------------------------------------------------

std::string MainCaption(const ProgramState& s)
{
    const EditionState& e = s.edition;
    const std::string& name = s.test.CurrentTestName;
    if (e.CertifiedDyno == 1)
        return e.DynoModelName + " sn " + e.CertifiedDynoSpecs[24] + "  Zephlog by Vantorell" + "   [ " + name + " ]";
    if (name.empty())
        return e.ProgramTitle;
    const std::string title = CharacterCount(name) >= 31 ? Left(e.ProgramTitle, 20) : e.ProgramTitle;
    return title + "   [ " + name + " ]";
}

std::string DataPanelCaption(const ProgramState& s)
{
    const int standard = CorrectionStandardIndex(specItem(s, kSpecConditions, kCorrectionStandardItem));
    return "Test Data, corr to " + CorrectionStandardCaption(standard, s.prefs.Pref[kPrefMetric] == 1, false);
}

std::string CorrectionFactorText(double corrFactor)
{
    if (corrFactor == 0 || !std::isfinite(corrFactor))
        return "Corr. Factor  NA";
    return Format(1 / corrFactor, "##.000") + " Corr. Factor";
}

bool CorrectionFactorIsRed(double corrFactor)
{
    if (corrFactor == 0 || !std::isfinite(corrFactor))
        return false;
    const double shown = Val(Format(1 / corrFactor, "##.000"));
    return shown < 0.75 || shown > 1.4;
}

double EngineDisplacement(const ProgramState& s)
{
    // Metric engine inputs keep millimetres in English units: the size is
    // in the program's volume unit whatever units the lengths are kept in.
    return EngineSizesShown(s, specItem(s, kSpecEngine, 1), specItem(s, kSpecEngine, 3), specItem(s, kSpecEngine, 2),
                            EngineInMillimetres(s))
        .displacement;
}

SummaryLabels BuildSummaryLabels(const ProgramState& s)
{
    SummaryLabels l;
    const Preferences& p = s.prefs;
    const int standard = CorrectionStandardIndex(specItem(s, kSpecConditions, kCorrectionStandardItem));
    // The peak's RPM as the peak finder stores it, a number with its leading
    // blank: "@  4800".
    auto peak = [&](int valueItem, int rpmItem, const std::string& unit) {
        return "Pk" + unit + ": " + Format(ShownPeak(Val(specItem(s, kSpecConditions, valueItem)), standard), p.TqHpFormat) + " @ " +
               specItem(s, kSpecConditions, rpmItem);
    };
    l.text[0] = Trim(specItem(s, kSpecEngine, 1)) + p.LengthUnit + " Bore";
    l.text[1] = s.test.TestTime + "  " + s.test.TestDate;
    l.text[2] = peak(45, 46, p.TorqueUnit);
    const double strokes = Int(4 - 2 * Val(specItem(s, kSpecEngine, 0)));
    l.text[3] = Format(EngineDisplacement(s), "#####.00") + " " + p.VolumeUnit + "  " + CStr(strokes) + " Cycle";
    l.text[4] = CorrectionFactorText(s.results.CorrFactor);
    l.text[5] = "Operator: " + specItem(s, kSpecConditions, 23);
    l.text[6] = peak(47, 48, p.PowerUnit);
    l.text[7] = Trim(specItem(s, kSpecEngine, 3)) + p.LengthUnit + " Stroke";
    l.factorRed = CorrectionFactorIsRed(s.results.CorrFactor);
    return l;
}

std::string NoTestHintLine1()
{
    return "Click on 'File' in the upper left corner, then select 'New' to start a new test, or one of the 'Open' "
           "options to open a previous test.";
}

std::string NoTestHintLine2(const ProgramState& s)
{
    return "Note:  If" + s.edition.NewTestHint;
}

// ---- layout -----------------------------------------------------------------

namespace {

// The four width classes of the main screen, widest first: the run strip's
// width above which a class applies, and its panel sizes (twips). A data
// height of 0 fills the window below the panel (less `dataBelow`); a
// picture height below the strip is the window's less `pictureBelow`
// (0: the picture keeps its designed height).
struct WidthClass {
    int widerThan;
    int panelWidth, dataHeight, dataBelow, textWidth, textHeight, titleMargin, pictureBelow;
};
constexpr WidthClass kWidthClasses[] = {
    {18500, 18650, 0, 1700, 8815, 1350, 700, 1000},
    {15000, 14900, 7500, 0, 5815, 1350, 400, 1000},
    {11900, 11550, 5400, 0, 4815, 1350, 200, 700},
    {std::numeric_limits<int>::min(), 9135, 4000, 0, 4815, 675, 100, 0},
};

} // namespace

MainLayout LayOutMainScreen(int stripWidth, int windowHeight, bool reduceGraphHeight)
{
    MainLayout L;
    size_t k = 0;
    while (stripWidth <= kWidthClasses[k].widerThan) ++k;
    const WidthClass& c = kWidthClasses[k];
    L.widthClass = static_cast<int>(k) + 1;
    const int panelWidth = c.panelWidth, textWidth = c.textWidth, textHeight = c.textHeight;
    int dataHeight = c.dataHeight != 0 ? c.dataHeight : windowHeight - (kRunStripHeight + kDataPanelTop) - c.dataBelow;
    L.titleMargin = c.titleMargin;
    if (c.pictureBelow != 0)
        L.picture2Height = windowHeight - kRunStripHeight - c.pictureBelow;
    if (L.picture2Height <= 0)
        L.picture2Height = -1;
    dataHeight = std::max(dataHeight, 2000);
    const int left = std::clamp(stripWidth - panelWidth, 0, kPanelLeft);

    L.summaryPanel = {left, 0, panelWidth, kSummaryPanelHeight};
    L.dataPanel = {left, kDataPanelTop, panelWidth, dataHeight};

    // The summary labels: 0, 7, 3, 4 on the left, 1, 2, 6, 5 on the right.
    const int leftColumn[4] = {0, 7, 3, 4}, rightColumn[4] = {1, 2, 6, 5};
    for (int r = 0; r < 4; ++r) {
        L.summaryLabels[static_cast<size_t>(leftColumn[r])] = {120, 360 + 360 * r, 1695, 285};
        L.summaryLabels[static_cast<size_t>(rightColumn[r])] = {1920, 360 + 360 * r, 2055, 285};
    }
    L.comments = {4200, 360, textWidth, textHeight};
    L.commentsTitle = {4200, 100, textWidth, 250};
    if (L.widthClass < 4) {
        const int helpLeft = L.comments.right() + 100;
        L.helpText = {helpLeft, 360, std::max(panelWidth - helpLeft - 100, 0), 1350};
    } else {
        L.helpText = {4200, 1080, 5415, 615};
    }

    // The data panel: table on the left, graph box on the right.
    int graphHeight = dataHeight - kGraphTop - 100;
    if (reduceGraphHeight)
        graphHeight = static_cast<int>(graphHeight * 0.7);
    if (L.widthClass == 4)
        graphHeight = 3650;
    L.graphBox = {kGraphLeft, kGraphTop, std::max(panelWidth - kGraphLeft - 100, 0), std::max(graphHeight, 0)};
    L.grid = {kGridLeft, kGraphTop, kGridWidth, L.graphBox.height};
    L.troubleshoot = {L.graphBox.left + L.graphBox.width / 2 - 700, 5, 1400, 240};
    return L;
}

// ---- the parts of the redraw ---------------------------------------------------

bool AutoSaveWhenPeaksChanged(ProgramState& s, Services& services, MainScreenPort& port)
{
    auto& watch = s.config.AutoSaveWatchSpecs;
    bool changed = false;
    for (int i = 0; i < 4; ++i)
        if (Val(specItem(s, kSpecConditions, kPeakItems[i])) != Val(watch[static_cast<size_t>(i)]))
            changed = true;
    // The first redraw of a test opened (or the program started on) takes
    // its peaks as they are: they changed against another test's, not by
    // anything done to this one, and opening a test writes nothing. A test
    // a download has just made is saved with its peaks, as the download's
    // last step.
    // A redraw while a save to the external drive has lent the test's path
    // for its own work is one of the same test.
    auto& watchedFor = s.summary.PeaksWatchedFor;
    const std::string& own = OwnTestPath(s);
    const bool firstSight = !EqualsNoCase(watchedFor, own) && s.flags.RedrawPending != 1;
    watchedFor = own;
    if (changed && firstSight) {
        for (int i = 0; i < 4; ++i)
            watch[static_cast<size_t>(i)] = specItem(s, kSpecConditions, kPeakItems[i]);
        return false;
    }
    if (!changed)
        return false;

    const int choice = s.prefs.Pref[kPrefAutoSave];
    // An example test is never a save target: saving one would quietly put a
    // copy of it into My-Tests and make that copy the current test.
    const bool example = EqualsNoCase(s.test.CurrentTestFolder, "EXAMPLES");
    if (choice != 1 && !example) {
        // Never inside the command that redraws (it may have set the test's
        // path for its own work): once it has returned, to the test's own
        // path.
        SaveWhenNoCommand(s, "automatic save of the changed peaks", dynamic_cast<const void*>(&port),
                          [&s, &services, &port] {
                              port.showPleaseWait(true);
                              SaveTestUnderItsName(s, services.dialogs, port.libraryWindows());
                              // Not saved (the save said why): the test stays
                              // marked as changed, so the exit still offers
                              // to save it.
                              if (s.files.FileOpFailed == 1)
                                  s.test.TestChanged = 1;
                              port.showPleaseWait(false);
                          });
    }
    for (int i = 0; i < 4; ++i)
        watch[static_cast<size_t>(i)] = specItem(s, kSpecConditions, kPeakItems[i]);
    if (choice == 2)
        port.activateMain();
    return true;
}

void BackupTipOrReminder(ProgramState& s, Services& services, MainScreenPort& port)
{
    ConfigState& c = s.config;
    if (s.runs.BackupTipState == 2) {
        if (c.SavedTestCount >= 3 && c.SavedTestCount <= 29 && c.InfoTipFlags[13] == 0) {
            s.ui.InfoNoteText.clear();
            s.ui.InfoNoteId = 13;
            s.ui.InfoNoteId = port.showInfoTip(13);
        }
        if (c.SavedTestCount < 20000)
            ++c.SavedTestCount;
        s.runs.BackupTipState = 3;
        return;
    }
    const int every = s.prefs.BackupReminderRuns;
    if (every != 0 && c.RunsSinceBackup >= every) {
        services.dialogs.message(
            "You have run your program " + Str(static_cast<long long>(every)) +
            " times since you have backed up your data.  You should Back Up your data by clicking on 'File' at the "
            "upper left, then 'Backup' toward the bottom of the list of File options." +
            std::string(2, '\r') +
            "If you want to change how often you are reminded to Back Up your data, click on 'Preferences' at the "
            "top of this screen, then the 'General Operation' tab, then set 'Backup Reminder' to a different "
            "setting.");
        c.RunsSinceBackup = 0;
    }
}

void CheckForDynoNotes(const ProgramState& s, MainScreenView& view)
{
    MainLayout& L = view.layout;
    // The graph control reaches 300 twips beyond its box; a data panel laid
    // out otherwise is not checked.
    if (L.graphBox.height + 300 - L.grid.height > 600) {
        view.notesLinkShown = false;
        return;
    }

    view.estimate = DragRacePerfEstimate(s, view.grid);
    if (view.estimate.shown) {
        L.estimateBox = {L.grid.left, L.grid.bottom() - kEstimateBoxHeight, L.grid.width, kEstimateBoxHeight};
        L.grid.height = std::max(L.grid.height - kEstimateBoxHeight, 0);
    }

    const std::string notes = DynoNotes(s, view.grid, view.labels.text[4]);
    view.notesLinkShown = !notes.empty();
    if (view.notesLinkShown) {
        Twips& help = L.helpText;
        help.height = static_cast<int>(help.height * 0.6);
        L.notesLink = {help.left, help.top + static_cast<int>(help.height * 1.1), help.width,
                       static_cast<int>(help.height * 0.65)};
    }
    view.DynoNotesText = DynoNotesWithHeading(s, notes);
}

// ---- the redraw -------------------------------------------------------------

void UpdateMainScreen(ProgramState& s, Services& services, MainScreenPort& port, MainScreenView& view)
{
    if (s.flags.DownloadFlagA != 0)
        return;
    Dialogs& dialogs = services.dialogs;
    RedrawTrap trap(dialogs);
    // The test's data file is opened once for the whole redraw.
    const DataFileHold hold(s);

    s.prefs.Pref[kPrefTestRunLog] = 0;
    port.setBusyPointer(true);
    if (s.files.ExternalDriveMode == 1)
        s.files.ExternalDriveMode = 0;

    // A correction written twice into the sensor text of channel 13.
    {
        std::string& type = s.channels.ChannelType[13];
        const long at = InStr(type, "(corr: 0) (corr: 0)");
        if (at > 0)
            type = Trim(Left(type, at - 1 + 9));
    }

    s.config.SummaryShown = 1;
    s.flags.StopReadings = 1;

    // Without a test file there is nothing to read: the screen says how to
    // start a test.
    const bool haveTest = s.test.TestLoaded == 1 && currentTestExists(s);
    if (haveTest)
        trap.run([&] { ReadLapFile(s, dialogs, s.runs.RunCount); });

    view.panelsShown = true;
    view.noTestHint = false;
    view.dataPanelCaption = DataPanelCaption(s);

    const double torqueMeasurement = Val(specItem(s, kSpecDyno, kTorqueMethodItem));
    if (s.prefs.Pref[kPrefRpmTo60000] == 1 && (torqueMeasurement == kTorqueArm || torqueMeasurement == kTorquePump)) {
        dialogs.message("The Preference of allowing Engine RPM up to 60,000 RPM is only allowed for Inertia Dynos.  "
                        "This Preference will now be turned Off.");
        s.prefs.Pref[kPrefRpmTo60000] = 0;
        trap.run([&] { LoadSavePrefs(s, 0); });
    }

    if (s.runs.RunCount < 1)
        s.runs.RunCount = 1;
    if (haveTest) {
        bool computed = false;
        trap.run([&] { computed = BuildResultsSummary(s, dialogs, port.libraryWindows()); });
        // Only peaks that were computed are ever saved.
        if (computed)
            trap.run([&] { AutoSaveWhenPeaksChanged(s, services, port); });
    }

    if (!haveTest) {
        view.panelsShown = false;
        view.noTestHint = true;
        view.hintLine1 = NoTestHintLine1();
        view.hintLine2 = NoTestHintLine2(s);
        view.notesLinkShown = false;
        port.present(view);
        port.setBusyPointer(false);
        return;
    }

    // The layout, the comparison button, the titles and the run tabs.
    trap.run([&] { LayOutMainView(s, view, port.stripWidthTwips(), port.windowHeightTwips(), port.gridChromeTwips()); });

    // The table. Drawn again for the same run of the same test (the main
    // window come back to, the test reloaded after its specs were saved),
    // it keeps the cell the user chose; another test or run starts at its
    // first data cell.
    const MainGrid chosen = view.grid;
    const bool sameRun = view.gridTest == s.test.CurrentTestPath && view.gridRun == s.runs.CurrentRun;
    view.gridTest = s.test.CurrentTestPath;
    view.gridRun = s.runs.CurrentRun;
    trap.run([&] { SetUpMainGrid(s, view.grid); });

    // The comments and the summary labels.
    view.comments = s.specs.notes.TestNotes;
    trap.run([&] {
        view.labels = BuildSummaryLabels(s);
        view.largePeaks = {view.labels.text[2], view.labels.text[6]};
    });

    // The graph, then the first data cell selected at the top.
    trap.run([&] {
        view.graph = DrawMainGraph(s, view.grid, &view.graphColumns);
        view.graph.leftTitle = view.titles[0];
        view.graph.rightTitle = view.titles[1];
        view.graph.leftTitleColor = view.titleColors[0];
        view.graph.rightTitleColor = view.titleColors[1];
        view.graph.titleInset = view.layout.titleMargin / 15.0;
    });
    view.grid.row = 1;
    view.grid.col = 1;
    view.grid.topRow = 1;
    if (sameRun && chosen.row < view.grid.rows && chosen.col < view.grid.cols) {
        view.grid.row = chosen.row;
        view.grid.col = chosen.col;
        view.grid.topRow = std::clamp(chosen.topRow, 1, std::max(view.grid.rows - 1, 1));
    }

    // The notes on possible problems read the table and the summary only:
    // the screen is presented once, whole. A test that was just downloaded
    // then goes into the history log, whose questions show over it.
    trap.run([&] { CheckForDynoNotes(s, view); });
    port.present(view);
    if (s.flags.RedrawPending == 1) {
        s.history.AddTestForGraph = 0;
        trap.run([&] { AddTestToHistory(s, dialogs, 1); });
        s.flags.RedrawPending = 0;
    }
    port.setBusyPointer(false);

    if (s.runs.NewCoastdown == 1)
        port.showDynoSpecs();

    trap.run([&] { BackupTipOrReminder(s, services, port); });
}

void LayOutMainView(ProgramState& s, MainScreenView& view, int stripWidth, int windowHeight, int gridChrome)
{
    MainLayout& L = view.layout;
    L = LayOutMainScreen(stripWidth, windowHeight, s.prefs.Pref[kPrefReduceGraphHeight] == 1);
    view.comparisonButtonShown = s.prefs.Pref[kPrefShowComparison] >= 1;
    if (view.comparisonButtonShown) {
        L.comparisonButton = {L.grid.left, 270, L.grid.width, 235};
        L.grid.top += 260;
        L.grid.height = std::max(L.grid.height - 260, 0);
        if (s.config.PreviousRunHidden == 0) {
            view.comparisonButtonText = "Hide Previous Run";
            L.grid.width += kComparisonShift;
            L.comparisonButton.width = L.grid.width;
            L.graphBox.left += kComparisonShift;
            L.graphBox.width = std::max(L.graphBox.width - kComparisonShift, 0);
        } else {
            view.comparisonButtonText = "Show Previous Run";
        }
    }
    // No column lies under the table's scroll bar.
    const int needed = MainGridColumnsWidth(s) + gridChrome;
    if (L.grid.width < needed) {
        const int more = needed - L.grid.width;
        L.grid.width = needed;
        if (view.comparisonButtonShown)
            L.comparisonButton.width = L.grid.width;
        L.graphBox.left += more;
        L.graphBox.width = std::max(L.graphBox.width - more, 0);
    }
    const auto& titles = s.summary.SummaryColumnTitles;
    view.titles[0] = titles[2];
    if (Val(specItem(s, kSpecDyno, kDynoTypeItem)) > kDynoLastEngineType && s.prefs.Pref[kPrefChassisTorqueAtRolls] == 1)
        view.titles[0] += ", at chassis rolls";
    view.titles[1] = titles[3];
    view.titleColors = {3, s.prefs.Pref[kPrefSameTqHpScale] != 0 ? 3 : 4};

    view.largePeaksShown = s.prefs.Pref[kPrefLargePeaks] == 1;
    if (view.largePeaksShown) {
        L.graphBox.height = std::max(L.graphBox.height - 800, 0);
        L.largePeaks = {L.graphBox.left, L.graphBox.bottom() + 40, L.graphBox.width, 760};
        const int half = L.largePeaks.width / 2;
        L.largePeakLabels[0] = {0, 0, half, 760};
        L.largePeakLabels[1] = {L.largePeaks.width - half - 100, 0, half, 760};
        L.largePeakFontPoints = std::clamp(half / 250, 10, 18);
    }
    L.troubleshoot.left = L.graphBox.left + L.graphBox.width / 2 - L.troubleshoot.width / 2;
    view.tabs = LayOutRunTabs(s.runs.RunCount, s.runs.CurrentRun, view.FirstRunTab, stripWidth);
    view.graph.titleInset = view.layout.titleMargin / 15.0;
}

void RelayOutMainView(ProgramState& s, MainScreenView& view, int stripWidth, int windowHeight, int gridChrome)
{
    if (!view.panelsShown)
        return;
    LayOutMainView(s, view, stripWidth, windowHeight, gridChrome);
    CheckForDynoNotes(s, view);
}

void RunTabClicked(ProgramState& s, Services& services, MainScreenPort& port, MainScreenView& view, int tab)
{
    s.test.MapBuilt = 0;
    s.test.FcBuilt = 0;
    s.runs.CurrentRun = RunOfTab(tab, view.FirstRunTab);
    UpdateMainScreen(s, services, port, view);
    port.setBusyPointer(false);
}

void ComparisonButtonClicked(ProgramState& s, Services& services, MainScreenPort& port, MainScreenView& view)
{
    s.config.PreviousRunHidden = s.config.PreviousRunHidden == 0 ? 1 : 0;
    if (s.config.PreviousRunHidden == 0)
        s.history.SplashDone = 1;
    UpdateMainScreen(s, services, port, view);
}

} // namespace zl
