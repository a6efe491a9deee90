// The logger tools against simulated devices on pseudo-terminals: a serial
// logger's boot message and prompt, the digital output box, and the USB
// box taking its setup frames.
#include "SimFixture.h"

#include <QApplication>

#include "comms/LoggerTools.h"
#include "comms/UsbFrame.h"
#include "core/SerialPorts.h"
#include "platform/QtProcesses.h"

#include <sys/stat.h>

namespace zl {
namespace {

// Dialogs that also switch the simulated logger on when the user clicks
// Yes to start the boot check.
struct PowerSwitchDialogs : test::FakeDialogs {
    // Not owned. It stays null unless bootCheck sets it, and with null a Yes answers the question
    // but powers nothing on.
    test::DevSim* logger = nullptr;
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                      int defaultButton) override
    {
        // The base class picks the answer first, since only a Yes to this one title may switch the
        // logger on. Power comes before the return, so the boot text can arrive only after the
        // question has been answered.
        const MsgAnswer a = test::FakeDialogs::message(text, buttons, icon, title, defaultButton);
        if (title == "Continue Checking Boot Message?" && a == MsgAnswer::Yes && logger) logger->powerOn();
        return a;
    }
};

struct LoggerToolsSim : ::testing::Test {
    test::SimHome home;
    ProgramState s;
    PowerSwitchDialogs dialogs;
    // The waits for a box's answer, its boot message or its silence pass
    // four times as fast (the simulated boxes answer within milliseconds).
    test::QuickClock clock{4};
    test::FakeServices fx;
    // Built from dialogs, clock, fx and home, so it has to stay declared below them: members are
    // initialised in order of declaration.
    Services services = test::simServices(dialogs, clock, fx, &home.ports);
    std::unique_ptr<SerialPort> port = home.ports.create();

    void SetUp() override
    {
        s.programFolder = home.home.path();
        s.layout = dynoEditionSpecLayout();
    }
    // Starts a simulator and writes a port map whose one line names it as Com `com`. The reference
    // lasts until home.sims is cleared; growth of the vector does not move the simulator, which is
    // held by pointer.
    test::DevSim& sim(int com, std::vector<std::string> args)
    {
        home.sims.push_back(std::make_unique<test::DevSim>(args));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(home.sims.back()->started());
        test::writeFile(home.home.file(kComPortsFile), "COM" + std::to_string(com) + "=" + home.sims.back()->device() + "\n");
        return *home.sims.back();
    }
    // The bytes the simulator received, from its log.
    std::string received(const std::string& log) const
    {
        std::string bytes, line;
        std::istringstream in(test::readFile(log));
        // Each received byte is one line with its decimal value: "rx 33" adds the character "!".
        // Lines with another start are skipped.
        while (std::getline(in, line))
            if (line.rfind("rx ", 0) == 0) bytes += static_cast<char>(std::stoi(line.substr(3)));
        return bytes;
    }
    // Runs the whole boot check on Com 2. `prompt` chooses how the simulator reacts to simple
    // commands, and `phrase` is the part of the final message that depends on it.
    void bootCheck(const std::string& prompt, const std::string& phrase)
    {
        dialogs.logger = &sim(2, {"--mode", "boot", "--prompt", prompt});
        // The answers are queued up front because CheckBootMessage runs to its end in one call:
        // Yes starts the check, then one OK for the boot text and one for the verdict.
        dialogs.answer(MsgAnswer::Yes);
        dialogs.answer(MsgAnswer::OK);
        dialogs.answer(MsgAnswer::OK);
        CheckBootMessage(s, services, *port, 2, false);
        const auto t = dialogs.texts();
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].find("2)  Attach Zephlog cable to Zephlog and to Com Port 2."), t[0].find("2)  Attach"));
        // The boot text holds a null byte after the two CRs, so the length 73 is given explicitly;
        // without it the expected string would end after 18 characters.
        EXPECT_EQ(t[1], std::string("Boot Up Message:\r\r\0Zephlog II v2.31\r\nMemory 512K OK\r\nChannels 31\r\nReady\r\n", 73)
                            + "\r\rClick on 'OK' and the program will then check to see if the Zephlog responds to "
                              "simple commands.  (After clicking on 'OK', please wait about 3 seconds.)");
        EXPECT_EQ(t[2], "The Zephlog" + phrase + " to simple commands.");
        EXPECT_FALSE(port->portOpen());
        EXPECT_EQ(s.comms.BootCheckPort, 2);
    }
};

// The phrases in these three tests begin with a space because bootCheck joins them directly to
// "The Zephlog".
TEST_F(LoggerToolsSim, BootMessageAndAResponsiveLogger) { bootCheck("good", " seems to be responding"); }
TEST_F(LoggerToolsSim, BootMessageAndASilentPrompt) { bootCheck("none", " does NOT seem to be responding"); }
TEST_F(LoggerToolsSim, BootMessageAndAnUnexpectedAnswer) { bootCheck("wrong", " gave an unexpected response"); }

TEST_F(LoggerToolsSim, LoggerNeverSwitchedOn)
{
    sim(2, {"--mode", "boot"});   // nobody switches it on
    // Two answers instead of the three in bootCheck: with no boot text the failure message must be
    // the last one shown.
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::OK);
    CheckBootMessage(s, services, *port, 2, false);
    EXPECT_EQ(dialogs.texts().back(), "Nothing was received.  Check cable and power connections, and that you are "
                                      "connected to Com Port 2.  If you are, there may be a problem with the Zephlog "
                                      "box itself.");
    EXPECT_FALSE(port->portOpen());
}

TEST_F(LoggerToolsSim, OutputBoxFoundAndSwitchedInOrder)
{
    const std::string log = home.home.file("dout.log");
    sim(5, {"--mode", "dout", "--reply", "good", "--log", log});
    s.config.DigitalOutSettings[kDigitalOutPortSetting] = "5";
    // One answer for each of the seven messages checked below: two OKs, the Yes to the switching
    // question, then an OK for each of the four output states.
    for (MsgAnswer a : {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::Yes, MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK,
                        MsgAnswer::OK})
        dialogs.answer(a);
    // The last argument is the logger's own port. It must differ from the box's port 5, or the
    // test is refused, as the end of the next test shows.
    TestDigitalOutputs(s, services, *port, 1);
    const auto t = dialogs.texts();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[1], "Digital output box found on Com 5 and appears to be talking correctly.");
    EXPECT_EQ(dialogs.shown[2].title, "Test Switching Signals?");
    EXPECT_EQ(std::vector<std::string>(t.begin() + 3, t.end()),
              (std::vector<std::string>{"All low.", "1 high.", "2 high.", "3 high."}));
    // The query comes first, then one command for each state message. Outputs 1, 2 and 3 go with
    // the values 1, 2 and 4, so "3 high." belongs to SO4, not SO3.
    EXPECT_EQ(received(log), "!0RA3!0SO0!0SO1!0SO2!0SO4");
    EXPECT_FALSE(port->portOpen());   // the live readings can reach the box again
}

TEST_F(LoggerToolsSim, OutputBoxWrongOrNoReply)
{
    sim(5, {"--mode", "dout", "--reply", "wrong"});
    s.config.DigitalOutSettings[kDigitalOutPortSetting] = "5";
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::OK);
    TestDigitalOutputs(s, services, *port, 1);
    // The reply contains a zero byte, so the length 116 is needed to compare the last two bytes as
    // well.
    EXPECT_EQ(dialogs.texts().back(), std::string("Some unknown device found on Com 5\r\rLength of response:  5\r\r"
                                                  "Response ascii:    1   2   27   0   127\r\rResponse: \x01\x02\x1b\x00\x7f",
                                                  116));
    EXPECT_FALSE(port->portOpen());

    // Destroys the previous simulator before another takes over Com 5.
    home.sims.clear();
    sim(5, {"--mode", "dout", "--reply", "long"});   // 8 characters and more after them
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::OK);
    TestDigitalOutputs(s, services, *port, 1);
    // rfind with position 0 tests only how the message begins, so the 14 reply bytes themselves
    // are not compared.
    EXPECT_EQ(dialogs.texts().back().rfind("Some unknown device found on Com 5\r\rLength of response:  14", 0), 0u);

    home.sims.clear();
    sim(5, {"--mode", "dout", "--reply", "none"});
    dialogs.answer(MsgAnswer::OK);
    dialogs.answer(MsgAnswer::OK);
    TestDigitalOutputs(s, services, *port, 1);
    EXPECT_EQ(dialogs.texts().back(), "Nothing found on Com 5");
    EXPECT_FALSE(port->portOpen());

    // The logger's own port is refused before anything is sent.
    dialogs.answer(MsgAnswer::OK);
    TestDigitalOutputs(s, services, *port, 5);
    EXPECT_EQ(dialogs.texts().back().rfind("Com 5 is used by the data logger", 0), 0u);
}

TEST_F(LoggerToolsSim, UsbBoxTakesTheSetupFrames)
{
    const std::string log = home.home.file("usb.log");
    sim(3, {"--mode", "usb", "--log", log});
    ASSERT_TRUE(OpenUsbSetupPort(*port, 3));
    EXPECT_EQ(port->settings(), kSettings256000);
    // The 5 is refused and asked for again, then 3 is accepted. The number prompts count as
    // messages too, which puts "Try again" at index 1 and the 0 volts request at index 3.
    dialogs.answerText("5");
    dialogs.answer(MsgAnswer::OK);   // Try again
    dialogs.answerText("3");
    dialogs.answer(MsgAnswer::OK);   // apply 0 volts
    dialogs.answer(MsgAnswer::OK);   // Done
    EXPECT_TRUE(UsbSetupCommand(services, *port, UsbSetupButton::TcZero));
    EXPECT_EQ(dialogs.texts()[1], "Try again");
    EXPECT_EQ(dialogs.texts()[3], "Apply 0 volts to TC channel 3 (short out contacts).  Click OK when ready.");
    dialogs.answer(MsgAnswer::OK);
    EXPECT_TRUE(UsbSetupCommand(services, *port, UsbSetupButton::SetFan));
    dialogs.answerText("7");
    dialogs.answer(MsgAnswer::OK);
    EXPECT_FALSE(UsbSetupCommand(services, *port, UsbSetupButton::RpmDivider));
    EXPECT_EQ(dialogs.texts().back(), "You must enter a number from 1 to 4.");
    // The setup port stayed open across all three commands; the test opened it and closes it
    // itself.
    port->setPortOpen(false);
    const std::string prepare = BuildUSBPacket(kUsbPrepareWrite);
    // Three prepare frames but only two frames with data: the refused divider of 7 must leave no
    // data frame in the log.
    const std::string want = prepare + std::string("\x7E\x06\x01\x04\x15\xC1", 6) + prepare
                             + std::string("\x7E\x09\x04\x01\x02\x03\x04\xE7\xCC", 9) + prepare;
    // The log is written as the bytes arrive: wait for the last of them.
    for (int i = 0; i < 500 && received(log).size() < want.size(); ++i) clock.Delay(0.01);
    // The wait above also ends on a log that is too long or after 500 tries, so this comparison is
    // what catches extra, missing or wrong bytes.
    EXPECT_EQ(received(log), want);
}

TEST_F(LoggerToolsSim, UpdaterStubGetsThePortArgument)
{
    // A stand-in updater that writes down its arguments; started for real.
    const std::string bin = home.home.file("Bin");
    std::filesystem::create_directories(bin);
    const std::string args = home.home.file("args.txt");
    // printf repeats its format for each argument and runs it once when there is none: /com3 gives
    // "[/com3]", no argument gives "[]".
    test::writeFile(bin + "/UpdateFirmware.exe", "#!/bin/sh\nprintf '[%s]' \"$@\" > '" + args + "'\n");
    ::chmod((bin + "/UpdateFirmware.exe").c_str(), 0755);
    QtProcesses processes;
    Services real{dialogs, clock, processes, fx.services.printer, &home.ports};
    // The updater is a separate process, so its file is polled until the full text is there. On a
    // time-out the last content is returned, and the caller's EXPECT shows it.
    auto argsWritten = [&](const std::string& want) {
        for (int i = 0; i < 1000 && test::readFile(args) != want; ++i) clock.Delay(0.01);
        return test::readFile(args);
    };
    dialogs.answer(MsgAnswer::Yes);
    UpdateFirmware(s, real, 3);
    EXPECT_EQ(argsWritten("[/com3]"), "[/com3]");
    // With the first run's file gone, whatever is read next was written by the second run.
    std::filesystem::remove(args);
    dialogs.answer(MsgAnswer::Yes);
    // Port 9 is handed over without a port argument, unlike port 3 above.
    UpdateFirmware(s, real, 9);
    EXPECT_EQ(argsWritten("[]"), "[]");
}

} // namespace
} // namespace zl
