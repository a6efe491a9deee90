/*
 * Goes one folder up from the running program, so the QCoreApplication must exist first.
 */
#include "support/qt/BuildFolder.h"

#include <filesystem>

#include <QCoreApplication>

namespace zl::test {

std::string buildFolderFile(const std::string& name)
{
    const std::filesystem::path programs = QCoreApplication::applicationDirPath().toStdString();
    return (programs.parent_path() / name).string();
}

} // namespace zl::test
