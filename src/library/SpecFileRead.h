// Reading a spec file (its layout is described in SpecFile.h) into the
// spec store, the channel setup and the notes blocks, and opening a test.
#pragma once

#include "core/InputFile.h"
#include "library/LibraryWindows.h"

#include <cstddef>
#include <string>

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

// Test-conditions items 0, 7, 12 and 13 that are blank or below zero
// become "0".
void ZeroBlankTestConditions(ProgramState& s);

// The layout's pieces and places the reader shares with the writer.
namespace specfile {

inline constexpr const char* kEndOfBlock = "-9999";
inline constexpr int kTestTimeItem = 24;
inline constexpr int kTestDateItem = 25;

// A file or folder name taken from a path line, or `fallback` when it can
// not name anything of its own.
std::string safeName(const std::string& name, const std::string& fallback);
// The kind's current file, or its default when there is none.
std::string currentFileOfKind(const ProgramState& s, int kind);

} // namespace specfile

} // namespace zl
