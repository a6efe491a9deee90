#include "platform/QtServices.h"

namespace zl {

QtServices::QtServices(std::string programTitle)
    : dialogs_(std::move(programTitle)), services_{dialogs_, clock_, processes_}
{
}

} // namespace zl
