/*
 * Keeps named graph settings as files, one for each name, in a folder created on demand.
 * SaveNamedSettings asks for a name, turns it into a checked path, asks before replacing a file
 * and writes the text; a bad name or a declined overwrite asks again, while a cancelled entry or
 * failed write ends with false. The path checks work through shared fields in s.files, which are
 * borrowed and put back.
 */
#include "graphs/GraphSettingsFiles.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/FileReplace.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SystemError.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace fs = std::filesystem;

namespace zl {

namespace {

constexpr int kSettingsExists = 0, kSettingsRefused = 1;

} // namespace

std::string GraphSettingsFolder(const ProgramState& s, const char* folder)
{
    const std::string path = s.path(std::string("\\") + folder);
    std::error_code ec;
    // The error code form reports failure without throwing, and the path is returned whether or
    // not the folder could be made.
    fs::create_directories(path, ec);
    return path;
}

std::string GraphSettingsFilePath(ProgramState& s, Dialogs& dialogs, const char* folder, const std::string& name)
{
    // The file-name check, without its messages; the name typed stays where
    // it was.
    const std::string entered = s.files.EnteredName;
    // The check works on the shared EnteredName and shows a refusal by changing it, so the
    // comparison must come before the old value is put back.
    s.files.EnteredName = name;
    ValidateFileName(s, dialogs, "no response", 0);
    const bool refused = s.files.EnteredName != name;
    s.files.EnteredName = entered;
    // Two dots anywhere refuse the name, even in "a..b". The empty path returned is what the
    // caller takes as a bad name.
    if (refused || name.find("..") != std::string::npos)
        return {};

    return ResolveInside(GraphSettingsFolder(s, folder), name);
}

std::vector<std::string> GraphSettingsNames(const ProgramState& s, const char* folder)
{
    std::vector<std::string> names = matchingFiles(GraphSettingsFolder(s, folder), "*");
    // Not the temporary file of a save cut short.
    std::erase_if(names, [](const std::string& n) { return isAtomicTemporaryName(n); });
    return names;
}

bool SaveNamedSettings(ProgramState& s, Dialogs& dialogs, const char* folder, const std::string& what,
                       const std::string& text, int64_t limit)
{
    GraphSettingsFolder(s, folder);
    for (;;) {
        const std::optional<std::string> answer =
            InputName(dialogs, "Under what name should these current " + what + " be saved?", "Name for " + what, " ");
        // A cancelled and a blank entry both end the save without a message. Trim serves only this
        // test; the name is used as typed.
        if (!answer || Trim(*answer).empty()) return false;
        const std::string& name = *answer;
        const std::string path = GraphSettingsFilePath(s, dialogs, folder, name);
        if (path.empty()) {
            dialogs.message(kGraphSettingsBadName);
            continue;
        }
        const std::string work = s.files.WorkFilePath;
        // CheckTargetPath takes its path from WorkFilePath and leaves its answer in
        // FileCheckResult, so the caller's path can be restored before the answer is read.
        s.files.WorkFilePath = path;
        CheckTargetPath(s, dialogs, 0);
        s.files.WorkFilePath = work;
        if (s.files.FileCheckResult == kSettingsRefused) return false;
        if (s.files.FileCheckResult == kSettingsExists &&
            AskToReplace(dialogs, path,
                         "This name:\r\r      " + name +
                             "\r\rAlready exists.  Do you want to use this name anyway and overwrite the current " +
                             what + " saved to this name?",
                         MsgButtons::YesNo, MsgIcon::None, "Name Already Exists") != MsgAnswer::Yes) {
            dialogs.message("Try entering a different name.");
            continue;
        }
        if (!MayReplaceFile(dialogs, path, "the " + what, limit)) return false;
        // A write that fails is said with the file and why: the name was
        // good, so asking for another would not help.
        std::string error;
        if (!writeFileWithin(path, text, limit, &error)) {
            // Copied at once, because building the message could change errno.
            const int number = errno;
            dialogs.message(FailureText(path, number, {}, error));
            return false;
        }
        return true;
    }
}

bool ConfirmNamedSettings(Dialogs& dialogs, bool deleting, const std::string& name, const std::string& saved,
                          const std::string& useNote)
{
    const std::string verb = deleting ? "Delete" : "Use";
    std::string question = verb + " the " + saved + " saved under the name:\r\r      " + name + "\r\r";
    // The note about using the settings has no place in a delete question.
    if (!deleting) question += useNote;
    return dialogs.message(question, MsgButtons::YesNo, MsgIcon::None, verb + " Settings From " + name + "?", 1) ==
           MsgAnswer::Yes;
}

} // namespace zl
