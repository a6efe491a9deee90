// The logger II configuration: the shipped templates, the compare with its
// lines and limits, the image built for a send, and the whole commands
// (compare, send with and without a segment change, memory check) against
// the simulated box in memory through the download driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "comms/ClassicDownload.h"
#include "comms/LiveFixture.h"
#include "comms/LoggerIIConfig.h"
#include "comms/LoggerIIImage.h"
#include "core/TextFile.h"

namespace zl {
namespace {

// The checks here are EXPECT because ASSERT returns without a value and does not compile in a
// function that returns an image. A missing file is therefore noted and parsing goes on with an
// empty string, and a template that does not parse comes back as an empty image. A caller that
// indexes the result has to check its size first.
ConfigImage templateImage(int size)
{
    auto r = TextReader::open(test::sourcePath("data/TEXT/ZLGIIConfig." + std::to_string(size)));
    EXPECT_TRUE(r.has_value());
    std::string error;
    auto img = ParseImageTemplate(r ? r->bytes() : std::string(), &error);
    EXPECT_TRUE(img.has_value()) << error;
    return img.value_or(ConfigImage{});
}

// The program's setup matching the templates: engine RPM and analog 1 to 4
// on, 50 samples per second, 4 segments, 20 analog inputs.
ProgramConfig templateProgram()
{
    ProgramConfig p;
    p.inUse[1] = true;
    // Analog inputs start at channel 6, so analog n is channel n + 5 and 6 to 9 are analog 1 to 4.
    // Further up, 26 is switch 1 and 30 and 31 are timers 1 and 2.
    for (int ch = 6; ch <= 9; ++ch) p.inUse[static_cast<size_t>(ch)] = true;
    // The rate is 200 divided by this number: 200 / 4 gives 50 samples per second, 200 / 2 gives
    // 100.
    p.rateDivisor = 4;
    p.segments = 4;
    return p;
}

TEST(LoggerIIImage, ShippedTemplatesAreSoundAndMatchTheirDefaults)
{
    for (int size : kStandardImageSizes) {
        const ConfigImage img = templateImage(size);
        // This stops the test on a wrong size, because the section checks below index the image by
        // quarters and would read past a short one.
        ASSERT_EQ(static_cast<int>(img.size()), size);
        const int q = size / 4;
        for (int sec = 0; sec < 4; ++sec) {
            // An image is four equal sections that carry their own checksum, so each quarter has
            // to sum to zero by itself. The first byte tells section 0 (129) from the other three
            // (128).
            EXPECT_EQ(SectionSum(img, sec), 0) << size << " " << sec;
            EXPECT_EQ(img[static_cast<size_t>(q * sec)], sec == 0 ? 129 : 128);
        }
        ProgramConfig p = templateProgram();
        // A 316-byte image has sections of 79 bytes against 81 in the 324-byte one. The two bytes
        // less are the room of one rate and type pair, hence 19 analog inputs instead of 20.
        p.numMaxAnalog = size == 316 ? 19 : 20;
        const CompareResult r = CompareImage(img, p, 4);
        EXPECT_TRUE(r.lines.empty()) << size << ": " << (r.lines.empty() ? "" : r.lines[0]);
        EXPECT_TRUE(r.corrections.empty());
    }
}

TEST(LoggerIIImage, TemplateReader)
{
    // Blanks around a number, CRLF ends and empty lines are accepted, and 0 and 255 are the ends
    // of the range. The next value up, 256, is refused below.
    EXPECT_EQ(ParseImageTemplate(" 129 \r\n0\r\n255\r\n\r\n").value(), (ConfigImage{129, 0, 255}));
    std::string error;
    EXPECT_FALSE(ParseImageTemplate("12\r\n256\r\n", &error).has_value());
    // Lines are counted from 1 in the error text. The error pointer may be left out, as the two
    // calls after this one do.
    EXPECT_EQ(error, "line 2 is not a byte value");
    EXPECT_FALSE(ParseImageTemplate("12\r\nx\r\n").has_value());
    EXPECT_FALSE(ParseImageTemplate("-1\r\n").has_value());
}

TEST(LoggerIIImage, UsableImages)
{
    ConfigImage blank(39, 0);
    EXPECT_TRUE(ImageSumIsZero(blank));
    EXPECT_FALSE(ImageUsable(blank));   // 39 bytes: blank even with a good sum
    ConfigImage img = templateImage(324);
    EXPECT_TRUE(ImageUsable(img));
    // Adding 1 changes the byte by 1 modulo 256 even if it wraps from 255 to 0, so the sum can not
    // stay zero whatever the template holds there.
    img[5] = static_cast<uint8_t>(img[5] + 1);
    EXPECT_FALSE(ImageUsable(img));
}

TEST(LoggerIIImage, CompareListsEachDifferenceInOrder)
{
    ConfigImage img = templateImage(324);
    ProgramConfig p = templateProgram();
    // Three differences: analog 5 on in the program, RPM 2 on in the box,
    // and analog 1 at 100 samples per second in the box.
    p.inUse[10] = true;
    // Bit 1 of byte 4 is RPM 2, and byte 40 is the rate divisor of analog 1, where 2 means 200 / 2
    // = 100 samples per second. The other three sections keep their template values, so the lines
    // expected below come from section 0.
    img[4] |= 0x02;
    img[40] = 2;
    // The last argument is the segment count of the box. It equals p.segments here, so no segment
    // line joins the three channel lines, which follow channel order and not the order of the
    // edits above.
    const CompareResult r = CompareImage(img, p, 4);
    const std::vector<std::string> expected{"Zephlog II RPM Channel 2 is enabled.",
                                            "Zephlog II Analog Channel 1 'samples/sec' is 100.",
                                            "Zephlog II Analog Channel 5 is disabled."};
    EXPECT_EQ(r.lines, expected);
    EXPECT_FALSE(r.more);
    EXPECT_NE(r.message(false).find("Zephlog II box has these differences with this configuration.\r\r"),
              std::string::npos);
}

TEST(LoggerIIImage, CompareCountsSixteenLinesAndSaysThereMayBeMore)
{
    ConfigImage img = templateImage(324);
    ProgramConfig p = templateProgram();
    // Every analog input on in the program, filter off and pulses 9 in the
    // box: the segment line and 16 channel lines, the filter and pulse
    // lines besides.
    for (int ch = 6; ch <= 25; ++ch) p.inUse[static_cast<size_t>(ch)] = true;
    img[26] = 9;           // channel 1 pulses: out of range, taken as 1
    img[27] = 1 + 64;      // channel 1 type with the filter bit
    // The program wants 4 segments and the box is said to have 2, and the line names the count of
    // the box.
    const CompareResult r = CompareImage(img, p, 2);
    EXPECT_EQ(r.lines.front(), "Zephlog II Number of Segments is set to 2");
    EXPECT_EQ(r.lines[1], "Zephlog II: Engine RPM filtering OFF");
    EXPECT_TRUE(r.more);
    EXPECT_EQ(r.counted, 17);
    // The pulse value goes to the corrections instead of the lines, and a correction is what adds
    // the sentence about corrupt details to the message.
    EXPECT_EQ(r.corrections, "\rFreq  1 PPR changed to 1");
    const std::string m = r.message(false);
    EXPECT_NE(m.find("And possibly more..."), std::string::npos);
    EXPECT_NE(m.find("Also, additional details about this configuration appears corrupt."), std::string::npos);
}

TEST(LoggerIIImage, ThermocouplesAndTimersAreComparedByKind)
{
    ConfigImage img = templateImage(324);
    ProgramConfig p = templateProgram();
    p.sensor[6] = "Std Thermocouple, Exh #1";     // a standard thermocouple where the box has a plain input
    p.sensor[7] = "Std Thermocouple [B], Exh #2"; // with an amplifier letter: not a standard one
    // Type bytes sit at 41 + 2 * (n - 1), so analog 3 is byte 45. The value 19 marks a
    // thermocouple, which the program does not have on that input.
    img[42 + 1 + 2] = 19;                          // the box has analog 3 as a thermocouple
    img[1] = 1;                                    // timer 1 on, configured for mode 1
    p.inUse[30] = true;
    p.sensor[30] = "2 Lap Timer";
    // Analog 2 gives no line although its sensor text begins like a thermocouple: with the
    // amplifier letter it counts as a plain input, which is what the box has.
    const CompareResult r = CompareImage(img, p, 4);
    const std::vector<std::string> expected{"Zephlog II Analog Channel 1 is a Std Analog channel.",
                                            "Zephlog II Analog Channel 3 is a Std Internal Thermocouple channel.",
                                            "Zephlog II Timer Channel 1 not configured as 2 Lap Timer"};
    EXPECT_EQ(r.lines, expected);
}

TEST(LoggerIIImage, BuiltImageFollowsTheProgram)
{
    ProgramConfig p = templateProgram();
    p.rateDivisor = 2;                  // 100 samples per second
    p.inUse[8] = p.inUse[9] = false;
    p.inUse[11] = true;                 // analog 6, a thermocouple
    p.sensor[11] = "Std Thermocouple, Exh #1";
    p.inUse[26] = true;                 // switch 1
    p.inUse[31] = true;                 // timer 2
    p.sensor[31] = "2 Lap Timer";
    p.enginePpr = 4;
    // The template supplies what the program does not decide, and BuildImage writes the program's
    // settings into all four sections and renews their checksums. The loop below therefore expects
    // the same values at the same offsets in each section.
    const ConfigImage img = BuildImage(templateImage(324), p);
    const int q = 81;
    for (int sec = 0; sec < 4; ++sec) {
        const size_t b = static_cast<size_t>(q * sec);
        EXPECT_EQ(SectionSum(img, sec), 0);
        EXPECT_EQ(img[b], sec == 0 ? 129 : 128);
        EXPECT_EQ(img[b + 4], 0x01);             // RPM mask
        // Bit n - 1 stands for analog n: 0x01 + 0x02 + 0x20 = 0x23 for inputs 1, 2 and 6.
        EXPECT_EQ(img[b + 8], 0x23);             // analog 1, 2 and 6
        EXPECT_EQ(img[b + 7], 0);
        EXPECT_EQ(img[b + 2], 0x01);             // switch 1
        EXPECT_EQ(img[b + 1], 0x02);             // timer 2
        EXPECT_EQ(img[b + 3], 2);                // switch rate
        EXPECT_EQ(img[b + 25], 2);               // RPM 1 rate
        EXPECT_EQ(img[b + 26], 4);               // its pulses
        EXPECT_EQ(img[b + 27], 1);               // filter on
        EXPECT_EQ(img[b + 40], 2);               // analog 1 rate
        EXPECT_EQ(img[b + 41], 1);
        // Analog 6 has its pair at 40 + 2 * 5 = 50. The thermocouple is held at divisor 8, which
        // is 25 samples per second, although the program runs at divisor 2.
        EXPECT_EQ(img[b + 40 + 10], 8);          // the thermocouple at divisor 8
        EXPECT_EQ(img[b + 41 + 10], 19);
        EXPECT_EQ(img[b + 19], 2);               // timer 2: mode 2, 1, 1000, 1400
        EXPECT_EQ(img[b + 20], 1);
        // Two-byte numbers are stored high byte first: 1000 is 3 * 256 + 232, and 1400 is 5 * 256
        // + 120.
        EXPECT_EQ(img[b + 21] * 256 + img[b + 22], 1000);
        EXPECT_EQ(img[b + 23] * 256 + img[b + 24], 1400);
    }
    // Building and comparing have to agree on the layout and on the slower thermocouple rate, or a
    // box just configured would be reported as different.
    EXPECT_TRUE(CompareImage(img, p, 4).lines.empty());
}

// ---- the commands through the download driver -------------------------------------------

struct ConfigCommandTest : ::testing::Test {
    test::FakeServices fx;
    test::RoutedPorts ports;
    ProgramState s;
    // The fixture owns the box, and ports keeps a plain pointer to it. The port is declared after
    // the box so that it is destroyed first.
    std::unique_ptr<devsim::LiveBox> box;
    std::unique_ptr<SerialPort> port;
    std::vector<std::pair<int, std::string>> labels;

    ConfigCommandTest()
    {
        ports.clock = &fx.clock;
        s.programFolder = test::sourcePath("data");
        s.layout = dynoEditionSpecLayout();
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
        // These settings hold the position of a choice, not its value: for the rate "2" means
        // divisor 4 and "1" divisor 2, and for the segments "1" means 4 and "2" means 2. Together
        // with the channels below they describe the same setup as templateProgram, so an unchanged
        // template matches.
        s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";   // divisor 4
        s.specs.SpecStrings[s.layout.slot(1, 6)] = "1";   // 4 segments
        s.channels.ChannelInUse[1] = 1;
        for (int ch = 6; ch <= 9; ++ch) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
        s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    }
    void makeBox(ConfigImage image, int segments = 4, devsim::LiveFaults faults = {})
    {
        devsim::Recording r = test::liveRecording(true, {160});
        r.segments = segments;
        devsim::LiveScript script;
        script.image = std::move(image);
        box = std::make_unique<devsim::LiveBox>(r, devsim::Faults{}, script, faults);
        // Index 1 is the port number that runCommand passes. The pointer has to be set again for
        // each new box, before the port is created.
        ports.boxes[1] = box.get();
        port = ports.create();
    }
    int runCommand(int command)
    {
        // The driver takes the command from the program state, not from an argument, so it has to
        // be set before the call.
        s.ui.BoxCommand = command;
        ClassicDownload run{s, fx.dialogs, fx.clock, *port, {}, {}, {}, {}, {}, {}, {}};
        run.window.setLabel = [this](int i, const std::string& t) { labels.push_back({i, t}); };
        run.window.abortCaption = [] { return std::string("Abort Configuring Zephlog"); };
        // The driver reaches the configuration code through this hook. It captures the local run
        // by reference, which holds because DownloadLoggerData returns before run goes out of
        // scope.
        run.window.configureLoggerII = [&run](int segments) { ConfigureLoggerII(run, segments); };
        int comPort = 1, status = 0;
        return DownloadLoggerData(run, "", comPort, status, 4, {});
    }
};

TEST_F(ConfigCommandTest, CompareShowsExactlyTheDifferences)
{
    ConfigImage img = templateImage(324);
    s.channels.ChannelInUse[10] = 1;
    // Make RPM 2 on and analog 1 at 100 per second in every section.
    for (int sec = 0; sec < 4; ++sec) {
        img[static_cast<size_t>(81 * sec + 4)] |= 0x02;
        img[static_cast<size_t>(81 * sec + 40)] = 2;
        img[static_cast<size_t>(81 * sec + 80)] = 0;
        unsigned sum = 0;
        for (int i = 0; i < 80; ++i) sum += img[static_cast<size_t>(81 * sec + i)];
        // The checksum brings the section to a multiple of 256. If the first 80 bytes add up to
        // 1000, then 1000 % 256 = 232 and the byte is 24, for a total of 1024. The outer modulo
        // turns 256 into 0 when the sum already is a multiple.
        img[static_cast<size_t>(81 * sec + 80)] = static_cast<uint8_t>((256 - sum % 256) % 256);
    }
    makeBox(img);
    // Answers are queued before the command runs, in the order in which the dialogs will ask for
    // them.
    fx.dialogs.answer(MsgAnswer::OK);
    EXPECT_EQ(runCommand(kBoxCompareConfig), 1);
    ASSERT_EQ(fx.dialogs.texts().size(), 1u);
    EXPECT_EQ(fx.dialogs.texts()[0], "Zephlog II box has these differences with this configuration.\r\r"
                                     "Zephlog II RPM Channel 2 is enabled.\r"
                                     "Zephlog II Analog Channel 1 'samples/sec' is 100.\r"
                                     "Zephlog II Analog Channel 5 is disabled.\r");
    EXPECT_EQ(s.comms.DownloadFailed, 0);
    EXPECT_FALSE(box->inSetupMode());
    // The box left its text mode.
    EXPECT_EQ(box->textCommands().back(), "Q");
}

TEST_F(ConfigCommandTest, AMatchingBoxIsSilentForTheLiveCheck)
{
    makeBox(templateImage(324));
    // A value of 1 asks for the silent check, which reports a match by setting 2 and shows no
    // dialog. With 0 the same match is told to the user.
    s.ui.BoxConfigMatch = 1;
    runCommand(kBoxCompareConfig);
    EXPECT_TRUE(fx.dialogs.shown.empty());
    EXPECT_EQ(s.ui.BoxConfigMatch, 2);
    s.ui.BoxConfigMatch = 0;
    fx.dialogs.answer(MsgAnswer::OK);
    runCommand(kBoxCompareConfig);
    EXPECT_EQ(fx.dialogs.texts().back(), "Zephlog II box matches this configuration.");
}

TEST_F(ConfigCommandTest, BlankOrOddSizedImagesAreNotCompared)
{
    // Zero bytes add up to a good checksum at any length, so these images have to be turned down
    // by their size or as blank. 2052 bytes even divide into four equal sections.
    for (size_t size : {size_t(39), size_t(0), size_t(2052)}) {
        makeBox(ConfigImage(size, 0));
        fx.dialogs.answer(MsgAnswer::OK);
        runCommand(kBoxCompareConfig);
        EXPECT_EQ(fx.dialogs.texts().back(), kConfigCorruptOrBlank) << size;
        EXPECT_EQ(s.comms.DownloadFailed, 1);
    }
}

TEST_F(ConfigCommandTest, SendLeavesTheBoxTheProgramsImage)
{
    s.specs.SpecStrings[s.layout.slot(1, 5)] = "1";   // divisor 2
    s.channels.ChannelInUse[11] = 1;
    s.channels.ChannelType[11] = "Std Thermocouple, Exh #1";
    makeBox(templateImage(324));
    fx.dialogs.answer(MsgAnswer::OK);
    runCommand(kBoxSendConfig);
    ASSERT_EQ(fx.dialogs.texts().size(), 1u);
    // The success sentence is 34 characters long; the rest of the message is left unchecked.
    EXPECT_EQ(fx.dialogs.texts()[0].substr(0, 34), "Configuration download successful.");
    const ConfigImage& img = box->image();
    ASSERT_EQ(img.size(), 324u);
    for (int sec = 0; sec < 4; ++sec) {
        const size_t b = static_cast<size_t>(81 * sec);
        EXPECT_EQ(SectionSum(img, sec), 0);
        EXPECT_EQ(img[b], sec == 0 ? 129 : 128);
        EXPECT_EQ(img[b + 4], 0x01);
        // 0x0F for analog 1 to 4 plus 0x20 for analog 6.
        EXPECT_EQ(img[b + 8], 0x2F);             // analog 1 to 4 and 6
        EXPECT_EQ(img[b + 50], 8);               // the thermocouple at divisor 8
        EXPECT_EQ(img[b + 40], 2);
    }
    EXPECT_EQ(box->imageWrites(), 1);
    EXPECT_EQ(s.logger.SendConfigToBox, 0);
    EXPECT_EQ(s.comms.DownloadFailed, 0);
}

TEST_F(ConfigCommandTest, ASegmentChangeRunsTwice)
{
    s.specs.SpecStrings[s.layout.slot(1, 6)] = "1";   // 4 segments wanted, the box has 8
    makeBox(templateImage(324), 8);
    s.logger.ConfigSendContinue = 0;
    fx.dialogs.answer(MsgAnswer::Yes);
    // Changing the segment count costs the recorded data, so the first run asks, changes the count
    // and stops: it sets AbortRequest and leaves ConfigSendContinue at 1 without writing the
    // image.
    runCommand(kBoxSendConfig);
    EXPECT_EQ(fx.dialogs.shown[0].title, "Erase Zephlog II's Recorded Data ?");
    EXPECT_NE(fx.dialogs.shown[0].text.find("from  8 to  4 ."), std::string::npos);
    EXPECT_EQ(s.logger.ConfigSendContinue, 1);
    EXPECT_EQ(s.flags.AbortRequest, 1);
    EXPECT_EQ(box->segments(), 4);
    EXPECT_EQ(box->imageWrites(), 0);
    EXPECT_NE(ports.sent.find("\rC\rS 4\rX\r"), std::string::npos);
    // The second run sends the image.
    s.flags.AbortRequest = 0;
    // The abort flag has to be cleared before the second run. The box now has the 4 segments
    // wanted, so one OK for the final message is enough.
    fx.dialogs.answer(MsgAnswer::OK);
    runCommand(kBoxSendConfig);
    EXPECT_EQ(box->imageWrites(), 1);
    EXPECT_EQ(fx.dialogs.texts().back().substr(0, 34), "Configuration download successful.");
}

TEST_F(ConfigCommandTest, SixFailedSegmentChangesAsk)
{
    s.specs.SpecStrings[s.layout.slot(1, 6)] = "2";   // 2 segments
    devsim::LiveFaults f;
    f.segmentFailures = 6;
    makeBox(templateImage(324), 4, f);
    // Yes accepts the erase. No turns down the question that follows the six failures, which
    // leaves ConfigSendContinue at 2 and the box with its old 4 segments.
    fx.dialogs.answer(MsgAnswer::Yes);
    fx.dialogs.answer(MsgAnswer::No);
    runCommand(kBoxSendConfig);
    EXPECT_EQ(fx.dialogs.shown.back().title, "Continue Downloading Configuration ?");
    EXPECT_EQ(s.logger.ConfigSendContinue, 2);
    EXPECT_EQ(box->segments(), 4);
}

TEST_F(ConfigCommandTest, ForcedSendStartsFromTheTemplate)
{
    // A section of 81 sevens sums to 567, which is 55 modulo 256, so this image could not pass as
    // usable. The forced send has to work without it.
    ConfigImage junk(324, 7);   // the box's own image is not used at all
    makeBox(junk);
    s.logger.SendConfigToBox = 1;
    fx.dialogs.answer(MsgAnswer::OK);
    runCommand(kBoxSendConfig);
    EXPECT_EQ(box->imageWrites(), 1);
    EXPECT_TRUE(ImageUsable(box->image()));
    // Bytes 10 to 13 come from the template (0), not from the box (7).
    EXPECT_EQ(box->image()[9], 0);
}

TEST_F(ConfigCommandTest, MemoryCheckShowsTheBoxReport)
{
    makeBox(templateImage(324));
    // Two dialogs follow each other, first the report of the box and then the notice to turn off
    // the power, so two answers are needed.
    fx.dialogs.answer(MsgAnswer::OK);
    fx.dialogs.answer(MsgAnswer::OK);
    runCommand(kBoxCheckMemory);
    ASSERT_EQ(fx.dialogs.texts().size(), 2u);
    EXPECT_EQ(fx.dialogs.texts()[0], "Results of Memory Check:\r\rChecking memory bank 1 ... OK\r\nChecking memory bank "
                                     "2 ... OK\r\nMemory test complete: 0 errors\r\n");
    EXPECT_NE(fx.dialogs.texts()[1].find("You MUST turn Off power"), std::string::npos);
    EXPECT_EQ(s.flags.AbortRequest, 1);
    EXPECT_NE(ports.sent.find("M 1\rS\r"), std::string::npos);
}

} // namespace
} // namespace zl
