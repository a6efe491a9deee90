// The program folder and the paths inside it.
//
// The program folder is $ZEPHLOG_HOME, else $XDG_DATA_HOME/zephlog, else
// ~/.local/share/zephlog. Paths inside it are written as the program always
// wrote them, Windows style relative to it ("\TEXT\WARNING.TXT"); resolve()
// turns them into native paths, with '\' as separator and every name
// matched without regard to case against what is on the disk.
#pragma once

#include <string>
#include <string_view>

namespace zl {

// The program folder from the environment (not created).
std::string programFolderFromEnvironment();

// Native path for a program path. `programPath` may start with '\' or not,
// and may use '/' too. Each existing component is matched without regard to
// case; components that do not exist keep the spelling given.
std::string resolveProgramPath(const std::string& programFolder, std::string_view programPath);

// Native path for an absolute or Windows-style path as stored in files and
// settings: a path under the program folder written with a drive letter or
// backslashes is mapped into it; anything else is used as given (separators
// made native, names matched without regard to case).
std::string resolveStoredPath(const std::string& programFolder, std::string_view storedPath);

// Seeds the program folder from the shipped data folder: copies every file
// that is not there yet (never overwrites what the user has). False with a
// description in `error` when the folder cannot be made.
bool seedProgramFolder(const std::string& programFolder, const std::string& shippedData, std::string* error = nullptr);

// The first existing entry of a folder whose name matches `pattern` ("*.cfg",
// matched without regard to case), in sorted order; empty when none.
std::string firstMatchingFile(const std::string& folder, std::string_view pattern);

} // namespace zl
