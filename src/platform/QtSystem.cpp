#include "platform/QtSystem.h"

#include <filesystem>
#include <fstream>

#include <QDir>
#include <QStandardPaths>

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

} // namespace zl
