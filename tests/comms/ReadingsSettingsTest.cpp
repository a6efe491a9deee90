// The Current Readings settings file and the digital outputs' sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "comms/DigitalOutputs.h"
#include "comms/ReadingsSettings.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "support/FakeSerialPort.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Every value differs from slot to slot, so a line read into the wrong place shows up as a
// mismatch. The fractions are halves and quarters, which binary floating point holds exactly, so
// values that went through text can be compared with plain equality.
void fillSettings(ProgramState& s)
{
    ConfigState& c = s.config;
    for (int slot = 0; slot < kGaugeSlots; ++slot) {
        c.GaugeChannel[static_cast<size_t>(slot)] = slot * 3 + 1;
        c.GaugeLow[static_cast<size_t>(slot)] = -slot * 10.5;
        c.GaugeHigh[static_cast<size_t>(slot)] = 1000 + slot * 250.25;
    }
    for (int ch = 1; ch <= kWarningChannels; ++ch) {
        // Every third channel gets a negative, fractional level: channel 3 holds -4.5 while
        // channel 4 holds 4. Channels count from 1, so entry 0 keeps its default in both states
        // and the whole arrays still compare equal.
        c.WarningLow[static_cast<size_t>(ch)] = static_cast<float>(ch % 3 == 0 ? -ch * 1.5 : ch);
        c.WarningHigh[static_cast<size_t>(ch)] = static_cast<float>(ch * 10);
    }
    c.AnalogFiltering = 2;
    c.TraceSeconds = 45;
    c.ExhaustBarScale = {400, 1800};
    c.ReadingsMinimized = 1;
}

TEST(ReadingsSettings, WrittenAndReadBackWhole)
{
    ProgramState a;
    fillSettings(a);
    const std::string bytes = ReadingsSettingsBytes(a);
    EXPECT_EQ(splitLines(bytes).size(), static_cast<size_t>(kReadingsSettingsLines));
    EXPECT_EQ(splitLines(bytes)[0], " 1000");   // Str: a leading blank
    EXPECT_EQ(splitLines(bytes)[2], " 1 ");     // a printed integer: blanks around
    ProgramState b;
    EXPECT_EQ(ReadReadingsSettings(b, bytes), kReadingsSettingsLines);
    EXPECT_EQ(b.config.GaugeChannel, a.config.GaugeChannel);
    EXPECT_EQ(b.config.GaugeLow, a.config.GaugeLow);
    EXPECT_EQ(b.config.GaugeHigh, a.config.GaugeHigh);
    EXPECT_EQ(b.config.WarningLow, a.config.WarningLow);
    EXPECT_EQ(b.config.WarningHigh, a.config.WarningHigh);
    EXPECT_EQ(b.config.AnalogFiltering, 2);
    EXPECT_EQ(b.config.TraceSeconds, 45);
    EXPECT_EQ(b.config.ExhaustBarScale, (std::array<int, 2>{400, 1800}));
    EXPECT_EQ(b.config.ReadingsMinimized, 1);
}

TEST(ReadingsSettings, ShortFileRestoresOnlyTheGauges)
{
    ProgramState a;
    fillSettings(a);
    const std::vector<std::string> lines = splitLines(ReadingsSettingsBytes(a));
    std::string first24;
    // At three lines a slot, 24 lines cover eight slots and end before the first warning level.
    for (int i = 0; i < 24; ++i) first24 += lines[static_cast<size_t>(i)] + "\r\n";
    ProgramState b;
    // Both presets differ from what the full file would give (5 and 45), so an overwrite by the
    // short read could not go unnoticed.
    b.config.WarningLow[5] = 77;
    b.config.TraceSeconds = 20;
    EXPECT_EQ(ReadReadingsSettings(b, first24), 24);
    EXPECT_EQ(b.config.GaugeChannel, a.config.GaugeChannel);
    EXPECT_EQ(b.config.WarningLow[5], 77);
    EXPECT_EQ(b.config.TraceSeconds, 20);
}

TEST(ReadingsSettings, ValuesOutsideTheDialogsRangesAreBroughtIn)
{
    std::string bytes;
    bytes += " 6000\r\n 0\r\n 999 \r\n";      // slot 0 channel 999
    bytes += " 6000\r\n 0\r\n-3 \r\n";        // slot 1 channel -3
    // 1e400 is too large for a double and nan is no usable level; neither may reach the gauge
    // scale as a non-finite number.
    for (int i = 2; i < kGaugeSlots; ++i) bytes += "1e400\r\nnan\r\n 1 \r\n";
    // These lines only keep the count right, so that the five values after them land in their own
    // settings.
    for (int ch = 1; ch <= kWarningChannels; ++ch) bytes += " 0\r\n 0\r\n";
    // In order: filtering 9 becomes 3, trace seconds 0 becomes 5, the exhaust scale's -20 and 9000
    // become 0 and 2500, and the minimized flag 5 becomes 1.
    bytes += " 9 \r\n 0 \r\n-20 \r\n 9000 \r\n 5 \r\n";
    ProgramState s;
    EXPECT_EQ(ReadReadingsSettings(s, bytes), kReadingsSettingsLines);
    EXPECT_EQ(s.config.GaugeChannel[0], 100);
    EXPECT_EQ(s.config.GaugeChannel[1], 0);
    EXPECT_TRUE(std::isfinite(s.config.GaugeHigh[2]));
    EXPECT_EQ(s.config.AnalogFiltering, 3);
    EXPECT_EQ(s.config.TraceSeconds, 5);
    EXPECT_EQ(s.config.ExhaustBarScale, (std::array<int, 2>{0, 2500}));
    EXPECT_EQ(s.config.ReadingsMinimized, 1);
}

// ---- digital outputs ----------------------------------------------------------

struct Outputs : ::testing::Test {
    std::array<std::string, 20> settings{};
    test::FakeSerialPort port;
    test::FakeClock clock;
    std::string heard;
    void SetUp() override
    {
        // Entries 4 and 5 are the first step's level and pattern, 6 and 7 the second's. Entry 8
        // switches on the timed step, which sends pattern 7 (entry 10) after 250 ms (entry 9).
        settings[0] = "1";
        settings[1] = "Shift Light";
        settings[2] = " 0";
        settings[3] = "0";      // channel 1
        settings[4] = "6000";
        settings[5] = "1";
        settings[6] = "7000";
        settings[7] = "3";
        settings[8] = "0";
        settings[9] = "250";
        settings[10] = "7";
        // The port hands over one byte at a time, so the bytes are collected and the reply is
        // given only once the last five spell the probe command.
        port.box = [this](test::FakeSerialPort& p, uint8_t b) {
            heard += static_cast<char>(b);
            if (heard.size() >= 5 && heard.compare(heard.size() - 5, 5, "!0RA2") == 0) {
                p.feed("MN1.00");
                heard.clear();
            }
        };
    }
};

TEST_F(Outputs, ProbeThenTheSequenceOnePatternAPass)
{
    DigitalOutputs d(settings, port, clock);
    EXPECT_EQ(d.text(), "Shift Light goes ON at Freq 0 >6000 and OFF at >7000");
    std::string message;
    EXPECT_TRUE(d.probe(2, message));
    EXPECT_EQ(port.commPort(), 2);
    EXPECT_EQ(port.sent, "!0RA2");
    port.sent.clear();
    d.pass();                       // idle pattern, once
    EXPECT_EQ(port.sent, "!0SO0");
    // 7500 passes 6000 and 7000 at once, yet the steps still go out one per pass: pattern 1, then
    // pattern 3.
    d.showChannel(1, 7500);         // above both levels in one pass
    d.pass();
    EXPECT_EQ(port.sent, "!0SO0!0SO1");
    d.pass();
    EXPECT_EQ(port.sent, "!0SO0!0SO1!0SO3");
    d.pass();                       // no timed step: nothing more
    // Entry 8 is "0" here, so even a very long wait must not bring out pattern 7.
    clock.seconds += 1e6;
    d.pass();
    EXPECT_EQ(port.sent, "!0SO0!0SO1!0SO3");
}

TEST_F(Outputs, TimedStepAndTheDynoLimit)
{
    settings[8] = "1";
    DigitalOutputs d(settings, port, clock);
    d.showChannel(1, 8000);
    // Three passes send the idle pattern, step 1 and step 2. The clock stands still meanwhile, so
    // the 250 ms count from here: 0.2 s is too early, 0.3 s is enough.
    d.pass();
    d.pass();
    d.pass();
    port.sent.clear();
    clock.seconds += 0.2;
    d.pass();
    EXPECT_EQ(port.sent, "");
    clock.seconds += 0.1;           // 250 ms passed
    d.pass();
    EXPECT_EQ(port.sent, "!0SO7");

    // A new object starts its own sequence from idle, though it shares the port and clock with the
    // first.
    DigitalOutputs limited(settings, port, clock);
    port.sent.clear();
    limited.pass();
    limited.off();                  // before step 2: all off, nothing follows
    limited.showChannel(1, 9000);
    limited.pass();
    limited.pass();
    // The first command is the idle pattern, the second comes from off(). The 9000 reading, above
    // both levels, adds nothing in two further passes.
    EXPECT_EQ(port.sent, "!0SO0!0SO0");
}

TEST_F(Outputs, NoBoxWarnsAndStillSends)
{
    // Without the handler nothing answers, so the probe sends its command three times before it
    // reports failure.
    port.box = nullptr;
    DigitalOutputs d(settings, port, clock);
    std::string message;
    EXPECT_FALSE(d.probe(2, message));
    EXPECT_EQ(message, "Mini Nimbulus, which controls Shift Light, was not found on Com 2");
    EXPECT_EQ(d.text(), "WARNING:  Digital Output Settings for Shift Light are NOT working.");
    EXPECT_EQ(port.sent, "!0RA2!0RA2!0RA2");
    port.sent.clear();
    d.pass();
    EXPECT_EQ(port.sent, "!0SO0");
}

} // namespace
} // namespace zl
