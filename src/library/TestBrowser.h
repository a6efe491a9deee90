// The test library as the Open-a-test and Save dialogs show it: the
// customer folders below "zlgdata", the files of one folder in the three
// list orders (optionally filtered), the preview of one file, deleting a
// test and the folder commands (add, copy, rename, delete).
//
// Folder names are the names as they stand on the disk; every rule that
// names a folder compares without regard to case.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PrefIndex.h"

namespace zl {

struct ProgramState;
class Dialogs;

constexpr int kOrderByName = 0;
constexpr int kOrderByNameWithEngine = 1;
constexpr int kOrderByEngine = 2;
constexpr int kKindTest = 0;
constexpr int kKindEngine = 1;
constexpr int kKindVehicle = 3;

// The sub-folders of "zlgdata", sorted without regard to case.
std::vector<std::string> LibraryFolders(const ProgramState& s);
// The files of a native folder whose names match `pattern` ("*.cfg", "*.*"),
// sorted without regard to case; links and sub-folders are left out.
std::vector<std::string> FilesInFolder(const std::string& nativeFolder, std::string_view pattern);

// "Test", "Engine" or "Vehicle", with "Ex " in front for the example folders.
std::string KindWord(int kind, int useExamples);
// The listed folder of engine and vehicle files as a program path
// ("\ENGINE"), and the native folder of a customer folder.
std::string KindFolderPath(int kind, int useExamples);
std::string CustomerFolderNative(const ProgramState& s, const std::string& folder);

struct FolderListing {
    bool folderBad = false;               // the folder can not be opened
    // The rows as shown, the program's text (a file's name as its
    // characters, TextOfName), sorted without regard to case character by
    // character.
    std::vector<std::string> entries;
    std::vector<std::string> files;       // the file name of each entry, as on the disk
    int specFiles = 0;                    // spec files in the folder
};

// Lists the files of `folder` (a customer folder for tests, else the kind's
// folder): order 0 names only, orders 1 and 2 with the engine number (or
// "v1.x" for a legacy file); with the filter on only current-format tests
// that fit it. TestChanged is kept.
FolderListing ListFolder(ProgramState& s, Dialogs& dialogs, int kind, const std::string& folder, int order,
                         bool filterOn);

// The count bar: "3 Tests in Library", or with the filter on
// "2 Tests of 3 Fit Filter Specs".
std::string CountBarText(const FolderListing& listing, const std::string& kindWord, bool filterOn);

// The file name an entry of the list names (a name that holds " (" itself
// is taken from FolderListing::files instead).
std::string ChosenFileFromEntry(std::string_view entry, int order, int kind);

struct FilePreview {
    bool ok = false;
    std::string bar;                      // "Chosen File: " + name
    std::vector<std::string> top, left, right;
    std::string notes;
};

// Reads `workPath` (a test's "folder\name", else the file name) quietly
// into the other store and lays out its preview. `runTypeName` gives the
// name of a run-type index (may be empty).
FilePreview PreviewFile(ProgramState& s, Dialogs& dialogs, int kind, const std::string& workPath,
                        const std::function<std::string(int)>& runTypeName = {});

// True when `nativeSpecPath` is the spec file of the loaded current test.
bool IsCurrentTestFile(const ProgramState& s, const std::string& nativeSpecPath);

// Deletes a test's spec file; its data and lap files stay, so that a slip
// never destroys a recording. Deleting the current test's leaves no test
// loaded. False with the system's description when the spec file stays.
bool DeleteTestSpecFile(ProgramState& s, const std::string& nativeSpecPath, std::string* error = nullptr);

// The native path of the file chosen in the Open dialog's list: for tests
// (kind 0) the test `file` of customer folder `listedFolder`; for engine and
// vehicle files the file `file` of the program folder `listedFolder`
// ("\ENGINE").
std::string LibraryFilePath(const ProgramState& s, int kind, const std::string& listedFolder, const std::string& file);

// Deletes the file chosen in the Open dialog's list (LibraryFilePath); a
// test's spec file alone, as DeleteTestSpecFile. `path` is the file's
// native path; `error` the system's description when it stays.
struct LibraryFileDeletion {
    std::string path;
    bool removed = false;
    std::string error;
};
LibraryFileDeletion DeleteLibraryFile(ProgramState& s, int kind, const std::string& listedFolder,
                                      const std::string& file);

// The Save dialog's folder for a file of `kind`: "\ENGINE", "\VEHICLE", or
// the customer folder `customer` under "\zlgdata"; made when it is missing.
// Its native path, or empty with `error` (the message to show) when it can
// not be made.
std::string MakeSaveFolder(const ProgramState& s, int kind, const std::string& customer, std::string& error);

// After the Save dialog saved a file of `kind` at `target` (native path):
// it becomes the current test, engine or vehicle file.
void TakeSavedFile(ProgramState& s, int kind, const std::string& target);

// Checks the name of a new customer folder: a plain name (ValidateFileName),
// one folder directly under "zlgdata", not there yet ("This Customer Name
// already exists."). Shows its message and returns false when refused;
// `name` is trimmed.
bool CheckNewCustomerName(ProgramState& s, Dialogs& dialogs, std::string& name);

// Makes a new customer folder after the checks above, without a closing
// message (the Save dialog's new-folder box); false when refused or failed.
bool MakeCustomerFolder(ProgramState& s, Dialogs& dialogs, std::string& name);

// The folder commands. Each shows its closing or error message and returns
// true when the folder list changed.
bool AddCustomerFolder(ProgramState& s, Dialogs& dialogs, std::string& name);
bool CopyCustomerFolder(ProgramState& s, Dialogs& dialogs, const std::string& from, std::string& name);
bool RenameCustomerFolder(ProgramState& s, Dialogs& dialogs, const std::string& from, std::string& name);
// `tests` is the folder's number of tests (every test, filtered or not).
bool DeleteCustomerFolder(ProgramState& s, Dialogs& dialogs, const std::string& folder, int tests);

// What an open of a test chosen by the user leaves behind: the test loaded,
// no download pending, the test logged in the history (row 1 and
// MultipleTests for a test added to a graph, else row 0 when not listed).
void AfterTestOpened(ProgramState& s, Dialogs& dialogs);

// True for the folders that are never deleted or renamed.
bool IsProtectedFolder(std::string_view folder);

} // namespace zl
