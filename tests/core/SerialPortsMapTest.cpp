/*
 * Checks the path from a COM number to a device: map text is parsed into a table indexed by port
 * number, and a number it leaves out is looked up in the sorted system list. Both inputs are
 * literals here, so the tests need no real ports.
 */
#include <gtest/gtest.h>

#include "core/SerialPorts.h"

namespace zl {
namespace {

TEST(ComPortsFile, LinesCommentsAndRange)
{
    const auto p = parseComPortsFile("; the ports of this PC\r\n"
                                     "COM1=/dev/ttyUSB0\r\n"
                                     "  com3 = /dev/pts/7   ; the box\n"
                                     "COM21=/dev/ttyS9\n"
                                     "COM0=/dev/ttyS8\n"
                                     "COMX=/dev/ttyS7\n"
                                     "garbage line\n"
                                     "COM20=/dev/ttyACM2");
    // Slot 0 stays empty so that a COM number is its own index; COM0, COM21 and COMX neither fill
    // a slot nor grow the table.
    ASSERT_EQ(p.size(), 21u);
    EXPECT_EQ(p[1], "/dev/ttyUSB0");
    EXPECT_EQ(p[3], "/dev/pts/7");
    EXPECT_EQ(p[20], "/dev/ttyACM2");
    EXPECT_EQ(p[2], "");
    EXPECT_EQ(p[0], "");
}

TEST(ComPortsFile, UnnamedNumbersTakeTheSystemListUsbFirst)
{
    const auto sys = orderSystemPorts({"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyUSB0"});
    EXPECT_EQ(sys, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS2",
                                             "/dev/ttyS10"}));
    // The system is asked for its list only for a port the file leaves
    // unnamed, once a lookup.
    const std::string file = "COM2=/dev/pts/4\n";
    // An unnamed port takes the list entry at its own position, not the next free one: COM5 gets
    // the fifth device, /dev/ttyS10, although COM2 is named by the file. COM6 is past the five
    // entries.
    const struct {
        int port;
        std::string file;
        const char* device;
        int listings;
    } cases[] = {
        {1, file, "/dev/ttyACM0", 1}, {2, file, "/dev/pts/4", 0}, {5, file, "/dev/ttyS10", 1},
        {6, file, "", 1},             {0, file, "", 0},           {21, "COM21=/dev/x", "", 0},
    };
    for (const auto& c : cases) {
        int listings = 0;
        EXPECT_EQ(comPortDevice(c.port, c.file, [&] { return ++listings, sys; }), c.device) << c.port;
        EXPECT_EQ(listings, c.listings) << c.port;
    }
}

TEST(ComPortsFile, FaultTextsNameTheFault)
{
    EXPECT_NE(commFaultText(kCommFaultInvalidPort).find("Invalid port num"), std::string::npos);
    EXPECT_EQ(commFaultText(0), "");
}

} // namespace
} // namespace zl
