// The calibration reads of the live-readings engine (modes 1, 2, 3 and 5):
// one steady reading of a channel for the calculation menu's channel panels
// and its slip measurement. The panel implements CalibrationReadTarget; the
// engine writes its result through it as text, into the input the mode and
// sub-index name. The pure rules (agreement, spread, result texts, input
// numbers) are here for the engine and for the panels' own tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zl {

// Engine modes of the calculation menu.
constexpr int kLiveModeScreen = 0;      // Current Readings
constexpr int kLiveModeFrequency = 1;   // a frequency or RPM channel's "Read"
constexpr int kLiveModeAnalog = 2;      // the analog panel's "Read"
constexpr int kLiveModeTableRow = 3;    // a calibration-table row's "Read" (sub-index = row + 5)
constexpr int kLiveModeSlip = 5;        // the slip measurement: engine RPM and second RPM
constexpr int kLiveModeUsbInfo = 25;    // the USB box's thermocouple calibration: read
constexpr int kLiveModeUsbCals = 26;    // the USB box's thermocouple calibration: send defaults

class CalibrationReadTarget {
public:
    virtual ~CalibrationReadTarget() = default;
    // Writes `text` into input `index` of the panel (CalcData(index)).
    virtual void setInput(int index, const std::string& text) = 0;
    // The panel's range list (Combo1(7)): 1 a 5-volt range, 2 a 10-volt
    // range, anything else raw counts.
    virtual int rangeChoice() { return 0; }
};

// The input that receives the result of `mode` for `subIndex` (mode 5
// writes inputs 2 and 3, and gives 2 here).
int CalibrationInputIndex(int mode, int subIndex);

// Readings 1 and 2 agree when they differ by less than 5 counts or by less
// than 3 % of the second.
bool CalibrationReadingsAgree(long first, long second);

// The ten readings of one read, in order.
struct CalibrationSum {
    double sum = 0;           // the sum used for the result
    double lowest = 0, highest = 0;
    // The variability message ("There is significant variability (...")
    // when the spread exceeds 5 % of the average; empty otherwise.
    std::string message;
};
// Sums ten readings: after the first reading of 0 the readings are set
// aside when the average is above 100 and that 0 comes after the 7th
// reading (the sum becomes the mean of the readings before it times 10).
CalibrationSum SumCalibrationReadings(const std::vector<long>& readings);

// The result texts. `clock`: the logger's timer clock in Hz.
struct CalibrationResult {
    std::string text;         // what goes into the input ("" when nothing is written)
    std::string message;      // a message to show first ("" none)
};
// Modes 1 (and 2, 3 with a version-1 header): the frequency clock x 10 /
// sum, "####0.0". A frequency above 1100 Hz is not written: the message
// names it and the input stays as it was. A sum of 0 gives "0.0".
CalibrationResult FrequencyResult(double clock, double sum);
// Modes 2 and 3 with a version-2 header: volts on a 5 or 10 V range
// ("####0.000"), else the average count ("####0.0"). `fullScale` 1024 for
// the USB box, 4096 for the others.
CalibrationResult AnalogResult(double sum, int rangeChoice, int fullScale);
// Mode 5: RPM from one period reading (0 outside 2 to 65533), "#####0".
std::string SlipRpmText(double clock, double pulsesPerRev, long reading);

} // namespace zl
