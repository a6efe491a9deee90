// The logger tools that need no device: the USB box's frames, the
// recording-time table, the memory card's sampling rate, the firmware
// updater, the digital output box's port and reply, the boot text, and the
// calibration copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "comms/LoggerTools.h"
#include "comms/UsbFrame.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// The loop variable is unsigned because a negative char would be widened and print as FFFFFFC7
// instead of C7. The buffer takes two digits, a blank and the closing NUL. The last blank is
// removed only if there is one, since pop_back on an empty string is undefined.
std::string hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// A frame is 7E, the code, the payload length, the payload and a CRC with its low byte first. The
// CRC covers the code, length and payload but not the 7E. For code 16 with no payload it runs over
// 10 00 and gives 0x0373, sent as 73 03.
TEST(UsbFrame, SetupFramesByteForByte)
{
    const struct { int code; std::vector<int> payload; const char* bytes; } cases[] = {
        {kUsbPrepareWrite, {}, "7E 13 00 20 56"},
        {kUsbSaveSettings, {}, "7E 0D 00 5C 76"},
        {kUsbTcZero, {4}, "7E 06 01 04 15 C1"},
        {kUsbSetFan, {1, 2, 3, 4}, "7E 09 04 01 02 03 04 E7 CC"},
        {kUsbSetAccelerometers, {199, 0, 0}, "7E 08 03 C7 00 00 96 3A"},
        {kUsbRpmDivider, {2, 1, 1}, "7E 12 03 02 01 01 75 96"},
        {16, {}, "7E 10 00 73 03"},
        {14, {}, "7E 0E 00 0F 23"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(BuildUSBPacket(c.code, c.payload)), c.bytes) << c.code;
    EXPECT_EQ(Crc16Xmodem("123456789"), 0x31C3);   // the standard check value
    // Sixty values are more than go into a frame: the payload is cut to kUsbMaxPayload, between
    // the 3 bytes ahead of it and the 2 CRC bytes.
    EXPECT_EQ(BuildUSBPacket(1, std::vector<int>(60, 0)).size(), 3u + kUsbMaxPayload + 2u);
}

TEST(RecordingTime, TableLinesAndMinutes)
{
    // The arguments are segments and samples per second. Sixteen segments of 18.75 minutes hold
    // 1,800,000 samples together. Shared among four that would be 75 minutes each, so the 60
    // expected next shows the limit per segment at work.
    EXPECT_NEAR(RecordingMinutes(16, 100), 18.75, 1e-9);
    EXPECT_NEAR(RecordingMinutes(4, 100), 60.0, 1e-9);   // 400,000 samples at most per segment
    const auto m = RecordingTimeMessages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find("\r\r100 Samp/Sec         60.0 min.             37.5 min.             18.8 min.             \r"),
              std::string::npos)
        << m[0];
    // Time grows as the rate falls: 60 minutes at 100 per second become 60 * 100 / 5 = 1200 at 5.
    // The columns are for 4, 8 and 16 segments and show one decimal, so 18.75 appears as 18.8.
    EXPECT_NE(m[0].find("\r  5 Samp/Sec         1200.0 min.           750.0 min.            375.0 min.            \r"),
              std::string::npos)
        << m[0];
    // rfind with position 0 can match at the very start only, so this tests how the text begins.
    EXPECT_EQ(m[1].rfind("Note:  Memory cards provide before August 2010", 0), 0u);
}

struct ToolsCardFixture {
    test::TempFolder card;
    test::FakeDialogs d;
    // The lookup captures this, so a copied fixture would still ask the original one for its card.
    // G is the one letter that names a card.
    CardFolderLookup drives = [this](char letter) -> std::optional<std::string> {
        if (letter == 'G') return card.path();
        return std::nullopt;
    };
};

TEST(CardSampleRate, ThirtyWritesCodeTwoAndKeepsTheRest)
{
    ToolsCardFixture f;
    // The length 7 is given because the bytes contain NULs, at which the string would otherwise
    // end. The rate code is the last of the seven, and the tail shows whether later bytes survive.
    test::writeFile(f.card.file("dir.txt"), std::string("AD\x00\x3D\x24\x00\x03", 7) + "tail");
    f.d.answer(MsgAnswer::Yes);   // sample rate 33.3
    f.d.answerText("c");          // refused as C
    f.d.answer(MsgAnswer::OK);
    f.d.answerText("x");          // names no card
    f.d.answer(MsgAnswer::OK);
    f.d.answerText(" g ");
    f.d.answer(MsgAnswer::Yes);   // old rate 25
    f.d.answer(MsgAnswer::OK);
    // The rate is 100 / (code + 1). For 30 the code is 2, which really gives 33.33, and that is
    // the rate shown to the user. The old code 3 reads back as 100 / 4 = 25.
    EXPECT_TRUE(SetCardSampleRate(f.d, "30", f.drives));
    const auto t = f.d.texts();
    EXPECT_EQ(t[0], "Sample rate to be set to  33.3333333333333.  Continue?");
    // The input prompts are recorded among the texts too, so the refusals stand at 2 and 4, each
    // after its prompt. Letters are trimmed and made upper case first, as 'C' and the accepted " g
    // " show.
    EXPECT_EQ(t[2], "'C' is not acceptable.");
    EXPECT_EQ(t[4], "'X' is not acceptable.");
    EXPECT_EQ(t[6], "Old Sample rate on SD Card is  25.  Continue?");
    EXPECT_EQ(t[7], "Done.");
    EXPECT_EQ(test::readFile(f.card.file("dir.txt")), std::string("AD\x00\x3D\x24\x00\x02", 7) + "tail");
}

TEST(CardSampleRate, RefusalsWriteNothing)
{
    ToolsCardFixture f;
    f.d.answer(MsgAnswer::OK);
    // A rate that is too fast is refused before the card letter is asked for, so one OK is all
    // this call uses.
    EXPECT_FALSE(SetCardSampleRate(f.d, "200", f.drives));
    EXPECT_EQ(f.d.texts().back(), "200 Hz is too fast for the Zephlog III USB.");

    // A DIR.TXT shorter than 7 bytes is not grown.
    test::writeFile(f.card.file("DIR.TXT"), "AD\x01");
    f.d.answer(MsgAnswer::Yes);
    f.d.answerText("G");
    f.d.answer(MsgAnswer::OK);
    EXPECT_FALSE(SetCardSampleRate(f.d, "50", f.drives));
    EXPECT_EQ(f.d.texts().back(), "DIR.TXT on the memory card holds 3 bytes instead of 7; it is damaged.  Prepare the card again.");
    EXPECT_EQ(test::readFile(f.card.file("DIR.TXT")), "AD\x01");
}

TEST(FirmwareUpdater, StartsTheUpdaterWithThePortArgument)
{
    test::TempFolder home;
    test::FakeServices fx;
    ProgramState s;
    s.programFolder = home.path();
    std::filesystem::create_directories(home.file("Bin"));
    EXPECT_EQ(FirmwareFolder(s), home.file("Bin"));
    // The name differs in case from the UpdateFirmware.exe used in the next test and still has to
    // be found. The file also needs its execute permission to be started.
    const std::string updater = home.file("Bin/updatefirmware.EXE");
    test::writeFile(updater, "#!/bin/sh\n");
    ::chmod(updater.c_str(), 0755);
    fx.dialogs.answer(MsgAnswer::Yes);
    UpdateFirmware(s, fx.services, 3);
    ASSERT_EQ(fx.processes.calls.size(), 1u);
    EXPECT_EQ(fx.processes.calls[0].target, updater);
    EXPECT_EQ(fx.processes.calls[0].args, std::vector<std::string>{"/com3"});
    fx.dialogs.answer(MsgAnswer::Yes);
    UpdateFirmware(s, fx.services, 9);
    // Port 3 is passed on as /com3, but for port 9 the updater starts without an argument.
    EXPECT_TRUE(fx.processes.calls[1].args.empty());
    // No: nothing starts.
    fx.dialogs.answer(MsgAnswer::No);
    UpdateFirmware(s, fx.services, 3);
    EXPECT_EQ(fx.processes.calls.size(), 2u);
}

TEST(FirmwareUpdater, MissingOrNotRunnableOffersToLookAndRemembersTheFolder)
{
    test::TempFolder home, other;
    test::FakeServices fx;
    ProgramState s;
    s.programFolder = home.path();
    std::filesystem::create_directories(home.file("Bin"));
    test::writeFile(home.file("Bin/UpdateFirmware.exe"), "data");   // not executable
    const std::string real = other.file("UpdateFirmware.exe");
    test::writeFile(real, "#!/bin/sh\n");
    ::chmod(real.c_str(), 0755);
    fx.dialogs.answer(MsgAnswer::Yes);
    fx.dialogs.answer(MsgAnswer::Yes);      // look for it
    // Only the folder of the chosen file counts: anything.exe does not exist, and the updater is
    // looked for beside it under its own name. That folder then becomes the one FirmwareFolder
    // returns.
    fx.dialogs.answerText(other.file("anything.exe"));
    UpdateFirmware(s, fx.services, 2);
    EXPECT_EQ(fx.dialogs.shown[1].title, "Look for Update File?");
    EXPECT_EQ(fx.dialogs.shown[1].text.rfind("Update File not found where it was expected.  (Err = the file can not be run)", 0), 0u);
    ASSERT_EQ(fx.processes.calls.size(), 1u);
    EXPECT_EQ(fx.processes.calls[0].target, real);
    EXPECT_EQ(FirmwareFolder(s), other.path());
}

TEST(DigitalOutputBox, PortChoiceRefusesOutOfRangeAndTheLoggersPort)
{
    ProgramState s;
    test::FakeDialogs d;
    s.config.DigitalOutSettings[kDigitalOutPortSetting] = "4";
    const std::string finder = "These appear to be possible Com Ports on this computer.\r\r    1, 2, 5,\r\r   Com1 = /dev/x";
    // The list picked from the finder text keeps its leading blanks and last comma, as the prompt
    // shows it. The answers are then tried in turn: 25 is above 20, 2 is the logger's port passed
    // as the last argument, and 5.7 is cut to 5, not rounded to 6.
    EXPECT_EQ(FinderPortList(finder), "    1, 2, 5,");
    d.answerText("25");
    d.answer(MsgAnswer::OK);
    d.answerText("2");
    d.answer(MsgAnswer::OK);
    d.answerText("5.7");
    EXPECT_TRUE(ChooseDigitalOutPort(s, d, finder, 2));
    EXPECT_EQ(s.config.DigitalOutSettings[kDigitalOutPortSetting], "5");
    const auto t = d.texts();
    EXPECT_EQ(t[0], "Choose your Com Port, currently set to: 4\r\rPossible choices include:     1, 2, 5,");
    EXPECT_EQ(t[1], "Enter a number from 1 to 20.  Try again, or click on 'Cancel'.");
    EXPECT_EQ(t[3], "This Com Port is already being used by the data logger and can not be used. Try again.");
    // Cancel ends the loop with false, while a refused number asks again.
    d.answerCancel();
    EXPECT_FALSE(ChooseDigitalOutPort(s, d, finder, 2));
}

TEST(DigitalOutputBox, OnlyEightPrintableCharactersAreTheBox)
{
    EXPECT_TRUE(IsDigitalOutReply("OK123456"));
    // The content does not matter, only the length and the range from blank (0x20) to tilde
    // (0x7E). 0x7F is one past the end and is refused below.
    EXPECT_TRUE(IsDigitalOutReply(" ~~~~~~~"));
    EXPECT_FALSE(IsDigitalOutReply("OK12345"));
    EXPECT_FALSE(IsDigitalOutReply("OK1234567"));
    EXPECT_FALSE(IsDigitalOutReply(std::string("OK12345\x7F", 8)));
    EXPECT_FALSE(IsDigitalOutReply(std::string("OK12\r\n45", 8)));
}

TEST(BootCheck, NulsInsideBecomeLineBreaks)
{
    // The first and last NUL stay and the one between the words becomes CR LF, so 9 characters
    // grow to 10. Both lengths are given because the literals contain NULs.
    EXPECT_EQ(BootMessageText(std::string("\0Boot\0v2\0", 9)), std::string("\0Boot\r\nv2\0", 10));
    EXPECT_EQ(BootMessageText(""), "");
}

TEST(CopyCalibration, MatchesTheNumberAfterTheFirstBlank)
{
    ProgramState s;
    test::FakeDialogs d;
    // The last field is the channel number, which differs from the row index: row 3 is channel 9.
    // The copy writes to the channel arrays by that number.
    std::vector<ChannelGridRow> rows = {
        {"Frequency 2 (RPM) red", "Y", "Drum RPM", "Magnets 1", 2},
        {"Analog 1 (Analogs A green)", "Y", "Fuel", "0-5 V", 6},
        {"Analog 14", "Y", "Oil P", "Pressure 100 psi", 19},
        {"Analog 4 ... green", "N", "Spare", "none", 9},
    };
    // The whole number has to match, so A1 finds "Analog 1" and not "Analog 14". The letter may be
    // in either case, and -1 means no such row.
    EXPECT_EQ(FindGridRow(rows, "A1"), 1);
    EXPECT_EQ(FindGridRow(rows, "a14"), 2);
    EXPECT_EQ(FindGridRow(rows, "A4"), 3);
    EXPECT_EQ(FindGridRow(rows, "F2"), 0);
    EXPECT_EQ(FindGridRow(rows, "A2"), -1);

    s.ui.NewTestInProgress = 1;   // the master copy takes it
    // The source is asked for first, then the row to be replaced.
    d.answerText("a14");
    d.answerText("A4");
    d.answer(MsgAnswer::Yes);
    d.answer(MsgAnswer::Yes);
    EXPECT_TRUE(CopyCalibration(s, d, rows));
    EXPECT_EQ(rows[3].sensor, "Pressure 100 psi");
    EXPECT_EQ(rows[3].name, "Oil P");
    EXPECT_EQ(s.channels.MasterChannelType[9], "Pressure 100 psi");
    EXPECT_EQ(s.channels.MasterChannelName[9], "Oil P");
    EXPECT_EQ(s.channels.ChannelType[9], "");
    EXPECT_EQ(d.shown[2].text, "You have chosen to copy calibration A14\r\rPressure 100 psi\r\rto replace calibration "
                               "A4\r\rnone\r\rAre you sure you want to do this?");

    // One unknown name is enough to refuse the copy. The message gives both names, although A1
    // does exist.
    d.answerText("A9");
    d.answerText("A1");
    d.answer(MsgAnswer::OK);
    EXPECT_FALSE(CopyCalibration(s, d, rows));
    EXPECT_EQ(d.texts().back(), "Rows could not be found for your choices of A9 and A1 .");
}

TEST(Rezeroing, ZeroesTheSuspensionRowsUntilTheLinkFails)
{
    ProgramState s;
    test::FakeServices fx;
    std::vector<ChannelGridRow> rows(3, ChannelGridRow{"x", "Y", "n", "Shock (1)", 1});
    rows.push_back({"Analog 1", "Y", "LF", "Shock Travel (0-5)", 6});
    rows.push_back({"Analog 2", "N", "RF", "Shock Travel (0-5)", 7});
    rows.push_back({"Analog 3", "Y", "Oil", "Pressure (psi)", 8});
    rows.push_back({"Analog 4", "Y", "Steer", "Steering (deg)", 9});
    fx.dialogs.answer(MsgAnswer::OK);
    // Without the preference the user gets a message and nothing is zeroed, so the callback can be
    // left empty.
    Rezeroing(s, fx.services, rows, {});
    EXPECT_EQ(fx.dialogs.texts().back().rfind("You must turn on the Preference", 0), 0u);

    s.prefs.Pref[kPrefAllowCalCorrection] = 1;
    std::vector<int> zeroed;
    fx.dialogs.answer(MsgAnswer::Yes);
    fx.dialogs.answer(MsgAnswer::OK);
    Rezeroing(s, fx.services, rows, [&](int row) { zeroed.push_back(row); return true; });
    // The callback gets rows counted from 1, so indexes 3 and 6 arrive as 4 and 7. Analog 2 is
    // skipped because it is off and analog 3 because it measures pressure; the first three rows
    // are passed over as well.
    EXPECT_EQ(zeroed, (std::vector<int>{4, 7}));
    EXPECT_EQ(fx.dialogs.texts().back().rfind("Rezeroing complete.", 0), 0u);

    fx.dialogs.answer(MsgAnswer::Yes);
    fx.dialogs.answer(MsgAnswer::OK);
    zeroed.clear();
    Rezeroing(s, fx.services, rows, [&](int row) { zeroed.push_back(row); return false; });
    // A false from the callback means the link failed. The run ends there, and row 7 is not tried.
    EXPECT_EQ(zeroed, std::vector<int>{4});
    EXPECT_EQ(fx.dialogs.texts().back(), "You must fix the communications problem before this feature can be used.");
}

} // namespace
} // namespace zl
