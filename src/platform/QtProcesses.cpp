#include "platform/QtProcesses.h"

#include <algorithm>
#include <memory>

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "core/Cancellation.h"
#include "core/Cp1252.h"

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

ProgramRun QtProcesses::runProgram(const std::string& program, const std::vector<std::string>& args,
                                   Cancellation* cancel)
{
    constexpr qsizetype kKeptOutput = 4096;
    constexpr int kEndWaitMs = 2000;
    ProgramRun run;
    if (program.empty())
        return run;
    QStringList arguments;
    for (const std::string& a : args)
        arguments << nativeText(a);
    // On the heap: a program that does not end when it is ended after a
    // cancel keeps its process object until it does (destroying a running
    // one would wait for it, the window held up).
    auto owned = std::make_unique<QProcess>();
    QProcess& process = *owned;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QByteArray output;
    const auto keep = [&] {
        const QByteArray bytes = process.readAll();
        output += bytes.left(std::max<qsizetype>(0, kKeptOutput - output.size()));
    };
    // The wait turns the event loop: the mail program is the peer of an
    // exchange (the e-mail window's send runs as its window's step, never
    // inside a command).
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyRead, &loop, keep);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(nativeText(program), arguments);
    {
        Cancellation::Waiting waiting(cancel, [&loop] { loop.quit(); });
        while (process.state() != QProcess::NotRunning && !(cancel && cancel->requested()))
            loop.exec();
    }
    if (process.state() != QProcess::NotRunning) {
        // Cancelled: the program is ended, and its end is waited for a
        // moment with the event loop running. One that has not ended by then
        // ends on its own; its process object goes when it has.
        process.kill();
        QEventLoop ending;
        QObject::connect(&process, &QProcess::finished, &ending, &QEventLoop::quit);
        QTimer::singleShot(kEndWaitMs, &ending, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            ending.exec();
        if (process.state() != QProcess::NotRunning) {
            QProcess* left = owned.release();
            QObject::connect(left, &QProcess::finished, left, &QObject::deleteLater);
        }
        run.status = ProgramRun::Status::Cancelled;
        return run;
    }
    keep();
    run.output = output.toStdString();
    if (process.error() == QProcess::FailedToStart)
        run.status = ProgramRun::Status::NotStarted;
    else if (process.exitStatus() == QProcess::CrashExit)
        run.status = ProgramRun::Status::Crashed;
    else
        run.status = ProgramRun::Status::Finished;
    run.exitCode = process.exitCode();
    return run;
}

} // namespace zl
