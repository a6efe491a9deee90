// The run finder's run-type names from the shipped run-type choice list.
#pragma once

#include <string>

#include "calc/RunFinder.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The entry at `index` of the run-type list (test conditions item 7) as the
// list loader leaves it, except that the drag-race, circle-track and
// road-course types keep their shipped names (the screens show them as "Type
// Not Used"); empty when the list cannot be read or the index lies outside
// it.
std::string RunTypeListName(ProgramState& s, Dialogs& dialogs, int index);

// `windows` with its run-type hook reading the run-type list when the
// caller gave none. The hook keeps references to `s` and `dialogs`.
RunFinderWindows WithRunTypeList(ProgramState& s, Dialogs& dialogs, RunFinderWindows windows);

} // namespace zl
