// The pure rules of the live readings: request routing, recording switch,
// recording control, setup replies, the logger II's enables, reply and
// clock, the version-1 reply, the start rules of the other families, and
// the calibration reads' arithmetic.
#include <gtest/gtest.h>

#include "comms/CalibrationRead.h"
#include "comms/LiveRules.h"
#include "specs/LoggerRates.h"

namespace zl {
namespace {

// Each row goes through the router on its own, with nothing carried between rows, so the family
// together with the flags settles the route. The same stop command 1 goes to ClassicCommand in
// family 0, StopPass in family 3 and StopNow in family 1, while 98 and 99 reach family 0 but lead
// nowhere in families 2 and 4.
TEST(LiveRules, RequestsGoWhereTheFamilyCarriesThemOut)
{
    struct Case { int family, start, command, started; RequestRoute route; };
    const Case cases[] = {
        {0, 1, 0, 0, RequestRoute::ClassicStart},  {2, 1, 0, 0, RequestRoute::PcStart},
        {3, 1, 0, 1, RequestRoute::None},          {0, 0, 1, 0, RequestRoute::ClassicCommand},
        {0, 0, 98, 0, RequestRoute::ClassicCommand}, {0, 0, 99, 0, RequestRoute::ClassicCommand},
        {3, 0, 1, 1, RequestRoute::StopPass},       {1, 0, 1, 1, RequestRoute::StopNow},
        {4, 0, 99, 1, RequestRoute::None},          {2, 0, 98, 1, RequestRoute::None},
        {0, 0, 0, 0, RequestRoute::None},
        // A start asked again while the PC records does not hold up a stop.
        {3, 1, 1, 1, RequestRoute::StopPass},       {1, 1, 1, 1, RequestRoute::StopNow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouteRecordingRequest(c.family, c.start, c.command, c.started), c.route)
            << c.family << " " << c.start << " " << c.command;
}

// The SwitchState remembers readings from pass to pass, so the order of the calls is part of the
// test and each expectation depends on all the passes before it.
TEST(LiveRules, SwitchOfOtherFamiliesMustBeReleasedBeforeItStops)
{
    SwitchState sw;
    int start = 0, command = 0;
    SwitchPassOther(sw, 5, 0, start, command);
    EXPECT_EQ(start, 0);   // one reading is not enough
    SwitchPassOther(sw, 5, 0, start, command);
    EXPECT_EQ(start, 1);   // exactly 5 counts as pressed
    start = 0;
    // Recording: held down, it does not stop.
    for (int i = 0; i < 4; ++i) SwitchPassOther(sw, 8, 1, start, command);
    EXPECT_EQ(command, 0);
    // Released (exactly 5 counts as released), then pressed again.
    SwitchPassOther(sw, 5, 1, start, command);
    // This second 5 in a row completes the release. The pass that notes the release must not stop
    // as well, so command is still 0 after it.
    SwitchPassOther(sw, 5, 1, start, command);
    EXPECT_TRUE(sw.released);
    EXPECT_EQ(command, 0);
    // With released already set, the same pair of 5s now reads as a press, because 5 lies on both
    // sides of the limit.
    SwitchPassOther(sw, 5, 1, start, command);
    EXPECT_EQ(command, kCmdStopRecording);   // 5 and 5 are also "pressed"
}

// Here one reading is enough and no release is asked for; time alone guards against a held switch.
// The start at 100 blocks 103 but not 105.5, and the stop at 105.5 begins a new lock that blocks
// 107. At 120 the lock is over, so the low reading of 0.2 is what prevents a start.
TEST(LiveRules, ClassicSwitchLocksOutForFiveSeconds)
{
    SwitchState sw;
    int start = 0, command = 0;
    SwitchPassClassic(sw, 1, 100, 0, start, command);
    EXPECT_EQ(start, 1);
    start = 0;
    // The box now records; the switch still held within 5 s does nothing.
    SwitchPassClassic(sw, 1, 103, 1, start, command);
    EXPECT_EQ(command, 0);
    SwitchPassClassic(sw, 1, 105.5, 1, start, command);
    EXPECT_EQ(command, kCmdStopRecording);
    command = 0;
    SwitchPassClassic(sw, 1, 107, 0, start, command);
    EXPECT_EQ(start, 0);   // within 5 s of the stop
    SwitchPassClassic(sw, 0.2, 120, 0, start, command);
    EXPECT_EQ(start, 0);   // not pressed
}

TEST(LiveRules, UsbSwitchTurnsStreamStartIntoPressDelayAndCatchesAStuckSwitch)
{
    SwitchState sw;
    int start = 0, command = 0;
    double streamStart = 99.8;
    EXPECT_FALSE(UsbStartSwitchPass(sw, 2, 100, 0, streamStart, start, command));
    EXPECT_EQ(start, 1);
    // The variable changes its meaning in the call: it goes in as a clock time, 99.8, and comes
    // out as the seconds from stream start to press, 100 - 99.8 = 0.2. Code that runs after the
    // press must not treat it as a time of day. The subtraction is not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(streamStart, 0.2, 1e-9);
    // The switch still reads 2 at 105.1, 5.1 s after the press, and the true result tells this
    // case apart from an ordinary pass.
    EXPECT_TRUE(UsbStartSwitchPass(sw, 2, 105.1, 1, streamStart, start, command));
    EXPECT_EQ(command, kCmdStopRecording);
}

TEST(LiveRules, StateBytesViewsAndActions)
{
    // In the four-byte reply the state is the second byte, 0x11 = 17; a reply of one byte is
    // itself the state. An empty reply gives no value, which differs from state 0.
    EXPECT_EQ(StateByteOf(std::string("\x7f\x11>\r", 4)), 17);
    EXPECT_EQ(StateByteOf("Z"), 'Z');
    EXPECT_FALSE(StateByteOf("").has_value());
    EXPECT_EQ(RecordingViewFor(1).label, "Recording: Yes");
    EXPECT_EQ(RecordingViewFor(1).button, "Pause");
    EXPECT_EQ(RecordingViewFor(1).lightColor, kColorLightGreen);
    EXPECT_EQ(RecordingViewFor(32).functionKey, "F1");
    EXPECT_EQ(MemoryViewFor(17).label, "Memory Low");
    EXPECT_EQ(MemoryViewFor(17).lightColor, kColorYellow);
    EXPECT_EQ(MemoryViewFor(33).label, "Memory Full");
    EXPECT_EQ(MemoryViewFor(64).label, "Memory Bad");
    EXPECT_EQ(MemoryViewFor(0).label, "Memory OK");

    // Only a change of the recording bit is sent, the memory-low states
    // included.
    struct Case { int state; bool start; RecordingAction action; };
    // Bit 0 of the state is compared with the wish. State 17 is 16 + 1, so it is already recording
    // and a start sends nothing; a toggle there would turn recording off.
    const Case cases[] = {{0, true, RecordingAction::Toggle},   {1, true, RecordingAction::Nothing},
                          {0, false, RecordingAction::Nothing}, {1, false, RecordingAction::Toggle},
                          {16, true, RecordingAction::Toggle},  {17, true, RecordingAction::Nothing},
                          {16, false, RecordingAction::Nothing}, {17, false, RecordingAction::Toggle}};
    for (const Case& c : cases) EXPECT_EQ(RecordingActionFor(c.state, c.start), c.action) << c.state << c.start;
}

TEST(LiveRules, SetupReplies)
{
    const auto e = ParseSetupReply("E?\n");
    // Reading through an empty optional is undefined, so the test must end here if the reply is
    // refused.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->channel, 3);
    EXPECT_EQ(e->inputState, 1);
    // The channels fit half the letter's distance from @, rounded down, plus 1: E is 5 on and
    // gives 3, G is 7 on and gives 4. H is 8 on, would give 5, and is refused.
    EXPECT_EQ(ParseSetupReply("@x\n")->channel, 1);
    EXPECT_EQ(ParseSetupReply("G.\n")->channel, 4);
    EXPECT_FALSE(ParseSetupReply("H.\n").has_value());
    EXPECT_FALSE(ParseSetupReply("E?\r").has_value());
    EXPECT_FALSE(ParseSetupReply("E?\n\n").has_value());
}

TEST(LiveRules, LoggerIIEnablesAndTheirMismatch)
{
    // RPM 1 and 2, analog 1, 2 and 20, switch 1.
    const LoggerIIEnables en = LoggerIIEnablesFrom(0x03, {0x03, 0x00, 0x08, 0x00}, 0x01, 20);
    // Channel numbers run through all kinds of input: analog n is channel 5 + n and switch n is
    // channel 25 + n. The 0x08 in the third analog byte is bit 2 * 8 + 3 = 19 counted from 0, so
    // analog 20, channel 25.
    EXPECT_TRUE(en.enabled(1));
    EXPECT_TRUE(en.enabled(2));
    EXPECT_FALSE(en.enabled(3));
    EXPECT_TRUE(en.enabled(6));
    EXPECT_TRUE(en.enabled(25));
    EXPECT_TRUE(en.enabled(26));
    EXPECT_EQ(en.rpmCount, 2);
    EXPECT_EQ(en.analogCount, 3);
    EXPECT_EQ(en.switchCount, 1);
    EXPECT_FALSE(en.batteryUnsupported);
    // A box of 19 inputs: analog 20 is not in its reply.
    const LoggerIIEnables old = LoggerIIEnablesFrom(0x03, {0x03, 0x00, 0x08, 0x00}, 0x01, 19);
    EXPECT_TRUE(old.batteryUnsupported);
    EXPECT_EQ(old.analogCount, 2);

    int16_t inUse[31] = {};
    inUse[1] = inUse[2] = inUse[6] = inUse[7] = 1;
    inUse[8] = 1;   // the program uses analog 3, the box does not
    // Channels 25 and 26 are on in the box but not in use by the program, and they are not listed.
    // The blank in front and the comma and blank behind belong to the list, and the message text
    // is built around them.
    EXPECT_EQ(EnableMismatchList(en, inUse), " 8, ");
    EXPECT_EQ(EnableMismatchMessage(" 8, ").substr(0, 44), "Channels  8,  status in the Zephlog II box a");
}

// Builds a reply as the box sends it: 0x06, the switch bytes, the words low byte first, then a
// checksum that brings the body to a multiple of 256. The leading 0x06 is not summed. A nonzero
// sumFix spoils the checksum.
std::string replyFor(const std::vector<uint8_t>& switches, const std::vector<uint16_t>& words, int sumFix = 0)
{
    std::string body;
    for (uint8_t b : switches) body += static_cast<char>(b);
    for (uint16_t w : words) {
        body += static_cast<char>(w & 0xFF);
        body += static_cast<char>(w >> 8);
    }
    unsigned sum = 0;
    for (char c : body) sum += static_cast<uint8_t>(c);
    // For switch 1 and words 12000, 1000, 3000 the sum is 701, 701 % 256 = 189, and the checksum
    // is 67. The outer % 256 turns 256 into 0 when the sum is already a multiple.
    body += static_cast<char>((256 - sum % 256 + sumFix) % 256);
    return std::string(1, '\x06') + body;
}

TEST(LiveRules, LoggerIIReplyIsDealtByTheBoxEnables)
{
    const LoggerIIEnables en = LoggerIIEnablesFrom(0x01, {0x05, 0, 0, 0}, 0x02, 20);   // RPM 1, analog 1, 3, switch 2
    const std::string reply = replyFor({1}, {12000, 1000, 3000});
    // Three words of two bytes, one switch byte, and two more for the leading byte and the
    // checksum make 9.
    EXPECT_EQ(LoggerIIReplyLength(en), 2 * 3 + 1 + 2);
    EXPECT_TRUE(LoggerIIReplyComplete(reply, en));
    EXPECT_FALSE(LoggerIIReplyComplete(reply.substr(0, reply.size() - 1), en));
    long raw[31] = {};
    ASSERT_TRUE(DealLoggerIIReply(reply, en, raw, 30));
    EXPECT_EQ(raw[1], 12000);
    EXPECT_EQ(raw[6], 1000);
    // Words carry no channel number; they go in order to the enabled channels 1, 6 and 8. Channel
    // 7 is off and must not use up a word, or 3000 would land there.
    EXPECT_EQ(raw[7], 0);
    EXPECT_EQ(raw[8], 3000);
    EXPECT_EQ(raw[27], 1);
    // A wrong checksum deals nothing.
    long untouched[31] = {};
    EXPECT_FALSE(DealLoggerIIReply(replyFor({1}, {12000, 1000, 3000}, 1), en, untouched, 30));
    EXPECT_EQ(untouched[1], 0);
}

TEST(LiveRules, ClockPacketsAndVersion1Replies)
{
    // The clock is the first number divided by the second, 16000000 / 8. A divisor of 0 must be
    // refused before the division.
    EXPECT_EQ(ClockFromPacket("16000000, 8, 25, 1"), 2000000);
    EXPECT_FALSE(ClockFromPacket("9999, 8, 25, 1").has_value());
    EXPECT_FALSE(ClockFromPacket("").has_value());
    EXPECT_FALSE(ClockFromPacket("16000000, 0, 25, 1").has_value());
    const auto words = SplitVersion1Reply("12000 345 0 1023\r\n");
    // Four numbers give five entries because they start at index 1. The last keeps its line end,
    // so a caller has to allow for it when converting.
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[1], "12000");
    EXPECT_EQ(words[3], "0");
    EXPECT_EQ(words[4], "1023\r\n");
}

TEST(LiveRules, OtherFamiliesStartRules)
{
    EXPECT_EQ(EzSoundRate("Dyno, 2 Magnets (30000)"), 44100);
    EXPECT_EQ(EzSoundRate("Dyno, 2 Magnets (15000)"), 22050);
    EXPECT_EQ(EzSoundRate("Dyno, 2 Magnets (4000)"), 5512);
    EXPECT_EQ(EzSoundRate("Dyno, 2 Magnets (2000)"), 2756);
    EXPECT_EQ(EzSoundRate("Dyno, 2 Magnets (7000)"), 11025);
    bool corrected = false;
    EXPECT_EQ(LiveRateFromCode(3, corrected), 25);
    EXPECT_FALSE(corrected);
    for (int code : {0, 1, 6}) {
        EXPECT_EQ(LiveRateFromCode(code, corrected), 50);
        EXPECT_TRUE(corrected);
    }
    // 50 per second at 10 updates: every 5th packet; at 5 updates every 10th.
    EXPECT_EQ(UsbStreamPlanFor(0, 50, 10).packetsPerUpdate, 4);
    EXPECT_EQ(UsbStreamPlanFor(0, 50, 5).packetsPerUpdate, 9);
    // With 0 as first argument the period byte fits 100 / rate: 50 gives 2 and 5 gives 20. With 2
    // it is five times as large at the same rate.
    EXPECT_EQ(UsbStreamPlanFor(0, 50, 10).periodByte, 2);
    EXPECT_EQ(UsbStreamPlanFor(0, 100, 10).periodByte, 1);
    EXPECT_EQ(UsbStreamPlanFor(0, 25, 10).periodByte, 4);
    EXPECT_EQ(UsbStreamPlanFor(0, 5, 10).periodByte, 20);
    EXPECT_EQ(UsbStreamPlanFor(2, 50, 10).periodByte, 10);
    // Zero updates per second must not become a divisor; the plan then skips no packets.
    EXPECT_EQ(UsbStreamPlanFor(0, 10, 0).packetsPerUpdate, 0);
}

TEST(CalibrationReadRules, AgreementSpreadAndResults)
{
    EXPECT_TRUE(CalibrationReadingsAgree(1000, 1020));
    EXPECT_TRUE(CalibrationReadingsAgree(100, 104));
    EXPECT_FALSE(CalibrationReadingsAgree(100, 110));

    // The two zeros at the end are set aside and the rest scaled up to ten readings: 8000 * 10 / 8
    // = 10000. Later steps can thus treat the sum as ten readings.
    const CalibrationSum eight = SumCalibrationReadings({1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 0, 0});
    EXPECT_DOUBLE_EQ(eight.sum, 10000);
    EXPECT_TRUE(eight.message.empty());
    // A 0 at the 7th reading is not set aside: the spread is reported.
    const CalibrationSum early = SumCalibrationReadings({1000, 1000, 1000, 1000, 1000, 1000, 0, 1000, 1000, 1000});
    EXPECT_DOUBLE_EQ(early.sum, 9000);
    // The spread is in percent of the mean: (1000 - 0) / 900 * 100 = 111.1.
    EXPECT_EQ(early.message.substr(0, 41), "There is significant variability (111.1) ");

    // The sum stands for ten readings, so the mean is 2048, half of 4096. Choice 1 scales that
    // half to 5, choice 2 to 10, and choice 0 shows the mean itself.
    EXPECT_EQ(AnalogResult(20480, 1, 4096).text, "2.500");
    EXPECT_EQ(AnalogResult(20480, 2, 4096).text, "5.000");
    EXPECT_EQ(AnalogResult(20480, 0, 4096).text, "2048.0");
    // The mean of ten is 1000, and 1e6 / 1000 = 1000.0. At 1.5e6 the result is 1500.0, which is
    // too high: the text stays empty and the message carries the figure.
    EXPECT_EQ(FrequencyResult(1e6, 10000).text, "1000.0");
    const CalibrationResult high = FrequencyResult(1.5e6, 10000);
    EXPECT_TRUE(high.text.empty());
    EXPECT_NE(high.message.find("1500.0"), std::string::npos);
    EXPECT_EQ(FrequencyResult(1e6, 0).text, "0.0");
    // This equals 60 * 1e6 / 12000, so 12000 is not divided by ten as the frequency sum is.
    EXPECT_EQ(SlipRpmText(1e6, 1, 12000), "5000");

    EXPECT_EQ(CalibrationInputIndex(kLiveModeFrequency, 1), 8);
    EXPECT_EQ(CalibrationInputIndex(kLiveModeAnalog, 3), 8);
    EXPECT_EQ(CalibrationInputIndex(kLiveModeAnalog, 1), 6);
    // Table rows lie two inputs apart, fitting 2 * row + 2: row 5 gives 12 and row 7 gives 16.
    EXPECT_EQ(CalibrationInputIndex(kLiveModeTableRow, 5), 12);
    EXPECT_EQ(CalibrationInputIndex(kLiveModeTableRow, 7), 16);
}

} // namespace
} // namespace zl
