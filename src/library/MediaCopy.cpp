/*
 * Writes files so that a target changes in one step, and keeps the files a run is about to
 * replace. FileCopier::copy and write share replaceThroughTemporary, which fills, flushes and
 * renames a temporary file; each success goes to written(), which puts off the folder flush until
 * the copies move elsewhere. ReplacedFiles::copyOver sits above that: it refuses a target written
 * from another source, skips equal contents, keeps the old file and then copies. Its record goes
 * by device and inode, so wrote() must follow the rename that gives the target its new inode.
 */
#include "library/MediaCopy.h"

#include "core/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/AtomicFile.h"
#include "core/FreeName.h"
#include "core/InputFile.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyChunk = 1 << 18;

CopyResult copyFailure(int err, const std::string& path)
{
    CopyResult r;
    r.status = (err == ENOSPC || err == EDQUOT) ? CopyStatus::MediaFull : CopyStatus::Failed;
    r.error = err;
    r.description = SystemErrorText(err);
    r.path = path;
    return r;
}

CopyResult notRegularFile(const std::string& path)
{
    CopyResult r;
    r.status = CopyStatus::NotRegular;
    r.description = "not a regular file";
    r.path = path;
    return r;
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result is never
// empty.
std::string parentFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Writes all of `bytes`, or as much as `spaceLeft` allows before it fails
// as a full disk would. 0 or the error number.
int writeWithinSpace(int fd, const char* p, size_t left, long long& spaceLeft)
{
    // With spaceLeft 100 and 250 bytes to write, n is cut to 100, those bytes go out, spaceLeft
    // falls to 0 and ENOSPC comes back. Exactly 100 bytes succeed, and the next call with data
    // fails without writing. A negative spaceLeft is never counted down.
    while (left > 0) {
        size_t n = left;
        bool full = false;
        if (spaceLeft >= 0 && static_cast<unsigned long long>(spaceLeft) < n) {
            n = static_cast<size_t>(spaceLeft);
            full = true;
        }
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            p += w;
            n -= static_cast<size_t>(w);
            left -= static_cast<size_t>(w);
            if (spaceLeft >= 0)
                spaceLeft -= w;
        }
        if (full)
            return ENOSPC;
    }
    return 0;
}

// The target of a copy: a temporary file beside it, renamed over it once
// every byte is on the disk. `fill` writes the contents (0 or an error
// number).
template <typename Fill>
CopyResult replaceThroughTemporary(const std::string& to, const struct timespec* times, Fill fill)
{
    // stat follows links, so a link that leads to a folder is refused as well. A missing target is
    // no error: haveOld is false and the new file keeps the mode it was created with.
    struct stat old {};
    const bool haveOld = ::stat(to.c_str(), &old) == 0;
    if (haveOld && S_ISDIR(old.st_mode))
        return copyFailure(EISDIR, to);
    std::string temp;
    const int out = createTemporaryBeside(to, temp);
    if (out < 0)
        return copyFailure(errno, to);
    // The old permissions go onto the temporary file before the rename, so the target does not
    // show up with others. A refused change does not fail the copy.
    if (haveOld)
        (void)::fchmod(out, old.st_mode & 07777);
    int err = fill(out);
    // The times are set after the contents, as each write would move the modification time again.
    if (err == 0 && times)
        (void)::futimens(out, times);   // FAT media keep only whole seconds; that is no failure
    // The data must be on the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (err == 0 && ::fsync(out) != 0)
        err = errno;
    // close runs whatever happened before, so the descriptor is not leaked. Its error counts when
    // nothing failed earlier: err keeps the first failure.
    if (::close(out) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), to.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return copyFailure(err, to);
    }
    return {};
}

// A rename is an entry in the folder, which fsync of the file itself need not cover, so the folder
// is flushed separately. It is best effort: a folder that cannot be opened or flushed is passed
// over.
void syncFolderEntries(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

FileCopier::~FileCopier()
{
    flush();
}

// Three copies into one folder followed by one into another flush the first folder once, when the
// fourth copy is reported. The last folder waits for flush() or the destructor.
void FileCopier::written(const std::string& folder)
{
    if (folder != dirtyFolder_) {
        flush();
        dirtyFolder_ = folder;
    }
}

void FileCopier::flush()
{
    if (!dirtyFolder_.empty())
        syncFolderEntries(dirtyFolder_);
    dirtyFolder_.clear();
}

CopyResult FileCopier::copy(const std::string& from, const std::string& to)
{
    if (failOn)
        if (const int err = failOn(Step::Write, to))
            return copyFailure(err, to);
    // A link or a special file is never opened (a pipe would wait for a
    // writer).
    InputFile source = InputFile::open(from, kCardImageLimit, InputFile::Links::Refuse);
    if (!source.ok())
        return source.error() == kNotRegularFile || source.error() == EISDIR ? notRegularFile(from)
                                                                              : copyFailure(source.error(), from);
    const int in = source.fd();
    const struct stat& st = source.status();
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    std::vector<char> buffer(kCopyChunk);
    const CopyResult r = replaceThroughTemporary(to, times, [&](int out) {
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return 0;
            if (const int err = writeWithinSpace(out, buffer.data(), static_cast<size_t>(n), spaceLeft))
                return err;
        }
    });
    if (r.ok())
        written(parentFolderOf(to));
    return r;
}

CopyResult FileCopier::write(const std::string& to, std::string_view bytes)
{
    if (failOn)
        if (const int err = failOn(Step::Write, to))
            return copyFailure(err, to);
    const CopyResult r = replaceThroughTemporary(
        to, nullptr, [&](int out) { return writeWithinSpace(out, bytes.data(), bytes.size(), spaceLeft); });
    if (r.ok())
        written(parentFolderOf(to));
    return r;
}

CopyResult FileCopier::makeFolder(const std::string& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return {};
    fs::create_directories(folder, ec);
    if (ec)
        return copyFailure(ec.value(), folder);
    if (!fs::is_directory(folder, ec))
        return copyFailure(ENOTDIR, folder);
    return {};
}

int FileCopier::rename(const std::string& from, const std::string& to)
{
    if (failOn)
        if (const int err = failOn(Step::Rename, to))
            return err;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileCopier::removeAll(const std::string& path)
{
    if (failOn)
        if (const int err = failOn(Step::Remove, path))
            return err;
    std::error_code ec;
    // remove_all counts a missing path as done, so removing twice gives 0 both times, and it
    // removes a link itself, not what the link leads to.
    fs::remove_all(path, ec);
    return ec ? ec.value() : 0;
}

// ---- the replaced files ---------------------------------------------------

std::string ReplacedFilesStamp(int year, int month, int day, int hour, int minute, int second)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", year, month, day, hour, minute, second);
    return text;
}

std::string ReplacedFilesNote(const ReplacedFiles& replaced)
{
    if (!replaced.any())
        return {};
    return "\r\rThe files that were replaced are kept in the folder:\r\r   " + replaced.folder();
}

std::string ReplacedFilesStamp(const Clock::DateTime& t)
{
    return ReplacedFilesStamp(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool SameFileContents(const std::string& a, const std::string& b)
{
    const InputFile fa = InputFile::open(a, kCardImageLimit);
    const InputFile fb = InputFile::open(b, kCardImageLimit);
    if (!fa.ok() || !fb.ok() || fa.size() != fb.size())
        return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    // Files of 100000 bytes are compared as 65536 and then 34464 bytes. Two empty files skip the
    // loop and are equal.
    for (int64_t at = 0; at < fa.size();) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(fa.size() - at, static_cast<int64_t>(ba.size())));
        if (!fa.readAt(at, ba.data(), n) || !fb.readAt(at, bb.data(), n) || std::memcmp(ba.data(), bb.data(), n) != 0)
            return false;
        at += static_cast<int64_t>(n);
    }
    // Neither may have more than the size it had at the open.
    char extra;
    return !fa.readAt(fa.size(), &extra, 1) && !fb.readAt(fb.size(), &extra, 1);
}

ReplacedFiles::ReplacedFiles(std::string programFolder, std::string stamp)
    : programFolder_(std::move(programFolder)), stamp_(std::move(stamp))
{
}

CopyResult ReplacedFiles::keep(const std::string& target)
{
    std::string inside = target;
    // With the program folder "/p", "/p/data/a.cfg" becomes "data/a.cfg". The added slash keeps
    // "/p2/a.cfg" from matching; such a path outside the folder is kept under its bare file name.
    if (inside.compare(0, programFolder_.size() + 1, programFolder_ + "/") == 0)
        inside = inside.substr(programFolder_.size() + 1);
    else
        inside = fs::path(target).filename().string();
    const auto entryExists = [](const std::string& path) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(path, ec));
    };
    // The name is settled at the first kept file and used for the whole run, so the files of one
    // run lie together.
    if (folder_.empty()) {
        const std::string base = programFolder_ + "/Replaced Files/" + stamp_;
        folder_ = FirstFreeName([&](int n) { return NumberedName(base, n, " (", ")"); }, entryExists);
    }
    // A kept file is never replaced: a second file kept under one name (the
    // names of the program folder differ only in case on a file system that
    // keeps them apart, and not in this folder's) gets " (2)", " (3)", ...
    const std::string kept =
        FirstFreeName([&](int n) { return NumberedName(folder_ + "/" + inside, n, " (", ")"); }, entryExists);
    FileCopier local;
    if (CopyResult r = local.makeFolder(parentFolderOf(kept)); !r.ok())
        return r;
    // A second name for the old file costs nothing; where the file system
    // has none, the file is copied.
    if (::link(target.c_str(), kept.c_str()) != 0) {
        // The name was free a moment ago; if it has been taken since, a copy would replace that
        // file, so this fails instead of falling back. A link that succeeds shares its inode with
        // the target, and it keeps the old bytes because the later copy renames a new file over
        // the target and does not write into the old one.
        if (errno == EEXIST)
            return copyFailure(EEXIST, kept);
        if (CopyResult r = local.copy(target, kept); !r.ok())
            return r;
    }
    ++kept_;
    return {};
}

namespace {

// stat follows links, so a link and the file it leads to have one identity, as do two spellings of
// a name on a file system that ignores case.
std::optional<std::pair<unsigned long long, unsigned long long>> fileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return std::pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
}

std::string sourceKey(const std::string& from)
{
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(from, ec);
    return ec ? fs::path(from).lexically_normal().string() : real.string();
}

} // namespace

std::string ReplacedFiles::writtenFromOther(const std::string& from, const std::string& to) const
{
    const auto id = fileIdentity(to);
    if (!id)
        return {};
    const auto it = written_.find(*id);
    if (it == written_.end() || it->second == sourceKey(from))
        return {};
    return it->second;
}

void ReplacedFiles::wrote(const std::string& from, const std::string& to)
{
    if (const auto id = fileIdentity(to))
        written_[*id] = sourceKey(from);
}

CopyResult ReplacedFiles::copyOver(FileCopier& copier, const std::string& from, const std::string& to)
{
    // This must come before keep(): the target now holds another source's contents, not the user's
    // file.
    if (std::string earlier = writtenFromOther(from, to); !earlier.empty()) {
        CopyResult r;
        r.status = CopyStatus::SameTarget;
        r.description = std::move(earlier);
        r.path = to;
        return r;
    }
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (SameFileContents(from, to)) {
            // Nothing would change; the source must still be a file to copy.
            struct stat src {};
            if (::lstat(from.c_str(), &src) != 0 || !S_ISREG(src.st_mode))
                return notRegularFile(from);
            // Recorded although nothing was written, so that another source for this target is
            // refused later in the run.
            wrote(from, to);
            return {};
        }
        if (CopyResult r = keep(to); !r.ok())
            return r;
    }
    CopyResult r = copier.copy(from, to);
    if (r.ok())
        wrote(from, to);
    return r;
}

} // namespace zl
