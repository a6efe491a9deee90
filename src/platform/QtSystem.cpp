#include "platform/QtSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include <QDir>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QWidget>

#include "core/DiskSpace.h"
#include "core/Drives.h"
#include "core/PrintJobs.h"

namespace zl {

std::string GetSpecialFolderPath(int folderId)
{
    if (folderId != kDesktopFolderId)
        return {};
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir().mkpath(desktop))
        return {};
    return QDir::toNativeSeparators(desktop).toStdString();
}

std::vector<std::string> RunningProgramNames()
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string pid = e.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(e.path() / "exe", linkError);
        std::string name = linkError ? std::string() : exe.filename().string();
        if (name.empty()) {
            // A process of another user: its command name.
            std::ifstream comm(e.path() / "comm");
            std::getline(comm, name);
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
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

std::string DiskSpaceText(const std::string& path, Drives* drives)
{
    std::string folder = path;
    const bool letter = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) &&
                        (path.size() == 2 || ((path[2] == '\\' || path[2] == '/') && path.size() == 3));
    if (letter)
        folder = drives ? DriveFolder(drives->volumes(), path[0]) : std::string();
    DiskSpace space;
    if (!folder.empty()) {
        const QStorageInfo info(QString::fromStdString(folder));
        if (info.isValid() && info.isReady()) {
            space.available = static_cast<std::uint64_t>(std::max<qint64>(0, info.bytesAvailable()));
            space.total = static_cast<std::uint64_t>(std::max<qint64>(0, info.bytesTotal()));
            space.free = static_cast<std::uint64_t>(std::max<qint64>(0, info.bytesFree()));
        }
    }
    return DiskSpaceText(path, space);
}

} // namespace zl
