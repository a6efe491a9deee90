// The one routine through which backup, restore and the import of an older
// installation copy files, and the keeping of the files that a restore or an
// import replaces in the program folder.
//
// Only regular files are copied: links and special files are passed over.
// Every copy goes to a temporary file beside the target, is flushed to the
// disk and renamed over the target, so a target is either the old file or
// the whole new one. The copy keeps the source's modification time. A full
// disk (or a full quota) is told apart from every other failure, as the
// backup goes on over another media when its media fills up.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/Services.h"

namespace zl {

enum class CopyStatus {
    Copied,
    NotRegular,   // a link, folder or special file: nothing copied
    MediaFull,    // the target's disk is full; the target is as it was
    Failed,       // any other failure; the target is as it was
    SameTarget,   // the target was written from another file earlier in the
                  // run (ReplacedFiles); it is as that copy left it
};

struct CopyResult {
    CopyStatus status = CopyStatus::Copied;
    int error = 0;              // the system's error number
    std::string description;    // the system's description of it; for
                                // SameTarget the file it was written from
    std::string path;           // the file or folder it is about
    bool ok() const { return status == CopyStatus::Copied; }
};

class FileCopier {
public:
    // Copies `from` to `to` (the target's folder must exist). A target that
    // is a folder is never replaced.
    CopyResult copy(const std::string& from, const std::string& to);
    // Writes `bytes` as the file `to`, the same way.
    CopyResult write(const std::string& to, std::string_view bytes);
    // Makes `folder` (and the folders above it) when missing.
    CopyResult makeFolder(const std::string& folder);
    // Renames `from` to `to` on the media; 0 or the system's error number.
    int rename(const std::string& from, const std::string& to);
    // Removes `path` and all it holds; 0 or the system's error number.
    int removeAll(const std::string& path);
    // Makes the renames of the copies so far durable: the folders written
    // to are flushed. The copier also does it by itself whenever the copies
    // move on to another folder.
    void flush();

    // For tests: how many more bytes the targets can take before a write
    // fails as on a full disk (ENOSPC); negative for no limit. Counts the
    // contents of copied and written files.
    long long spaceLeft = -1;
    // For tests: asked before each write (copy, write), rename and removal
    // with the path it goes to; an error number other than 0 makes the step
    // fail with it, the target as it was.
    enum class Step { Write, Rename, Remove };
    std::function<int(Step, const std::string& path)> failOn;

    ~FileCopier();

private:
    void written(const std::string& folder);
    std::string dirtyFolder_;
};

// The program folder's "Replaced Files": before a restore or an import
// replaces a file of the program folder, the file is kept under
// "\Replaced Files\" + the run's date and time ("yyyy-mm-dd hh-mm-ss") +
// its path inside the program folder.
//
// It also keeps the run's own record of what it wrote: within one run a
// file of the program folder is written from one file of the set only.
// Two names of a set that lead to the same file (they differ only in case,
// or reach it through a link) would otherwise replace each other, and the
// file the user had would be kept once and then kept over by the set's.
class ReplacedFiles {
public:
    // `stamp` is the run's date and time as the folder names it.
    ReplacedFiles(std::string programFolder, std::string stamp);
    // The folder of this run (native), made on the first file kept; a
    // name already taken by an earlier run gets " (2)", " (3)", ...
    const std::string& folder() const { return folder_; }
    bool any() const { return kept_ > 0; }
    int kept() const { return kept_; }

    // Copies `from` over `to` (a native path inside the program folder),
    // keeping the file `to` first when it exists and differs from `from`.
    // A target that already holds the same bytes is left as it is (and
    // counts as copied). A target this run already wrote from another file
    // is left as it is: SameTarget, naming that file.
    CopyResult copyOver(FileCopier& copier, const std::string& from, const std::string& to);

    // The file this run wrote `to` from, when that was another file than
    // `from`; empty when `to` is free for `from` (so a caller can refuse
    // before it asks about replacing the file).
    std::string writtenFromOther(const std::string& from, const std::string& to) const;

private:
    CopyResult keep(const std::string& target);
    void wrote(const std::string& from, const std::string& to);

    std::string programFolder_;
    std::string stamp_;
    std::string folder_;
    int kept_ = 0;
    // The files written in this run, by device and inode, and what each was
    // written from (the source as a full path, links resolved).
    std::map<std::pair<unsigned long long, unsigned long long>, std::string> written_;
};

// What an end message adds when files were kept: two line breaks and the
// words naming the folder; empty when none was kept.
std::string ReplacedFilesNote(const ReplacedFiles& replaced);

// "yyyy-mm-dd hh-mm-ss".
std::string ReplacedFilesStamp(int year, int month, int day, int hour, int minute, int second);
std::string ReplacedFilesStamp(const Clock::DateTime& t);

// True when the two files hold the same bytes.
bool SameFileContents(const std::string& a, const std::string& b);

} // namespace zl
