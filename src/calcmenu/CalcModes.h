// The calculation menu's modes: each CalcMode names its layout topic, the
// manual pages the help window shows, whether the metric layout folder is
// used, the window's left edge and top, its help topic and whether its
// opener shows it modal.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;

// The modes, by what they do.
constexpr int kCalcGraphSelect = 1;
constexpr int kCalcReportSelect = 2;
constexpr int kCalcFinalDriveMode = 3;
constexpr int kCalcGaugeSettings = 4;
constexpr int kCalcCompressionRatio = 5;
constexpr int kCalcEngineRpmPanel = 6;
constexpr int kCalcFrequencyPanel = 7;
constexpr int kCalcRequiredInertiaMode = 8;
constexpr int kCalcFinalDriveRatio = 14;
constexpr int kCalcTestTimePick = 15;
constexpr int kCalcOperatorPick = 16;
constexpr int kCalcNewTestOperator = 17;
constexpr int kCalcEngineNumberPick = 18;
constexpr int kCalcNewTestEngineNumber = 19;
constexpr int kCalcAnalogPanel = 20;
constexpr int kCalcSwitchPanel = 21;
constexpr int kCalcTimerPanel = 22;
constexpr int kCalcTireDiameter = 23;
constexpr int kCalcColorWarnings = 26;
constexpr int kCalcVehicleOpen = 27;
constexpr int kCalcMeasureSlip = 28;
constexpr int kCalcTransGear = 30;
constexpr int kCalcWeatherCalib = 31;
constexpr int kCalcEzDynoRpm = 39;
constexpr int kCalcDewPoint = 50;
constexpr int kCalcRelHumidity = 51;
constexpr int kCalcDigitalOut = 55;

// The window's width and its usual left edge and top (twips).
constexpr int kCalcWindowWidth = 4050;
constexpr int kCalcWindowLeft = 5300;
constexpr int kCalcWindowTop = 320;

// KeepCalcOpen values: 1 keeps the window open while a help window, a note
// or a message screen is up; 22 keeps it open until its first loss of focus.
constexpr int kKeepCalcOpen = 1;
constexpr int kKeepCalcOpenOnce = 22;

enum class CalcMetricRule {
    Never,
    ProgramOrEngineMetric,   // preference 36 or 37 is 1
    ProgramMetric,           // preference 36 is 1
};

struct CalcModeInfo {
    int mode = 0;
    std::string topic;          // layout file "<topic>.CLC"
    std::string manualPages;    // CalcManualPages ("" when the mode sets none)
    CalcMetricRule metric = CalcMetricRule::Never;
    int left = kCalcWindowLeft;
    int top = kCalcWindowTop;
    int helpTopic = 580;
    bool modal = false;         // shown modal by its opener (4, 26; 20 from the automatic re-zero)
};

// Every mode of the table, in mode order.
const std::vector<CalcModeInfo>& CalcModeTable();
// The mode's entry; nullopt for a mode the table does not know.
std::optional<CalcModeInfo> LookUpCalcMode(int mode);

// Whether the mode's layout comes from CALC-m under these preferences.
bool CalcModeUsesMetricFolder(const CalcModeInfo& info, int pref36, int pref37);
// The program path of the mode's layout file ("\CALC\IDgraph.CLC" or
// "\CALC-m\CompRt.CLC"); "" for an unknown mode.
std::string CalcLayoutProgramPath(int mode, int pref36, int pref37);
// The native path of the mode's layout file in the program folder.
std::string CalcLayoutFilePath(const ProgramState& s, int mode);

// The message for a layout file that could not be read, or did not read
// whole (firstFailure: what the reader found missing or out of bounds).
std::string CalcLayoutMissingMessage(const std::string& programPath, const std::string& firstFailure);

} // namespace zl
