// The sensor lists of the channel panels. Their texts are exactly what the
// panels write into a channel description, and so the words the sensor
// calibration recognises.
#pragma once

#include <string>
#include <vector>

namespace zl {

// "Dyno Torque, NM" for metric users, else "Dyno Torque, ft lbs".
std::string DynoTorqueEntry(bool metric);

// The frequency channel's sensors (its analog category), 34 entries.
std::vector<std::string> FrequencySensorList(bool metric);
// The magnet counts "1" to "80".
std::vector<std::string> MagnetCountList();

// The data types of an analog channel: the accelerometer axes for channels
// 22 to 24, the switch entries from 25, else the analog list (with the
// recording and WOT switches for every box but the classic one).
std::vector<std::string> AnalogDataTypeList(int channel, int loggerFamily, bool metric);

// How a panel treats a sensor type: calibrated by its text alone, by two
// typed points, or by the calibration table.
enum class SensorKind { Standard, TwoPoint, Table };
SensorKind KindOfSensorType(const std::string& type);

} // namespace zl
