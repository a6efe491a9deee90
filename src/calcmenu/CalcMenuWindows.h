// What the calculation menu asks of windows outside its subsystem. The
// shell fills these in (as it fills SpecWindows); an empty member means the
// window is not there yet and the command that needs it stays disabled.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zl {

class CalibrationReadTarget;

struct CalcMenuWindows {
    // The help window on HelpTopic from page HelpPage (both set by the
    // caller, with KeepCalcOpen = 1); modal or modeless. The help window
    // clears KeepCalcOpen when it closes.
    std::function<void(bool modal)> showHelp;
    // Information note InfoNoteId (set by the caller), modal.
    std::function<void()> showInfoNote;
    // The graph window, loaded and shown; it builds its graph from the
    // program-wide graph settings.
    std::function<void()> showGraphWindow;
    // FillResultsGrid: the results grid for the report just computed.
    std::function<void()> fillResultsGrid;
    // The live reads: ReadCurrentValues in engine mode 1, 2 or 3 with its
    // sub-index for logger channel CalChannel (the channel panels' Read
    // buttons), or in mode 5 for the engine and dyno RPMs (the measurement
    // from RPMs); the reading goes into `target`. Empty: the Read and
    // Measure buttons stay disabled.
    std::function<void(int mode, int subIndex, CalibrationReadTarget& target)> readCurrentValues;
    // The download window comparing the box's configuration with the logger
    // specs (BoxCommand 1, set by the caller), modal; it leaves
    // BoxConfigMatch 2 when they match.
    std::function<void()> compareBoxConfiguration;
    // The new-test window's operator (Label4) and engine number (Label5),
    // read and written by the pickers of modes 17 and 19.
    std::function<std::string()> newTestOperator;
    std::function<void(const std::string&)> setNewTestOperator;
    std::function<void(const std::string&)> setNewTestEngineNumber;
    // The spec screen of spec section `section` when it is the one open (the
    // dyno screen for the gear ratio and the inertia estimate): the text its
    // input SpecData(item) shows, which a mode may set as if typed (false:
    // no such screen or input), and the position chosen in cmbSpecData(item)
    // (-1 none). nullopt when that screen or input is not open.
    std::function<std::optional<std::string>(int section, int item)> specScreenText;
    std::function<bool(int section, int item, const std::string& text)> setSpecScreenText;
    std::function<std::optional<int>(int section, int item)> specScreenChoice;
};

} // namespace zl
