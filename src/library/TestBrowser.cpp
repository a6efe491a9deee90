/*
 * Lists, previews, adds, copies, renames and deletes the library's test folders under "\zlgdata"
 * and the engine and vehicle files beside it. Listing and preview share one quiet read, which puts
 * a file into the "other" spec store and leaves its outcome in the file flags of the program
 * state; callers must use both before the next read replaces them. The reading functions put back
 * the changed mark of the current test, since looking at a file is no edit. Folder commands check
 * a name first, then work on the disk, and only then change the state or report success. Deleting
 * or renaming also keeps the loaded test's path and flags in step with the disk.
 */
#include "library/TestBrowser.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/CorrectionStandard.h"
#include "core/NumberRange.h"
#include "core/ShownPath.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "core/SystemError.h"
#include "library/HistoryLog.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/TestFilter.h"

namespace fs = std::filesystem;

namespace zl {

namespace {

// Read modes handed to OpenFile: the preview of one file, a listing that needs the engine number,
// and a listing that is filtered.
constexpr int kReadPreview = 2;
constexpr int kReadListing = 12;
constexpr int kReadFiltered = 13;

// Names that differ only in case count as equal here, so the stable sort in ListFolder leaves them
// in the order they were found.
bool lessNoCase(const std::string& a, const std::string& b)
{
    return UCase(a) < UCase(b);
}

std::string zlgdata(const ProgramState& s)
{
    return s.path("\\zlgdata");
}

// Reads `work` (relative to the kind's folder) quietly into the other store;
// true when it was read.
bool quietRead(ProgramState& s, Dialogs& d, int kind, const std::string& work, int mode)
{
    // The kind and the two dialog switches are lent to OpenFile and put back below. WorkFilePath,
    // FileOpFailed and FileFormatCheck are not: the last two are the result of the read, and a
    // caller that needs the old path must save it itself.
    auto& f = s.files;
    const int savedKind = f.SpecFileKind;
    const int savedAdvanced = f.UseAdvancedDialog;
    const int savedExternal = f.ExternalDriveMode;
    f.SpecFileKind = kind;
    f.UseAdvancedDialog = 0;
    f.ExternalDriveMode = 0;
    f.WorkFilePath = work;
    // Both flags are cleared first, so that a failure or an old format left by an earlier file is
    // not taken for this one's.
    f.FileOpFailed = 0;
    f.FileFormatCheck = 0;
    OpenFile(s, d, mode);
    f.SpecFileKind = savedKind;
    f.UseAdvancedDialog = savedAdvanced;
    f.ExternalDriveMode = savedExternal;
    return f.FileOpFailed == 0;
}

// The reference points into the other store, so its text changes with the next quiet read; copy it
// to keep it.
const std::string& other(const ProgramState& s, int section, int item)
{
    return s.specs.OtherSpecStrings[s.layout.slot(section, item)];
}

// Whether the previewed file's engine lengths are in millimetres: as its
// engine unit mark says, else as the file's units.
bool previewInMillimetres(const ProgramState& s)
{
    const std::string mark = UCase(other(s, 2, kEngineUnitMarkItem));
    if (InStr(mark, "METRIC") > 0)
        return true;
    if (InStr(mark, "ENGLISH") > 0)
        return false;
    return s.files.FileMetric == 1;
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    // weakly_canonical also takes a path whose last parts do not exist, which RenameCustomerFolder
    // needs when it compares with a folder it has just renamed away. An error on either side
    // counts as "not the same".
    std::error_code ec1, ec2;
    return fs::weakly_canonical(a, ec1) == fs::weakly_canonical(b, ec2) && !ec1 && !ec2;
}

// A folder the command could not make, copy or rename: the folder and the
// reason (by the system's error number).
void showFolderError(Dialogs& d, const std::string& what, const std::string& folder, const std::error_code& ec)
{
    // A command can fail without setting an error code; EIO then stands in, so that the message
    // still gives a reason.
    d.message(FileFailureText(what + ":", folder, SystemErrorText(ec ? ec.value() : EIO)), MsgButtons::OK,
              MsgIcon::Exclamation, "");
}

bool isFolderName(const std::vector<std::string>& folders, std::string_view name)
{
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return SameNameNoCase(f, name); });
}

} // namespace

std::vector<std::string> LibraryFolders(const ProgramState& s)
{
    return subFolders(zlgdata(s));
}

std::vector<std::string> FilesInFolder(const std::string& nativeFolder, std::string_view pattern)
{
    return matchingFiles(nativeFolder, pattern);
}

std::string KindWord(int kind, int useExamples)
{
    // Tests have no "Ex " form: an engine with useExamples 1 gives "Ex Engine", a test gives
    // "Test" either way.
    const std::string word = kind == kKindEngine ? "Engine" : kind == kKindVehicle ? "Vehicle" : "Test";
    return kind != kKindTest && useExamples == 1 ? "Ex " + word : word;
}

std::string KindFolderPath(int kind, int useExamples)
{
    // The example folders apply to engine and vehicle files only; for tests the result is the root
    // that holds the customer folders, whatever useExamples says.
    if (kind == kKindEngine)
        return useExamples == 1 ? "\\XEngine" : "\\ENGINE";
    if (kind == kKindVehicle)
        return useExamples == 1 ? "\\XVEHICLE" : "\\VEHICLE";
    return "\\zlgdata";
}

std::string CustomerFolderNative(const ProgramState& s, const std::string& folder)
{
    return s.path("\\zlgdata\\" + folder);
}

FolderListing ListFolder(ProgramState& s, Dialogs& dialogs, int kind, const std::string& folder, int order,
                         bool filterOn)
{
    FolderListing out;
    const bool tests = kind == kKindTest;
    const std::string native = tests ? CustomerFolderNative(s, folder) : s.path(KindFolderPath(kind, s.files.UseExampleFolders));
    std::error_code ec;
    // An empty name would lead to "\zlgdata\" itself, which exists, so it has to be refused before
    // the folder check below.
    if (folder.empty() && tests) {
        out.folderBad = true;
        return out;
    }
    // A missing test folder is reported to the caller, while a missing engine or vehicle folder is
    // simply made and then lists as empty.
    if (!fs::is_directory(native, ec)) {
        if (tests) {
            out.folderBad = true;
            return out;
        }
        fs::create_directories(native, ec);
    }
    const std::vector<std::string> files = FilesInFolder(native, tests ? "*.cfg" : "*.*");
    // Counts every matching file, also those dropped below as unreadable or not fitting the
    // filter; CountBarText shows it as the total.
    out.specFiles = static_cast<int>(files.size());
    // The quiet reads below disturb the changed mark and the work path of the current test, so
    // both are kept here and put back after the loop.
    const int changed = s.test.TestChanged;
    const std::string savedWork = s.files.WorkFilePath;
    for (const std::string& file : files) {
        // Engine and vehicle files, and tests listed by plain name without a filter, need nothing
        // from inside the file, so none is opened.
        if (!tests || (order == kOrderByName && !filterOn)) {
            out.entries.push_back(TextOfName(file));
            out.files.push_back(file);
            continue;
        }
        const std::string work = folder + "\\" + file;
        // A test that can't be read is left out of the list but stays in specFiles.
        if (!quietRead(s, dialogs, kind, work, filterOn ? kReadFiltered : kReadListing))
            continue;
        // A format check of 0 means the present layout; above 0 it is an older one, whose items
        // can't be looked up by section and item.
        const bool current = s.files.FileFormatCheck == 0;
        if (filterOn) {
            s.files.WorkFilePath = work;
            FilterTests(s);
            // An older file is dropped from a filtered list even if FitsFilter is 1, because the
            // filter's items are not where the present layout has them.
            if (s.browse.FitsFilter != 1 || !current)
                continue;
        }
        // From here each path adds exactly one entry as well, so entries and files stay the same
        // length and match by index.
        out.files.push_back(file);
        const std::string name = TextOfName(file);
        if (order == kOrderByName) {
            out.entries.push_back(name);
            continue;
        }
        // An older file shows "v1.x" in place of an engine number.
        const std::string engine = current ? other(s, 2, kEngineNumberItem) : std::string("v1.x");
        // Test "Run1" with engine "350" reads "Run1  (350)" in one order and "350  (Run1)" in the
        // other. ChosenFileFromEntry takes these texts apart again, so a change of form must be
        // made in both places.
        out.entries.push_back(order == kOrderByNameWithEngine ? name + "  (" + engine + ")"
                                                              : engine + "  (" + name + ")");
    }
    s.files.WorkFilePath = savedWork;
    s.test.TestChanged = changed;
    // Sorted by the entry's text; each entry keeps its file name.
    std::vector<size_t> order_(out.entries.size());
    // Indexes are sorted instead of the texts, so that one order can be applied to both lists and
    // each entry keeps its own file.
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return lessNoCase(out.entries[a], out.entries[b]); });
    FolderListing sorted;
    sorted.specFiles = out.specFiles;
    for (size_t i : order_) {
        sorted.entries.push_back(out.entries[i]);
        sorted.files.push_back(out.files[i]);
    }
    return sorted;
}

std::string CountBarText(const FolderListing& listing, const std::string& kindWord, bool filterOn)
{
    // With 3 entries out of 12 files the filtered text is "3 Tests of 12 Fit Filter Specs"; the
    // blank before 12 comes from Str, which is why "of" has none after it.
    const std::string n = std::to_string(listing.entries.size());
    if (filterOn)
        return n + " " + kindWord + "s of" + Str(static_cast<long long>(listing.specFiles)) + " Fit Filter Specs";
    return n + " " + kindWord + "s in Library";
}

std::string ChosenFileFromEntry(std::string_view entry, int order, int kind)
{
    // Only tests listed with their engine number carry a bracketed part; other entries already are
    // the name.
    if (kind != kKindTest || order == kOrderByName)
        return std::string(entry);
    if (order == kOrderByNameWithEngine) {
        // For "Run1  (350)" the first " (" is at position 5, which leaves "Run1 " and, trimmed,
        // "Run1". Without a bracket the whole entry is used.
        const size_t at = entry.find(" (");
        return Trim(entry.substr(0, at));
    }
    // Here the name is the bracketed part: "350  (Run1)" leaves "Run1)" after the last " (", and
    // the closing bracket is taken off below.
    const size_t at = entry.rfind(" (");
    if (at == std::string_view::npos)
        return Trim(entry);
    std::string_view rest = entry.substr(at + 2);
    if (!rest.empty() && rest.back() == ')')
        rest.remove_suffix(1);
    return Trim(rest);
}

FilePreview PreviewFile(ProgramState& s, Dialogs& dialogs, int kind, const std::string& workPath,
                        const std::function<std::string(int)>& runTypeName)
{
    FilePreview p;
    // Put back before the result of the read is looked at, so that a failed read leaves the
    // current test's changed mark alone too.
    const int changed = s.test.TestChanged;
    const bool read = quietRead(s, dialogs, kind, workPath, kReadPreview);
    s.test.TestChanged = changed;
    if (!read) {
        // After a failed read no file counts as chosen: the path is emptied, and the bar shows its
        // label without a name.
        s.files.WorkFilePath.clear();
        p.bar = "Chosen File: ";
        return p;
    }
    // On success the work path stays on the previewed file, unlike in ListFolder, which puts the
    // former path back.
    s.files.WorkFilePath = workPath;
    p.ok = true;
    p.bar = "Chosen File: " + TextOfName(SplitPath(workPath).FileName);
    // Short ways to items of the engine, conditions and vehicle sections. They return copies, not
    // references into the store.
    auto e = [&](int item) { return other(s, 2, item); };
    auto c = [&](int item) { return other(s, 3, item); };
    auto v = [&](int item) { return other(s, 4, item); };
    // Engine sizes in the program's length and volume units, peaks in its
    // torque and power units, whatever units the file was kept in.
    const ShownEngineSizes sizes = EngineSizesShown(s, e(1), e(3), e(2), previewInMillimetres(s));
    const double displacement = sizes.displacement;
    const std::string& T = s.prefs.TorqueUnit;
    const std::string& P = s.prefs.PowerUnit;
    // The units the file's peaks were kept in, which may differ from the program's; the lambda
    // below converts from these to the preferred ones.
    const int peakUnits = FilePeakUnits(s, s.files.FileMetric == 1);
    // A peak at the file's own correction standard, as the main screen shows it.
    const int standard = CorrectionStandardIndex(c(kCorrectionStandardItem));
    auto peak = [&](int item, bool torque) {
        const int units = s.prefs.Pref[kPrefTqHpUnits];
        // A test without a recorded peak shows a blank instead of a formatted zero.
        if (Trim(c(item)).empty()) return c(item);
        // The stored peak is first brought to the file's correction standard, then from the file's
        // units to the program's, and only then formatted, so rounding happens once.
        return Format(PeakInUnits(ShownPeak(Val(c(item)), standard), torque, peakUnits, units), s.prefs.TqHpFormat);
    };
    if (kind == kKindTest) {
        const int format = s.files.FileFormatCheck;
        if (format > 0) {
            const std::string ver = "(v1." + std::to_string(format) + ")";
            // An older file is read from its raw slots, since the layout's section and item lookup
            // does not fit it. Format 4, for example, is headed "(v1.4)".
            const auto& raw = s.specs.OtherSpecStrings;
            p.top = {"Preview: " + ver, "Engine #: " + ver, "Type of Run: " + raw[25]};
            p.left = {"Veh Wt: " + raw[9], "Frnt Area: " + raw[10], "Drive Ratio: " + raw[12],
                      "R Tire Rad: " + raw[13]};
            p.right = {" "};
        } else {
            // The caller may pass no function for the run type's name; the line then shows no
            // type.
            const std::string run = runTypeName ? runTypeName(WholeNumber(c(7), 0)) : std::string();
            p.top = {"Preview: ", "Engine #: " + e(kEngineNumberItem), "Type of Run: " + run};
            // The cycle is worked out as 4 - 2 * engine item 0: 0 gives a 4 cycle engine, 1 a 2
            // cycle one.
            p.left = {"Bore: " + sizes.bore, "Stroke: " + sizes.stroke, "# Cyl: " + e(2),
                      Format(displacement, "#####.00") + " " + s.prefs.VolumeUnit + " " + Str(static_cast<long long>(4 - 2 * Val(e(0))))
                          + " Cycle",
                      "Time: " + c(24)};
            p.right = {"Pk " + T + ": " + peak(45, true), "Pk " + T + " RPM: " + c(46), "Pk " + P + ": " + peak(47, false),
                       "Pk " + P + " RPM: " + c(48), "Date: " + c(25)};
        }
    } else if (kind == kKindEngine) {
        p.top = {"Preview: ", "Eng #: " + e(kEngineNumberItem)};
        // An engine file's preview is headed "CID": its sizes in inches.
        const EngineSizes inches = EngineSizesInInches(e(1), e(3), e(2), previewInMillimetres(s));
        p.left = {"Bore: " + inches.bore, "Stroke: " + inches.stroke, "# Cyl: " + e(2), "C.R.: " + e(5),
                  "CID: " + Format(inches.cubicInches, "####0.0")};
        // Engine item 0 is a switch here too: blank or 0 reads as 4 stroke, other numbers as 2
        // stroke.
        p.right = {"Cust: " + e(40), std::string("Type: ") + (Val(e(0)) != 0 ? "2" : "4") + " Stroke",
                   "Head: " + e(21), "Cam: " + e(22)};
    } else {
        p.top = {"Preview: "};
        p.left = {"Veh Wt: " + v(0), "Fnl Drv: " + v(1), "F Tr Radius: " + v(2), "R Tr Radius: " + v(3)};
        p.right = {"Drag Coef: " + v(6), "Frntl Area: " + v(7),
                   std::string("Cltch/Conv: ") + (Val(v(9)) != 0 ? " Tq Conv" : " Clutch"),
                   "1st Gear: " + (Val(v(0)) == 0 ? std::string("none") : v(11))};
    }
    p.notes = s.specs.otherNotes.TestNotes;
    return p;
}

bool IsCurrentTestFile(const ProgramState& s, const std::string& nativeSpecPath)
{
    // Without a loaded test the path may still name the last one, so the loaded flag is asked as
    // well.
    if (s.test.TestLoaded != 1 || s.test.CurrentTestPath.empty())
        return false;
    std::error_code ec;
    // Compares the files on the disk, not their spelling, so another case or a relative path still
    // matches. It needs the file to exist; a missing one gives an error and so false.
    return fs::equivalent(fs::path(nativeSpecPath), fs::path(NativePath(s, s.test.CurrentTestPath)), ec) && !ec;
}

bool DeleteTestSpecFile(ProgramState& s, const std::string& nativeSpecPath, std::string* error)
{
    // Has to be asked before the removal, because afterwards the file is gone and the comparison
    // would fail.
    const bool current = IsCurrentTestFile(s, nativeSpecPath);
    std::error_code ec;
    // remove returns false without an error when there was no file. That counts as a failure here,
    // with ENOENT as its reason, and leaves the test's flags as they are.
    if (!fs::remove(fs::path(nativeSpecPath), ec) || ec) {
        if (error)
            *error = SystemErrorText(ec ? ec.value() : ENOENT);
        return false;
    }
    if (current) {
        // Nothing of it is open any more: no save can bring back a spec
        // file without its data.
        s.test.TestLoaded = 0;
        s.test.TestChanged = 0;
    }
    return true;
}

std::string LibraryFilePath(const ProgramState& s, int kind, const std::string& listedFolder, const std::string& file)
{
    // For a test listedFolder is the bare name of a customer folder; for the other kinds it is
    // already the path from the program folder, such as "\ENGINE".
    return kind == kKindTest ? s.path("\\zlgdata\\" + listedFolder + "\\" + file) : s.path(listedFolder + "\\" + file);
}

LibraryFileDeletion DeleteLibraryFile(ProgramState& s, int kind, const std::string& listedFolder,
                                      const std::string& file)
{
    LibraryFileDeletion d;
    d.path = LibraryFilePath(s, kind, listedFolder, file);
    if (kind == kKindTest) {
        // Tests go through DeleteTestSpecFile because the file may be the loaded test, whose flags
        // must then be cleared; the other kinds are just removed.
        d.removed = DeleteTestSpecFile(s, d.path, &d.error);
        return d;
    }
    std::error_code ec;
    d.removed = fs::remove(d.path, ec);
    if (!d.removed)
        d.error = SystemErrorText(ec ? ec.value() : ENOENT);
    return d;
}

std::string MakeSaveFolder(const ProgramState& s, int kind, const std::string& customer, std::string& error)
{
    // Saves go to the user's own engine and vehicle folders, even while the example folders are
    // being listed.
    const std::string folder = kind == kKindEngine    ? "\\ENGINE"
                               : kind == kKindVehicle ? "\\VEHICLE"
                                                      : "\\zlgdata\\" + customer;
    const std::string native = s.path(folder);
    std::error_code ec;
    fs::create_directories(native, ec);
    // The outcome is judged by whether a folder is there now, not by the error of the call before.
    // An empty result means failure and comes with the error text; on success error is left
    // untouched.
    if (!fs::is_directory(native, ec)) {
        error = "The folder could not be made:\r\r    " + native + "\r\rThe file has not been saved.";
        return {};
    }
    return native;
}

void TakeSavedFile(ProgramState& s, int kind, const std::string& target)
{
    auto& t = s.test;
    if (kind == kKindTest) {
        // SplitCurrentTestPath must follow each change of the path, as other code here reads
        // CurrentTestFolder and relies on it agreeing.
        t.CurrentTestPath = target;
        SplitCurrentTestPath(s);
    } else if (kind == kKindVehicle) {
        t.VehicleFilePath = target;
        t.VehicleFileName = SplitPath(target).FileName;
    } else {
        // Kinds other than test and vehicle are taken as an engine file.
        t.EngineFilePath = target;
        t.EngineFileName = SplitPath(target).FileName;
    }
}

void AfterTestOpened(ProgramState& s, Dialogs& dialogs)
{
    s.browse.OpenedFromList = 0;
    // From here on IsCurrentTestFile can match this test, so deleting its file will also close it.
    s.test.TestLoaded = 1;
    s.flags.DownloadFlagA = 0;
    s.flags.DownloadFlagB = 0;
    // MultipleTests is set when the test is added to those already graphed; the other branch
    // leaves it as it was.
    if (s.history.AddTestForGraph == 1) {
        AddTestToHistory(s, dialogs, 0);
        s.config.MultipleTests = 1;
    } else {
        AddTestToHistory(s, dialogs, 1);
    }
    s.browse.CommentsEdited = 0;
}

bool IsProtectedFolder(std::string_view folder)
{
    return EqualsNoCase(folder, "EXAMPLES") || EqualsNoCase(folder, "My-Tests");
}

bool CheckNewCustomerName(ProgramState& s, Dialogs& dialogs, std::string& name)
{
    const std::string& W = s.prefs.TestFolderWord;
    // The name is trimmed in place and later replaced by the checked one, so the caller must go on
    // with the returned text, not with what was typed.
    name = Trim(name);
    // EnteredName carries the name to ValidateFileName and the result back; an empty text or
    // "-~~~999" means the name was turned down.
    s.files.EnteredName = name;
    ValidateFileName(s, dialogs, W, 0);
    if (s.files.EnteredName.empty() || s.files.EnteredName == "-~~~999")
        return false;
    name = s.files.EnteredName;
    const fs::path root = zlgdata(s);
    const fs::path target = root / name;
    std::error_code ec;
    // The new folder must lie directly in the library. A name such as "a/b" would have "a" as its
    // parent, and a full path would replace the root altogether; both are refused here.
    if (!sameFolder(target.parent_path(), root) || target.filename() != fs::path(name)) {
        dialogs.message("The name you entered:\r\r      " + ShownPath(name) + "\r\rCan not be used as a " + W
                            + " Name.\r\rEnter a different name.",
                        MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    // The list is compared without regard to case, which also covers disks that tell case apart.
    // The second test finds plain files, and links whose target is gone, because symlink_status
    // looks at the link itself.
    if (isFolderName(LibraryFolders(s), name) || fs::exists(fs::symlink_status(target, ec))) {
        dialogs.message("This " + W + " Name already exists.", MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    return true;
}

bool MakeCustomerFolder(ProgramState& s, Dialogs& dialogs, std::string& name)
{
    if (!CheckNewCustomerName(s, dialogs, name))
        return false;
    std::error_code ec;
    // create_directory below makes one level only, so the library root has to be there first. If
    // making the root fails, the next call fails as well and gives the reason.
    fs::create_directories(zlgdata(s), ec);
    const fs::path folder = fs::path(zlgdata(s)) / name;
    // create_directory returns false without an error when the folder already exists, for instance
    // if it appeared after the name check; the message then says that it exists.
    if (!fs::create_directory(folder, ec) || ec) {
        showFolderError(dialogs, "Error encountered making new " + s.prefs.TestFolderWord, folder.string(),
                        ec ? ec : std::make_error_code(std::errc::file_exists));
        return false;
    }
    return true;
}

bool AddCustomerFolder(ProgramState& s, Dialogs& dialogs, std::string& name)
{
    if (!MakeCustomerFolder(s, dialogs, name))
        return false;
    dialogs.message(ShownPath(name) + " Added to end of list.", MsgButtons::OK, MsgIcon::None, "");
    return true;
}

bool CopyCustomerFolder(ProgramState& s, Dialogs& dialogs, const std::string& from, std::string& name)
{
    if (!CheckNewCustomerName(s, dialogs, name))
        return false;
    const fs::path source = CustomerFolderNative(s, from);
    const fs::path target = fs::path(zlgdata(s)) / name;
    std::error_code ec;
    // Links are copied as links, never followed out of the folder.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    // A copy that stopped halfway is removed again, so no partial folder shows up in the list. The
    // removal has its own error code, so that the message gives the reason of the copy and not of
    // the clean-up.
    if (ec) {
        std::error_code rec;
        fs::remove_all(target, rec);
        showFolderError(dialogs, "Error encountered making Copy of " + s.prefs.TestFolderWord, target.string(), ec);
        return false;
    }
    dialogs.message(ShownPath(name) + " Added to end of list.", MsgButtons::OK, MsgIcon::None, "");
    return true;
}

bool RenameCustomerFolder(ProgramState& s, Dialogs& dialogs, const std::string& from, std::string& name)
{
    const std::string& W = s.prefs.TestFolderWord;
    // An unchanged name ends quietly; the name check would otherwise report the folder itself as
    // already existing. A change of case alone, "smith" to "Smith", does get that message, since
    // names are compared without case.
    if (Trim(name) == from)
        return false;
    if (IsProtectedFolder(from)) {
        dialogs.message("You can not rename the " + W + " called " + from + ".", MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    if (!CheckNewCustomerName(s, dialogs, name))
        return false;
    std::error_code ec;
    const fs::path source = CustomerFolderNative(s, from);
    fs::rename(source, fs::path(zlgdata(s)) / name, ec);
    if (ec) {
        showFolderError(dialogs, "Error encountered renaming " + from, source.string(), ec);
        return false;
    }
    // The state is changed only after the rename has worked, so a failure leaves the selection and
    // the test's path valid.
    s.browse.SelectedTestFolder = name;
    auto& t = s.test;
    SplitCurrentTestPath(s);
    // The folder's name alone is not enough: the current test may lie elsewhere in a folder of the
    // same name, and its path must then stay. The old folder no longer exists at this point, which
    // sameFolder copes with.
    if (SameNameNoCase(t.CurrentTestFolder, from) && sameFolder(SplitPath(t.CurrentTestPath).Folder, fs::path(zlgdata(s)) / from)) {
        // Only the folder part changes: "Smith\run.cfg" becomes "Jones\run.cfg", so that the next
        // save goes to the renamed folder and does not look for the old one.
        t.CurrentTestPath = (fs::path(zlgdata(s)) / name / SplitPath(t.CurrentTestPath).FileName).string();
        SplitCurrentTestPath(s);
    }
    dialogs.message(from + " Renamed as " + ShownPath(name) + " and added to end of list.", MsgButtons::OK, MsgIcon::None, "");
    return true;
}

bool DeleteCustomerFolder(ProgramState& s, Dialogs& dialogs, const std::string& folder, int tests)
{
    const std::string& W = s.prefs.TestFolderWord;
    for (const char* fixed : {"Examples", "My-Tests"}) {
        if (SameNameNoCase(folder, fixed)) {
            dialogs.message("You can not delete the " + W + " called " + fixed + ".", MsgButtons::OK, MsgIcon::None,
                            "");
            return false;
        }
    }
    // Brings CurrentTestFolder up to date with the path before it is compared; a stale name could
    // let the current test's folder through.
    SplitCurrentTestPath(s);
    if (SameNameNoCase(s.test.CurrentTestFolder, folder)) {
        dialogs.message("You can not delete the " + W + " called " + folder + ", as this is the " + W
                            + " where the current test " + ShownPath(SplitPath(s.test.CurrentTestPath).BaseName)
                            + " is stored.",
                        MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    const std::string n = Str(static_cast<long long>(tests));
    const std::string title = "Delete " + folder;
    MsgAnswer a = dialogs.message("Permanently Delete the Entire " + W + " called " + folder + ", containing " + n
                                      + " tests ?\r\rIf you just want to delete 1 test (not " + n
                                      + " tests), click on NO.",
                                  MsgButtons::YesNoCancel, MsgIcon::Critical, title, 1);
    // No leads to a hint on deleting single tests, while Cancel ends without a word.
    if (a == MsgAnswer::No) {
        dialogs.message("To delete just 1 test at a time, click on the Delete button at the lower left corner of this "
                        "screen.",
                        MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
    if (a != MsgAnswer::Yes)
        return false;
    // A folder with tests needs a second Yes; an empty one is deleted after the first.
    if (tests >= 1) {
        a = dialogs.message("Note:  This will delete ALL" + n + " TESTS contained in this " + W
                                + " .\r\rIf you are not sure, click on No now.\r\rDo you want to continue Deleting "
                                + W + " " + folder + " ?",
                            MsgButtons::YesNoCancel, MsgIcon::Critical, title, 1);
        if (a != MsgAnswer::Yes)
            return false;
    }
    // A folder that could not be removed whole is said, naming it, and
    // stays in the list: what is left of it is still on the disk.
    const fs::path native = CustomerFolderNative(s, folder);
    std::error_code ec;
    fs::remove_all(native, ec);
    std::error_code left;
    // The folder is looked for again even if no error was reported. That check uses its own error
    // code, so the reason from remove_all is kept for the message; without one, "directory not
    // empty" is given.
    if (ec || fs::exists(fs::symlink_status(native, left))) {
        showFolderError(dialogs, "Error encountered deleting " + folder, native.string(),
                        ec ? ec : std::make_error_code(std::errc::directory_not_empty));
        return false;
    }
    dialogs.message(folder + " Deleted.", MsgButtons::OK, MsgIcon::None, "");
    return true;
}

} // namespace zl
