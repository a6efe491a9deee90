/*
 * Keeps one fixed table of the calculation modes and derives layout file paths from it.
 * CalcLayoutFilePath asks CalcLayoutProgramPath, which looks the mode up, lets its metric rule and
 * two preferences choose the folder, and appends the topic. An unknown mode comes out as an empty
 * path and not as an error, so a caller has to test for that. The last function words the message
 * for a layout that could not be read whole.
 */
#include "calcmenu/CalcModes.h"

#include "core/ProgramState.h"

namespace zl {

const std::vector<CalcModeInfo>& CalcModeTable()
{
    using M = CalcMetricRule;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Rows are filled by position and must follow the member order of CalcModeInfo;
    // swapping left, top and help topic would still compile.
    static const std::vector<CalcModeInfo> table = {
        // mode, topic, manual pages, metric folder, left, top, help topic, modal
        {kCalcGraphSelect, "IDgraph", "109", M::Never, kCalcWindowLeft, kCalcWindowTop, 582, false},
        {kCalcReportSelect, "IDreport", "101", M::Never, 800, kCalcWindowTop, 584, false},
        {kCalcFinalDriveMode, "finldrve", "65", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcGaugeSettings, "realtime", "75-80", M::Never, kCalcWindowLeft, kCalcWindowTop, 200, true},
        {kCalcCompressionRatio, "CompRt", "101-105", M::ProgramOrEngineMetric, kCalcWindowLeft, kCalcWindowTop, 100,
         false},
        {kCalcEngineRpmPanel, "EngRPM", "54-56", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcFrequencyPanel, "IDAuxRPM", "54-56", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcRequiredInertiaMode, "RqdInert", "71-73", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcFinalDriveRatio, "fnldrvdr", "71-75", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcTestTimePick, "TIME", "101-105", M::Never, kCalcWindowLeft, kCalcWindowTop, 588, false},
        {kCalcOperatorPick, "OPERATOR", "110", M::Never, kCalcWindowLeft, kCalcWindowTop, 589, false},
        {kCalcNewTestOperator, "OPERATOR", "110", M::Never, kCalcWindowLeft, kCalcWindowTop, 589, false},
        {kCalcEngineNumberPick, "HEADNUM", "110", M::Never, kCalcWindowLeft, 100, 586, false},
        {kCalcNewTestEngineNumber, "HEADNUM", "110", M::Never, kCalcWindowLeft, 100, 586, false},
        {kCalcAnalogPanel, "Analog", "57-60", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcSwitchPanel, "Switches", "59", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcTimerPanel, "Timers", "59", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcTireDiameter, "TireDia", "105-109", M::ProgramMetric, 500, kCalcWindowTop, 583, false},
        {kCalcColorWarnings, "Warning", "105-109", M::Never, kCalcWindowLeft, kCalcWindowTop, 201, true},
        {kCalcVehicleOpen, "OpenVeh", " ", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcMeasureSlip, "MeasSlip", " ", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcTransGear, "TransGr", "", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcWeatherCalib, "WSCalib", "", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcEzDynoRpm, "EZDynoRPM", "", M::Never, 500, kCalcWindowTop, 580, false},
        {kCalcDewPoint, "DEWPNT", "66-67", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcRelHumidity, "RelHum", "66-67", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
        {kCalcDigitalOut, "DigitalOut", "", M::Never, kCalcWindowLeft, kCalcWindowTop, 580, false},
    };
    return table;
}

std::optional<CalcModeInfo> LookUpCalcMode(int mode)
{
    // Mode numbers have gaps (8 is followed by 14), so the table is searched and not indexed. A
    // topic could not serve as the key, since modes 16 and 17 share one. The entry is returned as
    // a copy.
    for (const CalcModeInfo& m : CalcModeTable())
        if (m.mode == mode)
            return m;
    return std::nullopt;
}

bool CalcModeUsesMetricFolder(const CalcModeInfo& info, int pref36, int pref37)
{
    // Only the value 1 counts as metric. With preference 36 at 0 and 37 at 1, the compression
    // ratio uses the metric folder while the tire diameter does not.
    switch (info.metric) {
    case CalcMetricRule::ProgramOrEngineMetric:
        return pref36 == 1 || pref37 == 1;
    case CalcMetricRule::ProgramMetric:
        return pref36 == 1;
    case CalcMetricRule::Never:
        break;
    }
    return false;
}

std::string CalcLayoutProgramPath(int mode, int pref36, int pref37)
{
    const auto info = LookUpCalcMode(mode);
    if (!info)
        return {};
    const char* folder = CalcModeUsesMetricFolder(*info, pref36, pref37) ? "\\CALC-m\\" : "\\CALC\\";
    // Mode 23 with preference 36 at 1 gives "\CALC-m\TireDia.CLC"; a mode such as 9, which has no
    // row, has already returned an empty string.
    return folder + info->topic + ".CLC";
}

std::string CalcLayoutFilePath(const ProgramState& s, int mode)
{
    const std::string p =
        CalcLayoutProgramPath(mode, s.prefs.Pref[kPrefMetric], s.prefs.Pref[kPrefMetricEngine]);
    // An empty path is handed back as it is, so that the caller can still recognise an unknown
    // mode.
    return p.empty() ? std::string() : s.path(p);
}

std::string CalcLayoutMissingMessage(const std::string& programPath, const std::string& firstFailure)
{
    // "the file" is the exact label ReadCalcLayout stores when opening fails. Any other label
    // lands inside the sentence: "the output count" gives "is damaged (the output count is missing
    // or out of bounds)", so the reader's labels must fit there as phrases.
    const std::string where = firstFailure.empty() || firstFailure == "the file"
                                  ? "could not be found or read"
                                  : "is damaged (" + firstFailure + " is missing or out of bounds)";
    return "The calculation layout file " + programPath + " " + where +
           ".  This menu cannot be opened until the file is put right.";
}

} // namespace zl
