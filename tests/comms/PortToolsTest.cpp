/*
 * Checks the texts shown when the user looks for a serial port and tests it, and the line cut from
 * incoming RPM data. The finder, verdict and RPM functions turn plain input into text, so they are
 * called directly. TestComPort needs a port and a clock, so it runs on fakes: it sends, collects
 * what comes back and returns either the modem message or the loop-back message.
 */
#include <gtest/gtest.h>

#include "comms/PortTools.h"
#include "support/FakeSerialPort.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

TEST(PortTools, FinderTextAndItsNotes)
{
    const std::string head = "These appear to be possible Com Ports on this computer.\r\r";
    const std::string com3 = "\r\rNote that Com 3 is many times a modem port and may not be a good choice for connecting your data logger.";
    const std::string above16 = "\r\rNote:  Com Ports greater than 16 can not be used by the program.  You must go into "
                                "your computer's 'Control Panel' and manually force this Com Port to a lower number.";
    EXPECT_EQ(FinderText({1, 3, 13}), head + "     1, 3, 13," + com3);
    EXPECT_EQ(FinderText({1, 13}), head + "     1, 13," + com3);   // "13," holds "3,"
    EXPECT_EQ(FinderText({2, 18}), head + "     2, 18," + above16);
    // The base is four blanks and each port adds a blank, its number and a comma, which is why the
    // lists above begin with five.
    EXPECT_EQ(FinderText({}), head + "    ");
}

TEST(PortTools, LoopBackVerdicts)
{
    const std::string alphabet = kLoopBackText;
    const std::string good = "\r\rTo double check, remove the paper clip and repeat test to check to see that the Com "
                             "Port no longer 'talks correctly'.";
    EXPECT_EQ(LoopBackVerdict("\r" + alphabet),
              "Com port is talking correctly (but has a Carriage Return character at the start)." + good);
    // The first 25 of the 26 letters are enough, so one lost at the end is forgiven; 24 count as
    // dropped characters.
    EXPECT_EQ(LoopBackVerdict(alphabet.substr(0, 25)), "Com port is talking correctly." + good);
    EXPECT_EQ(LoopBackVerdict(alphabet.substr(0, 24)), "Com port NOT talking correctly or dropping characters.");
    EXPECT_EQ(LoopBackVerdict(""), kNotResponding);
    EXPECT_EQ(LoopBackMessage(2, ""), "Sent to Com 2\r\r      \"abcdefghijklmnopqrstuvwxyz\"\r\rReceived from Com 2\r\r"
                                      "      \" \"\r\r" + std::string(kNotResponding));
}

TEST(PortTools, ModemAndSilentPorts)
{
    test::FakeClock clock;
    test::FakeSerialPort modem;
    // The fake modem stays quiet until the CR, then returns the command and a lower-case ok, which
    // must be recognized too.
    modem.box = [](test::FakeSerialPort& p, uint8_t b) {
        if (b == '\r') p.feed("AT\r\r\nok\r\n");
    };
    EXPECT_EQ(TestComPort(modem, clock, 1, {}), kModemMessage);
    EXPECT_FALSE(modem.portOpen());

    test::FakeSerialPort silent;
    EXPECT_EQ(TestComPort(silent, clock, 4, {}), LoopBackMessage(4, ""));
}

TEST(PortTools, RpmLine)
{
    std::string text;
    for (int i = 0; i < 3; ++i) text += "R\t1001\t2500\t3500\t4500\t\r\n";
    // The first CR after a TAB from position 30 on ends the line shown.
    const size_t cr = text.find("\t\r", 29) + 1;
    // Each line is 24 characters, so the CR found is at 46 and the cut runs from 20 to 47: the
    // second line whole, with the last digit and line end of the first ahead of it.
    EXPECT_EQ(RpmLine(text), "Tach 2   3    4    5" + text.substr(cr - 26, 28));
    // These 50 characters still contain the CR at 46, yet the result is empty because the text is
    // too short.
    EXPECT_EQ(RpmLine(text.substr(0, 50)), "");
}

} // namespace
} // namespace zl
