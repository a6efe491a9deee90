// The settings that the configuration file ("ZGConFig.KVO") carries between
// runs and that belong to no other group. The configuration file also keeps
// values of other groups: the History Log (HistoryLog), HistoryLogSize and
// LogoFilePath (Preferences), CurrentTestFolder and TestLoaded
// (CurrentTest), UseAdvancedDialog (FileRequests).
//
// Arrays indexed by a channel number (WarningLow, WarningHigh) run from 1;
// their entry 0 is unused. PreviousRunTable is [row 0..99][column 1..3].
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/InputFile.h"

namespace zl {

constexpr int kInfoTips = 40;
constexpr int kGaugeSlots = 8;
constexpr int kWarningChannels = 50;
constexpr int kPreviousRunRows = 100;

struct ConfigState {
    // Report print options (1 = checked) and ASCII export options; the
    // option windows use the first 17 and the first 5, the file keeps all.
    std::array<int, 20> PrintOptions{};
    std::array<int, 8> AsciiOptions{};

    int BeginnerLevel = 0;             // 1 = beginner user level
    int ScreenUpdatesPerSec = 0;       // current-readings display passes per second

    // Graph window.
    int GridStyle = 0;                 // 0 standard, 1 fine, -1 none
    int PickCycleRpmEnabled = 0;
    int MultipleTests = 0;             // 1 = graph and report the tests marked in the History Log
    int LineThickness = 0;             // 2 thick, 4 thicker, 6 thickest
    int GraphBackColor = 0;            // 0 black, 7 grey, 15 white
    int LineStyle = 0;                 // 0 thin lines, 1 thick lines
    int ShowTdcBdc = 0;
    int GraphXType = 0, GraphRunChoice = 0, GraphChoice3 = 0, HistogramKind = 0;
    int FirstLoad = 0;
    int DotMatrixPrinter = 0;          // 1 = "Using Dot Matrix Printer"
    int IncludeTestSummaries = 0, IncludeTestComments = 0, IncludeGraphComment = 0, IncludeDataTable = 0;
    int SummaryShown = 0;
    std::array<double, 12> ManualScale{};   // ManualScale0 .. ManualScale11
    std::array<std::string, 11> ReportSpecs{};
    std::array<int, 100> GraphChannelFlags{};
    std::array<int, 100> ReportChannelFlags{};
    std::string GraphComment;          // lines joined by CR LF
    int NoMultipliers = 0;
    int HistogramIncrement = 0;
    int32_t HistogramMin = 0, HistogramMax = 0;
    std::string GraphFormatName;
    int32_t TrackPanelHeight = 0, TrackPanelLeft = 0, TrackPanelTop = 0;
    int TrackPanelShown = 0;
    std::array<std::string, 10> TrackMapOptions{};
    int LegendSize = 0;
    // Graph sets drawn per test at most (set each time the file is read).
    int MaxSeriesPerTest = 8;

    // Information tips: 0 show, 1 shown in this run, 2 never show.
    std::array<int, kInfoTips> InfoTipFlags{};

    // Current Readings.
    std::array<double, kGaugeSlots> GaugeLow{}, GaugeHigh{};
    std::array<int, kGaugeSlots> GaugeChannel{};
    std::array<float, kWarningChannels + 1> WarningLow{}, WarningHigh{};
    int AnalogFiltering = 0;
    int TraceSeconds = 0;
    std::array<int, 2> ExhaustBarScale{};
    int ReadingsMinimized = 0;

    // Main screen: the peaks last seen (test-conditions items 45..48) and
    // the comparison run's table (RPM, torque and power texts).
    std::array<std::string, 4> AutoSaveWatchSpecs{};
    std::array<std::array<std::string, 4>, kPreviousRunRows> PreviousRunTable{};
    int PreviousRunHidden = 0;

    // Folders, programs, printer and devices.
    std::array<std::string, 8> SiblingProgramFolders{};   // text, or a number's print form
    std::string WebAddress;
    std::string PdfViewerPath;
    int PrinterOrientation = 0;        // 1 portrait, 2 landscape
    std::string PrinterName;           // "" = the default printer
    int LoggerBigMemory = 0, LoggerIdVariant = 0;
    std::array<std::string, 20> DigitalOutSettings{};
    std::string MemoryCardDrive;

    // Counters and one-time checks.
    int ImportOfferCount = 0;          // 100 = never offer
    int AllowSwitchStart = 0;
    int VirtualStoreChecked = 0;
    int RunsSinceBackup = 0;
    int SavedTestCount = 0;

    // Values of older versions that the file still holds; read and written
    // back unchanged.
    int ReservedAfterMultipleTests = 0;
    std::array<int, 3> ReservedAfterTestFolder{};
    std::array<double, 3> ReservedAfterLogSize{};
    std::array<int, 2> ReservedAfterScales{};
    std::string ReservedTextAfterComment;

    // Not in the file: while ConfigWritesHeld is above 0 (the exit) a write
    // of the file only marks ConfigWritePending, and the exit writes once.
    int ConfigWritesHeld = 0;
    int ConfigWritePending = 0;
    // Not in the file: what the last read found where the file is (a
    // damaged one counts as read once it is kept aside), and 1 once the
    // user chose to keep a file that did not read rather than replace it:
    // no later write of this run asks again or writes over it.
    FileLook ConfigFileRead;
    int ConfigReplaceDeclined = 0;
    // Not in the file: 1 when this start made the program folder (a new
    // installation has no configuration file yet, and that is no fault).
    int FolderSeededNow = 0;
};

} // namespace zl
