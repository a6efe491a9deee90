/*
 * Decides whether a file may be written over and moves an unusable one aside first. MayReplaceFile
 * takes its verdict from FileToReplace, asks the user only when that is unusable, and on Yes has
 * KeepFileAside do the rename. It writes nothing itself: true means the caller may now save, false
 * that the caller must not.
 */
#include "core/FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FreeName.h"
#include "core/Services.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"

namespace zl {

namespace {

constexpr int kMostKeptCopies = 1000;

// Looks at the name itself, so a link whose target is gone still counts as taken. An error other
// than ENOENT counts as taken too, since it does not show that the name is free.
bool nameTaken(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames without ever replacing what is at `to`: EEXIST when something is.
int renameNoReplace(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors can mean that the flag is not supported here, so the plain rename gets its
    // turn; another error is final.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without the flag: checked just before.
    if (nameTaken(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string KeptFilePath(const std::string& path, int n)
{
    return NumberedName(path + ".damaged", n);
}

std::string FreeKeptFilePath(const std::string& path)
{
    return FirstFreeName([&](int n) { return KeptFilePath(path, n); }, nameTaken, 1, kMostKeptCopies);
}

// The test passed to FirstFreeName also does the rename. It answers "taken" to go on to the next
// name, and "free" both on success and on an error that another name would not cure. If no name
// could be tried with a rename, the starting EEXIST is returned.
int KeepFileAside(const std::string& path, std::string& kept)
{
    // A name that comes to be taken between the look and the rename is
    // passed over like one taken before.
    int err = EEXIST;
    FirstFreeName([&](int n) { return KeptFilePath(path, n); },
                  [&](const std::string& name) {
                      kept = name;
                      if (nameTaken(name)) return true;
                      err = renameNoReplace(path, name);
                      return err == EEXIST;
                  },
                  1, kMostKeptCopies);
    return err;
}

FileLook FileToReplace(const std::string& path, int64_t limit, const std::optional<FileLook>& seen)
{
    // Read, not only opened: some files open and give no bytes.
    std::string bytes;
    FileLook now = readFile(path, bytes, limit);
    // A file that reads whole now may still have been found damaged by its reader, so the earlier
    // finding wins; a problem met now is reported as it is now.
    if (now.whole() && seen && seen->unusable()) return *seen;
    return now;
}

bool MayReplaceFile(Dialogs& dialogs, const std::string& path, const std::string& what, int64_t limit,
                    const std::optional<FileLook>& seen)
{
    const FileLook look = FileToReplace(path, limit, seen);
    if (!look.unusable()) return true;
    // This name is for the question only. KeepFileAside searches again after the answer and may
    // settle on a later one, which it puts into "kept" for the failure message.
    std::string kept = FreeKeptFilePath(path);
    if (kept.empty()) kept = KeptFilePath(path);
    const std::string title = "Replace " + what + "?";
    const MsgAnswer answer = dialogs.message(
        FileProblemText(path, look,
                        "Saving " + what + " replaces it.  Click on 'Yes' to replace it; the file as it is now is "
                        "kept as:\r\r    " + ShownPath(kept) + "\r\rClick on 'No' to leave it as it is; nothing is saved."),
        MsgButtons::YesNo, MsgIcon::Exclamation, title, 1);
    if (answer != MsgAnswer::Yes) return false;
    if (const int err = KeepFileAside(path, kept); err != 0) {
        const std::string why = SystemErrorText(err);
        dialogs.message(FileProblemText(path, look,
                                        "It could not be kept as:\r\r    " + ShownPath(kept) + "\r\r(" + why +
                                            "), so nothing is saved."),
                        MsgButtons::OK, MsgIcon::Exclamation, title);
        return false;
    }
    return true;
}

} // namespace zl
