/*
 * Opens regular files under a size limit, reads them, and turns a failure into a state and a
 * message. InputFile::open either hands over a descriptor or leaves only an error number; the
 * reads need that descriptor, and readAll and readStart record their own failures in the same
 * number. look() translates it through FileLookOf, and the text functions word the result for the
 * user. LookAtFile, readFile and readWholeFile wrap the sequence in a single call.
 */
#include "core/InputFile.h"

#include "core/ShownPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace zl {

FileState FileStateOf(int error)
{
    switch (error) {
    case 0: return FileState::Whole;
    case ENOENT: return FileState::Missing;
    case EISDIR:
    case kNotRegularFile: return FileState::NotAFile;
    case EFBIG: return FileState::TooLarge;
    // An errno without a case of its own, such as EACCES or EIO, ends here, so a file the system
    // refuses is not taken for a missing one.
    default: return FileState::Unreadable;
    }
}

FileLook FileLookOf(int error)
{
    FileLook look;
    look.state = FileStateOf(error);
    if (error != 0) look.why = SystemErrorText(error);
    return look;
}

FileLook DamagedFile(std::string why)
{
    FileLook look;
    look.state = FileState::Damaged;
    look.why = std::move(why);
    return look;
}

std::string FileProblemText(const std::string& path, const FileLook& look, const std::string& consequence)
{
    std::string what;
    switch (look.state) {
    case FileState::Missing: what = "is not there"; break;
    case FileState::NotAFile: what = "is not a file that can be read"; break;
    case FileState::Unreadable: what = "is there but can not be read"; break;
    case FileState::TooLarge: what = "is larger than any file of its kind"; break;
    case FileState::Damaged: what = "is damaged"; break;
    case FileState::Whole: what = "was read"; break;
    }
    if (!look.why.empty()) what += " (" + look.why + ")";
    std::string text = "The file:\r\r    " + ShownPath(path) + "\r\r" + what + ".  It has been left as it is.";
    if (!consequence.empty()) text += "\r\r" + consequence;
    return text;
}

std::string BeyondLimitText(uint64_t size, int64_t limit)
{
    if (limit < 0 || size <= static_cast<uint64_t>(limit)) return {};
    return std::to_string(size) + " bytes, larger than a file of its kind may be (" + std::to_string(limit) +
           " bytes), so it would never read again";
}

std::string UnreadFileText(const std::string& path, const FileLook& look, const std::string& whenMissing,
                           const std::string& consequence)
{
    return look.missing() ? whenMissing : FileProblemText(path, look, consequence);
}

InputFile InputFile::open(const std::string& path, int64_t limit, Links links)
{
    const bool follow = links == Links::Follow;
    InputFile f;
    f.limit_ = limit;
    // c_str() would end at an embedded NUL, so a different file from the one named could be
    // opened.
    if (path.empty() || path.find('\0') != std::string::npos) {
        f.error_ = ENOENT;
        return f;
    }
    // A look first, so that a device is never opened at all (opening some
    // has effects of its own, such as a serial port's lines); the look
    // through the descriptor below is the one that counts.
    struct stat st {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        f.error_ = errno;
        return f;
    }
    if (!S_ISREG(st.st_mode)) {
        f.error_ = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        return f;
    }
    int fd;
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps the
    // descriptor from passing into a program started with exec. A signal can interrupt the call,
    // which is then simply repeated.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // With O_NOFOLLOW, a link put in place since the lstat fails with ELOOP. It gets the same
        // error as a link the lstat found.
        f.error_ = !follow && errno == ELOOP ? kNotRegularFile : errno;
        return f;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        f.error_ = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        return f;
    }
    if (st.st_size < 0 || st.st_size > limit) {
        f.error_ = EFBIG;
        ::close(fd);
        return f;
    }
    // The object takes the descriptor only after every check has passed; the failures above close
    // it themselves and leave fd_ at -1, so ok() is false.
    f.fd_ = fd;
    f.status_ = st;
    return f;
}

// The source is left with -1, so its destructor closes nothing and one object alone owns the
// descriptor.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), limit_(other.limit_), status_(other.status_)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    // Without this test, a move onto itself would close the descriptor it is meant to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        limit_ = other.limit_;
        status_ = other.status_;
    }
    return *this;
}

InputFile::~InputFile()
{
    close();
}

void InputFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second close(), or the destructor after it, do nothing.
    fd_ = -1;
}

// Uses pread at the count of bytes gathered so far, so the descriptor's own position plays no part
// and each call begins at byte 0 again. `out` is replaced only on success.
bool InputFile::readFromStart(std::string& out, int64_t most)
{
    if (fd_ < 0)
        return false;
    std::string data;
    // The size the system gives is a guide only: a file may give more or
    // less than it says.
    data.reserve(static_cast<size_t>(std::min<int64_t>(status_.st_size, most)));
    char buf[65536];
    while (static_cast<int64_t>(data.size()) < most) {
        // Caps the last piece so that no more than `most` bytes are gathered: for 70000 the first
        // request is 65536 bytes and, if that is filled, the next is 4464.
        const size_t want = static_cast<size_t>(std::min<int64_t>(sizeof buf, most - static_cast<int64_t>(data.size())));
        const ssize_t n = ::pread(fd_, buf, want, static_cast<off_t>(data.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    out = std::move(data);
    return true;
}

bool InputFile::readAll(std::string& out)
{
    std::string data;
    // Asks for one byte beyond the limit to tell a full file from one that is too long: with a
    // limit of 300000, reading 300000 bytes passes and 300001 gives EFBIG.
    if (!readFromStart(data, limit_ + 1))
        return false;
    if (static_cast<int64_t>(data.size()) > limit_) {
        error_ = EFBIG;
        return false;
    }
    out = std::move(data);
    return true;
}

bool InputFile::readStart(std::string& out, size_t n)
{
    return readFromStart(out, static_cast<int64_t>(n));
}

bool InputFile::readAt(int64_t offset, char* out, size_t n) const
{
    if (fd_ < 0 || offset < 0)
        return false;
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before `n` bytes were there. `out` may already hold part of
        // them, and error() is left as it was.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

FileLook LookAtFile(const std::string& path, int64_t limit)
{
    return InputFile::open(path, limit).look();
}

FileLook readFile(const std::string& path, std::string& out, int64_t limit)
{
    InputFile f = InputFile::open(path, limit);
    if (f.ok()) f.readAll(out);
    return f.look();
}

bool readWholeFile(const std::string& path, std::string& out, std::string* error, int64_t limit)
{
    InputFile f = InputFile::open(path, limit);
    if (f.ok() && f.readAll(out))
        return true;
    if (error)
        *error = f.errorText();
    // Set after the text is built, since the calls made for it could change errno.
    errno = f.error();
    return false;
}

} // namespace zl
