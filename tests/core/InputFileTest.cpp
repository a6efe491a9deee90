// Opening an outside file: a regular file only (links followed), at once,
// within the limit of its kind; each other thing in a file's place ends in
// its own error without waiting.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

#include "core/AtomicFile.h"
#include "core/InputFile.h"
#include "core/TextFile.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeFile;

TEST(InputFile, OnlyARegularFileOpensAndNothingWaits)
{
    TempFolder t;
    writeFile(t.file("run1.cfg"), "spec\r\n");
    fs::create_symlink(t.file("run1.cfg"), t.file("link.cfg"));
    ASSERT_EQ(::mkfifo(t.file("pipe.cfg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", t.file("zero.cfg"));
    fs::create_directory(t.file("folder.cfg"));
    fs::create_symlink("/proc/self/mem", t.file("unreadable.cfg"));
    fs::create_symlink(t.file("missing.cfg"), t.file("dangling.cfg"));

    struct Case {
        const char* name;
        int openError;   // 0: opens
        int readError;   // after a good open: 0 reads whole
        const char* bytes;
    };
    const Case cases[] = {
        {"run1.cfg", 0, 0, "spec\r\n"},
        {"link.cfg", 0, 0, "spec\r\n"},   // a link is followed
        {"pipe.cfg", kNotRegularFile, 0, ""},
        {"zero.cfg", kNotRegularFile, 0, ""},
        {"folder.cfg", EISDIR, 0, ""},
        {"unreadable.cfg", 0, EIO, ""},
        {"missing.cfg", ENOENT, 0, ""},
        {"dangling.cfg", ENOENT, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFile f = InputFile::open(t.file(c.name));
        EXPECT_EQ(f.ok(), c.openError == 0);
        EXPECT_EQ(f.error(), c.openError);
        std::string bytes = "untouched", why;
        const bool whole = readWholeFile(t.file(c.name), bytes, &why);
        EXPECT_EQ(whole, c.openError == 0 && c.readError == 0);
        EXPECT_EQ(bytes, whole ? c.bytes : "untouched");
        if (!whole)
            EXPECT_EQ(why, SystemErrorText(c.openError ? c.openError : c.readError));
    }
    EXPECT_EQ(SystemErrorText(kNotRegularFile), "Not a file (a pipe, a device or a socket)");
}

// Each error number has one description, the program's own whatever the
// system's language, one state of the file it was met on and one number in
// the message of a failed write; the writers and readers give their caller
// the number as well as its description.
TEST(SystemError, EachNumberHasOneTextStateAndMessage)
{
    TempFolder t;
    const std::string target = t.file("run2.cfg");
    const struct {
        int number;
        const char* text;
        FileState state;
        int shown;
    } cases[] = {
        {ENOENT, "No such file or directory", FileState::Missing, 53},
        {EACCES, "Permission denied", FileState::Unreadable, 70},
        {EPERM, "Operation not permitted", FileState::Unreadable, 70},
        {ENOSPC, "No space left on device", FileState::Unreadable, 61},
        {EFBIG, "File too large", FileState::TooLarge, 75},
        {EISDIR, "Is a directory", FileState::NotAFile, 75},
        {kNotRegularFile, "Not a file (a pipe, a device or a socket)", FileState::NotAFile, 75},
        {EIO, "Input/output error", FileState::Unreadable, 75},
        {4242, "System error 4242", FileState::Unreadable, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(SystemErrorText(c.number), c.text);
        EXPECT_EQ(FileStateOf(c.number), c.state);
        EXPECT_EQ(FailureText(target, c.number),
                  std::string(c.shown == 53 ? "Can't find the file to copy:" : "Could not write the file:") +
                      "\r\r    " + target + "\r\r" + c.text + "\r\rError number: " + std::to_string(c.shown));
    }
    EXPECT_EQ(FileProblemText(target, FileLookOf(EFBIG)),
              "The file:\r\r    " + target + "\r\ris larger than any file of its kind (File too large).  It has been "
              "left as it is.");
    // Whatever the number, a folder that is not there is said as such; a
    // source not there is named; a writer's own words stand for the reason.
    EXPECT_EQ(FailureText(t.file("Gone/run2.cfg"), EACCES), "Can't find this folder (directory):\r\r    " +
                                                                t.file("Gone/run2.cfg") +
                                                                "\r\rPermission denied\r\rError number: 76");
    EXPECT_EQ(FailureText(target, ENOENT, t.file("run1.DAT")),
              "Can't find the file to copy:\r\r    " + t.file("run1.DAT") +
                  "\r\rNo such file or directory\r\rError number: 53");
    EXPECT_EQ(FailureText(target, EFBIG, {}, "too long"), "Could not write the file:\r\r    " + target +
                                                             "\r\rtoo long\r\rError number: 75");

    std::string why, bytes;
    fs::create_directory(t.file("folder.cfg"));
    errno = 0;
    EXPECT_FALSE(writeFileAtomic(t.file("folder.cfg"), "x", &why));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(why, "Is a directory");
    errno = 0;
    EXPECT_FALSE(writeFileWithin(target, "12345", 4, &why));
    EXPECT_EQ(errno, EFBIG);
    errno = 0;
    EXPECT_FALSE(copyFileAtomic(t.file("missing.dat"), target, &why));
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(readWholeFile(t.file("folder.cfg"), bytes, &why));
    EXPECT_EQ(errno, EISDIR);
}

TEST(InputFile, LinksRefusedWhereACopyTakesOnlyWhatIsInItsFolder)
{
    TempFolder t;
    writeFile(t.file("run1.dat"), "data");
    fs::create_symlink(t.file("run1.dat"), t.file("link.dat"));
    EXPECT_TRUE(InputFile::open(t.file("run1.dat"), kTextFileLimit, InputFile::Links::Refuse).ok());
    const InputFile link = InputFile::open(t.file("link.dat"), kTextFileLimit, InputFile::Links::Refuse);
    EXPECT_FALSE(link.ok());
    EXPECT_EQ(link.error(), kNotRegularFile);
}

// The limit holds for the size the system gives and for the bytes a read
// gives (a system file says 0 bytes and gives more).
TEST(InputFile, AFileBeyondItsLimitIsRefused)
{
    TempFolder t;
    writeFile(t.file("big.txt"), std::string(1001, 'x'));
    std::string bytes, why;
    EXPECT_TRUE(readWholeFile(t.file("big.txt"), bytes, &why, 1001));
    EXPECT_EQ(bytes.size(), 1001u);
    EXPECT_FALSE(readWholeFile(t.file("big.txt"), bytes, &why, 1000));
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(InputFile::open(t.file("big.txt"), 1000).error(), EFBIG);

    fs::create_symlink("/proc/self/status", t.file("status.txt"));
    InputFile status = InputFile::open(t.file("status.txt"), 10);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.size(), 0);
    EXPECT_FALSE(status.readAll(bytes));
    EXPECT_EQ(status.error(), EFBIG);
}

// Every kind of file the program writes and reads again, at its reader's
// bound: written and read back whole; one byte more is never written (the
// file there stays as it was, nothing is left beside it).
TEST(InputFile, AWriterNeverMakesWhatItsReaderRefuses)
{
    const struct {
        const char* kind;
        int64_t limit;
    } kinds[] = {{"settings", kSettingsFileLimit}, {"list", kListFileLimit},     {"spec file", kSpecFileLimit},
                 {"segment settings", kSegmentSettingsLimit}, {"scale settings", kScaleSettingsLimit},
                 {"layout", kCalcLayoutFileLimit},    {"text", kTextFileLimit}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        test::TempFolder dir;
        const std::string path = dir.file("f.txt");
        const std::string atBound(static_cast<size_t>(k.limit), 'x');
        std::string error;
        ASSERT_TRUE(writeFileWithin(path, atBound, k.limit, &error)) << error;
        std::string back;
        EXPECT_TRUE(readFile(path, back, k.limit).whole());
        EXPECT_EQ(back.size(), atBound.size());

        EXPECT_FALSE(writeFileWithin(path, atBound + "y", k.limit, &error));
        EXPECT_NE(error.find("larger than a file of its kind may be"), std::string::npos) << error;
        TextWriter w;
        w.line(atBound);   // the line end takes it past the bound
        EXPECT_FALSE(w.commit(path, &error, k.limit));
        EXPECT_TRUE(readFile(path, back, k.limit).whole());
        EXPECT_EQ(back.size(), atBound.size());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST(InputFile, PiecesReadFromAnOpenFile)
{
    TempFolder t;
    writeFile(t.file("card.img"), "0123456789");
    InputFile f = InputFile::open(t.file("card.img"), kCardImageLimit);
    ASSERT_TRUE(f.ok());
    char four[4];
    ASSERT_TRUE(f.readAt(3, four, 4));
    EXPECT_EQ(std::string(four, 4), "3456");
    EXPECT_FALSE(f.readAt(8, four, 4));   // not all there
    std::string start;
    ASSERT_TRUE(f.readStart(start, 4));
    EXPECT_EQ(start, "0123");
    ASSERT_TRUE(f.readStart(start, 40));
    EXPECT_EQ(start, "0123456789");
    std::string all;
    ASSERT_TRUE(f.readAll(all));
    EXPECT_EQ(all, "0123456789");
}

} // namespace
} // namespace zl
