// Things a user, another program or a restored backup may leave where the
// program looks for one of its files: each state a reader has to tell from
// a file that is simply not there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace zl::test {

enum class FileKind {
    Missing,      // nothing there
    Pipe,         // a FIFO no one writes into
    Zero,         // a link to /dev/zero (a device that never ends)
    Folder,       // a folder of that name
    Unreadable,   // a regular file whose bytes cannot be read (a link to /proc/self/mem)
    NoPermission, // a file without read permission (the reader runs as an unprivileged user)
    CutShort,     // the file with its second half gone
    AtLimit,      // the file padded to its kind's limit
    OverLimit,    // the file padded one byte past its kind's limit
};
const char* FileKindName(FileKind k);

// Puts `kind` in the place of the file at `path`. `bytes` is the whole
// file (cut or padded for the kinds that need it); `limit` the size limit
// of its kind; `pad` the byte a padded file is filled with after `bytes`.
void PlantFile(const std::string& path, FileKind kind, const std::string& bytes, int64_t limit, char pad = ' ');

// What is at `path` now, for comparing before and after: the kind of thing
// and, for a regular file, its bytes.
std::string FileFingerprint(const std::string& path);

// Every regular file below `root` (links not followed) with its bytes, by
// its path relative to `root`: what a test compares before and after.
std::map<std::string, std::string> FilesBelow(const std::string& root);

// Runs `work` in a child process that has given up every privilege (as the
// user "nobody"), so that file permissions hold for it as for any user;
// the child's exit status (work's result) or -1 when the child could not
// be made or ended otherwise. The work runs in a copy of this process: it
// reports only through its result.
int RunUnprivileged(const std::function<int()>& work);

} // namespace zl::test
