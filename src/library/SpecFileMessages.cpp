#include "library/SpecFileMessages.h"

#include "core/FileReplace.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"
#include "library/PathHelpers.h"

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

void FailureReport::failed(const std::string& target, int number, const std::string& source,
                           const std::string& description)
{
    std::string text;
    if (external_) {
        text = std::string(kFloppyProblem) + "\r\r" + (description.empty() ? SystemErrorText(number) : description) +
               "\r\rError number: " + std::to_string(WriteFailureNumber(target, number));
    } else {
        text = FailureText(target, number, source, description);
    }
    if (said_.insert(text).second)
        message(d_, text);
}

} // namespace specfile

std::string TestUnreadText(const ProgramState& s, const std::string& testPath, const std::string& whenMissing,
                           const std::string& consequence)
{
    const std::string native = NativePath(s, testPath);
    FileLook look = LookAtFile(native, kSpecFileLimit);
    if (look.whole())
        look = DamagedFile("it is not a test spec file this program reads");
    return UnreadFileText(native, look, whenMissing, consequence);
}

} // namespace zl
