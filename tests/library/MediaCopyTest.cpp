// The copy routine of backup, restore and import: whole files or nothing,
// links and special files passed over, a full disk told apart, and the
// files a restore replaces kept first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/MediaCopy.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// No file but the ones named is left in `folder` (no temporary file).
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileCopier, CopiesWholeFilesWithTheirTimeAndPassesOverLinksAndPipes)
{
    TempFolder from, to;
    const std::string data(300000, 'x');
    writeFile(from.file("run1.dat"), data);
    const auto mtime = fs::last_write_time(from.file("run1.dat")) - std::chrono::hours(30);
    fs::last_write_time(from.file("run1.dat"), mtime);
    fs::create_symlink("/etc/passwd", from.file("link.cfg"));
    ASSERT_EQ(::mkfifo(from.file("pipe.lap").c_str(), 0600), 0);
    writeFile(to.file("run1.dat"), "old");

    FileCopier copier;
    EXPECT_TRUE(copier.copy(from.file("run1.dat"), to.file("run1.dat")).ok());
    EXPECT_EQ(readFile(to.file("run1.dat")), data);
    EXPECT_EQ(fs::last_write_time(to.file("run1.dat")), mtime);
    // A pipe would wait for a writer if it were opened: it never is.
    for (const char* other : {"link.cfg", "pipe.lap"})
        EXPECT_EQ(copier.copy(from.file(other), to.file(other)).status, CopyStatus::NotRegular) << other;
    // A folder is never replaced by a file; a missing source is a failure.
    fs::create_directory(to.file("folder"));
    EXPECT_EQ(copier.copy(from.file("run1.dat"), to.file("folder")).status, CopyStatus::Failed);
    EXPECT_EQ(copier.copy(from.file("missing"), to.file("missing")).status, CopyStatus::Failed);
    EXPECT_EQ(namesIn(to.path()), (std::vector<std::string>{"folder", "run1.dat"}));
}

TEST(FileCopier, AFullMediaLeavesTheOldTargetAndNoTemporaryFile)
{
    TempFolder from, to;
    writeFile(from.file("run1.dat"), std::string(5000, 'n'));
    writeFile(to.file("run1.dat"), "old run");
    FileCopier copier;
    copier.spaceLeft = 4999;
    const CopyResult r = copier.copy(from.file("run1.dat"), to.file("run1.dat"));
    EXPECT_EQ(r.status, CopyStatus::MediaFull);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(readFile(to.file("run1.dat")), "old run");
    EXPECT_EQ(namesIn(to.path()), (std::vector<std::string>{"run1.dat"}));
    EXPECT_EQ(copier.write(to.file("ZLGBK1"), "x").status, CopyStatus::MediaFull);
    // A new media: room again.
    copier.spaceLeft = -1;
    EXPECT_TRUE(copier.copy(from.file("run1.dat"), to.file("run1.dat")).ok());
}

// The same on a real file system that fills up: a small memory file system
// in a mount namespace of this test's own, where the machine allows one.
TEST(FileCopier, AFullFileSystemIsAFullMedia)
{
    TempFolder from, media;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("zephlog-test", media.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror(errno)
                     << "); the full media is tested through FileCopier::spaceLeft";
    writeFile(from.file("small.cfg"), std::string(1000, 's'));
    writeFile(from.file("big.dat"), std::string(200000, 'b'));
    FileCopier copier;
    EXPECT_TRUE(copier.copy(from.file("small.cfg"), media.file("small.cfg")).ok());
    EXPECT_TRUE(copier.copy(from.file("small.cfg"), media.file("big.dat")).ok());
    const CopyResult r = copier.copy(from.file("big.dat"), media.file("big.dat"));
    EXPECT_EQ(r.status, CopyStatus::MediaFull) << r.description;
    EXPECT_EQ(readFile(media.file("big.dat")), std::string(1000, 's'));
    EXPECT_EQ(namesIn(media.path()), (std::vector<std::string>{"big.dat", "small.cfg"}));
    ::umount2(media.path().c_str(), MNT_DETACH);
}

TEST(ReplacedFiles, KeepsWhatACopyReplacesUnderItsPathInTheProgramFolder)
{
    TempFolder program, media;
    fs::create_directories(program.file("zlgdata/A"));
    writeFile(program.file("zlgdata/A/run1.cfg"), "mine");
    writeFile(program.file("Pref"), "same");
    writeFile(media.file("run1.cfg"), "backed up");
    writeFile(media.file("Pref"), "same");
    writeFile(media.file("new.lap"), "new");
    fs::create_directories(program.file("Replaced Files/2026-12-14 12-00-00"));   // an earlier run's

    FileCopier copier;
    ReplacedFiles replaced(program.path(), ReplacedFilesStamp(2026, 12, 14, 12, 0, 0));
    EXPECT_TRUE(replaced.copyOver(copier, media.file("Pref"), program.file("Pref")).ok());
    EXPECT_TRUE(replaced.copyOver(copier, media.file("new.lap"), program.file("zlgdata/A/new.lap")).ok());
    EXPECT_FALSE(replaced.any());   // nothing changed, nothing new replaced
    EXPECT_TRUE(replaced.copyOver(copier, media.file("run1.cfg"), program.file("zlgdata/A/run1.cfg")).ok());
    EXPECT_EQ(readFile(program.file("zlgdata/A/run1.cfg")), "backed up");
    ASSERT_TRUE(replaced.any());
    EXPECT_EQ(replaced.folder(), program.file("Replaced Files/2026-12-14 12-00-00 (2)"));
    EXPECT_EQ(readFile(replaced.folder() + "/zlgdata/A/run1.cfg"), "mine");
    EXPECT_EQ(replaced.kept(), 1);
}

// Within one run a file of the program folder is written from one file of
// the set only: a second name that reaches it (in other letters, or through
// a link) is refused, and the user's own file is kept once, never kept over.
TEST(ReplacedFiles, ASecondNameForAFileWrittenInTheRunIsRefused)
{
    TempFolder program, media;
    fs::create_directories(program.file("zlgdata/Cust1"));
    writeFile(program.file("zlgdata/Cust1/Run1.cfg"), "USER NEWEST");
    fs::create_directory_symlink(program.file("zlgdata/Cust1"), program.file("zlgdata/Alias"));
    writeFile(media.file("RUN1.CFG"), "set, first");
    writeFile(media.file("run1.cfg"), "set, second");

    FileCopier copier;
    ReplacedFiles replaced(program.path(), ReplacedFilesStamp(2026, 12, 14, 12, 0, 0));
    const std::string target = program.file("zlgdata/Cust1/Run1.cfg");
    EXPECT_TRUE(replaced.copyOver(copier, media.file("RUN1.CFG"), target).ok());
    // The same file again from the same source is no conflict.
    EXPECT_TRUE(replaced.copyOver(copier, media.file("RUN1.CFG"), target).ok());
    EXPECT_EQ(replaced.writtenFromOther(media.file("RUN1.CFG"), target), "");
    for (const std::string& to : {target, program.file("zlgdata/Alias/Run1.cfg")}) {
        EXPECT_EQ(replaced.writtenFromOther(media.file("run1.cfg"), to), media.file("RUN1.CFG")) << to;
        const CopyResult r = replaced.copyOver(copier, media.file("run1.cfg"), to);
        EXPECT_EQ(r.status, CopyStatus::SameTarget) << to;
        EXPECT_EQ(r.description, media.file("RUN1.CFG"));
    }
    EXPECT_EQ(readFile(target), "set, first");
    EXPECT_EQ(replaced.kept(), 1);
    EXPECT_EQ(readFile(replaced.folder() + "/zlgdata/Cust1/Run1.cfg"), "USER NEWEST");

    // Another run keeps the file again, in a folder of its own.
    ReplacedFiles next(program.path(), ReplacedFilesStamp(2026, 12, 14, 12, 0, 0));
    EXPECT_TRUE(next.copyOver(copier, media.file("run1.cfg"), target).ok());
    EXPECT_EQ(readFile(next.folder() + "/zlgdata/Cust1/Run1.cfg"), "set, first");
    EXPECT_EQ(readFile(replaced.folder() + "/zlgdata/Cust1/Run1.cfg"), "USER NEWEST");
}

} // namespace
} // namespace zl
