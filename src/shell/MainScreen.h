// The main screen of the current test: the run tabs, the summary panel
// (eight key facts and the comments) and the data panel (the torque and
// power table and graph). It is never updated piece by piece: every change
// ends with a full redraw, UpdateMainScreen, which computes what the
// screen shows (MainScreenView) from the program state and the current
// test's files and hands it to the window (MainScreenPort).
//
// Sizes and positions are in twips (1440 to the inch); the window turns
// them into pixels.
#pragma once

#include <array>
#include <string>

#include "graphs/Chart.h"
#include "library/LibraryWindows.h"
#include "shell/DynoNotes.h"
#include "shell/MainGrid.h"
#include "shell/RunTabs.h"

namespace zl {

struct ProgramState;
struct Services;

// ---- texts ------------------------------------------------------------------

// The main window's caption: the program's title (its first 20 characters
// when the test's name has 31 characters or more), three blanks and
// "[ name ]"; for a certified dyno the dyno's model and serial number in
// place of the title. Without a current test, the title alone.
std::string MainCaption(const ProgramState& s);

// "Test Data, corr to " and the correction standard (test-conditions item
// 12) in the units of the preferences.
std::string DataPanelCaption(const ProgramState& s);

// The correction-factor label: the reciprocal of CorrFactor formatted
// "##.000" and " Corr. Factor"; "Corr. Factor  NA" when no factor was
// computed (CorrFactor 0). Red when the shown factor is below 0.75 or above
// 1.4 (a label without a factor is not).
std::string CorrectionFactorText(double corrFactor);
bool CorrectionFactorIsRed(double corrFactor);

// The eight summary labels (Label2): 0 bore, 1 test time and date, 2 peak
// torque, 3 engine size and type, 4 correction factor, 5 operator, 6 peak
// power, 7 stroke.
struct SummaryLabels {
    std::array<std::string, 8> text{};
    bool factorRed = false;
};
SummaryLabels BuildSummaryLabels(const ProgramState& s);

// The engine's displacement from bore, stroke and cylinders in the units
// the engine keeps them: cubic inches, or cc with metric units.
double EngineDisplacement(const ProgramState& s);

// ---- layout -----------------------------------------------------------------

struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// The screen's layout for a strip `stripWidth` twips wide in a window
// `windowHeight` twips high: one of four width classes, then the comparison
// button, the large peaks, the estimate box and the notes link placed as
// the redraw decides. Positions of the panels are in the area below the
// strip (Picture2); positions of their controls inside their panel.
struct MainLayout {
    int widthClass = 4;            // 1 widest .. 4 narrowest
    int titleMargin = 100;
    int picture2Height = -1;       // -1: unchanged
    Twips summaryPanel, dataPanel;
    // Inside the summary panel.
    std::array<Twips, 8> summaryLabels{};
    Twips commentsTitle, comments, helpText, notesLink;
    // Inside the data panel.
    Twips grid, graphBox, comparisonButton, troubleshoot, torqueTitle, powerTitle, largePeaks, estimateBox;
    std::array<Twips, 2> largePeakLabels{};
    int largePeakFontPoints = 10;
};
MainLayout LayOutMainScreen(int stripWidth, int windowHeight, bool reduceGraphHeight);

// ---- the view ---------------------------------------------------------------

// Everything the main screen shows, and the main window's own fields that
// persist from one redraw to the next (FirstRunTab, DynoNotesText).
struct MainScreenView {
    bool panelsShown = false;
    bool noTestHint = false;               // Label8 and Label9 instead of the panels
    std::string hintLine1, hintLine2;
    std::string dataPanelCaption;
    MainLayout layout;

    bool comparisonButtonShown = false;
    std::string comparisonButtonText;
    std::array<std::string, 2> titles{};   // torque and power titles over table and graph
    std::array<int, 2> titleColors{};      // palette indices
    bool largePeaksShown = false;
    std::array<std::string, 2> largePeaks{};

    RunTabs tabs;
    int FirstRunTab = 0;

    MainGrid grid;
    // The test and run the table was drawn for: drawn again for them, it
    // keeps the cell the user chose.
    std::string gridTest;
    int gridRun = -1;
    SummaryLabels labels;
    std::string comments;

    ChartModel graph;
    MainGraphColumns graphColumns;

    std::string DynoNotesText;
    bool notesLinkShown = false;
    DragEstimate estimate;
};

// What the redraw asks of the main window.
class MainScreenPort {
public:
    virtual ~MainScreenPort() = default;
    // The width of the run-tab strip and the height of the window, twips.
    virtual int stripWidthTwips() const = 0;
    virtual int windowHeightTwips() const = 0;
    // What the table's frame and its scroll bar, which stands inside it,
    // take from its width, twips.
    virtual int gridChromeTwips() const { return 0; }
    virtual void setBusyPointer(bool busy) = 0;
    // The "Please Wait" box of the automatic save.
    virtual void showPleaseWait(bool shown) = 0;
    // Writes every control of the main screen from the view.
    virtual void present(const MainScreenView& view) = 0;
    // The activation sequence, run again after a save "with refresh".
    virtual void activateMain() = 0;
    // Information tip `tip` (its flag checked, InfoNoteText set); returns
    // InfoNoteId as the tip leaves it. A window without tips returns it
    // unchanged.
    virtual int showInfoTip(int tip) = 0;
    // The dyno specs screen, as the Dyno menu opens it.
    virtual void showDynoSpecs() = 0;
    // The windows the file library may call on (comment box, caption).
    virtual LibraryWindows libraryWindows() = 0;
};

// The full redraw of the main screen.
void UpdateMainScreen(ProgramState& s, Services& services, MainScreenPort& port, MainScreenView& view);

// The layout of the view for the window's size: panels, comparison button,
// titles, large peaks and run tabs. The table is wide enough for its
// columns beside `gridChrome` twips of frame and scroll bar; where the
// layout leaves it narrower, the graph box gives way.
void LayOutMainView(ProgramState& s, MainScreenView& view, int stripWidth, int windowHeight, int gridChrome = 0);
// The same after the window changed its size (with the estimate box and
// the notes link); the test's files are not read again.
void RelayOutMainView(ProgramState& s, MainScreenView& view, int stripWidth, int windowHeight, int gridChrome = 0);

// The parts of the redraw, in its order, for the window and the tests.
// The automatic save after the peaks changed (unless preference 41 is
// "No"); true when the peaks had changed. The first redraw of a test in a
// run only takes its peaks (unless a download has just made it).
bool AutoSaveWhenPeaksChanged(ProgramState& s, Services& services, MainScreenPort& port);
// The backup tip for an early test of an installation never backed up,
// or else the reminder after BackupReminderRuns runs.
void BackupTipOrReminder(ProgramState& s, Services& services, MainScreenPort& port);
// The notes and the estimate (CheckForDynoNotes) into the view.
void CheckForDynoNotes(const ProgramState& s, MainScreenView& view);

// A click on run tab `tab` (from 0).
void RunTabClicked(ProgramState& s, Services& services, MainScreenPort& port, MainScreenView& view, int tab);
// A click on Show/Hide Previous Run.
void ComparisonButtonClicked(ProgramState& s, Services& services, MainScreenPort& port, MainScreenView& view);

// The no-test hint lines.
std::string NoTestHintLine1();
std::string NoTestHintLine2(const ProgramState& s);

} // namespace zl
