#include "platform/QtServices.h"

#include <QFile>
#include <QSettings>

namespace zl {

QtServices::QtServices(std::string programTitle, std::string programFolder)
    : dialogs_(std::move(programTitle)), serialPorts_(programFolder), drives_(programFolder),
      services_{dialogs_, clock_, processes_, printer_, &serialPorts_, &drives_, &sound_}
{
    if (!programFolder.empty()) {
        const QString folder = QFile::decodeName(QByteArray::fromStdString(programFolder));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
}

} // namespace zl
