/*
 * Puts a chosen state of a file at a path and describes what is on disk, so a test can compare
 * before and after. PlantFile clears the path and creates the state; FileFingerprint describes one
 * path and FilesBelow a whole tree. RunUnprivileged runs the reading code in a child process where
 * missing permissions count even if the tests run as root.
 */
#include "support/FileStates.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zl::test {

namespace fs = std::filesystem;

const char* FileKindName(FileKind k)
{
    switch (k) {
    case FileKind::Missing: return "missing";
    case FileKind::Pipe: return "a pipe";
    case FileKind::Zero: return "a link to /dev/zero";
    case FileKind::Folder: return "a folder";
    case FileKind::Unreadable: return "a file whose bytes cannot be read";
    case FileKind::NoPermission: return "a file without read permission";
    case FileKind::CutShort: return "cut short";
    case FileKind::AtLimit: return "at its limit";
    case FileKind::OverLimit: return "one byte over its limit";
    }
    return "";
}

namespace {

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Makes `bytes` exactly `size` long: "abc" becomes "abc" and two pad bytes for 5, and "ab" for 2.
std::string padded(const std::string& bytes, int64_t size, char pad)
{
    std::string out = bytes.substr(0, static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(bytes.size()))));
    out.resize(static_cast<size_t>(size), pad);
    return out;
}

} // namespace

void PlantFile(const std::string& path, FileKind kind, const std::string& bytes, int64_t limit, char pad)
{
    std::error_code ec;
    // Removes a link itself, not its target. Without this, writing over an earlier Zero or
    // Unreadable state would go through the link.
    fs::remove_all(path, ec);
    switch (kind) {
    case FileKind::Missing: break;
    case FileKind::Pipe: ::mkfifo(path.c_str(), 0600); break;
    case FileKind::Zero: fs::create_symlink("/dev/zero", path, ec); break;
    case FileKind::Folder: fs::create_directory(path, ec); break;
    case FileKind::Unreadable: fs::create_symlink("/proc/self/mem", path, ec); break;
    case FileKind::NoPermission:
        write(path, bytes);
        ::chmod(path.c_str(), 0);
        break;
    // Rounds down: of 7 bytes the first 3 stay.
    case FileKind::CutShort: write(path, bytes.substr(0, bytes.size() / 2)); break;
    case FileKind::AtLimit: write(path, padded(bytes, limit, pad)); break;
    case FileKind::OverLimit: write(path, padded(bytes, limit + 1, pad)); break;
    }
}

std::string FileFingerprint(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, and the kind is settled before anything is opened: opening a
    // pipe with no writer would block.
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        return "link to " + fs::read_symlink(path, ec).string();
    }
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISDIR(st.st_mode)) return "folder";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The permission bits print in decimal, so mode 0644 reads 420.
    return "file mode " + std::to_string(st.st_mode & 07777) + ": " + bytes.str();
}

std::map<std::string, std::string> FilesBelow(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::error_code ec;
        // The link test is needed because is_regular_file follows links.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(it->path(), root).string()] = bytes.str();
    }
    return files;
}

int RunUnprivileged(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        constexpr gid_t kNoGroup = 65534;
        // Groups and group id go before the user id, since after setuid the process may no longer
        // change them. A child not started as root keeps its user. _exit skips the exit handlers
        // and buffers copied from the parent.
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    // Only the low 8 bits of the result survive: 256 arrives as 0. A failed drop of privileges
    // arrives as 126.
    return WEXITSTATUS(status);
}

} // namespace zl::test
