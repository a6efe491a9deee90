// Other programs: arguments reach a started program untouched, a program
// waited for tells how it ended, and only web and mail addresses go to the
// desktop.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <thread>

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
