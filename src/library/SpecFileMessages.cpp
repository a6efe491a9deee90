/*
 * Builds the wording for spec files that can not be read and for saves that fail, and shows it
 * through Dialogs. For reading, a look at the file on disk selects the text, so a missing file is
 * told apart from one that is there but unusable. For saving, a FailureReport turns target, source
 * and error number into one text and passes it through a shared filter that drops repeats.
 */
#include "library/SpecFileMessages.h"

#include "core/FileReplace.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"
#include "library/PathHelpers.h"

#include <cerrno>

namespace zl {

namespace specfile {

std::string refusalNaming(const char* text, const std::string& path)
{
    return std::string(text) + "\r\r    " + ShownPath(path);
}

void message(Dialogs& d, const std::string& text)
{
    d.message(text, MsgButtons::OK, MsgIcon::None, "");
}

std::string specFileUnreadText(const std::string& path)
{
    return UnreadFileText(path, LookAtFile(path, kSpecFileLimit), "This file was not found:\r\r    " + ShownPath(path),
                          "It can not be opened as a test.");
}

std::string FailureReport::text(const std::string& target, int number, const std::string& source,
                                const std::string& description) const
{
    if (!external_)
        return FailureText(target, number, source, description);
    // The drive's own words lead; the file and the reason follow as in
    // every other failure.
    const int shown = WriteFailureNumber(target, number);
    // With shown number 53 and a known source, the message names the source; with any other
    // number, or an empty source, it names the target.
    const std::string& path = shown == 53 && !source.empty() ? source : target;
    return FileFailureText(kFloppyProblem, path, description.empty() ? SystemErrorText(number) : description,
                           "Error number: " + std::to_string(shown));
}

void FailureReport::say(const std::string& text)
{
    // The whole text is the key, so the same error on another path is still shown. The set is
    // never cleared, so each save needs its own report.
    if (said_.insert(text).second)
        message(d_, text);
}

void FailureReport::failed(const std::string& target, int number, const std::string& source,
                           const std::string& description)
{
    say(text(target, number, source, description));
}

void FailureReport::companionFailed(const std::string& target, int number, const std::string& source,
                                    bool sourceFailed)
{
    // A test's own file that is there but does not read (a folder, a pipe,
    // no permission) is no fault of the target's drive.
    const std::string said =
        sourceFailed && number != ENOENT
            ? FileFailureText("Could not read the file to copy:", source, SystemErrorText(number),
                              "Error number: " + std::to_string(WriteFailureNumber(source, number)))
            : text(target, number, source, {});
    // The ending is added before the repeat check, so a failure already said through failed() is
    // shown again here with it.
    say(said + "\r\r" + kCompanionProblem);
}

} // namespace specfile

std::string TestUnreadText(const ProgramState& s, const std::string& testPath, const std::string& whenMissing,
                           const std::string& consequence)
{
    const std::string native = NativePath(s, testPath);
    FileLook look = LookAtFile(native, kSpecFileLimit);
    // Call this only after the test was refused: a file that reads whole is reported as damaged
    // without its contents being checked here.
    if (look.whole())
        look = DamagedFile("it is not a test spec file this program reads");
    return UnreadFileText(native, look, whenMissing, consequence);
}

} // namespace zl
