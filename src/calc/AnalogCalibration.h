// Converting a logger channel's raw samples into engineering units: by the
// sensor-type library's calibration, by the built-in table of the wide-band
// air/fuel sensor, or by a custom table written into the sensor text
// ("Cstm Table (5v) 0/0 5/100 ").
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "calc/SensorCalibration.h"
#include "core/state/CalcState.h"

namespace zl {

struct ProgramState;
class Dialogs;

// ---- custom table texts -----------------------------------------------------

// A custom table: up to ten points x/y as written, and the range of x.
// Range codes: 1 "(5v) ", 2 "(10v) ", 3 "(1000) " (x in raw units), 0
// "(4096) " or any other value (x in counts of a RangeValue-count input),
// -1 no range (x in raw units).
struct ChannelRange {
    std::array<std::string, 10> XList{};
    std::array<std::string, 10> YList{};
    int RangeCode = -1;
    double RangeValue = 0;
};

// Reads a custom table text. With `applyCorrection` the correction written
// in the text (read when `allowCorrection`, Pref(20) = 1) is added to every y.
ChannelRange ParseChannelRange(const std::string& text, bool applyCorrection, bool allowCorrection);
// Writes one: "Cstm Table " & the range & "x/y " for each point.
std::string FormatChannelRange(const ChannelRange& range);

// ---- lookup tables ----------------------------------------------------------

// The table of a sensor text holding "ZG2-AFx " (the air/fuel sensor) or
// beginning "Cstm Table": x in raw counts, y in user units times `scale`.
LookupTable BuildAnalogTable(const std::string& sensorText, double scale, int loggerFamily, bool allowCorrection);
// Converts raw samples with a table; -99 stays -99. Points below the first
// x take its y, points at or above the last x the last y.
void ConvertWithTable(const LookupTable& table, std::span<const int16_t> raw, std::span<float> out);
// True when a sensor text is converted by a lookup table.
bool UsesLookupTable(const std::string& sensorText);

// ---- a channel's series -----------------------------------------------------

struct AnalogSeriesInput {
    std::string sensorText;     // the channel's sensor text (ChannelType)
    std::string channelName;    // ChannelName
    std::string seriesName;     // the series' name as the request gave it
    int channel = 0;            // the logger channel
    int column = 0;             // the sample-table column the raw samples came from
    double scale = 1;           // the series' multiplier
    int rpmChannelCount = 0;    // RPM channels of the data file's header
    bool channel3Switch = false;   // a version-1 file marks channel 3 as a switch
};

struct AnalogSeries {
    std::vector<float> values;  // one per raw sample; -99 no value
    std::string caption;        // the channel's name, a blank and the unit word
    bool onOff = false;         // the series became an on/off series (0 / 100)
    bool calibrationFailed = false;   // the sensor text gave no calibration
};

// `raw` holds the samples of points 0 .. P.
AnalogSeries ConvertAnalogChannel(std::span<const int16_t> raw, const AnalogSeriesInput& in, const SensorContext& ctx);

// The sample-table column of a logger channel's samples: analog channels
// are loaded into column 6, the others into their own column.
int RawColumnForChannel(int channel, int loggerFamily);

// The output builder's and calculation menu's use: converts logger channel
// 1 - `code` from its raw column of `RawData` into row `series` of
// `CalcSeries`, points 0 .. `PointsPerSeries`(series). `caption` in: the
// series' name (or, with `useCaptionAsType`, the sensor text to use);
// out: the channel's name and unit. `reportPickFlag` becomes 1 for an
// on/off series. A sensor text that gives no calibration is reported once
// per call: "Error in GetAnalogSpecs Sub. Err = 11".
void GetAnalogSpecs(ProgramState& s, Dialogs& dialogs, int code, int series, std::string& caption, double scale,
                    int rpmChannelCount, int channel3Switch, int& reportPickFlag, bool useCaptionAsType);

} // namespace zl
