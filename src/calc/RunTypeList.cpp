#include "calc/RunTypeList.h"

#include "specs/ChoiceLists.h"

namespace zl {

std::string RunTypeListName(ProgramState& s, Dialogs& dialogs, int index)
{
    return ComboListEntry(s, dialogs, 3, 7, index);
}

RunFinderWindows WithRunTypeList(ProgramState& s, Dialogs& dialogs, RunFinderWindows windows)
{
    if (!windows.runTypeName)
        windows.runTypeName = [&s, &dialogs](int index) { return RunTypeListName(s, dialogs, index); };
    return windows;
}

} // namespace zl
