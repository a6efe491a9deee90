/*
 * Saves, lists, loads and deletes named report formats, each one a file in the ReportFormats
 * folder. Save, load and delete first turn the name into a path with ReportFormatPath, which has
 * already told the user when it returns nothing. ReportFormatBytes and ReadReportFormat are a
 * pair: one writes the report specs and channel flags of the configuration as lines, the other
 * reads them back in the same order. A successful save or load also sets GraphCancelled and
 * HistoryCaller, while a failed one leaves both alone.
 */
#include "calcmenu/ReportFormats.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/FileReplace.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SystemError.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "\\ReportFormats";
constexpr const char* kUnusableName =
    "The program can not use this name.  Try again, using just letters and numbers (not special characters).";

// WorkFilePath checked for `path` through the library's target check, the
// caller's WorkFilePath put back afterwards. 0 the file is there, 1 the
// path can not be used, 2 no such file.
int checkTarget(ProgramState& s, Dialogs& dialogs, const std::string& path)
{
    // CheckTargetPath takes its path from the shared state and answers there too. Only
    // WorkFilePath is put back; FileCheckResult still holds this check's answer afterwards.
    const std::string kept = s.files.WorkFilePath;
    s.files.WorkFilePath = path;
    CheckTargetPath(s, dialogs, 1);
    s.files.WorkFilePath = kept;
    return s.files.FileCheckResult;
}

bool plainName(ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    // Separators and ".." are refused before anything else, so the name can only mean an entry
    // directly in the folder.
    if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos ||
        name.find("..") != std::string::npos || name.size() > static_cast<size_t>(kReportFormatNameMax))
        return false;
    const std::string kept = s.files.EnteredName;
    s.files.EnteredName = name;
    ValidateFileName(s, dialogs, "no response", 0);
    // ValidateFileName works on the shared EnteredName. A name it altered counts as refused, so a
    // format is not stored under a name the user did not type. The earlier EnteredName is put back
    // in both cases.
    const bool ok = s.files.EnteredName == name;
    s.files.EnteredName = kept;
    return ok;
}

} // namespace

std::string ReportFormatsFolder(const ProgramState& s)
{
    const std::string folder = s.path(kFolderName);
    std::error_code ec;
    // Creating a folder that exists does nothing, so each caller may ask for it. An error is not
    // reported here; the path is returned either way.
    fs::create_directories(folder, ec);
    return folder;
}

std::vector<std::string> ReportFormatNames(const ProgramState& s)
{
    std::vector<std::string> names = matchingFiles(ReportFormatsFolder(s), "*");
    // Temporary names left by the atomic file writer are not formats and must not be offered as
    // such.
    std::erase_if(names, [](const std::string& n) { return isAtomicTemporaryName(n); });
    return names;
}

std::optional<std::string> ReportFormatPath(ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    if (plainName(s, dialogs, name)) {
        // ResolveInside is a second check after plainName; an empty path from it leads to the same
        // message as a refused name.
        if (std::string path = ResolveInside(ReportFormatsFolder(s), name); !path.empty()) return path;
    }
    dialogs.message(kUnusableName);
    return std::nullopt;
}

std::string ReportFormatBytes(const ConfigState& cfg)
{
    TextWriter w;
    for (const std::string& spec : cfg.ReportSpecs) w.line(spec);
    // Flags are counted from 1, so slot 0 is not stored. A slot the configuration does not have is
    // written as 0, which keeps the number of lines fixed.
    for (int k = 1; k <= kReportFormatFlagLines; ++k)
        w.integer(k < static_cast<int>(cfg.ReportChannelFlags.size()) ? cfg.ReportChannelFlags[static_cast<size_t>(k)] : 0);
    return w.bytes();
}

void ReadReportFormat(std::string_view bytes, ConfigState& cfg)
{
    TextReader r = TextReader::fromBytes(std::string(bytes));
    for (std::string& spec : cfg.ReportSpecs) {
        std::string line;
        // A file that ends early stops the reading: values already taken stay in the
        // configuration, and the rest keep what they had.
        if (!r.readLine(line)) return;
        spec = line;
    }
    for (int k = 1; k <= kReportFormatFlagLines; ++k) {
        int flag = 0;
        if (!r.readInt(flag)) return;
        // The flag is read before the slot is checked, so a line without a slot is still consumed.
        if (k < static_cast<int>(cfg.ReportChannelFlags.size())) cfg.ReportChannelFlags[static_cast<size_t>(k)] = flag;
    }
}

bool SaveReportFormat(ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    if (Trim(name).empty()) {
        dialogs.message("You must enter some type of name before a Report Format can be saved.");
        return false;
    }
    const auto path = ReportFormatPath(s, dialogs, name);
    if (!path) return false;
    switch (checkTarget(s, dialogs, *path)) {
    case 0:
        // Any answer but Yes ends the save with the file untouched.
        if (AskToReplace(dialogs, *path,
                         std::string("This name:") + '\r' + '\r' + "      " + name + '\r' + '\r' +
                             "Already exists.  Do you want to use this name anyway and overwrite the current "
                             "Report Format Settings saved to this name?",
                         MsgButtons::YesNo, MsgIcon::None, "Name Already Exists") != MsgAnswer::Yes) {
            dialogs.message("Try entering a different name.");
            return false;
        }
        break;
    case 1:
        return false;
    default:
        break;
    }
    // Asked for a new name as well as for one the user has just agreed to overwrite.
    if (!MayReplaceFile(dialogs, *path, "the Report Format Settings", kSettingsFileLimit)) return false;
    std::string error;
    if (!writeFileWithin(*path, ReportFormatBytes(s.config), kSettingsFileLimit, &error)) {
        // Taken at once, because later calls may change errno before the message is built.
        const int number = errno;
        dialogs.message(FailureText(*path, number, {}, error));
        return false;
    }
    s.ui.GraphCancelled = 0;
    s.ui.HistoryCaller = 1;
    return true;
}

bool LoadReportFormat(ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    // An empty name is passed over quietly here and in the delete, while a save explains it.
    if (Trim(name).empty()) return false;
    const auto path = ReportFormatPath(s, dialogs, name);
    if (!path) return false;
    std::string bytes;
    // Only a format that is not there is missing; one that is there but
    // does not read is named.
    const FileLook look =
        checkTarget(s, dialogs, *path) == 1 ? FileLookOf(ENOENT) : readFile(*path, bytes, kSettingsFileLimit);
    // The bytes are read in full before the configuration is touched, so a failed read leaves the
    // current report settings as they were.
    if (!look.whole()) {
        dialogs.message(look.missing() ? std::string("File appears to be missing.")
                                       : FileProblemText(*path, look, "The Report Format Settings are not changed."));
        return false;
    }
    ReadReportFormat(bytes, s.config);
    s.ui.GraphCancelled = 0;
    s.ui.HistoryCaller = 1;
    return true;
}

bool DeleteReportFormat(ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    if (Trim(name).empty()) return false;
    const auto path = ReportFormatPath(s, dialogs, name);
    if (!path) return false;
    if (dialogs.message("Do you want to permanently delete " + name + " ?", MsgButtons::YesNo, MsgIcon::None,
                        "Delete Format?") != MsgAnswer::Yes)
        return false;
    std::error_code ec;
    // With the error code form a failure does not throw. False means that nothing was removed,
    // whether the file was gone already or could not be deleted.
    return fs::remove(*path, ec);
}

} // namespace zl
