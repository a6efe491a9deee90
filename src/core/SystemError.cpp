/*
 * Builds the message for a file operation that failed. FailureText turns the target and the
 * system's error number into the number to show, picks the lead line and the path by it, and finds
 * a reason in words; FileFailureText then joins the pieces. The number shown and the reason are
 * found separately, so system errors that share one number, such as EACCES and EPERM, still read
 * differently.
 */
#include "core/SystemError.h"

#include <cerrno>
#include <filesystem>

#include "core/ShownPath.h"

namespace zl {

std::string SystemErrorText(int number)
{
    // Number 0 gives an empty text, which FailureText takes as no reason known.
    switch (number) {
    case 0: return {};
    case kNotRegularFile: return "Not a file (a pipe, a device or a socket)";
    case EPERM: return "Operation not permitted";
    case ENOENT: return "No such file or directory";
    case EIO: return "Input/output error";
    case ENXIO: return "No such device or address";
    case EBADF: return "Bad file descriptor";
    case ENOMEM: return "Cannot allocate memory";
    case EACCES: return "Permission denied";
    case EBUSY: return "Device or resource busy";
    case EEXIST: return "File exists";
    case EXDEV: return "Invalid cross-device link";
    case ENODEV: return "No such device";
    case ENOTDIR: return "Not a directory";
    case EISDIR: return "Is a directory";
    case EINVAL: return "Invalid argument";
    case ENFILE: return "Too many open files in system";
    case EMFILE: return "Too many open files";
    case ETXTBSY: return "Text file busy";
    case EFBIG: return "File too large";
    case ENOSPC: return "No space left on device";
    case EROFS: return "Read-only file system";
    case EMLINK: return "Too many links";
    case ENAMETOOLONG: return "File name too long";
    case ENOTEMPTY: return "Directory not empty";
    case ELOOP: return "Too many levels of symbolic links";
    case EDQUOT: return "Disk quota exceeded";
    case EILSEQ: return "Invalid or incomplete multibyte or wide character";
#ifdef ENOMEDIUM
    case ENOMEDIUM: return "No medium found";
#endif
    default: return "System error " + std::to_string(number);
    }
}

int WriteFailureNumber(const std::string& target, int number)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // Checked before the number, since ENOENT alone does not tell a missing folder from a missing
    // source: the first gives 76 here, the second 53 below. A target without a folder part skips
    // the check, and passing ec keeps is_directory from throwing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return 76;
    switch (number) {
    case EACCES:
    case EPERM: return 70;
    case ENOSPC: return 61;
    case ENOENT: return 53;
    default: return 75;
    }
}

std::string FailureText(const std::string& target, int number, const std::string& source,
                        const std::string& description)
{
    const int shown = WriteFailureNumber(target, number);
    std::string lead = "Could not write the file:";
    std::string path = target;
    if (shown == 76) {
        lead = "Can't find this folder (directory):";
    } else if (shown == 53) {
        lead = "Can't find the file to copy:";
        // The file that was not found is the source here; when the caller names none, the target
        // stays in the message.
        if (!source.empty())
            path = source;
    }
    // The caller's description takes precedence over the system's wording.
    std::string reason = description.empty() ? SystemErrorText(number) : description;
    if (reason.empty())
        reason = "Path/File access error";
    return FileFailureText(lead, path, reason, "Error number: " + std::to_string(shown));
}

std::string FileFailureText(const std::string& lead, const std::string& path, const std::string& reason,
                            const std::string& tail)
{
    std::string text = lead;
    auto paragraph = [&text](const std::string& part) {
        if (!part.empty())
            text += (text.empty() ? "" : "\r\r") + part;
    };
    // The empty path is tested before the indent is added, since four blanks alone would count as
    // a paragraph.
    paragraph(path.empty() ? std::string() : "    " + ShownPath(path));
    paragraph(reason);
    paragraph(tail);
    return text;
}

} // namespace zl
