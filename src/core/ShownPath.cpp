#include "core/ShownPath.h"

#include "core/Cp1252.h"

namespace zl {

std::string ShownPath(std::string_view diskPath) { return TextOfName(diskPath); }

std::string ShownPath(std::string_view diskFolder, std::string_view textName)
{
    std::string shown = ShownPath(diskFolder);
    if (!shown.empty() && shown.back() != '\\' && shown.back() != '/')
        shown += '\\';
    shown += textName;
    return shown;
}

} // namespace zl
