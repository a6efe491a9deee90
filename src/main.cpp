// The entry procedure: the program folder, the program state, the platform
// services, the splash window and the main window.
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SystemError.h"
#include "platform/CommandWatch.h"
#include "platform/QtServices.h"
#include "shell/ui/SplashForm.h"
#include "platform/DialogScript.h"
#include "platform/ProgramFonts.h"
#include "platform/MenuBarKeys.h"
#include "platform/ProgramPalette.h"
#include "platform/ProgramStyle.h"
#include "shell/ui/frmIntroHelp.h"
#include "shell/ui/frmMain.h"

#ifndef ZL_SHIPPED_DATA_DIR
#error "ZL_SHIPPED_DATA_DIR names the shipped data folder"
#endif

int main(int argc, char** argv)
{
    zl::CommandApplication app(argc, argv);
    QApplication::setApplicationName("zephlog");
    zl::UseProgramStyle();
    zl::UseProgramFonts();
    zl::UseProgramPalette();
    zl::InstallMenuBarKeys(app);
    // The exit sequence decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    zl::ProgramState state;
    state.programFolder = zl::programFolderFromEnvironment();
    zl::QtServices platform(state.edition.ProgramTitle, state.programFolder);

    std::string error;
    bool freshFolder = false;
    if (!zl::seedProgramFolder(state.programFolder, ZL_SHIPPED_DATA_DIR, &error, &freshFolder)) {
        platform.services().dialogs.message(
            zl::FileFailureText("The program folder cannot be made:", state.programFolder, error), zl::MsgButtons::OK,
            zl::MsgIcon::Critical);
        return 1;
    }
    state.config.FolderSeededNow = freshFolder ? 1 : 0;

    // ZEPHLOG_EXIT_AFTER_START=1 is for measuring the start only: the
    // program ends as soon as its first screen has been painted.
    const bool exitAfterStart = qgetenv("ZEPHLOG_EXIT_AFTER_START") == "1";

    zl::SplashForm splash(state, nullptr);
    splash.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    zl::frmMain main(state, platform.services());
    splash.setMainWindow(&main);
    main.setExitAfterStart(exitAfterStart);
    // Unattended runs show no information tips: nobody is there to close them.
    if (!zl::DialogOptions::fromEnvironment().unattended())
        main.setInfoTipWindow([&state, &platform](int tip, QWidget* owner) {
            return zl::ShowInfoTip(state, platform.services().dialogs, tip, owner);
        });
    // Sized as the screen gives it room before it is shown, so that its
    // first screen is not laid out for one size and then again for the
    // maximized one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        main.resize(screen->availableGeometry().size());
    main.showMaximized();
    splash.raise();
    return app.exec();
}
