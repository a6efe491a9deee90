// "Save to Zephlog II" on the logger specs screen, from the main window's
// Zephlog menu, through the download window and the serial ports to a
// simulated logger II box on a pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAction>

#include "../MainScreenFixture.h"
#include "core/SerialPorts.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/DevSim.h"

namespace zl {
namespace {

TEST(LoggerConfigSend, SaveToZephlogIIReachesTheBoxThroughTheDownloadWindow)
{
    namespace fs = std::filesystem;
    test::GeneratedDynoTest t;
    for (const char* sub : {"TEXT", "COMBO", "COMBO-M"})
        fs::copy(test::sourcePath(std::string("data/") + sub), t.folder.file(sub), fs::copy_options::recursive);
    const std::string log = t.folder.file("box.log");
    test::DevSim box({"--mode", "box", "--recording", test::sourcePath("tests/fixtures/comms/logger2.rec"), "--log",
                      log});
    ASSERT_TRUE(box.started());
    test::writeFile(t.folder.file(kComPortsFile), "COM1=" + box.device() + "\n");
    QtSerialPorts ports(t.folder.path());
    QtClock clock;
    test::FakeDialogs& dialogs = t.fake.dialogs;
    dialogs.autoOk = false;   // every message is scripted
    Services services{dialogs, clock, t.fake.processes, t.fake.printer, &ports};
    auto& s = t.s;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 2";   // Zephlog II
    s.specs.SpecStrings[s.layout.slot(1, 2)] = " 0";   // on Com 1
    s.dat.DatIsV2 = 1;

    frmMain w(s, services);
    dialogs.answer(MsgAnswer::OK);   // no master specs yet
    dialogs.answer(MsgAnswer::No);   // do not compare with the box now
    w.menuItem("mnuZephlog")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->menuItem("mnuForceReconfig")->isEnabled());

    dialogs.answer(MsgAnswer::OK);   // hook up the cable
    dialogs.answer(MsgAnswer::OK);   // what the box exchange says
    screen->menuItem("mnuForceReconfig")->trigger();
    const auto texts = dialogs.texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[2].substr(0, 39), "Hook up the Zephlog II serial (download");
    // The box was found and identified as a logger II; sending the
    // configuration itself is not offered by the driver yet.
    EXPECT_NE(texts[3].find("Zephlog II configuration are not offered"), std::string::npos) << texts[3];
    EXPECT_EQ(s.ui.BoxCommand, 2);
    EXPECT_EQ(s.logger.SendConfigToBox, 1);
    std::ifstream received(log);
    std::string first;
    EXPECT_TRUE(static_cast<bool>(received >> first)) << "the box heard from the program";
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_FALSE(screen->unloaded());
}

} // namespace
} // namespace zl
