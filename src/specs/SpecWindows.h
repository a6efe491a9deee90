// What the spec screens ask of windows outside their subsystem. The shell
// fills these in (as it fills LibraryWindows); a member left empty means the
// window is not there yet: the screen then keeps the button or menu item
// that needs it disabled, or goes on without it as described below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/LibraryWindows.h"
#include "specs/LoggerSpecs.h"

namespace zl {

// The logger tools the logger specs screen runs (the device exchanges and
// card files live with the logger communications). `loggerPort` is the
// logger's COM port (item 2's list index + 1). An empty member keeps its
// menu item or button disabled.
struct LoggerToolOpeners {
    // The COM-port finder ("Find" beside items 2 and 3): shows the ports.
    std::function<void()> findComPorts;
    std::function<void(int loggerPort)> chooseDigitalOutPort;
    std::function<void(int loggerPort)> testDigitalOutputs;
    std::function<void(int loggerPort, bool extended)> checkBootMessage;
    std::function<void(int loggerPort)> updateFirmware;
    // Writes the sampling rate of `rateText` onto the memory card; true
    // when it was written.
    std::function<bool(const std::string& rateText)> setCardSampleRate;
    // Prepares a memory card for logger type `loggerType` at the sample
    // rate of `rateText`, telling its progress through `status` and
    // `progress`; true when the card was prepared.
    std::function<bool(int loggerType, const std::string& rateText, const std::function<void(const std::string&)>& status,
                       const std::function<void(const std::string&)>& progress)>
        prepareMemoryCard;
    std::function<void()> showRecordingTimes;
    // The USB box's setup port: opened on the logger's port (false, after
    // saying why, when it cannot be), one setup button (0 to 6: TC zero,
    // TC 40 mV, Close, save to the box, fan, accelerometers, RPM divider)
    // and closed.
    std::function<bool(int loggerPort)> openUsbSetup;
    // The USB box's thermocouple calibrations through the live readings:
    // mode 25 reads and shows them with the firmware version, 26 loads the
    // defaults (RezeroState -5 afterwards: the box did not answer).
    std::function<void(int mode)> usbThermocoupleRequest;
    std::function<void(int button)> usbSetupCommand;
    std::function<void()> closeUsbSetup;
    // Copy Calibration over the grid's rows (the screen's copy of the
    // channel setup is written); true when something was copied.
    std::function<bool(const std::vector<GridRow>& rows)> copyCalibration;
    // Rezeroing of the suspension sensors over the grid's rows.
    std::function<void(const std::vector<GridRow>& rows)> rezero;
};

struct SpecWindows {
    // The file library's windows (open and save dialogs, tips, comment box).
    LibraryWindows library;
    // The logger specs screen's tools.
    LoggerToolOpeners loggerTools;

    // The help pages (HelpTopic and HelpPage are set by the caller), modal.
    std::function<void()> showHelp;
    // Information tip `tip` (InfoNoteId set by the caller), modal; returns
    // InfoNoteId as the tip leaves it. Without it no tip is shown.
    std::function<int(int tip)> showInfoTip;
    // The command summary, modal.
    std::function<void()> showCommandIntro;
    // A plain-text document in the text viewer.
    std::function<void(const std::string& path, const std::string& title)> showTextDocument;
    // The calculation menu in CalcMode `mode` (CalcMode and CalcSubMode set
    // by the caller), modal. `available` tells which modes are built.
    std::function<void(int mode)> showCalculator;
    std::function<bool(int mode)> calculatorAvailable;
    // The current readings window; the same for the USB box's details only
    // ("Change/Save Details"). An open window is only brought to the front;
    // `beforeOpening` (may be empty) runs when a new one is about to open
    // and may refuse the opening.
    std::function<void(std::function<bool()> beforeOpening)> showCurrentReadings;
    std::function<void(std::function<bool()> beforeOpening)> showUsbDetails;
    // The logger's download window, modal, with BoxCommand as the caller set
    // it (compare, send or check the Zephlog II's configuration).
    std::function<void()> showDownloadWindow;
    // The port tools, modal; `checkRpmSignals` 1 opens the RPM display.
    std::function<void(int checkRpmSignals)> showPortTools;
    // The streaming-data window, not modal.
    std::function<void()> showStreamingWindow;
    // The new-test window, shown again when a spec screen closes while a new
    // test is being made.
    std::function<void()> showNewTestWindow;
    // The remembered-entry list `list` ("VehDesc"): its entries, newest
    // first; and putting `entry` at its top.
    std::function<std::vector<std::string>(const std::string& list)> rememberedEntries;
    std::function<void(const std::string& list, const std::string& entry)> rememberEntry;
    // Finds the runs or laps of the current test again (the calculation
    // engine's run finder) and redraws what shows them.
    std::function<void()> findRunsAndLaps;
};

} // namespace zl
