// The test spec file (".cfg"), its relatives the engine and vehicle spec
// files, and the working copy "\ZGCURDAT.KVO" through which the current
// test passes between windows: reading them into the spec store, the
// channel setup and the notes blocks (OpenFile) and writing them
// (SaveFile).
//
// A test spec file, as this edition writes it (every line ended by CR LF):
//   1. a grave accent, "ZLG-KVO*2.00" and, for metric values, "-METRIC";
//   2. spec slots 0 to 285, one line each, unchanged;
//   3. 49 channel records of 7 lines: kind, in use (whole numbers written
//      " 2 "), name, sensor text, filtering (whole number), maximum
//      expected, spare (whole number);
//   4. the test, engine and vehicle notes, each followed by "-9999";
//   5. for the working copy and saves by name: the test, vehicle and engine
//      paths, then the records notes and the fifth notes block, each
//      followed by "-9999".
// Engine files hold "ZLG-KVO*2.00-ENGINE", slots 30 to 79, the engine notes
// and "-9999"; vehicle files "ZLG-KVO*2.00-VEHICLE", the vehicle notes and
// "-9999"; both then the three path lines for saves by name.
//
// A notes block is read line by line up to "-9999": lines that are blank
// after trimming are dropped, every other line is kept followed by CR LF
// (a last line at the end of the file without it). The reader also takes
// the older forms: a first line without the grave accent (four-item channel
// records), "ZLG-KVO*3.70", "ZLG-KVO*2.01" (slots 0 to 1500, 149 channel
// records), other editions' files (after the edition check) and the old
// 37-line format (LegacySpecFile.h).
#pragma once

#include "core/InputFile.h"
#include "core/SystemError.h"

#include <cstddef>
#include <functional>
#include <string>

#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

constexpr const char* kWorkingCopy = "\\ZGCURDAT.KVO";
// A spec file of more bytes than this is taken as damaged.
constexpr size_t kMaxSpecFileBytes = static_cast<size_t>(kSpecFileLimit);

// Reads a spec file of the kind SpecFileKind (0 test, 1 engine, 3 vehicle).
// The caller clears FileOpFailed first; it is 1 afterwards when the file
// was not read (cancelled, missing, refused or damaged). Modes:
//   0  the Open-a-test dialog picks the test (with UseAdvancedDialog the
//      standard open dialog, and the file is read as in mode 3);
//   1  the working copy into the current test (its path from the file);
//   2  WorkFilePath (below the kind's folder: "Cust\run1.cfg" for a test,
//      or a full path) into OtherSpecStrings and the other notes: a preview;
//   3  WorkFilePath into the current test;
//   6  the file whose full path is in CurrentTestFolder into the current
//      test's specs, channels and first three notes blocks (a graph
//      overlay: no paths, no unit conversion);
//   12 slots 0 to 131 only into OtherSpecStrings (the file list), silently;
//   13 the specs and all five notes blocks into the other store (the test
//      filter), silently.
// Path lines in a file are taken as outside input: the linked engine and
// vehicle files keep only their file names, found in the program's own
// "\Engine" ("\XEngine") and "\VEHICLE" ("\XVEHICLE") folders.
//
// A test that is not read into the current test (modes 0, 1 and 3) never
// leaves a current test that a later save would write over a file with:
// the test that was open stays open under its own name; a test named as
// current without being read (the one chosen at the start) gives way to the
// first test that reads whole (FirstWholeTest), or to none; and when the
// working copy does not read, the test is read again from its own file.
void OpenFile(ProgramState& s, Dialogs& dialogs, int Mode, const LibraryWindows& windows = {});

// The test the program opens when it has none it can open: the first spec
// file (sorted without regard to case) of "\zlgdata\examples" that reads
// whole, else of "\zlgdata\my-tests", other than `except`; its native
// path, empty when there is none.
std::string FirstWholeTest(const ProgramState& s, const std::string& except = {});
// Opens that test as the current test (TestLoaded 1); its path, or empty
// when there is none or it did not open (FileOpFailed 1 then).
std::string OpenFirstWholeTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {},
                               const std::string& except = {});

// The same from bytes in memory, as though they were the file at `path`
// (native), for modes 1, 2, 3, 6, 12 and 13.
void OpenSpecFileBytes(ProgramState& s, Dialogs& dialogs, int Mode, std::string bytes, const std::string& path,
                       const LibraryWindows& windows = {});

// Writes the spec set of SpecFileKind to the target of SaveMode: 1 the
// working copy, 2 the file under its own name (a test below "\zlgdata\"
// in CurrentTestFolder; an engine file in "\Engine\", a vehicle file in
// "\VEHICLE\"), 3 the full path in WorkFilePath; 0 or less shows the Save
// dialog. UseAdvancedDialog picks the target in the standard save dialog;
// ExternalDriveMode saves to or imports from the external drive. A test of
// the examples folder is saved into "My-Tests" with its data and lap
// files. Failures are reported here and leave FileOpFailed = 1.
void SaveFile(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

// A save of the current test that comes while a command may run (the one
// on losing the focus, the automatic save of changed peaks): `save` runs
// once no command runs (now, when none does), as a command of `owner`
// (the address of the window it serves; its waiting work goes with it).
// It belongs to the test under its own path as it stood before the
// running command lent it (the save to the external drive sets the
// current test's path to the drive's for its own work and puts it back
// when it ends). Where the current test's path is another one when its
// turn comes (another test was opened meanwhile), `save` does not run and
// nothing is written: the test stays marked as changed.
//
// `queue` carries the work to where no other command runs (empty: the
// gate's whenNoCommand, for `owner`); a window's reaction to the window
// system passes its CommandLater, which first leaves the window system's
// event. With SaveOf::CurrentTest the work runs whatever test is current
// then: the exit, which names the test in its question before it saves.
// Every save of the current test that may come while a command runs goes
// through here.
using CommandQueue = std::function<void(std::string name, std::function<void()> work)>;
enum class SaveOf { OwnTest, CurrentTest };
void SaveWhenNoCommand(ProgramState& s, std::string name, const void* owner, std::function<void()> save,
                       const CommandQueue& queue = {}, SaveOf of = SaveOf::OwnTest);
// The current test's own path: the one a save to the external drive lent
// the current test path from while it runs, else the current test path.
const std::string& OwnTestPath(const ProgramState& s);

// True when the current test is an example whose save under its own name
// would write exactly the file it ships as (its time, date and peaks taken
// as a save takes them): that save would only put a copy of the example
// into My-Tests. The example is then marked unchanged.
bool ExampleSavedAsItShips(ProgramState& s);

// True when `testPath` names a test of the examples folder of a library.
bool IsExampleTest(const ProgramState& s, const std::string& testPath);

// What is said of the test `testPath` (a stored or native path) whose spec
// file could not be taken, by what is there (UnreadFileText): `whenMissing`
// only when nothing is; otherwise the file is named with what is wrong
// with it (one that reads but is no test spec file of this program is
// damaged) and `consequence`.
std::string TestUnreadText(const ProgramState& s, const std::string& testPath, const std::string& whenMissing,
                           const std::string& consequence);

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

// The bytes SaveFile writes for `Kind` and `SaveMode`, from the state as it
// stands.
std::string SpecFileBytes(const ProgramState& s, int Kind, int SaveMode);

// The same without the path lines: the text the file holds of its own (the
// specs, channels and notes), which a character check looks at.
std::string SpecFileOwnText(const ProgramState& s, int Kind, int SaveMode);

// Test-conditions items 0, 7, 12 and 13 that are blank or below zero
// become "0".
void ZeroBlankTestConditions(ProgramState& s);

} // namespace zl
