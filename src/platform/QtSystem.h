// Operating-system queries of the printing and e-mail windows: the path of
// a special folder (the desktop) and the programs that are running.
#pragma once

#include <string>
#include <vector>

namespace zl {

// The desktop folder's id, as the program asks for it.
inline constexpr int kDesktopFolderId = 16;

// The path of special folder `folderId` (only the desktop is known here),
// made when it is missing; "" when there is no such folder or it cannot be
// made.
std::string GetSpecialFolderPath(int folderId);

// The executable file names of the running processes ("" entries left
// out); empty when the process list cannot be read.
std::vector<std::string> RunningProgramNames();

// The first running program whose upper-case name contains "ACROBAT", in
// upper case; "" when there is none.
std::string FindRunningAcrobat();

} // namespace zl
