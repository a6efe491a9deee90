// Replacing a file so that a crash never leaves half of it: the new bytes go
// to a temporary file in the same folder, are flushed to the disk, and the
// temporary file is renamed over the old one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/InputFile.h"

namespace zl {

// A file there that its owner has marked read-only (no write permission
// for anyone, or none for this user): the program never replaces it, as a
// user who protects a file expects, even where the folder would allow it
// (or the superuser could). Its folder is a check of its own
// (isReadOnlyFolder), which a writer makes as well.
bool isReadOnlyFile(const std::string& path);

// A folder there in which no file may be made or replaced by its mode (no
// write permission for anyone) or for this user.
bool isReadOnlyFolder(const std::string& folder);

// False on failure with the system's description in `error` (SystemErrorText)
// and its number in errno, as for every writer here; the old file (if any)
// is then unchanged and no temporary file is left behind.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The same for a file of a kind whose reader takes at most `limit` bytes:
// bytes beyond it are not written (false, with BeyondLimitText in `error`),
// and what is there stays as it was.
bool writeFileWithin(const std::string& path, std::string_view bytes, int64_t limit, std::string* error = nullptr);

// The same for a scratch file that is written anew whenever it is needed:
// replaced in one step, but not flushed to the disk first (a flush waits
// for the disk, tens of milliseconds per file on a busy machine).
bool writeScratchFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Copies a file through a temporary file beside the target (atomic for the
// target). The source is read as an outside file of at most `limit` bytes
// (InputFile.h).
bool copyFileAtomic(const std::string& from, const std::string& to, std::string* error = nullptr,
                    int64_t limit = kRecordingFileLimit);

// Files that are made together or not at all (a test's spec, data and lap
// files): each is written and flushed under a temporary name beside its
// target first; commit() then renames them into place one after the other,
// the one staged first last (stage the file that names the others first).
// Until then nothing of the set is in place, and what was staged and not
// committed is removed (by discard() or when the set ends). A target that
// is there is kept aside (a second name for it) until every file of the set
// is in; should a rename fail, every target already renamed is put back as
// it was (or taken away again, where there was none) and the set leaves the
// files as they were before the commit.
class FileSet {
public:
    // How a staged file is put in place: rename(2) unless a test puts a
    // failure in its way. 0, or -1 with errno set.
    using Rename = std::function<int(const std::string& from, const std::string& to)>;

    FileSet() = default;
    explicit FileSet(Rename rename) : rename_(std::move(rename)) {}
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    ~FileSet();
    // As writeFileAtomic, up to the rename. False (error set) on failure.
    bool stage(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    // As copyFileAtomic, up to the rename. On failure `failedPath` (when
    // given) is the file at fault: `from` when it could not be read, else
    // `to`.
    bool stageCopy(const std::string& from, const std::string& to, std::string* error = nullptr,
                   int64_t limit = kRecordingFileLimit, std::string* failedPath = nullptr);
    // Puts every staged file in place, the last staged first. False, with the
    // target that failed in `failedPath`, when one could not be; nothing of
    // the set is changed then.
    bool commit(std::string* error = nullptr, std::string* failedPath = nullptr);
    void discard();

private:
    struct Staged {
        std::string target, temp;
        std::string aside;   // the target as it was, while the set goes in
    };
    std::vector<Staged> staged_;
    Rename rename_;
};

// Creates a new, empty temporary file beside `path` (same folder, so a rename
// over `path` stays on one file system), named as isAtomicTemporaryName
// expects. Returns its descriptor, or -1 with errno set.
int createTemporaryBeside(const std::string& path, std::string& tempPath);

// True for the name of a temporary file of the writers above
// ("." + target name + "." + six letters or digits + ".tmp").
bool isAtomicTemporaryName(std::string_view fileName);

// Removes the temporary files the writers above left in `folder` (not its
// subfolders) when a write was cut short (the program killed, the machine
// off). One that its writer (another copy of the program) still holds open
// is kept; where that can not be told, one younger than `olderThanSeconds`
// is kept too. Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& folder, double olderThanSeconds = 60);

// The same in `folder` and in every folder below it, read once each; links
// to folders are not followed. Returns how many were removed.
int removeStaleTemporaryFilesBelow(const std::string& folder, double olderThanSeconds = 60);

} // namespace zl
