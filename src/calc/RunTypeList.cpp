#include "calc/RunTypeList.h"

#include "specs/ChoiceLists.h"

namespace zl {

std::string RunTypeListName(ProgramState& s, Dialogs& dialogs, int index)
{
    // The run types a screen shows as "Type Not Used" keep their names here:
    // a drag-race, circle-track or road-course recording is searched as one.
    if (index >= 0 && index <= 2) {
        ComboList list{};
        int count = -1;
        if (!ReadShippedComboList(s, dialogs, list, 3, 7, count) || index > count) return {};
        return list[static_cast<size_t>(index)];
    }
    return ComboListEntry(s, dialogs, 3, 7, index);
}

RunFinderWindows WithRunTypeList(ProgramState& s, Dialogs& dialogs, RunFinderWindows windows)
{
    if (!windows.runTypeName)
        windows.runTypeName = [&s, &dialogs](int index) { return RunTypeListName(s, dialogs, index); };
    return windows;
}

} // namespace zl
