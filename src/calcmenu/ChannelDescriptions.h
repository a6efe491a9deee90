// The sensor and calibration description of a logger channel (ChannelType)
// as the channel panels of the calculation menu write and read it back.
//
// A description is a composed text that every reader parses by keyword
// position, so the words, blanks and parentheses here are a file format:
//   engine RPM    "8 Cylinder,  4 Stroke", "Dyno,  4 Magnets", suffixes
//                 ", ( /2 )" (USB box, every 2nd pulse), ", Filtering OFF"
//   dyno pick-up  "Dyno, 4 Magnets (20000)"
//   frequency     "Other RPM, 2 Magnets (x 2.5)", "Fuel Flow (x 1.25)",
//                 "Cstm 10-200 Hz = 0-50 Oil Flow", "Analog Std RTD Air Temp",
//                 "Cstm Table (1000) 10/0 200/50 "
//   analog        "25 PSI MSI600 Sensor", "Std Thermocouple [A], Exh #1",
//                 "Cstm 0.5-4.5 (5v) = 0-100 Oil Pres", "Cstm Table (5v) 0.5/10 4.5/90 "
//   switch, timer "3 Brake Switch"
// and any of them may end with a correction " (corr: 2.5)" (set and taken
// off by SetChannelCorrection, library/ChannelTexts.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zl {

constexpr int kChannelNameMax = 16;
// A name cut to the 16 characters a channel name holds.
std::string CutChannelName(std::string_view name);

// ---- engine RPM channel ------------------------------------------------------

// The cylinder list: entries 0..5 are 1..6 cylinders, then 8, 10, 12, 16.
int EngineCountOfEntry(int entry);
int EngineCountEntry(int count);
// The stroke list: entry 0 two-stroke, entry 1 four-stroke.
int EngineStrokeOfEntry(int entry);
int EngineStrokeEntry(int stroke);

// The row under the stroke: the USB box's ignition-pulse divisor, the
// classic box's active filtering, or none.
enum class RpmPulseRow { Hidden, UsbPulses, ClassicFilter };

struct EngineRpmInputs {
    int countEntry = 0;
    int strokeEntry = 1;
    bool dynoShown = false;     // the Dyno RPM choice is offered (dyno type 2)
    bool dyno = false;          // ... and chosen
    RpmPulseRow row = RpmPulseRow::Hidden;
    int rowEntry = 0;           // pulses: k means every (k+1)-th pulse; filter: 1 = off
};
EngineRpmInputs LoadEngineRpm(const std::string& desc, bool dynoShown, RpmPulseRow row);
std::string ComposeEngineRpm(const EngineRpmInputs& in);

// ---- dyno pick-up (engine RPM channel of the EZ dyno box) --------------------

struct EzDynoInputs {
    int magnetEntry = 0;        // entry k means k + 1 magnets
    int rateEntry = 0;          // 0 up to 12000, 1 up to 25000, 2 above
};
EzDynoInputs LoadEzDyno(const std::string& desc);
// "" when either number is 0.
std::string ComposeEzDyno(int magnets, long rate);

// ---- frequency channels ------------------------------------------------------

struct FreqClass {
    int kind = 1;        // 0 dyno, 1 other rotating speed, 3 fuel flow, 4 air flow
    int magnets = 1;
    double ratio = 1;
};
FreqClass ClassifyFreqChannel(std::string_view desc);

// The prefix of a two-point calibration by the sensor type: "DynoTq "
// (and the power tag), the first 9 characters of a shock type, "Steering ",
// "Throttle ", "Brake ", else "Cstm ".
std::string TwoPointPrefix(const std::string& type, const std::string& powerTag = {});
// prefix s1 "-" s2 " " signalUnit " = " v1 "-" v2 " " name.
std::string ComposeTwoPoint(const std::string& prefix, const std::string& signal1, const std::string& signal2,
                            const std::string& signalUnit, const std::string& value1, const std::string& value2,
                            const std::string& name);
// A number as a description writes it: the plain form without the blank.
std::string PlainNumber(double value);
// The correction suffix of a composed description for a typed correction
// ("" when its value is 0).
std::string CorrectionSuffix(const std::string& typed);

// ---- switch and timer channels --------------------------------------------

// The entry a description opens at: the whole number of its first two
// characters, 0 when that is no number or no such entry.
int FunctionEntryOf(const std::string& desc, int entries);
std::string ComposeFunction(int entry, const std::string& text);

} // namespace zl
