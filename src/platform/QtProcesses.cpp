#include "platform/QtProcesses.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "core/Cp1252.h"
#include "platform/DialogScript.h"

namespace zl {

namespace {

// Paths and arguments are native bytes; those that are not valid UTF-8 are
// the program's Windows-1252 texts.
QString nativeText(const std::string& bytes)
{
    return QString::fromStdString(asUtf8(bytes));
}

} // namespace

bool QtProcesses::openDocument(const std::string& path)
{
    if (path.empty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(nativeText(path)));
}

bool QtProcesses::openUrl(const std::string& url)
{
    const QString text = QString::fromStdString(cp1252ToUtf8(url)).trimmed();
    if (text.isEmpty())
        return false;
    QUrl address(text);
    if (!address.isValid() || address.scheme().isEmpty())
        address = QUrl(QStringLiteral("http://") + text);
    const QString scheme = address.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!address.isValid() || !(web || scheme == QLatin1String("mailto")) || (web && address.host().isEmpty()))
        return false;
    return QDesktopServices::openUrl(address);
}

bool QtProcesses::startProgram(const std::string& program, const std::vector<std::string>& args)
{
    if (program.empty())
        return false;
    QStringList arguments;
    for (const std::string& a : args)
        arguments << nativeText(a);
    return QProcess::startDetached(nativeText(program), arguments);
}

} // namespace zl
