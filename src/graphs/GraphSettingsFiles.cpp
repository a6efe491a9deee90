#include "graphs/GraphSettingsFiles.h"

#include <filesystem>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "library/PathHelpers.h"

namespace fs = std::filesystem;

namespace zl {

std::string GraphSettingsFolder(const ProgramState& s, const char* folder)
{
    const std::string path = s.path(std::string("\\") + folder);
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

std::string GraphSettingsFilePath(ProgramState& s, Dialogs& dialogs, const char* folder, const std::string& name)
{
    // The file-name check, without its messages; the name typed stays where
    // it was.
    const std::string entered = s.files.EnteredName;
    s.files.EnteredName = name;
    ValidateFileName(s, dialogs, "no response", 0);
    const bool refused = s.files.EnteredName != name;
    s.files.EnteredName = entered;
    if (refused || name.find("..") != std::string::npos)
        return {};

    const std::string dir = GraphSettingsFolder(s, folder);
    const std::string path = s.path(std::string("\\") + folder + "\\" + name);
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(fs::path(path).parent_path(), ec);
    if (ec)
        return {};
    const fs::path home = fs::weakly_canonical(fs::path(dir), ec);
    if (ec || parent != home)
        return {};
    return path;
}

std::vector<std::string> GraphSettingsNames(const ProgramState& s, const char* folder)
{
    std::vector<std::string> names = matchingFiles(GraphSettingsFolder(s, folder), "*");
    // Not the temporary file of a save cut short.
    std::erase_if(names, [](const std::string& n) { return isAtomicTemporaryName(n); });
    return names;
}

} // namespace zl
