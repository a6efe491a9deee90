// Values windows hand to each other (modes, flags) and the request flags
// that steer a running operation.
#pragma once

#include <array>
#include <string>

namespace zl {

struct Handshake {
    int CalcMode = 0;
    int CalcSubMode = 0;
    int ChildFormOpen = 0;
    int MessageNumber = 0;
    std::array<std::string, 6> RunTypeTexts{};
    int HelpTopic = 0;
    int HelpPage = 0;
    int InfoNoteId = 0;
    std::string InfoNoteText;
    int HistoryCaller = 0;
    int HistoryView = 0;
    int CurrentSpecScreen = 0;
    int NewTestInProgress = 0;
    int MasterSpecsState = 0;   // -1 no master logger file found, 1 saved or loaded
    int BoxCommand = 0;
    int UnitsSwitched = 0;   // 1 after the preferences switched the units (next summary saves)
    // The help window: the last page of the topic shown; the calculation
    // menu's manual pages (caption of topic 580) and its keep-open flag,
    // which every closing of the help window clears; the graph window's
    // section outline (1 while a section is outlined).
    int HelpLastPage = 0;
    std::string CalcManualPages = "xxx";
    int KeepCalcOpen = 0;
    int SectionMode = 0;
    int GraphCancelled = 0;   // set by the tip window's buttons
    // The calculation menu: an arrow key leaving a drop-down (1) and the
    // choice that drop-down had; -1 after a refused range check; the graph
    // run choice changed; the logger box's configuration check.
    int ComboArrowMove = 0;
    int ComboSavedIndex = 0;
    int RangeErrorShown = 0;
    int GraphRunChanged = 0;
    int BoxConfigMatch = 0;
    // The pair of Current Readings display slots the gauge settings edit:
    // slots BarGaugeBase + TraceGaugeBase and one more (0 the dial gauges,
    // 2 the bar gauges, 4 the trace-recorder pens).
    int BarGaugeBase = 0;
    int TraceGaugeBase = 0;
};

struct RequestFlags {
    int StopReadings = 0;
    int NewDynoRunRequest = 0;   // 1: the new-test window opens the live readings
    int RestartReadings = 0;
    int AbortRequest = 0;
    int StartRecordingRequest = 0;
    int LoggerCommandRequest = 0;
    int UsbStreamState = 0;
    int StopRequest = 0;
    int RedrawPending = 0;
    int DownloadFlagA = 0;
    int DownloadFlagB = 0;   // 1 while a download's summary must not touch the history peaks
};

// Per-run state of the main window's activation sequence (not saved).
struct StartupState {
    int StartupDone = 0;
    int ActivationCount = 0;
    int MainEnteredFresh = 0;
    int StartMessageShown = 0;
    int BeginnerMsgShown = 0;
    int AutoScale = 0;
    int OtherProgramTipDraw = -1;   // tip 17's draw of this run: 0 shows it; -1 not drawn yet
};

} // namespace zl
