/*
 * Answers the program's questions to the system: where the desktop is, which programs run, how
 * much room a drive has. The desktop path is worked out afresh from the environment and the user's
 * directories file at each call, and MakeSpecialFolder() builds on that same answer. Process names
 * come from /proc, and FindRunningAcrobat() searches them. Failures come back as empty texts,
 * shorter lists or zero counts.
 */
#include "platform/QtSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <QDir>
#include <QStorageInfo>
#include <QWidget>

#include "core/AtomicFile.h"
#include "core/DiskSpace.h"
#include "core/Drives.h"
#include "core/PrintJobs.h"
#include "core/TextFile.h"

namespace zl {

namespace {

// The XDG_DESKTOP_DIR line of the user's directories file (as
// xdg-user-dirs writes it: XDG_DESKTOP_DIR="$HOME/Desktop", or an absolute
// path in the quotes); "" when the file names none. The last line counts,
// as when the shell reads the file.
std::string desktopOfUserDirs(const std::string& file, const std::string& home)
{
    std::string bytes;
    if (!readWholeFile(file, bytes))
        return {};
    const std::string key = "XDG_DESKTOP_DIR=";
    std::string found;
    for (const std::string& line : splitLines(bytes)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        // Quotes are dropped, a backslash takes the next character as it is, and a blank outside
        // quotes ends the value: "$HOME/My Desk" # x gives $HOME/My Desk.
        std::string value;
        bool quoted = false;
        for (size_t i = start + key.size(); i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == '\\' && i + 1 < line.size())
                value += line[++i];
            else if (quoted || (line[i] != ' ' && line[i] != '\t'))
                value += line[i];
            else
                break;
        }
        // substr(5) cuts off "$HOME": with home /home/u, $HOME/Desktop becomes /home/u/Desktop. A
        // relative or empty value leaves an earlier line's result standing.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            found = home + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    return found;
}

// The desktop: $XDG_DESKTOP_DIR, else the one the user's directories file
// names ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs),
// else ~/Desktop. Relative paths count for nothing.
std::string desktopFolder()
{
    const char* variable = std::getenv("XDG_DESKTOP_DIR");
    if (variable && variable[0] == '/')
        return variable;
    const std::string home = QDir::homePath().toStdString();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configFolder = config && config[0] == '/' ? std::string(config) : home + "/.config";
    const std::string named = desktopOfUserDirs(configFolder + "/user-dirs.dirs", home);
    return named.empty() ? home + "/Desktop" : named;
}

} // namespace

std::string GetSpecialFolderPath(int folderId)
{
    return folderId == kDesktopFolderId ? desktopFolder() : std::string();
}

std::string MakeSpecialFolder(int folderId)
{
    const std::string desktop = GetSpecialFolderPath(folderId);
    if (desktop.empty())
        return {};
    std::error_code ec;
    // The error code is not looked at: the check below decides, so a folder already there succeeds
    // and a plain file in its place gives "".
    std::filesystem::create_directories(desktop, ec);
    if (!std::filesystem::is_directory(desktop, ec))
        return {};
    return desktop;
}

std::vector<std::string> RunningProgramNames()
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a /proc that cannot be opened gives no entries instead of an exception.
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string pid = e.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(e.path() / "exe", linkError);
        std::string name = linkError ? std::string() : exe.filename().string();
        if (name.empty()) {
            // A process of another user: its command name.
            std::string comm;
            // The kernel ends comm with a newline, cut off here, and shortens longer names to 15
            // characters. A process that has ended meanwhile fails both reads and is left out.
            if (readWholeFile((e.path() / "comm").string(), comm))
                name = comm.substr(0, comm.find('\n'));
        }
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

std::string FindRunningAcrobat()
{
    return FindAcrobatIn(RunningProgramNames());
}

void SetTopmost(QWidget& window)
{
    // Qt hides a visible window when its flags change, hence the call before showing.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

std::string DiskSpaceText(const std::string& path, Drives* drives)
{
    std::string folder = path;
    // Only a bare drive matches: "E:", "E:\" or "E:/". "E:\logs" is taken as a native path.
    const bool letter = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) &&
                        (path.size() == 2 || ((path[2] == '\\' || path[2] == '/') && path.size() == 3));
    if (letter)
        folder = drives ? DriveFolder(drives->volumes(), path[0]) : std::string();
    DiskSpace space;
    if (!folder.empty()) {
        const QStorageInfo info(QString::fromStdString(folder));
        if (info.isValid() && info.isReady()) {
            // Qt reports -1 for a size it does not know; unclamped, the cast would turn that into
            // an enormous unsigned count.
            space.available = static_cast<std::uint64_t>(std::max<qint64>(0, info.bytesAvailable()));
            space.total = static_cast<std::uint64_t>(std::max<qint64>(0, info.bytesTotal()));
            space.free = static_cast<std::uint64_t>(std::max<qint64>(0, info.bytesFree()));
        }
    }
    // The DiskSpace argument picks the other overload, so this is no recursion. It gets the path
    // as the caller gave it, not the mapped folder.
    return DiskSpaceText(path, space);
}

} // namespace zl
