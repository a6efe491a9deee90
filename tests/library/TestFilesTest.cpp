// The checks a command makes before it writes a test's files, where they
// live: what each one decides for every state a file or folder may be in,
// and the one message that says what is in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/TestFiles.h"
#include "support/FileStates.h"
#include "LibraryFixture.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::FileKind;

const auto kWritable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A test of the user's own: the reason given for each file that may not be
// written, and the consequence the caller gives (or the one said for it)
// at the end of the message.
TEST(TestFilesMayBeWritten, SaysWhyTheFileMayNotBeWrittenAndEndsWithTheConsequence)
{
    enum class Place { Spec, Data, Lap };
    enum class State { ReadOnlyFile, ReadOnlyFolder, ReadOnlyFolderMissing, Folder, Pipe, TooLarge };
    struct Row {
        const char* what;
        Place place;
        State state;
        const char* consequence;   // the caller's; empty for the one said for it
        const char* why;
    };
    const char* const kKeptWhole =
        "The test's data and lap files are written together, so nothing of the test has been changed.";
    const Row rows[] = {
        {"a read-only spec file", Place::Spec, State::ReadOnlyFile, "", "is read-only.  It has been left as it is."},
        {"a read-only lap file", Place::Lap, State::ReadOnlyFile, "Nothing was cut.",
         "is read-only.  It has been left as it is."},
        {"a data file in a read-only folder", Place::Data, State::ReadOnlyFolder, "",
         "is in a read-only folder.  It has been left as it is."},
        {"a missing lap file in a read-only folder", Place::Lap, State::ReadOnlyFolderMissing, "",
         "can not be made: its folder is read-only."},
        {"a folder as the data file", Place::Data, State::Folder, "Nothing was cut.", "is not a file that can be read"},
        {"a pipe as the data file", Place::Data, State::Pipe, "", "is not a file that can be read"},
        {"a data file larger than any recording", Place::Data, State::TooLarge, "",
         "is larger than any file of its kind"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempFolder home;
        ProgramState s;
        s.programFolder = home.path();
        const std::string folder = home.file("zlgdata/Cust");
        fs::create_directories(folder);
        s.test.CurrentTestPath = folder + "/run1.CFG";
        const std::string paths[] = {folder + "/run1.CFG", folder + "/run1.DAT", folder + "/run1.LAP"};
        for (const std::string& p : paths)
            test::writeFile(p, "bytes");
        const std::string& placed = paths[static_cast<int>(row.place)];
        switch (row.state) {
        case State::ReadOnlyFile: fs::permissions(placed, kWritable, fs::perm_options::remove); break;
        case State::ReadOnlyFolderMissing: fs::remove(placed); [[fallthrough]];
        case State::ReadOnlyFolder: fs::permissions(folder, kWritable, fs::perm_options::remove); break;
        case State::Folder: test::PlantFile(placed, FileKind::Folder, "", kDataFileLimit); break;
        case State::Pipe: test::PlantFile(placed, FileKind::Pipe, "", kDataFileLimit); break;
        case State::TooLarge: fs::resize_file(placed, static_cast<uintmax_t>(kDataFileLimit) + 1); break;
        }
        test::FakeDialogs d;
        d.autoOk = true;
        // In a read-only folder every file is in the way: the command writes
        // only the one looked at.
        const int only[] = {kTestSpecFile, kTestDataFile, kTestLapFile};
        const bool folderState = row.state == State::ReadOnlyFolder || row.state == State::ReadOnlyFolderMissing;
        const int files = folderState ? only[static_cast<int>(row.place)] : kTestSpecFile | kTestDataFile | kTestLapFile;
        EXPECT_FALSE(TestFilesMayBeWritten(s, d, files, {}, row.consequence));
        ASSERT_EQ(d.shown.size(), 1u);
        const std::string& text = d.shown[0].text;
        EXPECT_TRUE(contains(text, placed)) << text;
        EXPECT_TRUE(contains(text, row.why)) << text;
        const std::string consequence = *row.consequence ? row.consequence : kKeptWhole;
        EXPECT_TRUE(text.ends_with(consequence)) << text;
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ec);
        fs::permissions(placed, fs::perms::owner_write, fs::perm_options::add, ec);
    }
}

// An example is never written itself: a command may change it only where
// its data and lap files read and its own copy can be made in My-Tests as
// the save will make it. Otherwise one message names what is in the way,
// and nothing on the disk changes.
TEST(OwnTestMayBeWritten, AnExampleGoesOnOnlyWhereItsOwnCopyCanBeMade)
{
    enum class Setup {
        MyTestsThere, NoMyTests, MyTestsAFile, MyTestsReadOnly, MyTestsALinkToNothing, LibraryReadOnly,
        SameNameThere, SameNameThereWithSaveDialog, LapFileAPipe, DataFileAFolder
    };
    struct Row {
        const char* what;
        Setup setup;
        const char* inTheWay;   // below the program folder; empty when the command may go on
        const char* why;
    };
    const std::string copy = std::string("zlgdata/My-Tests/") + test::kExample1 + ".cfg";
    const std::string lap = std::string("zlgdata/EXAMPLES/") + test::kExample1 + ".lap";
    const std::string dat = std::string("zlgdata/EXAMPLES/") + test::kExample1 + ".dat";
    const Row rows[] = {
        {"My-Tests there", Setup::MyTestsThere, "", ""},
        {"no My-Tests, and the library may make it", Setup::NoMyTests, "", ""},
        {"a file as My-Tests", Setup::MyTestsAFile, "zlgdata/My-Tests", "is there, but is not a folder."},
        {"a read-only My-Tests", Setup::MyTestsReadOnly, "zlgdata/My-Tests", "is a read-only folder."},
        {"My-Tests a link to nothing", Setup::MyTestsALinkToNothing, "zlgdata/My-Tests", "is a link to nothing."},
        {"no My-Tests in a read-only library", Setup::LibraryReadOnly, "zlgdata",
         "is a read-only folder, so My-Tests can not be made in it."},
        {"a test of the same name in My-Tests", Setup::SameNameThere, copy.c_str(),
         "is a test of the same name already in My-Tests."},
        {"a test of the same name, and the Save dialog to name another", Setup::SameNameThereWithSaveDialog, "", ""},
        {"a pipe as the example's lap file", Setup::LapFileAPipe, lap.c_str(), "is not a file that can be read"},
        {"a folder as the example's data file", Setup::DataFileAFolder, dat.c_str(),
         "The example test has not been changed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::LibraryFixture f;
        const std::string myTests = f.path("zlgdata/My-Tests");
        LibraryWindows windows;
        switch (row.setup) {
        case Setup::MyTestsThere: break;
        case Setup::NoMyTests: fs::remove(myTests); break;
        case Setup::MyTestsAFile: fs::remove(myTests); test::writeFile(myTests, "notes"); break;
        case Setup::MyTestsReadOnly: fs::permissions(myTests, kWritable, fs::perm_options::remove); break;
        case Setup::MyTestsALinkToNothing: fs::remove(myTests); fs::create_directory_symlink(f.path("gone"), myTests); break;
        case Setup::LibraryReadOnly:
            fs::remove(myTests);
            fs::permissions(f.path("zlgdata"), kWritable, fs::perm_options::remove);
            break;
        case Setup::SameNameThereWithSaveDialog: windows.showSaveDialog = [](bool) {}; [[fallthrough]];
        case Setup::SameNameThere: test::writeFile(f.path(copy), "the user's own test"); break;
        case Setup::LapFileAPipe: test::PlantFile(f.path(lap), FileKind::Pipe, "", kLapFileLimit); break;
        case Setup::DataFileAFolder: test::PlantFile(f.path(dat), FileKind::Folder, "", kDataFileLimit); break;
        }
        const auto before = test::FilesBelow(f.path("zlgdata"));
        const std::string myTestsBefore = test::FileFingerprint(myTests);
        f.d.autoOk = true;
        const bool allowed = OwnTestMayBeWritten(f.s, f.d, windows, kTestDataFile | kTestLapFile);
        const bool refused = *row.inTheWay != '\0';
        EXPECT_EQ(allowed, !refused);
        if (refused) {
            ASSERT_EQ(f.d.shown.size(), 1u);
            const std::string& text = f.d.shown[0].text;
            EXPECT_TRUE(contains(text, f.path(row.inTheWay) + "\r")) << text;
            EXPECT_TRUE(contains(text, row.why)) << text;
        } else {
            EXPECT_TRUE(f.d.shown.empty());
        }
        fs::permissions(f.path("zlgdata"), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(test::FilesBelow(f.path("zlgdata")), before);
        EXPECT_EQ(test::FileFingerprint(myTests), myTestsBefore);
        EXPECT_TRUE(IsExampleTest(f.s, f.s.test.CurrentTestPath)) << "the example stays the current test";
        if (row.setup == Setup::MyTestsReadOnly)
            fs::permissions(myTests, fs::perms::owner_write, fs::perm_options::add);
    }
}

} // namespace
} // namespace zl
