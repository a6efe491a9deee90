// The checks a command makes before it writes a test's files, where they
// live: what each one decides for every state a file or folder may be in,
// and the one message that says what is in the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/TestFiles.h"
#include "support/FakeServices.h"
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

// Every state a test's file may be in when a command is about to write it,
// one row each: which of the test's files the command writes, the file in
// that state, and whether the command may go on; when it may not, the file
// in the way is the one named in the single message, and nothing on the
// disk has changed.
TEST(TestFilesMayBeWritten, RefusesEveryFileThatIsThereButDoesNotReadOrMayNotBeWrittenAndNamesIt)
{
    enum class Place { Spec, Data, Lap, Folder };
    enum class Also { Nothing, ReadOnlyFile, ReadOnlyFolder, Sparse };
    struct Row {
        const char* what;
        int files;
        Place place;       // the file in that state (Folder: the test's folder)
        FileKind kind;     // FileKind::Missing with `also` for the states the kinds do not make
        Also also;
        bool allowed;
    };
    constexpr int kAll = kTestSpecFile | kTestDataFile | kTestLapFile;
    const Row rows[] = {
        {"every file whole", kAll, Place::Lap, FileKind::AtLimit, Also::Nothing, true},
        {"a missing lap file", kAll, Place::Lap, FileKind::Missing, Also::Nothing, true},
        {"a missing data file", kAll, Place::Data, FileKind::Missing, Also::Nothing, true},
        {"a FIFO as the lap file", kAll, Place::Lap, FileKind::Pipe, Also::Nothing, false},
        {"a FIFO as the data file", kAll, Place::Data, FileKind::Pipe, Also::Nothing, false},
        {"a FIFO as a lap file the command does not write", kTestDataFile, Place::Lap, FileKind::Pipe, Also::Nothing,
         true},
        {"a device as the lap file", kTestLapFile, Place::Lap, FileKind::Zero, Also::Nothing, false},
        {"a folder as the data file", kTestDataFile, Place::Data, FileKind::Folder, Also::Nothing, false},
        {"an unreadable lap file", kAll, Place::Lap, FileKind::Unreadable, Also::Nothing, false},
        // The data file is only opened (the command reads it itself, and
        // says so when it does not read): one that opens is let through.
        {"a data file that opens and does not read", kAll, Place::Data, FileKind::Unreadable, Also::Nothing, true},
        {"a data file without read permission", kAll, Place::Data, FileKind::NoPermission, Also::Nothing, false},
        {"a lap file without read permission", kAll, Place::Lap, FileKind::NoPermission, Also::Nothing, false},
        {"a lap file too large for a lap file", kAll, Place::Lap, FileKind::OverLimit, Also::Nothing, false},
        {"a data file too large for a data file", kAll, Place::Data, FileKind::Missing, Also::Sparse, false},
        {"a read-only spec file", kAll, Place::Spec, FileKind::Missing, Also::ReadOnlyFile, false},
        {"a read-only lap file", kAll, Place::Lap, FileKind::Missing, Also::ReadOnlyFile, false},
        {"a read-only data file", kTestDataFile, Place::Data, FileKind::Missing, Also::ReadOnlyFile, false},
        {"a read-only spec file the command does not write", kTestDataFile | kTestLapFile, Place::Spec,
         FileKind::Missing, Also::ReadOnlyFile, true},
        {"a read-only folder", kAll, Place::Folder, FileKind::Missing, Also::ReadOnlyFolder, false},
        {"a read-only folder without the lap file", kTestLapFile, Place::Folder, FileKind::Missing,
         Also::ReadOnlyFolder, false},
    };
    const std::string lapBytes = " 1 \r\n 0 , 1 , 1 , 100 \r\n";
    // What is on the disk: every entry by its kind and a file by its bytes
    // (a sparse one past its limit by its size).
    const auto disk = [](const std::string& root) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string& seen = out[e.path().string()];
            seen = std::to_string(static_cast<int>(e.symlink_status().type()));
            if (e.is_regular_file() && !e.is_symlink())
                seen += e.file_size() > (16u << 20) ? std::to_string(e.file_size()) : test::readFile(e.path().string());
        }
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempFolder home;
        ProgramState s;
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        const std::string folder = home.file("zlgdata/Cust");
        fs::create_directories(folder);
        s.test.CurrentTestPath = folder + "/run1.CFG";
        const std::string spec = s.test.CurrentTestPath;
        const std::string data = folder + "/run1.DAT";
        const std::string lap = folder + "/run1.LAP";
        test::writeFile(spec, "specs");
        test::writeFile(data, "recording");
        const bool withoutLap = row.also == Also::ReadOnlyFolder && !(row.files & kTestDataFile);
        if (!withoutLap)
            test::writeFile(lap, lapBytes);
        const std::string placed = row.place == Place::Spec   ? spec
                                   : row.place == Place::Data ? data
                                   : row.place == Place::Lap  ? lap
                                                              : (withoutLap ? lap : spec);
        if (row.kind != FileKind::Missing || row.also == Also::Nothing) {
            if (row.kind == FileKind::Missing)
                fs::remove(placed);
            else
                test::PlantFile(placed, row.kind, row.place == Place::Lap ? lapBytes : "recording",
                                row.place == Place::Lap ? kLapFileLimit : kDataFileLimit, '\n');
        }
        if (row.also == Also::Sparse)
            fs::resize_file(placed, static_cast<uintmax_t>(kDataFileLimit) + 1);
        if (row.also == Also::ReadOnlyFile)
            fs::permissions(placed, kWritable, fs::perm_options::remove);
        if (row.also == Also::ReadOnlyFolder)
            fs::permissions(folder, kWritable, fs::perm_options::remove);
        const auto before = disk(home.path());

        // Allowed, the messages shown, and whether the one refusal names the
        // file in the way and no other.
        const auto check = [&] {
            test::FakeDialogs d;
            d.autoOk = true;   // the refusal is looked at
            const bool allowed = TestFilesMayBeWritten(s, d, row.files);
            bool namesIt = d.shown.size() == 1 && d.shown[0].text.find(placed) != std::string::npos;
            for (const std::string& other : {spec, data, lap})
                if (other != placed && d.shown.size() == 1 && d.shown[0].text.find(other) != std::string::npos)
                    namesIt = false;
            return (allowed ? 1 : 0) | (d.shown.empty() ? 2 : 0) | (namesIt ? 4 : 0);
        };
        int result = 0;
        if (row.kind == FileKind::NoPermission) {
            // Looked at as a user, to whom the folder belongs and the file
            // does not read.
            for (const auto& e : fs::recursive_directory_iterator(home.path()))
                if (e.path().string() != placed)
                    ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
            ::chmod(home.path().c_str(), 0777);
            result = test::RunUnprivileged(check);
            ASSERT_GE(result, 0);
        } else {
            result = check();
        }
        EXPECT_EQ((result & 1) != 0, row.allowed);
        if (row.allowed)
            EXPECT_NE(result & 2, 0) << "a message was shown";
        else
            EXPECT_NE(result & 4, 0) << "not one message naming " << placed << " alone";
        if (row.also == Also::ReadOnlyFolder)
            fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(disk(home.path()), before);
        if (row.place == Place::Folder || row.also == Also::ReadOnlyFile)
            fs::permissions(row.place == Place::Folder ? fs::path(folder) : fs::path(placed), fs::perms::owner_write,
                            fs::perm_options::add);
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
