/*
 * Turns raw logger counts into engineering values and display text, and derives power, roller
 * speed, fuel flow and clutch slip from other channels. Most functions are plain arithmetic; the
 * averaging classes, and the calibration handed to ConvertLiveValue, carry state from one call to
 * the next. ConvertLiveValue tries its conversions in a fixed order and the first that matches
 * decides the result.
 */
#include "comms/LiveConversion.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "calc/AnalogCalibration.h"
#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr long kFirstUsablePeriod = 2;
constexpr long kLastUsablePeriod = 65533;
constexpr double kPowerDivisor = 5252;
constexpr double kMetricTorque = 0.7375;
constexpr double kKwPerHp = 0.7457;
constexpr double kFuelGallons = 0.0020015211560786197;
constexpr double kPi = 3.14159;
constexpr double kStdTempHigh = 800;
constexpr double kStdTempLow = 120;
constexpr double kStdTempLowFactor = 200;
constexpr double kObservedFlowOffset = 40;
constexpr double kSlipLow = -50, kSlipHigh = 100;
constexpr double kDynoLimitCeiling = 100000;
constexpr int kExhaustFirstMapped = 30;   // channels 1 to 30 may be exhaust thermocouples

// Indexed by the enum's value, so the order must stay that of GaugeQuantity.
constexpr const char* kQuantityNames[kGaugeQuantities] = {"HorsePower", "KiloWatts", "MPH",
                                                         "KPH",        "GPM Fuel",  "Clutch Slip%"};

} // namespace

bool PeriodUsable(long raw) { return raw >= kFirstUsablePeriod && raw <= kLastUsablePeriod; }

double RpmFromPeriod(double clock, double pulsesPerRev, long raw, double ratio)
{
    // The period check also keeps raw 0 out of the division. With clock 100000, 2 pulses, raw 1000
    // and ratio 1 the result is 3000 RPM.
    if (!PeriodUsable(raw) || pulsesPerRev <= 0) return 0;
    return ratio * clock / pulsesPerRev * 60.0 / static_cast<double>(raw);
}

double FrequencyFromPeriod(double clock, long raw)
{
    return PeriodUsable(raw) ? clock / static_cast<double>(raw) : 0;
}

std::string RpmText(double rpm) { return Format(rpm, "#####0"); }

const char* GaugeQuantityName(GaugeQuantity q) { return kQuantityNames[static_cast<int>(q)]; }

int GaugeQuantityChannel(GaugeQuantity q, bool v2, int realChannels, int family)
{
    const int i = static_cast<int>(q);
    if (!v2) return 5 + i;
    const int k = family == 1 || family == 3 ? 1 : 0;
    // With 30 real channels, family 0 puts horsepower at 32 and clutch slip at 37; family 1 puts
    // them at 31 and 36.
    return realChannels - k + 2 + i;
}

std::optional<GaugeQuantity> GaugeQuantityOf(int channel, bool v2, int realChannels, int family)
{
    const int first = GaugeQuantityChannel(GaugeQuantity::Horsepower, v2, realChannels, family);
    if (channel < first || channel >= first + kGaugeQuantities) return std::nullopt;
    return static_cast<GaugeQuantity>(channel - first);
}

double PowerConstant(bool metric) { return (1.0 / kPowerDivisor) * (metric ? kMetricTorque : 1.0); }

double Horsepower(double rpm, double torque, double powerConstant) { return rpm * torque * powerConstant; }

double KilowattsFromHorsepower(double hp) { return hp * kKwPerHp; }

// Circumference in feet, times 60 minutes, over 5280 feet per mile: a 12 inch roller gives about
// 0.0357 MPH per RPM.
double RollerMphFactor(double diameterInches) { return diameterInches * kPi / 12.0 * 60.0 / 5280.0; }

std::optional<double> FuelSpecificGravity(const std::string& unitText)
{
    const long p = InStr(unitText, "sg");
    const long length = static_cast<long>(unitText.size());
    // Positions count from 1. In "sg .740", p is 1 and the length 7, so the text passes and Val
    // reads ".740" from position 4.
    if (p <= 0 || p >= length - 4) return std::nullopt;
    // The text after "sg" and one more character.
    return Val(Mid(unitText, p + 3));
}

double FuelGallonsFactor(double specificGravity)
{
    return specificGravity > 0 ? kFuelGallons / specificGravity : 0;
}

double ThreeAverage::add(double value)
{
    v_[2] = v_[1];
    v_[1] = v_[0];
    v_[0] = value;
    // After clear the old values remain in the array, but the count keeps them out of the mean
    // until they are overwritten.
    count_ = std::min(count_ + 1, 3);
    double sum = 0;
    for (int i = 0; i < count_; ++i) sum += v_[static_cast<size_t>(i)];
    return sum / count_;
}

std::optional<double> ClutchSlip::add(double engineRpm, double secondRpm, double factor)
{
    if (engineRpm <= 0) return std::nullopt;
    const double average = ratios_.add(secondRpm / engineRpm);
    // A factor of 0 counts as 1. With engine 4000, second 2200 and factor 0.5, the ratio 0.55
    // gives a slip of 10.
    const double slip = (average / (factor != 0 ? factor : 1) - 1) * 100;
    return std::clamp(slip, kSlipLow, kSlipHigh);
}

std::string TenthsText(double value) { return Format(value, "#####.0"); }

double ConvertLiveValue(double x, LiveCalibration& cal, bool usbChannelAbove24)
{
    // Must come first: here c2 is a marker, and the quadratic below would use it as a coefficient.
    if (cal.c2 == kStdTempMarker) {
        if (x > kStdTempHigh) return 0;
        if (x < kStdTempLow) return cal.c0 + kStdTempLowFactor * cal.c1;
        return cal.c0 + x * cal.c1;
    }
    if (cal.table.LastIndex >= 0) {
        // Clamped before narrowing, because the table takes 16-bit counts and a larger x would not
        // fit.
        const double clamped = std::clamp(std::round(x), -32768.0, 32767.0);
        const int16_t raw = static_cast<int16_t>(CInt(clamped));
        float out = 0;
        ConvertWithTable(cal.table, std::span<const int16_t>(&raw, 1), std::span<float>(&out, 1));
        return out;
    }
    if (cal.c3 != 0) return cal.c0 + cal.c1 * x + cal.c2 * x * x + cal.c3 * x * x * x;
    if (cal.unitText.find("ObsCFM") != std::string::npos) {
        double m = static_cast<double>(CInt(x - kObservedFlowOffset));
        // The test keeps negative numbers out of the square root. An x of 140 leaves 100, so m
        // becomes 10.
        m = m > 0 ? static_cast<double>(CInt(std::sqrt(m))) : 0;
        return cal.c1 * m + cal.c2 * m;
    }
    if (usbChannelAbove24) {
        const double value = cal.c0 + cal.c1 * x;
        // The first reading is returned unshifted and becomes the zero for later ones: with c1 =
        // 2, x = 50 returns 100, then x = 60 returns 20. The flag stops a second zeroing when that
        // first value was itself 0.
        if (cal.c0 == 0 && !cal.usbZeroed) {
            cal.c0 = -value;
            cal.usbZeroed = true;
        }
        return value;
    }
    if (cal.c2 == 0) return cal.c0 + cal.c1 * x;
    return cal.c0 + cal.c1 * x + cal.c2 * x * x;
}

std::string LiveValueText(double value, bool thermocouple)
{
    if (std::fabs(value) < 100 && !thermocouple) return Format(value, "###0.##");
    return Format(value, "####0");
}

SwitchReading SwitchFromRaw(long raw)
{
    // Compared with 0 rather than 1, since a negative odd number leaves a remainder of -1.
    if (raw % 2 != 0) return {0, "Off"};
    return {1, "On"};
}

void AnalogFilter::setLevel(int level)
{
    level_ = std::clamp(level, 0, 3);
    // Level 0 leaves the ring empty, which apply takes as no filtering. Any call drops the
    // readings held so far.
    ring_.assign(static_cast<size_t>(3 * level_), 0);
    next_ = held_ = 0;
}

void AnalogFilter::clear()
{
    std::fill(ring_.begin(), ring_.end(), 0);
    next_ = held_ = 0;
}

long AnalogFilter::apply(long raw)
{
    // Also guards the modulo below against a ring size of 0.
    if (ring_.empty()) return raw;
    ring_[next_] = raw;
    next_ = (next_ + 1) % ring_.size();
    held_ = std::min(held_ + 1, ring_.size());
    double sum = 0;
    // The newest `held_` readings are the ones written since the start.
    for (size_t i = 0; i < held_; ++i) sum += static_cast<double>(ring_[(next_ + ring_.size() - 1 - i) % ring_.size()]);
    return CLng(sum / static_cast<double>(held_));
}

double RunningAverage::add(double value, int& full)
{
    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
    history_[0] = value;
    // The history starts as zeros, so the first 19 values pass through unaveraged. A later reading
    // of exactly 0 suspends the averaging until 20 newer values have pushed it out.
    if (std::any_of(history_.begin(), history_.end(), [](double v) { return v == 0; })) return value;
    full = 1;
    double sum = 0;
    for (double v : history_) sum += v;
    return sum / static_cast<double>(history_.size());
}

WeatherChannels InternalWeatherChannels(int family)
{
    if (family == 3 || family == 4) return {15, 16, 13};
    return {12, 13, 14};
}

bool DynoRpmOverLimit(double rpm, long limit) { return rpm > static_cast<double>(limit) && rpm < kDynoLimitCeiling; }

std::string DynoLimitText(long limit)
{
    return "Dyno RPM of " + Format(static_cast<double>(limit), "") +
           " was exceeded!\rClick on 'Close' (upper left) to reset this screen.";
}

int ExhaustCylinder(const std::string& sensorText)
{
    if (Left(sensorText, 16) != "Std Thermocouple") return -1;
    const long p = InStr(sensorText, "Exh #");
    if (p <= 0) return -1;
    // Text without a number after the mark reads as 0 and so also ends as -1.
    return static_cast<int>(CInt(Val(Mid(sensorText, p + 5)))) - 1;
}

void MapExhaustThermocouples(ProgramState& s)
{
    auto& map = s.live.ExhaustChannelCylinder;
    // Clears entries of the previous setup first; index 0 is not a channel here and stays -1.
    map.fill(-1);
    for (int ch = 1; ch <= kExhaustFirstMapped; ++ch)
        map[static_cast<size_t>(ch)] = ExhaustCylinder(s.channels.ChannelType[static_cast<size_t>(ch)]);
}

} // namespace zl
