#include "platform/QtServices.h"

namespace zl {

QtServices::QtServices(std::string programTitle, std::string programFolder)
    : dialogs_(std::move(programTitle)), serialPorts_(programFolder), drives_(programFolder),
      services_{dialogs_, clock_, processes_, printer_, &serialPorts_, &drives_, &sound_}
{
}

} // namespace zl
