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
#include "support/qt/QuickClock.h"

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
                      log, "--image-out", t.folder.file("box.image")});
    ASSERT_TRUE(box.started());
    test::writeFile(t.folder.file(kComPortsFile), "COM1=" + box.device() + "\n");
    QtSerialPorts ports(t.folder.path());
    // The box's silences the upload waits out pass four times as fast.
    test::QuickClock clock{4};
    test::FakeDialogs& dialogs = t.fake.dialogs;
    dialogs.autoOk = false;   // every message is scripted
    Services services{dialogs, clock, t.fake.processes, t.fake.printer, &ports};
    auto& s = t.s;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = " 2";   // Zephlog II
    s.specs.SpecStrings[s.layout.slot(1, 2)] = " 0";   // on Com 1
    s.specs.SpecStrings[s.layout.slot(1, 6)] = " 1";   // 4 recording segments, as the box has
    s.dat.DatIsV2 = 1;

    frmMain w(s, services);
    dialogs.answer(MsgAnswer::OK);   // no master specs yet
    dialogs.answer(MsgAnswer::No);   // do not compare with the box now
    w.menuItem("mnuZephlog")->trigger();
    SpecScreen* screen = w.specScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->menuItem("mnuForceReconfig")->isEnabled());

    dialogs.answer(MsgAnswer::OK);   // hook up the cable
    dialogs.answer(MsgAnswer::OK);   // the configuration was sent
    dialogs.answer(MsgAnswer::OK);   // and, the box's own being blank, sent once more from a fresh upload
    screen->menuItem("mnuForceReconfig")->trigger();
    const auto texts = dialogs.texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[2].substr(0, 39), "Hook up the Zephlog II serial (download");
    // The box was found and identified as a logger II; its blank
    // configuration was replaced by the program's, built on the template.
    EXPECT_EQ(texts[3].substr(0, 34), "Configuration download successful.") << texts[3];
    EXPECT_EQ(texts[4].substr(0, 34), "Configuration download successful.") << texts[4];
    EXPECT_EQ(s.ui.BoxCommand, 2);
    EXPECT_EQ(s.logger.SendConfigToBox, 0);
    std::ifstream received(log);
    std::string first;
    EXPECT_TRUE(static_cast<bool>(received >> first)) << "the box heard from the program";
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_FALSE(screen->unloaded());
    // The box holds the image: every section adds up to 0, the first is the
    // active one.
    const std::string image = test::readFile(t.folder.file("box.image"));
    std::vector<int> bytes;
    for (size_t at = 0; at < image.size();) {
        const size_t end = image.find("\r\n", at);
        if (end == std::string::npos) break;
        bytes.push_back(std::stoi(image.substr(at, end - at)));
        at = end + 2;
    }
    ASSERT_EQ(bytes.size() % 4, 0u);
    ASSERT_GE(bytes.size(), 316u);
    const size_t q = bytes.size() / 4;
    for (size_t sec = 0; sec < 4; ++sec) {
        int sum = 0;
        for (size_t i = 0; i < q; ++i) sum += bytes[sec * q + i];
        EXPECT_EQ(sum % 256, 0) << sec;
        EXPECT_EQ(bytes[sec * q], sec == 0 ? 129 : 128);
    }
}

} // namespace
} // namespace zl
