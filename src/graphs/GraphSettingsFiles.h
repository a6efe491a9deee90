// The folders of the graph window's saved settings ("GraphFormats" for the
// graph formats, "Scales" for the typed scales): one file per name, no
// extension. A name the user types (or picks) only ever names a file
// directly inside its folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

inline constexpr const char* kGraphFormatsFolder = "GraphFormats";
inline constexpr const char* kScaleSettingsFolder = "Scales";
inline constexpr const char* kSegmentLayoutsFolder = "Segments";

// The message for a name that can not be used (a refused name, a file that
// can not be written).
inline constexpr const char* kGraphSettingsBadName =
    "The program can not use this name.  Try again, using just letters and numbers (not special characters).";

// The native path of the folder under the program folder (its name matched
// without regard to case); made when it is missing.
std::string GraphSettingsFolder(const ProgramState& s, const char* folder);

// The native path of the file `name` in the folder, or an empty text when
// the name could lead anywhere else: a name the file-name check refuses
// (separators, drive colons, wild cards, "." and "..", empty, longer than
// 40 characters), one that holds "..", or one whose path does not resolve
// to a file directly inside the folder.
std::string GraphSettingsFilePath(ProgramState& s, Dialogs& dialogs, const char* folder, const std::string& name);

// The file names of the folder, sorted without regard to case.
std::vector<std::string> GraphSettingsNames(const ProgramState& s, const char* folder);

// "Save ...": asks "Under what name should these current <what> be
// saved?" until the file `text` is written under a name, or the question is
// left empty or cancelled (false). A name that can not be used gets the
// bad-name message and the question again; an existing name is overwritten
// only after "Name Already Exists" is answered Yes. `limit` is the size
// limit of the kind's files (a file there that does not read within it is
// replaced only as MayReplaceFile allows).
bool SaveNamedSettings(ProgramState& s, Dialogs& dialogs, const char* folder, const std::string& what,
                       const std::string& text, int64_t limit);

// The question of a click on a saved name: "<verb> the <saved> saved under
// the name:" with the name, and for Use `useNote`; Yes/No, No the default.
// True on Yes.
bool ConfirmNamedSettings(Dialogs& dialogs, bool deleting, const std::string& name, const std::string& saved,
                          const std::string& useNote);

} // namespace zl
