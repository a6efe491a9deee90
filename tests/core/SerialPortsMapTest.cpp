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
    const std::string file = "COM2=/dev/pts/4\n";
    EXPECT_EQ(comPortDevice(1, file, sys), "/dev/ttyACM0");
    EXPECT_EQ(comPortDevice(2, file, sys), "/dev/pts/4");
    EXPECT_EQ(comPortDevice(5, file, sys), "/dev/ttyS10");
    EXPECT_EQ(comPortDevice(6, file, sys), "");
    EXPECT_EQ(comPortDevice(0, file, sys), "");
    EXPECT_EQ(comPortDevice(21, "COM21=/dev/x", sys), "");
}

TEST(ComPortsFile, FaultTextsNameTheFault)
{
    EXPECT_NE(commFaultText(kCommFaultInvalidPort).find("Invalid port num"), std::string::npos);
    EXPECT_EQ(commFaultText(0), "");
}

} // namespace
} // namespace zl
