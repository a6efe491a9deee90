#include "core/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Services.h"
#include "core/ShownPath.h"

namespace zl {

std::string KeptFilePath(const std::string& path) { return path + ".damaged"; }

FileLook FileToReplace(const std::string& path, int64_t limit, const std::optional<FileLook>& seen)
{
    // Read, not only opened: some files open and give no bytes.
    std::string bytes;
    FileLook now = readFile(path, bytes, limit);
    if (now.whole() && seen && seen->unusable()) return *seen;
    return now;
}

bool MayReplaceFile(Dialogs& dialogs, const std::string& path, const std::string& what, int64_t limit,
                    const std::optional<FileLook>& seen)
{
    const FileLook look = FileToReplace(path, limit, seen);
    if (!look.unusable()) return true;
    const std::string kept = KeptFilePath(path);
    const std::string title = "Replace " + what + "?";
    const MsgAnswer answer = dialogs.message(
        FileProblemText(path, look,
                        "Saving " + what + " replaces it.  Click on 'Yes' to replace it; the file as it is now is "
                        "kept as:\r\r    " + ShownPath(kept) + "\r\rClick on 'No' to leave it as it is; nothing is saved."),
        MsgButtons::YesNo, MsgIcon::Exclamation, title, 1);
    if (answer != MsgAnswer::Yes) return false;
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        dialogs.message(FileProblemText(path, look,
                                        "It could not be kept as:\r\r    " + ShownPath(kept) + "\r\r(" + why +
                                            "), so nothing is saved."),
                        MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    return true;
}

} // namespace zl
