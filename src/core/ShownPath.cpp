#include "core/ShownPath.h"

#include "core/Cp1252.h"

namespace zl {

namespace {

// The separator a path is written with: its first one ('\\' for a path
// without any).
char separatorOf(std::string_view path)
{
    const size_t at = path.find_first_of("/\\");
    return at == std::string_view::npos ? '\\' : path[at];
}

} // namespace

std::string ShownPath(std::string_view diskPath) { return TextOfName(diskPath); }

std::string ShownPath(std::string_view diskFolder, std::string_view textName)
{
    std::string shown = ShownPath(diskFolder);
    const char way = separatorOf(shown);
    if (!shown.empty() && shown.back() != way)
        shown += way;
    shown += textName;
    return shown;
}

} // namespace zl
