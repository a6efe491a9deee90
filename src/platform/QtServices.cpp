#include "platform/QtServices.h"

#include <QSettings>

namespace zl {

QtServices::QtServices(std::string programTitle, std::string programFolder)
    : dialogs_(std::move(programTitle)), serialPorts_(programFolder), drives_(programFolder),
      services_{dialogs_, clock_, processes_, printer_, &serialPorts_, &drives_, &sound_}
{
    // Qt's own dialogs keep their state (the file dialog's folder history,
    // its view) in the user's settings as they close: a file the user never
    // asked for, in the program folder or in ~/.config. The program keeps no
    // settings through Qt, so they are sent where no file can be made: below
    // a path that is no folder, every write of them fails and nothing is
    // written anywhere.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

} // namespace zl
