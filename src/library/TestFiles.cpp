#include "library/TestFiles.h"


#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/FileReplace.h"
#include "core/InputFile.h"
#include "core/ShownPath.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/Backup.h"
#include "library/ClearSpecs.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "library/HistoryLog.h"
#include "library/LegacySpecFile.h"
#include "library/PathHelpers.h"
#include "library/SpecUnits.h"
#include "library/SpecFile.h"
#include "library/SpecFileMessages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace zl {

namespace {
namespace fs = std::filesystem;
} // namespace

namespace specfile {

// True when any of the three files of the test `target` (a spec file's
// native path) exists.
bool testFilesExist(const ProgramState& s, const std::string& target)
{
    const PathParts p = SplitPath(target);
    for (const char* ext : {".cfg", ".DAT", ".LAP"}) {
        std::error_code ec;
        if (fs::exists(NativePathIn(s, p.Folder, p.BaseName + ext), ec))
            return true;
    }
    return false;
}

// What keeps the user's own tests folder `folder` (My-Tests) from taking an
// example's copy: the path in the way and why, or an empty reason.
std::pair<std::string, std::string> ownTestsFolderFault(const std::string& folder)
{
    const std::string parent = fs::path(folder).parent_path().string();
    std::error_code ec;
    const fs::file_status there = fs::status(folder, ec);
    if (fs::exists(there)) {
        if (!fs::is_directory(there))
            return {folder, "is there, but is not a folder."};
        if (isReadOnlyFolder(folder))
            return {folder, "is a read-only folder."};
        return {};
    }
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        return {folder, "is a link to nothing."};
    if (!fs::is_directory(parent, ec))
        return {parent, "is not a folder, so My-Tests can not be made in it."};
    if (isReadOnlyFolder(parent))
        return {parent, "is a read-only folder, so My-Tests can not be made in it."};
    return {};
}

// A spec file in the examples folder of a test library.
bool isExampleSpecFile(const std::string& path)
{
    const PathParts p = SplitPath(path);
    std::string folderKey = UCase(p.Folder) + "\\";
    for (char& c : folderKey)
        if (c == '/')
            c = '\\';
    return EqualsNoCase(p.LastFolder, "EXAMPLES") && InStr(folderKey, "\\ZLGDATA\\") > 0;
}

} // namespace specfile

std::string DataFileRefusalText(const ProgramState& s, const std::string& dataPath)
{
    const std::string native = NativePath(s, dataPath);
    const FileLook look = LookAtFile(native, kDataFileLimit);
    if (look.whole())
        return {};
    return UnreadFileText(native, look,
                          specfile::refusalNaming("This test is missing the required data file, and can not be opened.",
                                                  native),
                          "The test has not been opened.");
}

bool IsExampleTest(const ProgramState& s, const std::string& testPath)
{
    return !Trim(testPath).empty() && specfile::isExampleSpecFile(NativePath(s, testPath));
}

namespace {

constexpr const char* kTestKeptWhole =
    "The test's data and lap files are written together, so nothing of the test has been changed.";

// The files of `files` of the test `testPath`, each by its native path.
std::vector<std::pair<int, std::string>> testFilesOf(const ProgramState& s, const std::string& testPath, int files)
{
    std::vector<std::pair<int, std::string>> paths;
    if (files & kTestSpecFile)
        paths.emplace_back(kTestSpecFile, NativePath(s, testPath));
    if (files & kTestDataFile)
        paths.emplace_back(kTestDataFile, NativeTestFile(s, testPath, ".DAT"));
    if (files & kTestLapFile)
        paths.emplace_back(kTestLapFile, NativeTestFile(s, testPath, ".LAP"));
    return paths;
}

// False, after one message naming it, when a file of `files` is there but
// does not read (a folder, a pipe, a device, no permission, too large).
bool testFilesReadable(ProgramState& s, Dialogs& dialogs, const std::string& testPath, int files,
                       const std::string& consequence)
{
    for (const auto& [file, path] : testFilesOf(s, testPath, files)) {
        // The lap file is read (some files open and give no bytes); the
        // data file, as large as a recording, is only opened as its reader
        // opens it: the command reads it itself. The spec file is the test
        // read already.
        if (file == kTestSpecFile)
            continue;
        const bool lap = file == kTestLapFile;
        const FileLook look = lap ? FileToReplace(path, kLapFileLimit) : LookAtFile(path, kDataFileLimit);
        if (!look.unusable())
            continue;
        if (lap) {
            // In the words of every lap file reader; the screens that read
            // it after the command do not say it again.
            SayDataFileFault(s, dialogs, LapFileUnreadText(path, look), {});
        } else {
            dialogs.message(FileProblemText(path, look, consequence), MsgButtons::OK, MsgIcon::Exclamation, "");
        }
        return false;
    }
    return true;
}

// The test of the user's own tests an example is saved as ("My-Tests"
// beside its examples folder).
std::string ownCopyOfExample(const ProgramState& s, const std::string& testPath)
{
    const PathParts p = SplitPath(NativePath(s, testPath));
    return NativePathIn(s, NativePathIn(s, SplitPath(p.Folder).Folder, "My-Tests"), p.FileName);
}

// True when the example `testPath` can be saved among the user's own tests
// as the save will do it; otherwise one message names what is in the way.
bool ownCopyMayBeMade(const ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows,
                      const std::string& testPath)
{
    const std::string copy = ownCopyOfExample(s, testPath);
    const std::string folder = fs::path(copy).parent_path().string();
    auto [inTheWay, why] = specfile::ownTestsFolderFault(folder);
    std::error_code ec;
    if (why.empty() && fs::is_directory(folder, ec) && !windows.showSaveDialog && specfile::testFilesExist(s, copy)) {
        // Without the Save dialog to choose another name, a test of that
        // name in My-Tests is in the way (the example never replaces it).
        inTheWay = copy;
        why = "is a test of the same name already in My-Tests.  That test has not been changed.";
    }
    if (why.empty())
        return true;
    specfile::message(dialogs, "The example test has not been changed, because it could not be saved among your own tests:"
                     "\r\r    " + ShownPath(inTheWay) + "\r\r" + why + "  Save it under a new name, then try again.");
    return false;
}

} // namespace

bool TestFilesMayBeWritten(ProgramState& s, Dialogs& dialogs, int files, const std::string& test,
                           const std::string& said)
{
    const std::string testPath = test.empty() ? s.test.CurrentTestPath : test;
    if (Trim(testPath).empty())
        return true;
    const std::string consequence = said.empty() ? std::string(kTestKeptWhole) : said;
    if (!testFilesReadable(s, dialogs, testPath, files, consequence))
        return false;
    for (const auto& [file, path] : testFilesOf(s, testPath, files)) {
        // A file its folder does not let be made or replaced is as
        // read-only as one marked so itself.
        const std::string folder = fs::path(path).parent_path().string();
        std::error_code ec;
        std::string why;
        if (isReadOnlyFolder(folder))
            why = fs::exists(fs::symlink_status(path, ec)) ? "is in a read-only folder.  It has been left as it is."
                                                          : "can not be made: its folder is read-only.";
        else if (isReadOnlyFile(path))
            why = "is read-only.  It has been left as it is.";
        if (!why.empty()) {
            dialogs.message("The file:\r\r    " + ShownPath(path) + "\r\r" + why + "\r\r" + consequence,
                            MsgButtons::OK, MsgIcon::Exclamation, "");
            return false;
        }
    }
    return true;
}

bool OwnTestMayBeWritten(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files,
                         const std::string& test, const std::string& consequence)
{
    const std::string testPath = test.empty() ? s.test.CurrentTestPath : test;
    if (!IsExampleTest(s, testPath))
        return TestFilesMayBeWritten(s, dialogs, files, testPath, consequence);
    // An example is never written: its data and lap files are copied (they
    // must read) into its own copy, which must be possible to make.
    return testFilesReadable(s, dialogs, testPath, kTestDataFile | kTestLapFile,
                             "The example test has not been changed.") &&
           ownCopyMayBeMade(s, dialogs, windows, testPath);
}

bool OwnTestBeforeWriting(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files)
{
    if (!OwnTestMayBeWritten(s, dialogs, windows, files))
        return false;
    if (!IsExampleTest(s, s.test.CurrentTestPath))
        return true;
    // An example without a lap file is copied without one, and the command
    // makes it: the copy's missing lap file is no fault to say while the
    // copy is saved (and logged).
    const std::string ownLap = NativeTestFile(s, ownCopyOfExample(s, s.test.CurrentTestPath), ".LAP");
    std::error_code ec;
    const std::string lapMissing = LapFileUnreadText(ownLap, FileLook{});
    const bool quietLap = !fs::exists(fs::symlink_status(NativeTestFile(s, s.test.CurrentTestPath, ".LAP"), ec)) &&
                          s.dat.FaultsReported.insert(lapMissing).second;
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    s.files.FileOpFailed = 0;
    SaveFile(s, dialogs, windows);
    if (quietLap)
        s.dat.FaultsReported.erase(lapMissing);
    if (s.files.FileOpFailed != 1 && !IsExampleTest(s, s.test.CurrentTestPath))
        return true;
    specfile::message(dialogs, "The example test has not been changed, because it could not be saved among your own tests.  "
                     "Save it under a new name, then try again.");
    return false;
}

} // namespace zl
