// Other programs: arguments reach a started program untouched, a program
// waited for tells how it ended, and only web and mail addresses go to the
// desktop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Cancellation.h"
#include "platform/QtProcesses.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

TEST(QtProcesses, StartsAProgramWithoutAShell)
{
    const QString touch = QStandardPaths::findExecutable("touch");
    if (touch.isEmpty())
        GTEST_SKIP() << "no touch program on this system";
    test::TempFolder dir;
    // A shell would split this, run the substitution and stop at ';'.
    const std::string name = dir.file("a;b $(echo x) 'q' *.cfg");
    QtProcesses p;
    ASSERT_TRUE(p.startProgram(touch.toStdString(), {name}));
    for (int i = 0; i < 500 && !std::filesystem::exists(name); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    EXPECT_FALSE(p.startProgram(dir.file("no such program"), {}));
    EXPECT_FALSE(p.startProgram("", {}));
}

// A program waited for: how it ended and what it said (the first 4 KB).
TEST(QtProcesses, RunsAProgramToItsEnd)
{
    test::TempFolder dir;
    QtProcesses p;
    const std::string sh = "/bin/sh";
    ProgramRun run = p.runProgram(sh, {"-c", "echo out; echo err >&2; exit 3"}, nullptr);
    EXPECT_EQ(run.status, ProgramRun::Status::Finished);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "out\nerr\n");

    run = p.runProgram(sh, {"-c", "head -c 100000 /dev/zero | tr '\\0' x; exit 0"}, nullptr);
    EXPECT_EQ(run.status, ProgramRun::Status::Finished);
    EXPECT_EQ(run.output, std::string(4096, 'x'));

    run = p.runProgram(sh, {"-c", "kill -9 $$"}, nullptr);
    EXPECT_EQ(run.status, ProgramRun::Status::Crashed);

    EXPECT_EQ(p.runProgram(dir.file("no such program"), {}, nullptr).status, ProgramRun::Status::NotStarted);
    EXPECT_EQ(p.runProgram("", {}, nullptr).status, ProgramRun::Status::NotStarted);
}

// A program waited for and cancelled: the window's events go on while it
// runs (the cancel is one of them), the wait is ended by the cancel and not
// by the program's own end, and the program is gone.
TEST(QtProcesses, ACancelledWaitEndsAtOnceAndNeverHoldsTheWindow)
{
    test::TempFolder dir;
    QtProcesses p;
    Cancellation cancel;
    const std::string pidFile = dir.file("pid");
    // The window's own events: its timer ticks while the program runs, and
    // its tenth tick cancels. A wait that held the window would never see
    // the cancel, and would end only with the program.
    constexpr int kTicksBeforeCancel = 10;
    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&] {
        if (++ticks == kTicksBeforeCancel)
            cancel.request();
    });
    window.start(10);
    const ProgramRun run =
        p.runProgram("/bin/sh", {"-c", "echo $$ > '" + pidFile + "'; exec sleep 60"}, &cancel);
    window.stop();
    EXPECT_EQ(run.status, ProgramRun::Status::Cancelled);
    EXPECT_GE(ticks, kTicksBeforeCancel);
    const pid_t pid = static_cast<pid_t>(std::stol(test::readFile(pidFile)));
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_NE(::kill(pid, 0), 0) << "the program still runs";
    // A later wait of the same work ends by the cancel already made, not by
    // the program's end.
    EXPECT_EQ(p.runProgram("/bin/sh", {"-c", "sleep 60"}, &cancel).status, ProgramRun::Status::Cancelled);
}

TEST(QtProcesses, RefusesAddressesThatAreNotWebOrMail)
{
    QtProcesses p;
    for (const char* url : {"", "   ", "file:///etc/passwd", "javascript:alert(1)", "C:\\Windows\\notepad.exe",
                            "smb://server/share", "http://"})
        EXPECT_FALSE(p.openUrl(url)) << url;
    EXPECT_FALSE(p.openDocument(""));
}

} // namespace
} // namespace zl
