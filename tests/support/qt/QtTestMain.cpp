// main of the window tests: the program's application object on the
// offscreen platform, then GoogleTest, with the step guard on (a step or a
// window command entered inside another, or an object destroyed under its
// own step or command, stops the test at once).
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/CommandWatch.h"
#include "platform/ProgramFonts.h"
#include "platform/MenuBarKeys.h"
#include "platform/ProgramPalette.h"
#include "platform/ProgramStyle.h"
#include "support/qt/WindowOpenings.h"

int main(int argc, char** argv)
{
    // The offscreen screen is a 1024 x 768 one, the smallest the windows are
    // made for: a window that sizes itself to its screen does so as there.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZL_SOURCE_DIR "/tests/support/qt/offscreen-screen.json");
    if (qgetenv("ZEPHLOG_STEP_GUARD").isEmpty()) qputenv("ZEPHLOG_STEP_GUARD", "1");
    zl::CommandApplication app(argc, argv);
    zl::UseProgramStyle();
    zl::UseProgramFonts();
    zl::UseProgramPalette();
    zl::InstallMenuBarKeys(app);
    zl::test::WatchWindowOpenings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
