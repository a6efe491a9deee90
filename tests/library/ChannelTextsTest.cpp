// Numbers read out of channel sensor texts.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "library/ChannelTexts.h"

namespace zl {
namespace {

// The expected pulses per revolution follow from the other columns as Cylinders * 2 / Stroke /
// Divisor: 8 cylinders, 4 stroke and /2 give 8 * 2 / 4 / 2 = 2. The ratio does not enter into it.
// Text that names no cylinders falls back to 1 cylinder and 4 stroke, or to 2 stroke for a dyno
// drum, whose magnets count as cylinders.
TEST(ParseChannelDesc, EngineAndDynoTexts)
{
    const struct {
        std::string text;
        int cylinders, stroke, divisor, filterOff;
        double ratio;
        float ppr;
    } cases[] = {
        {"8 Cylinder,  4 Stroke", 8, 4, 1, 0, 1, 4.0f},
        {"8 Cylinder,  4 Stroke /2", 8, 4, 2, 0, 1, 2.0f},
        {"8 Cylinder,  4 Stroke /5", 8, 4, 1, 0, 1, 4.0f},      // above 4 counts as 1
        {"8 Cylinder,  4 Stroke /0", 8, 4, 1, 0, 1, 4.0f},      // would divide by zero
        {"1 Cylinder,  2 Stroke x 1.5 Filtering Off", 1, 2, 1, 1, 1.5, 1.0f},
        {"Crank trigger", 1, 4, 1, 0, 1, 0.5f},
        {"Dyno Drum 4 Magnets (1.5)", 4, 2, 1, 0, 1.5, 4.0f},
        {"Dyno Drum", 1, 2, 1, 0, 1, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RpmChannelDesc d = ParseChannelDesc(c.text);
        EXPECT_EQ(d.Cylinders, c.cylinders);
        EXPECT_EQ(d.Stroke, c.stroke);
        EXPECT_EQ(d.Divisor, c.divisor);
        EXPECT_EQ(d.FilterOff, c.filterOff);
        EXPECT_DOUBLE_EQ(d.Ratio, c.ratio);
        EXPECT_FLOAT_EQ(d.PulsesPerRev, c.ppr);
    }
}

TEST(GetRpmChannelSettings, ChannelOneAndTheDivisorsOfTwoToFive)
{
    ProgramState s;
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    // The divisor of channel n is expected at index n - 1, so the /3 of channel 2 lands in
    // Divisors[1].
    s.channels.ChannelType[2] = "Driveshaft RPM/3";
    s.channels.ChannelType[3] = "Wheel rpm 2";
    s.channels.ChannelType[4] = "Turbo RPM";
    s.channels.ChannelType[5] = "Throttle 0-5 = 0-100 %";
    RpmChannelSettings r = GetRpmChannelSettings(s);
    EXPECT_FLOAT_EQ(r.PulsesPerRev, 4.0f);
    EXPECT_EQ(r.Divisors[1], 3);
    EXPECT_EQ(r.Divisors[2], 2);
    EXPECT_EQ(r.Divisors[3], 0);   // "RPM" without a number
    EXPECT_EQ(r.Divisors[4], 0);
    // The call also stores the divisors in the program state, under the same index.
    EXPECT_EQ(s.channels.RpmDivisor[1], 3);

    s.prefs.Pref[kPrefDivideBy2Ipu] = 1;
    EXPECT_FLOAT_EQ(GetRpmChannelSettings(s).PulsesPerRev, 2.0f);
    // A dyno pick-up: the two characters before "Magnet", fractions kept.
    s.channels.ChannelType[1] = "Dyno Drum .5 Magnets";
    // The divide-by-2 preference is still on here, yet the dyno value is not halved.
    EXPECT_FLOAT_EQ(GetRpmChannelSettings(s).PulsesPerRev, 0.5f);
}

TEST(ParseSensorDesc, SignalAndValueRanges)
{
    SensorDesc d = ParseSensorDesc("Throttle 0-5 = 0-100 %");
    EXPECT_EQ(d.Signal1, 0);
    EXPECT_EQ(d.Signal2, 5);
    EXPECT_EQ(d.Value1, 0);
    EXPECT_EQ(d.Value2, 100);
    // A 1-based position: the % is the 22nd character. Text without a calibration leaves it at 0.
    EXPECT_EQ(d.UnitStart, 22);
    EXPECT_EQ(d.Reference, 0);

    // A dash is either a minus sign or the range separator: -40-300 reads as -40 to 300. The
    // number in parentheses is the reference and stays out of the signal range.
    d = ParseSensorDesc("CST .5-4.5 (5) = -40-300 F");
    EXPECT_DOUBLE_EQ(d.Signal1, .5);
    EXPECT_DOUBLE_EQ(d.Signal2, 4.5);
    EXPECT_EQ(d.Reference, 5);
    EXPECT_EQ(d.Value1, -40);
    EXPECT_EQ(d.Value2, 300);

    // A negative first signal value: the pair still spans the calibration.
    d = ParseSensorDesc("Sensor -5-5 = 0-10 V");
    EXPECT_EQ(d.Signal1, -5);
    EXPECT_EQ(d.Signal2, 5);

    d = ParseSensorDesc("No calibration");
    EXPECT_EQ(d.Value2, 0);
    EXPECT_EQ(d.UnitStart, 0);
}

TEST(SplitThermocoupleType, CorrectionFollowsThePreferenceTheLetterDoesNot)
{
    ProgramState s;
    SensorTextSplit t = SplitThermocoupleType(s, "Thermocouple [K] 0-5 = 0-1000 F (corr: 2.5)", 1);
    EXPECT_EQ(t.corrText, "");   // preference 20 is off
    EXPECT_EQ(t.offset, 1);
    // K is the 11th letter of the alphabet.
    EXPECT_EQ(t.letter, 11);

    s.prefs.Pref[kPrefAllowCalCorrection] = 1;
    t = SplitThermocoupleType(s, "Thermocouple [K] 0-5 = 0-1000 F (corr: 2.5)", 1);
    EXPECT_EQ(t.corrText, "2.5");
    EXPECT_EQ(t.letter, 11);
    EXPECT_EQ(t.name, "Thermocouple 0-5 = 0-1000 F");
    // The offset passed in, 1, plus the correction 2.5.
    EXPECT_EQ(t.offset, 3.5);
    // A bare number in parentheses counts as a correction too, without the "corr:".
    t = SplitThermocoupleType(s, "Std Thermo 0-5 = 0-1000 F (-3)", 0);
    EXPECT_EQ(t.corrText, "-3");
    EXPECT_EQ(t.name, "Std Thermo 0-5 = 0-1000 F");
}

} // namespace
} // namespace zl
