/*
 * Builds the sensor lists offered for frequency and analog channels, and sorts a chosen text back
 * into the way it is calibrated. The lists share the text tables below, and KindOfSensorType works
 * by words inside the text, so rewording an entry can change its kind.
 */
#include "calcmenu/SensorLists.h"

#include "core/VbText.h"

namespace zl {

namespace {

const char* const kMsi600[] = {"25 PSI MSI600 Sensor",   "50 PSI MSI600 Sensor",   "75 PSI MSI600 Sensor",
                               "100 PSI MSI600 Sensor",  "250 PSI MSI600 Sensor",  "500 PSI MSI600 Sensor",
                               "1000 PSI MSI600 Sensor", "2500 PSI MSI600 Sensor", "5000 PSI MSI600 Sensor"};
const char* const kRtd[] = {"Std RTD Air Temp", "Std RTD Fluid Temp", "Std RTD 30 PSI",
                            "Std RTD 80 PSI",   "Std RTD 150 PSI",    "Std RTD 400 PSI"};
const char* const kAirFuel[] = {"ZG2-AFx A/F Sensor-Gas", "ZG2-AFG A/F Gauge-Gas"};
// KindOfSensorType tells these two apart by " table": this one gives TwoPoint, the next one Table.
constexpr const char* kCustomSpecs = "Custom (user supplies specs)";
constexpr const char* kCustomTable = "Custom (user supplies table)";

// Takes the array by reference, which keeps its length for the loop; a plain pointer would not.
template <class Range> void appendTexts(std::vector<std::string>& to, const Range& from)
{
    for (const char* t : from)
        to.emplace_back(t);
}

} // namespace

std::string DynoTorqueEntry(bool metric) { return std::string("Dyno Torque, ") + (metric ? "NM" : "ft lbs"); }

// The order gives 13 standard entries, 9 MSI600, torque and throttle, 6 RTD, 2 air/fuel and 2
// custom, 34 in all.
std::vector<std::string> FrequencySensorList(bool metric)
{
    std::vector<std::string> l = {"Std 0-15 PSI",     "Std 0-70 PSI",     "Head Thermocouple", "Std 150-230 Deg",
                                  "Std Thermocouple", "Std 0-5 Volts",    "Std 0-20 Volts",    "Std KVO-CFM 1.2",
                                  "Std KVO-CFM 1.0",  "Std KVO-CFM 0.8",  "Std KVO3-CFM 1.5",  "Std KVO3-CFM 1.0",
                                  "Std Frequency (Hz)"};
    appendTexts(l, kMsi600);
    l.push_back(DynoTorqueEntry(metric));
    l.emplace_back("Throttle");
    appendTexts(l, kRtd);
    appendTexts(l, kAirFuel);
    l.emplace_back(kCustomSpecs);
    l.emplace_back(kCustomTable);
    return l;
}

std::vector<std::string> MagnetCountList()
{
    std::vector<std::string> l;
    for (int k = 1; k <= 80; ++k)
        l.push_back(std::to_string(k));
    return l;
}

std::vector<std::string> AnalogDataTypeList(int channel, int loggerFamily, bool metric)
{
    // Channels from 22 up return here or just below, so the logger family and the units matter
    // only to channels under 22.
    if (channel >= 22 && channel <= 24)
        return {"L/R (lat) Accel", "F/B (long) Accel", "U/D (vert) Accel"};
    if (channel >= 25)
        return {"Switch, Brake", "Switch, Throttle", "Switch, General"};
    std::vector<std::string> l;
    for (int k = 1; k <= 10; ++k)
        l.push_back("Std Thermocouple, Exh #" + std::to_string(k));
    l.emplace_back("Std Thermocouple, Head Temp 1");
    l.emplace_back("Std Thermocouple, Head Temp 2");
    l.emplace_back("Std Thermocouple, Eng Intake Air");
    l.emplace_back("Std Thermocouple, Misc");
    l.emplace_back("Std 0-5 Volts");
    l.emplace_back("Std 0-10 Volts");
    appendTexts(l, kMsi600);
    appendTexts(l, kRtd);
    appendTexts(l, kAirFuel);
    l.emplace_back("Stainless Pres Sensor");
    l.push_back(DynoTorqueEntry(metric));
    // The switches go in ahead of the custom entries and move them: "Custom (user supplies specs)"
    // is at index 35 without them and 37 with them. A stored index is therefore valid only for the
    // same kind of logger.
    if (loggerFamily > 0) {
        l.emplace_back("Recording Switch");
        l.emplace_back("WOT Switch");
    }
    l.emplace_back(kCustomSpecs);
    l.emplace_back(kCustomTable);
    return l;
}

SensorKind KindOfSensorType(const std::string& t)
{
    const bool custom = InStr(t, "Custom") > 0;
    // Must come before the plain custom test, which a table entry would pass as well.
    if (custom && InStr(t, " table") > 0)
        return SensorKind::Table;
    if (custom)
        return SensorKind::TwoPoint;
    // The word may stand anywhere in the text, so "Dyno Torque, NM" and "Dyno Torque, ft lbs" both
    // need two points, while "Std Thermocouple" falls through to Standard.
    for (const char* word : {"Dyno", "Shock", "Steering", "Throttle", "Brake"})
        if (InStr(t, word) > 0)
            return SensorKind::TwoPoint;
    return SensorKind::Standard;
}

} // namespace zl
