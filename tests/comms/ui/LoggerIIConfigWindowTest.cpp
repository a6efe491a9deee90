// The logger II's configuration commands through the download window,
// offscreen, against the simulated box on a pseudo-terminal: the compare of
// a box set up differently, and a blank configuration.
#include "SimFixture.h"

#include "comms/ClassicDownload.h"
#include "comms/LoggerIIConfig.h"
#include "comms/ui/frmComPort.h"

namespace zl {
namespace {

struct ConfigWindow : test::SimWindowTest {
    void SetUp() override
    {
        s.layout = dynoEditionSpecLayout();
        s.programFolder = home.home.path();
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";   // Zephlog II
        s.specs.SpecStrings[s.layout.slot(1, 5)] = "2";   // 50 samples per second
        s.specs.SpecStrings[s.layout.slot(1, 6)] = "1";   // 4 segments
        s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
        for (int ch : {1, 6, 7, 8, 9, 10}) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
    }
    void run(int command)
    {
        s.ui.BoxCommand = command;
        s.flags.AbortRequest = 0;
        LibraryWindows library;
        ShowDownloadWindow(s, services, library, {}, nullptr);
    }
};

TEST_F(ConfigWindow, CompareShowsExactlyTheThreeDifferences)
{
    home.box(1, "logger2-config3.rec");
    dialogs.answer(MsgAnswer::OK);
    // The compare talks to the box over the serial link, whatever logger
    // recorded the test that is current (here the USB box's): it never
    // takes the road of a recording made in Current Readings.
    s.dat.LoggerFamily = 3;
    run(kBoxCompareConfig);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0], "Zephlog II box has these differences with this configuration.\r\r"
                                  "Zephlog II RPM Channel 2 is enabled.\r"
                                  "Zephlog II Analog Channel 1 'samples/sec' is 100.\r"
                                  "Zephlog II Analog Channel 5 is disabled.\r");
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    // The box was asked for its image in text mode and left it.
    const std::vector<int> bytes = home.received(1);
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), 152), bytes.end());
    const std::vector<int> quit{'Q', '\r'};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), quit.begin(), quit.end()), bytes.end());
}

TEST_F(ConfigWindow, ABlankConfigurationIsNotCompared)
{
    home.box(1, "logger2-blank39.rec");
    dialogs.answer(MsgAnswer::OK);
    run(kBoxCompareConfig);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kConfigCorruptOrBlank});
    EXPECT_EQ(s.comms.DownloadFailed, 1);
}

} // namespace
} // namespace zl
