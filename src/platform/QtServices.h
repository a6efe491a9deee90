// The platform services of the running program, made once by main().
#pragma once

#include <string>

#include "core/Services.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "platform/QtDrives.h"
#include "platform/QtPrinter.h"
#include "platform/QtProcesses.h"
#include "platform/QtSerialPorts.h"
#include "platform/LazySoundInput.h"

namespace zl {

class QtServices {
public:
    // `programTitle` (Windows-1252) is shown by message boxes given no
    // title. Dialogs are logged and answered as ZEPHLOG_DIALOG_LOG and
    // ZEPHLOG_DIALOG_ANSWERS say.
    // `programFolder` holds ComPorts.txt, the serial port map, and
    // DriveMap.txt, the drive letters. Qt's own settings (the file
    // dialog's folder history, "QtProject.conf") are kept nowhere: its
    // dialogs write no file the user did not ask for.
    explicit QtServices(std::string programTitle, std::string programFolder = {});
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;

    Services& services() { return services_; }
    QtDialogs& dialogs() { return dialogs_; }

private:
    QtDialogs dialogs_;
    QtClock clock_;
    QtProcesses processes_;
    QtSerialPorts serialPorts_;
    QtPrinter printer_;
    QtDrives drives_;
    LazySoundInput sound_;
    Services services_;
};

} // namespace zl
