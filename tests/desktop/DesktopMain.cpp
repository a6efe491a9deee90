// main of the desktop tests: an X server of their own (Xvfb on a free
// display, at 1280 x 1024 unless ZEPHLOG_DESKTOP_SCREEN asks another
// size), the program's application object on Qt's xcb platform there,
// then GoogleTest. Each test starts and stops the window manager it wants.
#include <cstring>
#include <iostream>

#include <QApplication>
#include <gtest/gtest.h>

#include "desktop/XDesktop.h"
#include "platform/CommandWatch.h"
#include "platform/ProgramFonts.h"
#include "platform/ProgramPalette.h"
#include "platform/ProgramStyle.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no server.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    zl::test::XServer server;
    const QSize screen = zl::test::DesktopScreen();
    if (const std::string why = server.start(screen.width(), screen.height()); !why.empty()) {
        std::cerr << why << "\n";
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("ZEPHLOG_STEP_GUARD").isEmpty()) qputenv("ZEPHLOG_STEP_GUARD", "1");
    zl::CommandApplication app(argc, argv);
    zl::UseProgramStyle();
    zl::UseProgramFonts();
    zl::UseProgramPalette();
    return RUN_ALL_TESTS();
}
