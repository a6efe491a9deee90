#include "library/SpecFileSave.h"


#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/FileReplace.h"
#include "core/FreeName.h"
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

void writePathLine(TextWriter& out, const std::string& path)
{
    // A path line is read back as one comma-separated field: a path that
    // holds a comma is quoted so that it comes back whole.
    if (path.find(',') != std::string::npos && path.find('"') == std::string::npos)
        out.line("\"" + path + "\"");
    else
        out.line(path);
}

void writeNotes(TextWriter& out, const std::string& notes)
{
    out.line(notes);
    out.line(specfile::kEndOfBlock);
}

// A name for the backup copy of `target` that does not exist yet.
std::string backupPathFor(const std::string& target)
{
    constexpr int kMostBackups = 999;
    const auto nameFor = [&](int n) { return NumberedName(target + ".bak", n); };
    const std::string free =
        FirstFreeName(nameFor, [](const std::string& candidate) { return fs::exists(candidate); }, 1, kMostBackups);
    return free.empty() ? nameFor(kMostBackups) : free;
}

// The tip that says which files were copied along, shown once they are in
// place.
struct CopiedTip {
    std::string from, to;   // folder and base name of the source and of the copy
    void show(ProgramState& s, const LibraryWindows& w) const
    {
        if (from.empty() || s.config.InfoTipFlags[8] != 0 || !w.showInfoTip)
            return;
        s.ui.InfoNoteText = "Copied '.DAT' and '.LAP' files also from:\r\r    " + from + "\r\rTo:\r\r    " + to
                            + "\r\rThis is done each time a test is saved because each test is made up of 3 files.";
        s.ui.InfoNoteId = 8;
        s.ui.InfoNoteId = w.showInfoTip(8);
    }
};

// Stages the data and lap files of `sourceTest` beside `target` in
// `together` (put in place with the spec file); `tip` names them for the
// tip shown once they are in place. A copy that fails is tried once more;
// when it fails again the copy ends, and its one message names the file
// and why.
bool copyCompanions(ProgramState& s, specfile::FailureReport& report, const std::string& sourceTest,
                    const std::string& target, bool withRaw, FileSet& together, CopiedTip& tip)
{
    const PathParts from = SplitPath(sourceTest);
    const PathParts to = SplitPath(target);
    std::vector<std::string> extensions{".DAT", ".LAP"};
    if (withRaw)
        extensions.push_back(".RAW");
    for (const auto& ext : extensions) {
        // The copy keeps the spelling of the source's extension.
        const std::string src = NativePathIn(s, from.Folder, from.BaseName + ext);
        const std::string dst = NativePathIn(s, to.Folder, to.BaseName + TestExtensionOf(s, sourceTest, ext));
        // A lap file the test does not have (its runs were never found, or
        // it is to be made) is not copied: the copy lacks it as the test
        // does, and its runs are found for it as for the test. Only where
        // no lap file of an older test of that name would stay beside it.
        std::error_code ec;
        if (ext == ".LAP" && !fs::exists(fs::symlink_status(src, ec)) && !fs::exists(fs::symlink_status(dst, ec)))
            continue;
        std::string error, failed;
        if (together.stageCopy(src, dst, &error, kRecordingFileLimit, &failed) ||
            together.stageCopy(src, dst, &error, kRecordingFileLimit, &failed))
            continue;
        report.companionFailed(dst, errno, src, failed == src);
        return false;
    }
    tip = {ShownPath(from.Folder, TextOfName(from.BaseName)), ShownPath(to.Folder, TextOfName(to.BaseName))};
    return true;
}

// Chooses the target in the standard save dialog; false when cancelled.
bool chooseSaveTarget(ProgramState& s, Dialogs& d, const LibraryWindows& w, std::string& target)
{
    auto& f = s.files;
    const int kind = f.SpecFileKind;
    std::string start;
    if (kind == 1)
        start = specfile::currentFileOfKind(s, 1);
    else if (kind == 3)
        start = specfile::currentFileOfKind(s, 3);
    else
        start = (f.LastDialogFolder.empty() ? s.path("\\zlgdata\\EXAMPLES") : f.LastDialogFolder) + "\\"
                + NameOnDisk(s.test.CurrentTestName);
    const PathParts startParts = SplitPath(start);

    FileDialogRequest request;
    request.title = "Save a File";
    request.startFolder = NativePath(s, startParts.Folder);
    request.defaultName = startParts.FileName;
    request.filters = {{"All Zephlog files (*.cfg)", "*.cfg"}};
    for (;;) {
        const auto chosen = d.saveFile(request);
        if (!chosen || chosen->empty())
            return false;
        const PathParts p = SplitPath(*chosen);
        std::string name = p.FileName;
        const std::string ending = Right(UCase(name), 4);
        if (ending == ".DAT" || ending == ".LAP")
            name = Left(name, static_cast<long>(name.size()) - 4) + ".cfg";
        else if (ending != ".CFG")
            name += ".cfg";
        f.EnteredName = name;
        ValidateFileName(s, d, "Test", 0, w);
        if (f.EnteredName.empty() || f.EnteredName == "-~~~999") {
            request.startFolder = p.Folder;
            continue;
        }
        f.LastDialogFolder = p.Folder;
        target = NativePathIn(s, p.Folder, f.EnteredName);
        f.WorkFilePath = target;
        f.SaveMode = 3;
        return true;
    }
}

// One save: the file kind and the dialog and drive it goes through, and
// what every way out of it sets back.
struct SaveRun {
    ProgramState& s;
    Dialogs& d;
    const LibraryWindows& w;
    int kind;
    bool advanced, external;
    std::string oldTestPath;
    bool externalSave = false;     // a test saved under its own name to the external drive
    bool externalImport = false;   // a test taken in from the external drive (through the Save dialog)

    bool externalOp() const { return externalSave || externalImport; }
    bool finish(bool ok)
    {
        auto& f = s.files;
        if (externalSave) {
            s.test.CurrentTestPath = oldTestPath;
            s.test.PathLentFrom.clear();
            s.test.PathLentTo.clear();
            SplitCurrentTestPath(s);
        }
        if (externalOp())
            f.ExternalDriveMode = 0;
        f.UseAdvancedDialog = 0;
        if (!ok)
            f.FileOpFailed = 1;
        return ok;
    }
};

// True for a spec file whose folder exists and lies outside the program's
// test library ("\zlgdata").
bool savedOutsideTheLibrary(const ProgramState& s, const std::string& nativePath)
{
    if (nativePath.empty() || nativePath[0] != '/')
        return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(nativePath).parent_path(), ec);
    if (ec || !fs::is_directory(folder, ec))
        return false;
    const fs::path library = fs::weakly_canonical(fs::path(s.path("\\zlgdata")), ec);
    if (ec)
        return false;
    const fs::path rel = folder.lexically_relative(library);
    return rel.empty() || *rel.begin() == "..";
}

// The file a save writes; false when the save ends before (finished).
bool saveTarget(SaveRun& r, std::string& target)
{
    ProgramState& s = r.s;
    auto& f = s.files;
    auto& t = s.test;
    const int kind = r.kind;
    // The working copy is never chosen in a dialog.
    if (r.advanced && f.SaveMode != 2 && f.SaveMode != 1) {
        if (!chooseSaveTarget(s, r.d, r.w, target))
            return r.finish(false);
    } else if (f.SaveMode == 1) {
        target = s.path(kWorkingCopy);
        if (kind == 0 && r.w.commentText)
            s.specs.notes.TestNotes = r.w.commentText();
    } else if (f.SaveMode == 2) {
        if (r.advanced) {
            target = NativePath(s, specfile::currentFileOfKind(s, kind));
        } else if (kind == 0 && r.external) {
            r.externalSave = true;
            const std::string name = SplitPath(t.CurrentTestPath).FileName;
            t.PathLentFrom = t.CurrentTestPath;
            t.CurrentTestPath = f.ExternalDriveRoot + name;
            t.PathLentTo = t.CurrentTestPath;
            f.WorkFilePath = t.CurrentTestPath;
            CheckTargetPath(s, r.d, 0, r.w);
            if (f.FileCheckResult == 0) {
                const MsgAnswer answer =
                    AskToReplace(r.d, NativePath(s, t.CurrentTestPath), "This file already exists.  Do you want to "
                                 "replace it?", MsgButtons::YesNoCancel, MsgIcon::Exclamation, "File Already Exists");
                if (answer != MsgAnswer::Yes)
                    return r.finish(false);
            } else if (f.FileCheckResult == 1) {
                return r.finish(false);
            }
            target = NativePath(s, t.CurrentTestPath);
        } else if (kind == 1) {
            target = s.path("\\Engine\\" + specfile::safeName(SplitPath(t.EngineFilePath).FileName, "Untitled"));
        } else if (kind == 3) {
            target = s.path("\\VEHICLE\\" + specfile::safeName(SplitPath(t.VehicleFilePath).FileName, "Untitled"));
        } else if (OnDriveNotReady(s, t.CurrentTestPath)) {
            specfile::message(r.d, "Drive " + t.CurrentTestPath.substr(0, 2) + " is not ready.\r\r    " + ShownPath(t.CurrentTestPath)
                             + "\r\rNothing has been written.");
            return r.finish(false);
        } else if (const std::string own = NativePath(s, t.CurrentTestPath); savedOutsideTheLibrary(s, own)) {
            // A test the user saved in a folder of his own outside the
            // library is saved where it is.
            target = own;
        } else {
            const std::string folder = specfile::safeName(t.CurrentTestFolder, "");
            target = s.path("\\zlgdata\\" + (folder.empty() ? std::string() : folder + "\\")
                            + specfile::safeName(SplitPath(t.CurrentTestPath).FileName, "Untitled"));
        }
    } else {
        target = NativePath(s, f.WorkFilePath);
    }
    return true;
}

// A test of the examples folder is saved into its sibling "My-Tests", with
// its data and lap files: the target moves there and `exampleSource` keeps
// where it was. True when it moved.
bool redirectExample(ProgramState& s, std::string& target, std::string& exampleSource)
{
    if (!specfile::isExampleSpecFile(target))
        return false;
    const PathParts p = SplitPath(target);
    const std::string parent = SplitPath(p.Folder).Folder;
    exampleSource = target;
    target = NativePathIn(s, NativePathIn(s, parent, "My-Tests"), p.FileName);
    return true;
}

// The bytes a save writes: a test takes its time, date and peaks first.
// A test saved to a file of its own (Save, Save As) names that file in its
// path line: the file it is, never the one it was copied from.
std::string bytesToSave(ProgramState& s, int kind, const std::string& target = {})
{
    if (kind == 0) {
        s.specs.SpecStrings[s.layout.slot(kSpecConditions, specfile::kTestTimeItem)] = s.test.TestTime;
        s.specs.SpecStrings[s.layout.slot(kSpecConditions, specfile::kTestDateItem)] = s.test.TestDate;
        FindPeaks(s);
    }
    const int mode = s.files.SaveMode;
    if (kind != 0 || (mode != 2 && mode != 3) || target.empty() ||
        SameNameNoCase(NativePath(s, s.test.CurrentTestPath), target))
        return SpecFileBytes(s, kind, mode);
    std::string& path = s.test.CurrentTestPath;
    const std::string own = path;
    path = target;
    std::string bytes = SpecFileBytes(s, kind, mode);
    path = own;
    return bytes;
}

// The spec file written whole to `target`, the original kept as a backup
// copy first when asked; false when it failed (and was said).
bool writeSpecFileTo(SaveRun& r, const std::string& target, bool redirected, bool keepBackup,
                     specfile::FailureReport& report, FileSet* together)
{
    ProgramState& s = r.s;
    const std::string bytes = bytesToSave(s, r.kind, target);
    // Never a spec file larger than its reader takes (the notes are typed
    // freely): it would never open again.
    if (const std::string beyond = BeyondLimitText(bytes.size(), kSpecFileLimit); !beyond.empty()) {
        report.failed(target, EFBIG, {}, beyond);
        return false;
    }
    // A character Windows-1252 has no byte for stays in the file as typed
    // (UTF-8); older installations read the file as Windows-1252 and show
    // other characters there. The user hears so before the first save of
    // such a file in a run (not for the working copy).
    // The path lines hold the disk's spelling of the test's folder and
    // files, kept byte for byte whatever they hold; only the file's own text
    // is looked at.
    if (s.files.SaveMode != 1) {
        const std::string beyond = CharactersBeyondCp1252(SpecFileOwnText(s, r.kind, s.files.SaveMode));
        if (!beyond.empty() && s.files.BeyondCp1252Told.insert(target).second) {
            specfile::message(r.d, "This file keeps characters that Windows-1252, the code page of the program's files, has no "
                         "place for:\r\r    " + beyond + "\r\rThis program reads them back as typed; an older "
                         "installation of the program shows other characters in their place.");
        }
    }
    // The first save of a test whose numbers were converted to the program's
    // units as it was opened keeps the file as it was.
    auto& t = s.test;
    std::error_code sameEc;
    const bool unitsBackup = r.kind == 0 && !t.UnitsConvertedFile.empty() && !r.externalOp() &&
                             fs::equivalent(t.UnitsConvertedFile, target, sameEc);
    std::string backup;
    if ((keepBackup || unitsBackup) && fs::exists(target)) {
        std::string error;
        backup = backupPathFor(target);
        if (!copyFileAtomic(target, backup, &error)) {
            specfile::message(r.d, "The original file could not be kept as a backup copy:\r\r    " + backup + "\r\r" + error
                             + "\r\rThe converted test has not been saved.");
            t.TestChanged = 1;
            return false;
        }
    }
    // The working copy only carries the test between this session's
    // windows (nothing reads it after a restart): it is replaced in one step
    // without waiting for the disk. Every other spec file is flushed.
    std::function<bool(const std::string&, std::string_view, std::string*)> write =
        s.files.SaveMode == 1 ? writeScratchFileAtomic : writeFileAtomic;
    // A test taken in from the external drive is an exact copy of its spec
    // file there.
    const std::string source = r.externalImport ? NativePath(s, s.files.ExternalFilePath) : std::string();
    if (together && !source.empty())
        write = [together, &source](const std::string& path, std::string_view, std::string* e) {
            return together->stageCopy(source, path, e, kSpecFileLimit);
        };
    else if (together)
        write = [together](const std::string& path, std::string_view b, std::string* e) {
            return together->stage(path, b, e);
        };
    std::string error;
    bool written = write(target, bytes, &error);
    if (!written && redirected) {
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        written = write(target, bytes, &error);
    }
    if (!written) {
        report.failed(target, errno, source);
        return false;
    }
    if (unitsBackup) {
        t.UnitsConvertedFile.clear();
        if (!backup.empty())
            specfile::message(r.d, "This test was saved with its numbers in the units set in the Preferences.  The file as it "
                         "was, in its own units, is kept as:\r\r    " + backup);
    }
    return true;
}

// A save that writes a test's spec file together with its data and lap
// files (Save As to another name, an example saved into My-Tests, a test
// saved to or taken in from the external drive): the set is made whole or
// not at all.
bool writesTestFiles(const SaveRun& r, const std::string& target, bool redirected)
{
    const ProgramState& s = r.s;
    if (r.kind != 0)
        return false;
    return r.externalOp() || redirected ||
           (s.files.SaveMode == 3 && !SameNameNoCase(NativePath(s, s.test.CurrentTestPath), target));
}

// The data and lap files that go along where the save writes a test's
// files (staged in `together`); false when they could not.
bool copySavedCompanions(SaveRun& r, const std::string& target, bool redirected, const std::string& exampleSource,
                         specfile::FailureReport& report, FileSet& together, CopiedTip& tip)
{
    ProgramState& s = r.s;
    auto& f = s.files;
    auto& t = s.test;
    const int kind = r.kind;
    // The example's data and lap files go along (a Save As copies the
    // current test's own below).
    if (redirected && f.SaveMode != 3)
        return copyCompanions(s, report, exampleSource, target, false, together, tip);

    const bool saveAs = kind == 0 && f.SaveMode == 3 && !SameNameNoCase(NativePath(s, t.CurrentTestPath), target);
    if (kind == 0 && (saveAs || r.externalOp())) {
        std::string source = t.CurrentTestPath;
        if (r.externalSave)
            source = r.oldTestPath;
        else if (r.externalImport)
            source = f.ExternalFilePath;
        return copyCompanions(s, report, NativePath(s, source), target, r.externalOp() && s.edition.DebugMode == 1,
                              together, tip);
    }
    return true;
}

// After the spec file is written (with its data and lap files where they
// go along): the current test and its flags follow.
void afterSpecFileWritten(SaveRun& r, const std::string& target)
{
    ProgramState& s = r.s;
    auto& f = s.files;
    auto& t = s.test;
    const int kind = r.kind;

    // The test in memory goes on under the path it was saved to; a switch
    // of the program's units made on it goes along, so that a switch back
    // still gives its very numbers (an example saved into My-Tests).
    auto moveCurrentTest = [&] {
        if (t.UnitsSwitchPath == t.CurrentTestPath)
            t.UnitsSwitchPath = target;
        t.CurrentTestPath = target;
        SplitCurrentTestPath(s);
    };
    if (!r.externalOp() && (f.SaveMode == 2 || f.SaveMode == 3)) {
        if (kind == 0) {
            t.TestChanged = 0;
            t.EngineChanged = 0;
            t.VehicleChanged = 0;
            // Saved after all: the quit question asks about it again.
            f.QuitUnsavedTest.clear();
            f.SaveRefusedTest.clear();
            if (s.flags.DownloadFlagA == 0) {
                s.history.AddTestForGraph = 0;
                moveCurrentTest();
                AddTestToHistory(s, r.d, 1);
            }
        } else if (kind == 1) {
            t.EngineChanged = 0;
        } else if (kind == 3) {
            t.VehicleChanged = 0;
        }
        if (r.advanced && kind == 0) {
            moveCurrentTest();
            if (r.w.setMainCaption)
                r.w.setMainCaption();
        }
    }
}

} // namespace

namespace specfile {

bool saveSpecFile(ProgramState& s, Dialogs& d, const LibraryWindows& w, bool keepBackup)
{
    auto& f = s.files;
    SaveRun r{s, d, w, f.SpecFileKind, f.UseAdvancedDialog == 1, f.ExternalDriveMode == 1, s.test.CurrentTestPath};
    r.externalImport = r.external && f.SaveMode == 3;

    if (f.SaveMode <= 0 && !r.advanced) {
        if (!w.showSaveDialog) {
            // The Save dialog is a window of its own; without it nothing
            // can be chosen, and nothing is written.
            f.FileOpFailed = 1;
            return false;
        }
        w.showSaveDialog(false);
        return true;
    }

    std::string target;
    if (!saveTarget(r, target))
        return false;
    std::string exampleSource;
    const bool redirected = redirectExample(s, target, exampleSource);
    // The example never replaces a test of the user's own: with a test of
    // that name in My-Tests the Save dialog decides (a new name, or the
    // user's own answer to replacing it); without it nothing is written.
    if (redirected && r.kind == 0 && specfile::testFilesExist(s, target)) {
        // Only a save under the test's own name goes to the dialog: a name
        // the dialog itself chose is refused, so that the two never loop.
        if (w.showSaveDialog && f.SaveMode == 2) {
            f.SaveMode = 0;
            w.showSaveDialog(true);
            return true;
        }
        specfile::message(d, "The example test has not been saved, because a test of the same name is already in My-Tests:"
                   "\r\r    " + target + "\r\rThat test has not been changed.  To keep the changes to the example, "
                   "save it under a new name.");
        return r.finish(false);
    }

    // Where the example's copy can not be made, nothing is tried: one
    // message names what is in the way.
    if (redirected) {
        if (const auto [inTheWay, why] = specfile::ownTestsFolderFault(fs::path(target).parent_path().string()); !why.empty()) {
            specfile::message(d, "The example test has not been saved, because it could not be saved among your own tests:"
                       "\r\r    " + ShownPath(inTheWay) + "\r\r" + why + "  Nothing has been saved.");
            return r.finish(false);
        }
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
    }
    specfile::FailureReport report(d, r.externalOp());
    // A test's files are written under temporary names and put in place
    // together, the spec file last: when one fails, none is changed, the
    // current test stays what it was, and one message names what failed.
    FileSet together;
    const bool testFiles = writesTestFiles(r, target, redirected);
    if (!writeSpecFileTo(r, target, redirected, keepBackup, report, testFiles ? &together : nullptr))
        return r.finish(false);
    CopiedTip tip;
    if (testFiles && !copySavedCompanions(r, target, redirected, exampleSource, report, together, tip))
        return r.finish(false);
    if (testFiles) {
        std::string error, failed;
        if (!together.commit(&error, &failed)) {
            report.failed(failed, errno);
            return r.finish(false);
        }
        tip.show(s, w);
    }
    afterSpecFileWritten(r, target);

    if (f.ClearSpecsAfterSave == 1) {
        f.ClearSpecsAfterSave = 0;
        ClearSpecs(s, w);
    }
    return r.finish(true);
}

} // namespace specfile

void SaveFile(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    specfile::saveSpecFile(s, dialogs, windows, false);
}

const std::string& OwnTestPath(const ProgramState& s)
{
    const CurrentTest& t = s.test;
    return !t.PathLentFrom.empty() && t.CurrentTestPath == t.PathLentTo ? t.PathLentFrom : t.CurrentTestPath;
}

void SaveWhenNoCommand(ProgramState& s, std::string name, const void* owner, std::function<void()> save,
                       const CommandQueue& queue, SaveOf of)
{
    std::string own = OwnTestPath(s);
    auto work = [&s, of, own = std::move(own), save = std::move(save)] {
        if (of == SaveOf::CurrentTest || s.test.CurrentTestPath == own)
            save();
    };
    if (queue)
        queue(std::move(name), std::move(work));
    else
        s.steps.whenNoCommand(std::move(name), owner, std::move(work));
}

bool ExampleSavedAsItShips(ProgramState& s)
{
    const std::string path = NativePath(s, s.test.CurrentTestPath);
    if (!specfile::isExampleSpecFile(path))
        return false;
    std::string shipped;
    if (!readWholeFile(path, shipped))
        return false;
    const int mode = s.files.SaveMode;
    s.files.SaveMode = 2;
    const bool same = shipped == bytesToSave(s, 0);
    s.files.SaveMode = mode;
    if (same)
        s.test.TestChanged = s.test.EngineChanged = s.test.VehicleChanged = 0;
    return same;
}

namespace {

// The spec file of `Kind` as SaveFile writes it; without its path lines when
// `pathLines` is false (the rest of the file as it is).
std::string specFileText(const ProgramState& s, int Kind, int SaveMode, bool pathLines)
{
    TextWriter out;
    const std::string metric = s.prefs.Pref[kPrefMetric] == 1 ? "-METRIC" : "";
    const std::string& magic = s.edition.TestFileMagic;
    const auto& base = s.layout.SpecSectionBase;
    const auto& spec = s.specs.SpecStrings;
    const auto& notes = s.specs.notes;
    const bool withPaths = SaveMode >= 1 && SaveMode <= 3;
    // Paths inside the program folder are written relative to it, as the
    // examples have them: a folder copied or moved keeps its tests.
    auto writePathLines = [&]() {
        if (!pathLines)
            return;
        writePathLine(out, StoredPathOf(s.programFolder, s.test.CurrentTestPath));
        writePathLine(out, StoredPathOf(s.programFolder, s.test.VehicleFilePath));
        writePathLine(out, StoredPathOf(s.programFolder, s.test.EngineFilePath));
    };

    if (Kind == 1) {
        out.line(magic + "-ENGINE" + metric);
        for (int slot = base[2]; slot < base[3]; ++slot)
            out.line(spec[slot]);
        writeNotes(out, notes.EngineNotes);
        if (withPaths)
            writePathLines();
        return out.take();
    }
    if (Kind == 3) {
        out.line(magic + "-VEHICLE" + metric);
        for (int slot = base[4]; slot < base[5]; ++slot)
            out.line(spec[slot]);
        writeNotes(out, notes.VehicleNotes);
        if (withPaths)
            writePathLines();
        return out.take();
    }

    out.line("`" + magic + metric);
    for (int slot = 0; slot <= base[8]; ++slot)
        out.line(spec[slot]);
    const auto& ch = s.channels;
    for (int c = 1; c <= kEditionChannels; ++c) {
        out.integer(ch.ChannelKind[c]);
        out.integer(ch.ChannelInUse[c]);
        out.line(ch.ChannelName[c]);
        out.line(ch.ChannelType[c]);
        out.integer(ch.ChannelFilter[c]);
        out.line(ch.ChannelMaxExpected[c]);
        out.integer(ch.ChannelSpare[c]);
    }
    writeNotes(out, notes.TestNotes);
    writeNotes(out, notes.EngineNotes);
    writeNotes(out, notes.VehicleNotes);
    if (withPaths) {
        writePathLines();
        writeNotes(out, notes.RecordsNotes);
        writeNotes(out, notes.TestNotes5);
    }
    return out.take();
}

} // namespace

std::string SpecFileBytes(const ProgramState& s, int Kind, int SaveMode)
{
    return specFileText(s, Kind, SaveMode, true);
}

std::string SpecFileOwnText(const ProgramState& s, int Kind, int SaveMode)
{
    return specFileText(s, Kind, SaveMode, false);
}

} // namespace zl
