// Serial ports on pseudo-terminals: the device simulator plays the far end.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "support/DevSim.h"
#include "support/FakeServices.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

// Waits (running the event loop) until `done` or a generous limit.
bool waitFor(const std::function<bool()>& done)
{
    QtClock clock;
    return test::WaitOn(clock, done, 30);
}

// Each test gets its own folder and its own ports object. `home` has to stay declared before
// `ports`: members are built in that order, and `ports` is given the path of the folder when it is
// built.
struct PortFixture : ::testing::Test {
    test::TempFolder home;
    QtSerialPorts ports{home.path()};
    // One line per port, "COM3=" and the device path; the number given to setCommPort picks the
    // line.
    void mapPorts(const std::string& lines) { test::writeFile(home.file(kComPortsFile), lines); }
};

TEST_F(PortFixture, LoopBackBytesAreCountedWithoutTheEventLoop)
{
    test::DevSim sim({"--mode", "loopback"});
    ASSERT_TRUE(sim.started());
    mapPorts("COM3=" + sim.device() + "\n");
    auto port = ports.create();
    port->setCommPort(3);
    port->setSettings(kSettings9600);
    port->setPortOpen(true);
    ASSERT_EQ(port->fault(), 0) << port->faultText();
    EXPECT_EQ(port->devicePath(), sim.device());
    // A device held by another port.
    auto other = ports.create();
    // A second port object pointed at the same COM3 and so at the same device: its opening must
    // fail with a fault and leave it closed, while the first port goes on working below.
    other->setCommPort(3);
    other->setPortOpen(true);
    EXPECT_EQ(other->fault(), kCommFaultPortOpen) << other->faultText();
    EXPECT_NE(other->faultText().find(sim.device() + " is in use"), std::string::npos) << other->faultText();
    EXPECT_FALSE(other->portOpen());
    port->setRTSEnable(true);   // refused by a pseudo-terminal, not a fault
    port->setDTREnable(true);
    EXPECT_EQ(port->fault(), 0);

    // Every byte value once, control bytes included: a terminal left in its usual line mode would
    // translate, swallow or act on some of them, such as carriage return or Ctrl-C.
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<char>(i);
    port->output(all);
    // No event loop runs while the count is read.
    QElapsedTimer t;
    t.start();
    // The count itself has to notice the arriving bytes, as no events are delivered here. The
    // limit of 30000 ms turns a lost byte into a failed check instead of an endless loop.
    while (port->inBufferCount() < 256 && t.elapsed() < 30000) {}
    EXPECT_EQ(port->inBufferCount(), 256);
    // Length 1 takes a single byte and leaves 255; length 0 then takes all that remain. The
    // expected zero byte is built with a count because the literal "\0" would make an empty
    // string.
    port->setInputLen(1);
    EXPECT_EQ(port->input(), std::string(1, '\0'));
    port->setInputLen(0);
    EXPECT_EQ(port->input(), all.substr(1));
    EXPECT_EQ(port->input(), "");

    // Setting the number of an open port is refused.
    port->setCommPort(4);
    EXPECT_EQ(port->fault(), kCommFaultPortOpen);
    EXPECT_EQ(port->commPort(), 3);
    port->clearFault();

    // The receive event, code 2, once data arrive.
    int events = 0;
    port->setReceiveHandler([&](int code) {
        EXPECT_EQ(code, kCommEventReceive);
        ++events;
    });
    port->output("xyz");
    // At least one event, not exactly one: the three bytes may arrive in more than one piece.
    EXPECT_TRUE(waitFor([&] { return events > 0; }));
    port->setPortOpen(false);
    port->setPortOpen(false);
    EXPECT_FALSE(port->portOpen());
}

TEST_F(PortFixture, OpeningClearsWhatArrivedBeforeAndFollowsTheFile)
{
    test::DevSim first({"--mode", "loopback"});
    test::DevSim second({"--mode", "modem"});
    ASSERT_TRUE(first.started() && second.started());
    mapPorts("COM1=" + first.device() + "\n");
    auto port = ports.create();
    port->setCommPort(1);
    port->setPortOpen(true);
    ASSERT_EQ(port->fault(), 0) << port->faultText();
    port->output("stale");
    // The echo is waited for but not read, so five bytes are surely pending when the port closes;
    // the reopened port must count none of them.
    EXPECT_TRUE(waitFor([&] { return port->inBufferCount() >= 5; }));
    port->setPortOpen(false);
    port->setPortOpen(true);
    EXPECT_EQ(port->inBufferCount(), 0);
    port->setPortOpen(false);

    // Repointed between two opens.
    mapPorts("; now the modem\nCOM1=" + second.device() + "\n");
    // The number is not set again: opening alone must look COM1 up afresh and find the other
    // device.
    port->setPortOpen(true);
    ASSERT_EQ(port->fault(), 0) << port->faultText();
    EXPECT_EQ(port->devicePath(), second.device());
    port->output("AT\r");
    // The reply is six bytes (CR LF O K CR LF); reading before all have arrived could return only
    // a part.
    EXPECT_TRUE(waitFor([&] { return port->inBufferCount() >= 6; }));
    EXPECT_EQ(port->input(), "\r\nOK\r\n");
}

TEST_F(PortFixture, FaultsOfMissingClosedAndVanishedPorts)
{
    auto port = ports.create();
    mapPorts("COM2=/dev/no-such-device\n");
    // COM2 is listed with a device that does not exist, 19 is not listed at all; both give the
    // same fault.
    for (int n : {2, 19}) {
        port->setCommPort(n);
        port->setPortOpen(true);
        EXPECT_EQ(port->fault(), kCommFaultInvalidPort) << n;
        EXPECT_NE(port->faultText().find("Invalid port num"), std::string::npos) << port->faultText();
        port->clearFault();
    }
    EXPECT_EQ(port->input(), "");
    EXPECT_EQ(port->fault(), kCommFaultPortClosed);
    port->clearFault();
    port->output("x");
    EXPECT_EQ(port->fault(), kCommFaultPortClosed);
    port->clearFault();

    test::DevSim sim({"--mode", "loopback"});
    ASSERT_TRUE(sim.started());
    mapPorts("COM5=" + sim.device() + "\n");
    port->setCommPort(5);
    port->setPortOpen(true);
    ASSERT_EQ(port->fault(), 0) << port->faultText();
    sim.stop();
    // The device went away: the first failing read or count closes the port.
    EXPECT_TRUE(waitFor([&] {
        port->inBufferCount();
        port->input();
        return !port->portOpen();
    }));
    // Which fault is left depends on the call that notices first. If the count fails and closes
    // the port, the input call after it in the same pass finds a closed port and may report that
    // instead.
    EXPECT_TRUE(port->fault() == kCommFaultDeviceUnavailable || port->fault() == kCommFaultCountWaiting ||
                port->fault() == kCommFaultPortClosed)
        << port->fault();
}

// A port that names no serial device says which way it is wrong.
TEST_F(PortFixture, WrongDevicesAreNamedByWhatIsWrong)
{
    // An ordinary file, a character device that is no terminal, and a folder: all exist, so the
    // reason must differ from that of a missing device.
    const std::string file = home.file("notes.txt");
    test::writeFile(file, "not a port");
    mapPorts("COM1=/dev/no-such-device\nCOM2=" + file + "\nCOM3=/dev/null\nCOM4=" + home.path() + "\n");
    const std::pair<int, std::string> cases[] = {
        {1, "there is no device /dev/no-such-device"},
        {2, file + " is not a serial device"},
        {3, "/dev/null is not a serial device"},
        {4, home.path() + " is not a serial device"},
    };
    for (const auto& [n, why] : cases) {
        auto port = ports.create();
        port->setCommPort(n);
        port->setPortOpen(true);
        EXPECT_FALSE(port->portOpen()) << n;
        EXPECT_EQ(port->fault(), kCommFaultInvalidPort) << n;
        EXPECT_EQ(port->faultText(), "Invalid port number (" + why + ")") << n;
    }
    // The refused opening must not have written to the file or emptied it.
    EXPECT_EQ(test::readFile(file), "not a port");
}

} // namespace
} // namespace zl
