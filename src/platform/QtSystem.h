// Operating-system queries of the printing and e-mail windows: the path of
// a special folder (the desktop) and the programs that are running.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace zl {

class Drives;

// The desktop folder's id, as the program asks for it.
inline constexpr int kDesktopFolderId = 16;

// The path of special folder `folderId` (only the desktop is known here),
// whether or not it is there: naming it makes nothing. "" when there is no
// such folder.
std::string GetSpecialFolderPath(int folderId);
// The same folder, made when it is missing, for a file the user asked to
// write there; "" when there is no such folder or it cannot be made.
std::string MakeSpecialFolder(int folderId);

// The executable file names of the running processes ("" entries left
// out); empty when the process list cannot be read.
std::vector<std::string> RunningProgramNames();

// The first running program whose upper-case name contains "ACROBAT", in
// upper case; "" when there is none.
std::string FindRunningAcrobat();

// Keeps `window` above the program's other windows (before it is shown).
void SetTopmost(QWidget& window);

// DiskSpaceText of the drive that holds `path`: a native folder, or a drive
// letter ("E:", "E:\") of `drives`. A drive that is not ready gives zero
// counts.
std::string DiskSpaceText(const std::string& path, Drives* drives);

} // namespace zl
