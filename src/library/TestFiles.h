// The files that go with a test (its spec, data and lap files) as a command
// that writes them sees them: whether they may be written, and an example's
// own copy in My-Tests made before anything of it is changed.
#pragma once

#include "library/LibraryWindows.h"

#include <string>
#include <utility>

namespace zl {

struct ProgramState;
class Dialogs;

// True when `testPath` names a test of the examples folder of a library.
bool IsExampleTest(const ProgramState& s, const std::string& testPath);

// The files of a test, as a command that writes them names them (flags).
enum TestFileSet : int { kTestDataFile = 1, kTestLapFile = 2, kTestSpecFile = 4 };
// What a command that rewrites a test's recording checks: its data file and
// the lap file that holds the recording's runs, which go together.
inline constexpr int kTestRecordingFiles = kTestDataFile | kTestLapFile;

// True when the files in `files` of the test `testPath` (empty: the current
// test) may be written: each is missing or reads whole, and neither it nor
// its folder is marked read-only. One that is there but does not read (a
// folder, a pipe, a device, no permission, larger than any file of its
// kind) or may not be written holds what the user has: it is named in one
// message, and false; the command then changes nothing of the test.
// `consequence` (empty: that nothing of the test has been changed) ends the
// message.
bool TestFilesMayBeWritten(ProgramState& s, Dialogs& dialogs, int files, const std::string& testPath = {},
                           const std::string& consequence = {});

// The whole check a command makes before it asks or changes anything, when
// it will write the files in `files` of the test `testPath` (empty: the
// current test) through OwnTestBeforeWriting: for a test of the user's own,
// TestFilesMayBeWritten; for an example (never written itself), its data
// and lap files must read and its own copy must be possible to make in
// "My-Tests" (a folder there, or one that can be made; no test of the same
// name there unless `windows` can let the user choose another name).
// False after one message naming what is in the way; for a test of the
// user's own, `consequence` ends it (as for TestFilesMayBeWritten).
bool OwnTestMayBeWritten(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files,
                         const std::string& testPath = {}, const std::string& consequence = {});

// Before anything writes a file of the current test (spec, data or lap
// file; `files` the files the command writes): OwnTestMayBeWritten; then an
// example is first saved into "My-Tests" with its data and lap files, and
// that copy becomes the current test. False when a file can not be written,
// or the current test is still an example afterwards (the save failed or
// was declined); the user was told, and the caller then writes nothing.
bool OwnTestBeforeWriting(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files);

// What a window that opens a test says when the test's data file
// `dataPath` (stored or native) does not open for reading: empty when it
// opens. A missing one gives "This test is missing the required data
// file, and can not be opened." naming it; one that is there but does not
// open (a folder, a pipe, a device, no permission, larger than any
// recording) is named with what it is, and that the test was not opened.
std::string DataFileRefusalText(const ProgramState& s, const std::string& dataPath);

namespace specfile {

// True when any of the three files of the test `target` (a spec file's
// native path) exists.
bool testFilesExist(const ProgramState& s, const std::string& target);
// What keeps the user's own tests folder `folder` (My-Tests) from taking an
// example's copy: the path in the way and why, or an empty reason.
std::pair<std::string, std::string> ownTestsFolderFault(const std::string& folder);
// A spec file in the examples folder of a test library.
bool isExampleSpecFile(const std::string& path);

} // namespace specfile

} // namespace zl
