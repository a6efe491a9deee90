// Small helpers of the file library: splitting paths, checking a target
// before it is written, checking names the user types, the trailing-number
// helpers of test names and the prompt for run numbers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;

// Splits Path (trimmed in place) at its last separator ('\' or '/'):
// FileName after it, Folder before it, LastFolder the name between the
// last two separators (with one separator only: everything before it, such
// as a drive "C:"), BaseName the file name without a final ".CFG" (any
// case). An empty Path empties every part but BaseName, which keeps its
// value.
void SplitPath(std::string& Folder, std::string& Path, std::string& FileName, std::string& LastFolder,
               std::string& BaseName);

struct PathParts {
    std::string Folder, FileName, LastFolder, BaseName;
};
PathParts SplitPath(std::string_view path);

// CurrentTestName and CurrentTestFolder from CurrentTestPath (which is
// trimmed).
void SplitCurrentTestPath(ProgramState& s);

// A path as stored by the program (native absolute, a program path such as
// "\zlgdata\X\a.cfg", an older installation's drive path, or a native
// folder joined with '\') as a native path, names matched on the disk
// without regard to case. A path on a lettered drive lies in that drive's
// folder (KnownDrives); on a drive that is not ready (a letter DriveMap.txt
// and the mounted volumes do not give) it is empty: it never becomes a path
// at the root or anywhere else.
std::string NativePath(const ProgramState& s, std::string_view path);

// The one way to a file named by a folder or a test plus a name or an
// extension: the name is matched on the disk without regard to case, as
// every path of NativePath is (a test saved as "Run1.CFG", "Run1.DAT",
// "Run1.LAP" is found from "run1.cfg"); a file not there yet keeps the
// spelling given.
//
// The file of a test with another extension: the test's path (stored or
// native) with a final ".cfg" (any case) replaced by `ext` (".DAT", ".LAP")
// as the test's files spell it (TestExtensionOf): a file not there yet is
// named like the test's others.
std::string TestFileOf(const ProgramState& s, std::string_view testPath, std::string_view ext);
// The same as a native path.
std::string NativeTestFile(const ProgramState& s, std::string_view testPath, std::string_view ext);
// A name as the file system spells it (listed on the disk, chosen in a
// file dialog, typed and taken through NameOnDisk or InputName) inside a
// folder (stored or native) as a native path.
std::string NativePathIn(const ProgramState& s, std::string_view folder, std::string_view name);

// The extension `ext` (".cfg", ".DAT", ".LAP", any case) as the files of
// test `test` (stored or native) spell it: as its own file of that kind
// is spelt on the disk ("run1.dat" gives ".dat"), else in the case of the
// test's own extension (".cfg" gives ".dat"), else as given. A file made
// for a test from another (a Save As copy, a run split off) takes the
// spelling of that test's files, so a test's files are named alike.
std::string TestExtensionOf(const ProgramState& s, std::string_view test, std::string_view ext);

// An input box that asks for the name of a file or folder: `offered` (a
// name as the file system spells it) is shown as its characters, and the
// name typed comes back as the file system spells it (NameOnDisk); nullopt
// when the user cancels.
std::optional<std::string> InputName(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                                     std::string_view offered);

// A file a message names, as the disk spells it: found through NativePath
// (whatever the case of its name and of its folders, the separators the
// disk's) and shown as the program's text (ShownPath), as the file lists
// show it. A path that names no place (a drive not ready) is shown as
// given.
std::string ShownFile(const ProgramState& s, std::string_view path);
// The same for the file's name alone, without its folder.
std::string ShownFileName(const ProgramState& s, std::string_view path);

// `path` names a drive by its letter and that drive is not ready.
bool OnDriveNotReady(const ProgramState& s, std::string_view path);

// The one answer to a path on the external drive whose drive is not ready:
// the user is told so and may name another drive letter, which becomes the
// external drive (ExternalDriveRoot and its preference). `forWhat` ends the
// prompt ("saving this test"). True when another letter was given.
bool AskForAnotherDrive(ProgramState& s, Dialogs& dialogs, std::string_view path, std::string_view forWhat);

// The native path of a stored path (as NativePath) when it lies inside the
// program folder, links followed; empty when it leads anywhere else. For
// paths read from files that came from outside: a backup set's settings.
std::string NativePathInside(const ProgramState& s, std::string_view path);

// Checks that WorkFilePath can be opened for reading. FileCheckResult: 0 it
// can; 1 an invalid name, a missing folder, a drive that is not ready or a
// file that stays busy (Quiet 0 shows the messages); 2 any other failure,
// a missing file above all (no message).
void CheckTargetPath(ProgramState& s, Dialogs& dialogs, int Quiet, const LibraryWindows& windows = {});

// The same with the open attempt given: it returns 0 when the file opened,
// else the error number (52 or 64 bad name, 76 path not found, 55 file
// busy, 53 file not found, 70 permission denied, 75 access error).
using TargetOpenAttempt = std::function<int(const std::string& nativePath)>;
void CheckTargetPath(ProgramState& s, Dialogs& dialogs, int Quiet, const LibraryWindows& windows,
                     const TargetOpenAttempt& attempt);

// Before a file the user named is written over (CheckTargetPath found it
// there): the question `question` with the file named below it as the disk
// spells it (`nativePath`), No the default answer. A name that, without
// regard to case, is the name of more than one file in its folder is
// refused instead (which of them would be replaced is no one's guess): one
// message names them all, and the answer is No.
MsgAnswer AskToReplace(Dialogs& dialogs, const std::string& nativePath, const std::string& question,
                       MsgButtons buttons, MsgIcon icon, const std::string& title);
// That refusal alone, for a caller that names the file in a question of its
// own: true (after the message) when `nativePath` names more than one file.
bool RefusedAsAmbiguous(Dialogs& dialogs, const std::string& nativePath);

// The error number of opening `nativePath` for reading (0 when it opens).
int TryOpenForReading(const std::string& nativePath);

// Checks the name in EnteredName and writes the result back: the name
// (with ".CFG" added when AddCfg is 1 and the user agrees), an empty text
// when the user refused the added extension, or "-~~~999" for a name that
// holds a forbidden character, is empty, is "." or "..", or is longer than
// 40 characters. Kind is the word used in the questions; "no response"
// shows nothing.
void ValidateFileName(ProgramState& s, Dialogs& dialogs, const std::string& Kind, int AddCfg,
                      const LibraryWindows& windows = {});

// The number of digits at the end of the trimmed text.
int CountTrailingDigits(std::string_view text);

// The name with its trailing number raised by one (a last 9 carries once
// into the digit before it: "Run19" gives "Run20", "Run99" "Run00"). A name
// that does not end in a digit gets "1" appended, and a 9 after a
// character that is no digit becomes "10".
std::string NextTestName(std::string_view name);

// The name offered for a new test in `folder` (stored or native) after
// `previous`: NextTestName of it, taken further while it names a test that
// is there (its spec, data or lap file, any case) or one of `made` (the
// tests the command offering it made, any case). Where NextTestName comes
// round to a name tried already, the trailing number counts on past its
// digits ("Run99" gives "Run100"). Only a name the user types names a test
// that is there.
std::string NextFreeTestName(const ProgramState& s, std::string_view folder, std::string_view previous,
                             const std::vector<std::string>& made = {});

// Asks for up to five run or lap numbers; the valid ones (1 to MaxRun)
// joined by ", ", an empty text when none was given. An answer that needed
// commas shows a hint and leaves Result as it was.
void AskRunNumbers(Dialogs& dialogs, const std::string& Verb, const std::string& MaxRun, const std::string& Default,
                   std::string& Result);

} // namespace zl
