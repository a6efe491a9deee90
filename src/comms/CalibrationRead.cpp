/*
 * Turns the raw readings of a calibration read into the text for a panel input, with a message
 * where one is due. SumCalibrationReadings condenses the readings into one sum, which
 * FrequencyResult or AnalogResult then scales; the slip measurement skips the sum and works from a
 * single reading. The functions keep no state between calls. The scaling uses a fixed count of
 * ten, so the sum must stand for ten readings.
 */
#include "comms/CalibrationRead.h"

#include <algorithm>

#include "comms/LiveConversion.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr long kAgreeCounts = 5;
constexpr double kAgreeShare = 0.03;
constexpr double kSpreadShare = 0.05;
constexpr double kSetAsideAverage = 100;
constexpr size_t kSetAsideAfter = 7;
constexpr double kHighestFrequency = 1100;
constexpr double kReadings = 10;

} // namespace

int CalibrationInputIndex(int mode, int subIndex)
{
    switch (mode) {
    case kLiveModeFrequency: return subIndex * 2 + 6;
    case kLiveModeAnalog:
    case kLiveModeTableRow:
        // Sub-index 3 shares input 8 with sub-index 2; the formula below would give it 10.
        if (subIndex == 3) return 8;
        if (subIndex < 5) return subIndex * 2 + 4;
        return (subIndex - 5) * 2 + 12;
    case kLiveModeSlip: return 2;
    default: return -1;
    }
}

bool CalibrationReadingsAgree(long first, long second)
{
    const double diff = std::abs(static_cast<double>(first) - static_cast<double>(second));
    // Above about 167 counts the 3 % limit is the wider of the two.
    return diff < kAgreeCounts || diff < kAgreeShare * std::abs(static_cast<double>(second));
}

CalibrationSum SumCalibrationReadings(const std::vector<long>& readings)
{
    CalibrationSum r;
    if (readings.empty()) return r;
    double sum = 0;
    for (long v : readings) sum += static_cast<double>(v);
    r.sum = sum;
    r.highest = static_cast<double>(*std::max_element(readings.begin(), readings.end()));
    r.lowest = static_cast<double>(*std::min_element(readings.begin(), readings.end()));
    const auto zero = std::find(readings.begin(), readings.end(), 0L);
    const size_t before = static_cast<size_t>(zero - readings.begin());
    // Eight readings of 200 and then two zeros sum to 1600: the average is 160, with 8 readings
    // before the first zero. The sum becomes 200 x 10 = 2000, and the lowest becomes 200 so that
    // the zeros don't count as spread.
    if (zero != readings.end() && sum / kReadings > kSetAsideAverage && before >= kSetAsideAfter) {
        double kept = 0;
        for (size_t i = 0; i < before; ++i) kept += static_cast<double>(readings[i]);
        r.sum = static_cast<double>(CLng(kept / static_cast<double>(before))) * kReadings;
        r.lowest = static_cast<double>(*std::min_element(readings.begin(), zero));
    }
    const double average = r.sum / kReadings;
    if (average > 0 && r.highest - r.lowest > kSpreadShare * average) {
        const double spread = (r.highest - r.lowest) / average;
        r.message = "There is significant variability (" + Format(spread * 100, "##0.#") +
                    ") in this calibration reading.  It is recommended you do NOT use this but take another "
                    "reading.";
    }
    return r;
}

CalibrationResult FrequencyResult(double clock, double sum)
{
    if (sum == 0) return {"0.0", {}};
    // A clock of 1000000 Hz and a sum of 50000 give 200.0 Hz.
    const double frequency = clock * kReadings / sum;
    const std::string text = Format(frequency, "####0.0");
    if (frequency > kHighestFrequency)
        return {{},
                "The frequency measured, " + text +
                    " Hz, is above 1100 Hz, the highest this calibration can take.  The input was left as it was."};
    return {text, {}};
}

CalibrationResult AnalogResult(double sum, int rangeChoice, int fullScale)
{
    if (rangeChoice == 1 || rangeChoice == 2) {
        const double range = rangeChoice == 1 ? 5 : 10;
        // A sum of 20480 on the 5-volt range with full scale 4096 gives 20480 x 5 / 4096 / 10 =
        // 2.500.
        return {Format(sum * range / fullScale / kReadings, "####0.000"), {}};
    }
    return {Format(sum / kReadings, "####0.0"), {}};
}

std::string SlipRpmText(double clock, double pulsesPerRev, long reading)
{
    return RpmText(RpmFromPeriod(clock, pulsesPerRev, reading));
}

} // namespace zl
