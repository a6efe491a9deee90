#include "core/AtomicFile.h"

#include "core/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace zl {
namespace {

// The failure's description for the caller, and its number left in errno
// (set last, so that nothing after it changes it).
void setError(std::string* error, int err)
{
    if (error)
        *error = SystemErrorText(err);
    errno = err;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int createTemporaryBeside(const std::string& path, std::string& tempPath)
{
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::random_device rd;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        unsigned r = rd();
        for (int k = 0; k < 6; ++k, r /= 36)
            suffix += kDigits[r % 36];
        // The name is shortened so that the temporary name stays within the
        // file system's limit even for a target with a very long name.
        tempPath = dir + "." + name.substr(0, 200) + "." + suffix + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // The writer holds the file locked while it is open, so that the
        // clean-up at a start tells a write in progress (of another copy of
        // the program) from the leftover of one cut short.
        if (fd >= 0)
            (void)::flock(fd, LOCK_EX | LOCK_NB);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool isAtomicTemporaryName(std::string_view name)
{
    constexpr std::string_view kEnd = ".tmp";
    constexpr size_t kSuffix = 6;
    // "." + at least one character + "." + suffix + ".tmp"
    if (name.size() < 1 + 1 + 1 + kSuffix + kEnd.size() || name[0] != '.' ||
        name.substr(name.size() - kEnd.size()) != kEnd)
        return false;
    const size_t dot = name.size() - kEnd.size() - kSuffix - 1;
    if (name[dot] != '.')
        return false;
    for (size_t i = dot + 1; i < dot + 1 + kSuffix; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

namespace {

enum class TempWriter { Holds, Gone, Unknown };

// Whether a writer still holds the file (createTemporaryBeside locks it).
TempWriter temporaryWriter(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return TempWriter::Unknown;
    TempWriter w = TempWriter::Gone;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        w = errno == EWOULDBLOCK ? TempWriter::Holds : TempWriter::Unknown;
    ::close(fd);
    return w;
}

} // namespace

namespace {

// Removes the stale temporary files of one folder (removeStaleTemporaryFiles)
// and, when `below` is given, adds the folders in it that are no links.
int sweepFolder(const std::string& folder, double olderThanSeconds, std::vector<std::string>* below)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return 0;
    std::vector<std::string> temporary;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool isFolder = e->d_type == DT_DIR;
        if (below && e->d_type == DT_UNKNOWN) {
            struct stat st {};
            isFolder = ::lstat((folder + "/" + std::string(name)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder) {
            if (below)
                below->push_back(folder + "/" + std::string(name));
        } else if (isAtomicTemporaryName(name)) {
            temporary.emplace_back(name);
        }
    }
    ::closedir(d);
    int removed = 0;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (const std::string& name : temporary) {
        const std::string path = folder + "/" + name;
        // A regular file, or a link to one (the link is what goes).
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const double age = static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
                           static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
        // A file its writer still holds is spared, however long the write
        // takes; where the lock can not be told, a recent file is.
        const TempWriter writer = temporaryWriter(path);
        if (writer == TempWriter::Holds || (writer == TempWriter::Unknown && age < olderThanSeconds))
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace

int removeStaleTemporaryFiles(const std::string& folder, double olderThanSeconds)
{
    return sweepFolder(folder, olderThanSeconds, nullptr);
}

int removeStaleTemporaryFilesBelow(const std::string& folder, double olderThanSeconds)
{
    int removed = 0;
    std::vector<std::string> folders{folder};
    while (!folders.empty()) {
        const std::string next = std::move(folders.back());
        folders.pop_back();
        removed += sweepFolder(next, olderThanSeconds, &folders);
    }
    return removed;
}

bool isReadOnlyFolder(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(folder.c_str(), W_OK | X_OK) != 0;
}

bool isReadOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

namespace {

// Writes `bytes` to a new temporary file beside `path` (flushed when asked)
// and leaves it there for the caller to put in place: its name in
// `tempPath`. False, with nothing left behind, when `path` may not be
// replaced or the write fails.
bool stageFile(const std::string& path, std::string_view bytes, std::string* error, bool flush, std::string& tempPath)
{
    if (path.empty()) {
        setError(error, ENOENT);
        return false;
    }
    // A target that is a folder can never be replaced by a file.
    struct stat old {};
    const bool haveOld = ::stat(path.c_str(), &old) == 0;
    if (haveOld && S_ISDIR(old.st_mode)) {
        setError(error, EISDIR);
        return false;
    }
    // A read-only file is never replaced (the rename would go round its
    // permission).
    if (haveOld && isReadOnlyFile(path)) {
        setError(error, EACCES);
        return false;
    }
    // Nor is a file made in a folder marked read-only.
    if (isReadOnlyFolder(folderOf(path))) {
        setError(error, EACCES);
        return false;
    }

    const int fd = createTemporaryBeside(path, tempPath);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    int err = 0;
    if (haveOld)
        (void)::fchmod(fd, old.st_mode & 07777);   // keep the old file's permissions
    if (!writeAll(fd, bytes) || (flush && ::fsync(fd) != 0))
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
        setError(error, err);
        return false;
    }
    return true;
}

// Makes the renames in the folder of `path` durable; a failure here does
// not undo them.
void flushFolderOf(const std::string& path)
{
    const int dirFd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error, bool flush)
{
    std::string tempPath;
    if (!stageFile(path, bytes, error, flush, tempPath))
        return false;
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        setError(error, err);
        return false;
    }
    if (flush)
        flushFolderOf(path);
    return true;
}

} // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error)
{
    return replaceFile(path, bytes, error, true);
}

bool writeFileWithin(const std::string& path, std::string_view bytes, int64_t limit, std::string* error)
{
    if (const std::string beyond = BeyondLimitText(bytes.size(), limit); !beyond.empty()) {
        if (error)
            *error = beyond;
        errno = EFBIG;
        return false;
    }
    return replaceFile(path, bytes, error, true);
}

bool writeScratchFileAtomic(const std::string& path, std::string_view bytes, std::string* error)
{
    return replaceFile(path, bytes, error, false);
}

bool copyFileAtomic(const std::string& from, const std::string& to, std::string* error, int64_t limit)
{
    std::string data;
    if (!readWholeFile(from, data, error, limit))
        return false;
    return writeFileAtomic(to, data, error);
}

FileSet::~FileSet() { discard(); }

bool FileSet::stage(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string temp;
    if (!stageFile(path, bytes, error, true, temp))
        return false;
    staged_.push_back({path, temp});
    return true;
}

bool FileSet::stageCopy(const std::string& from, const std::string& to, std::string* error, int64_t limit,
                        std::string* failedPath)
{
    std::string data;
    const bool read = readWholeFile(from, data, error, limit);
    if (read && stage(to, data, error))
        return true;
    if (failedPath)
        *failedPath = read ? to : from;
    return false;
}

namespace {

// A second name beside `target` for the file there (a hard link; a copy
// where the file system has none), so that it can be put back after the
// target was replaced. False, with errno set, when none could be made.
bool keepAside(const std::string& target, std::string& aside)
{
    const int fd = createTemporaryBeside(target, aside);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(aside.c_str());
    if (::link(target.c_str(), aside.c_str()) == 0)
        return true;
    std::string bytes;
    std::string tempPath;
    if (readWholeFile(target, bytes, nullptr, kRecordingFileLimit) &&
        stageFile(target, bytes, nullptr, true, tempPath)) {
        if (::rename(tempPath.c_str(), aside.c_str()) == 0)
            return true;
        const int err = errno;
        ::unlink(tempPath.c_str());
        errno = err;
    }
    aside.clear();
    return false;
}

} // namespace

bool FileSet::commit(std::string* error, std::string* failedPath)
{
    std::reverse(staged_.begin(), staged_.end());
    const auto fail = [&](size_t at, int err) {
        if (failedPath)
            *failedPath = staged_[at].target;
        discard();
        setError(error, err);
        return false;
    };
    // Each target that is there is kept aside before any of the set goes in.
    for (size_t i = 0; i < staged_.size(); ++i) {
        struct stat st {};
        if (::lstat(staged_[i].target.c_str(), &st) == 0 && !keepAside(staged_[i].target, staged_[i].aside))
            return fail(i, errno);
    }
    for (size_t i = 0; i < staged_.size(); ++i) {
        Staged& f = staged_[i];
        const int done = rename_ ? rename_(f.temp, f.target) : ::rename(f.temp.c_str(), f.target.c_str());
        if (done == 0) {
            f.temp.clear();
            continue;
        }
        const int err = errno;
        // Back as it was, the one renamed last first.
        for (size_t j = i; j-- > 0;) {
            Staged& back = staged_[j];
            if (back.aside.empty())
                ::unlink(back.target.c_str());
            else
                (void)::rename(back.aside.c_str(), back.target.c_str());
            // Put back, or (should even that fail) left under its second
            // name rather than lost.
            back.aside.clear();
        }
        return fail(i, err);
    }
    for (const Staged& f : staged_)
        flushFolderOf(f.target);
    discard();
    return true;
}

void FileSet::discard()
{
    for (const Staged& f : staged_) {
        if (!f.temp.empty())
            ::unlink(f.temp.c_str());
        if (!f.aside.empty())
            ::unlink(f.aside.c_str());
    }
    staged_.clear();
}

} // namespace zl
