#include "library/Restore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/ConfigFile.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SystemError.h"
#include "core/VbText.h"
#include "library/Backup.h"
#include "library/HistoryLog.h"
#include "library/MediaCopy.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"

namespace zl {

namespace fs = std::filesystem;

namespace {


// A name of the settings list ("Pref") for a file name, matched without
// regard to case; empty when the name is not on the list.
std::string backupSettingsName(const std::string& fileName)
{
    for (const char* f : BackupSettingsFiles())
        if (EqualsNoCase(fileName, f + 1))
            return f + 1;
    return {};
}

// The History Log rows of `s` whose test lies outside the program folder
// are dropped (the rows after them move up); their paths.
std::vector<std::string> DropHistoryRowsOutside(ProgramState& s)
{
    std::vector<std::string> dropped;
    HistoryLog& h = s.history;
    int to = 0;
    for (int row = 0; row < kHistoryRows; ++row) {
        const std::string path = Trim(h.HistFile[row]);
        if (!path.empty() && NativePathInside(s, path).empty()) {
            dropped.push_back(fs::path(NativePath(s, path)).lexically_normal().string());
            continue;
        }
        if (to != row)
            h.copyRow(row, to);
        ++to;
    }
    for (int row = to; row < kHistoryRows; ++row)
        h.clearRow(row);
    return dropped;
}

class RestoreRun : public std::enable_shared_from_this<RestoreRun> {
public:
    RestoreRun(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
               const LibraryWindows& windows, std::shared_ptr<void> keep)
        : s_(s), sv_(services), d_(services.dialogs), frame_(frame), copier_(copier), windows_(windows),
          keep_(std::move(keep)), replaced_(s.programFolder, ReplacedFilesStamp(services.clock.now()))
    {
    }

    void run(int oneFlag);

private:
    bool chooseSource();
    bool mediaReady();
    // One file: false when the restore ends at once.
    bool restoreOne();
    // The file picked (its path resolved): false when the restore ends.
    // `refusal` tells when a name on the way is refused.
    bool restoreOnePicked(const fs::path& path, std::string& restored, SetName& refusal);
    // Every file: the folders, their files and the settings files are
    // listed before the question that counts them; the copy goes through
    // that list by itself (copyOn) and ends in ended().
    void restoreAll();
    // One folder of the set to copy: a customer's folder of the library
    // (its place checked when it begins) or a root folder.
    struct SetFolder {
        std::string from, to, display, onMedia;
        bool customer = false;
        std::vector<std::string> files;
    };
    // Copies from file `k` of folder `f` on, a file at a time: after each
    // file the event loop turns at the top (the stop button answers there)
    // and the copy goes on from the clock's timer; then the settings files
    // and ended().
    void copyOn(size_t f, size_t k);
    // 9. The end of the copying.
    void ended(int oneFlag);
    // Copies one file of the set (`shown` names it in messages); false when
    // the restore ends. `copied` tells whether it was restored.
    bool copyFile(const std::string& from, const std::string& to, const std::string& shown, bool* copied = nullptr);
    // The path of `name` inside `folder` of the program folder; empty, with
    // the message naming `shown`, when the name is refused.
    std::string target(const std::string& folder, const std::string& name, const std::string& shown);
    // The restored configuration file: History Log rows naming tests outside
    // the program folder are dropped from it.
    void vetRestoredConfig(const std::string& path);
    void askSettings();
    // "Restore All Program Settings?" Yes: nothing was brought to match,
    // or the settings files this run brought are read again.
    void keepSettings();
    void takeRestoredSettings();
    // After the working copy was read: a current test outside the program
    // folder is dropped and the first example opened in its place. False
    // when no test is loaded then.
    bool vetCurrentTest();
    std::string endNotes() const;
    void fail(const CopyResult& r);

    ProgramState& s_;
    Services& sv_;
    Dialogs& d_;
    const BackupFrame frame_;
    FileCopier& copier_;
    const LibraryWindows windows_;
    std::shared_ptr<void> keep_;   // what the caller keeps alive until the run has ended
    std::vector<SetFolder> folders_;
    std::vector<std::string> settings_;   // the settings files of the set ("\\Pref")
    std::set<std::string> settingsRestored_;   // those of them this run copied
    std::vector<std::string> passedOver_;   // entries of the set that have no place in the program folder
    bool everyFile_ = false;                // every file of the set is restored (OneFlag 0)
    std::string backupFolder_;
    ReplacedFiles replaced_;
    std::string source_;     // S: a letter and ":"
    std::string root_;       // its native root
    std::string lastFolder_;
    int count_ = 0;
    int total_ = 0;
    RefusedNames refused_;
    bool stopped_ = false;
    bool failed_ = false;
};

void RestoreRun::run(int oneFlag)
{
    if (d_.message("When you Restore files from a backup, you risk overwriting files of the same name with those from "
                   "the backup.  That could cause you to lose any recent changes to those files."
                       + kParagraphBreak
                       + "It is recommend that you make a backup of your current files before doing this restore.  "
                         "This way you can restore any files to their current state should you need to.  To be safe "
                         "you would quit this Restore now and do a Backup First."
                       + kParagraphBreak + "Do you want to continue with the Restore Process anyway?",
                   MsgButtons::YesNoCancel, MsgIcon::Critical, "Continue with Restore Process?", 1)
        != MsgAnswer::Yes)
        return;
    s_.flags.StopRequest = 0;
    if (sv_.drives)
        s_.files.KnownDrives = sv_.drives->volumes();
    if (!chooseSource() || !mediaReady())
        return;
    OfferDriveNextTime(s_, source_);
    if (const CopyResult r = copier_.makeFolder(s_.path("\\zlgdata")); !r.ok())
        return fail(r);

    if (oneFlag == 1) {
        if (restoreOne())
            ended(1);
        return;
    }
    restoreAll();
}

void RestoreRun::ended(int oneFlag)
{
    copier_.flush();
    if (frame_.show) frame_.show(false);
    d_.message(std::to_string(count_) + " Files restored from " + source_ + endNotes());
    if (frame_.setBusy) frame_.setBusy(false);
    if (oneFlag != 1)
        askSettings();
}

bool RestoreRun::chooseSource()
{
    const auto drive = ChooseDrive(s_, sv_,
                                   {"restore copies of Zephlog Analyzer Files",
                                    "Restore Backup Copies of Zephlog Analyzer Files?", "restore from", "restore"});
    // The source is named without a trailing backslash ("E:").
    source_ = Trim(drive.value_or(std::string()));
    if (!source_.empty() && source_.back() == '\\')
        source_.pop_back();
    return !source_.empty();
}

bool RestoreRun::mediaReady()
{
    for (;;) {
        d_.message("Insert a backed up media into Drive " + source_ + " for restoring from, then click OK.");
        root_ = MediaRoot(s_, sv_, source_[0]);
        if (!root_.empty() && !BackupMarkers(root_).empty())
            return true;
        if (d_.message("Media in Drive " + source_
                           + " does not contain backup copy of Zephlog Analyzer files.  Replace the media with one "
                             "backed up from the Zephlog Analyzer and click on 'Yes' to continue."
                           + kParagraphBreak + "Choose 'No' or 'Cancel' to stop restoring files.",
                       MsgButtons::YesNoCancel, MsgIcon::Question, "Need a Valid Backup Media")
            != MsgAnswer::Yes)
            return false;
    }
}

bool RestoreRun::copyFile(const std::string& from, const std::string& to, const std::string& shown, bool* copied)
{
    if (copied)
        *copied = false;
    const CopyResult r = replaced_.copyOver(copier_, from, to);
    if (r.status == CopyStatus::NotRegular) {
        // No file (a link on the media): passed over, and named at the end
        // of a restore of every file (a pick is answered at once).
        if (everyFile_ && std::find(passedOver_.begin(), passedOver_.end(), from) == passedOver_.end())
            passedOver_.push_back(from);
        return true;
    }
    if (r.status == CopyStatus::SameTarget) {
        // A second name of the set for a file this restore wrote: the first
        // one stays, and the user's own file is kept once, before it.
        refused_.refuseSameFile(d_, shown, StoredPathOf(s_.programFolder, to), "restored");
        return true;
    }
    if (!r.ok()) {
        fail(r);
        return false;
    }
    ++count_;
    if (copied)
        *copied = true;
    std::error_code ec;
    if (fs::equivalent(fs::path(to).parent_path(), s_.programFolder, ec)
        && EqualsNoCase(fs::path(to).filename().string(), std::string(kConfigFile).substr(1)))
        vetRestoredConfig(to);
    return true;
}

// ---- one file ---------------------------------------------------------------

bool RestoreRun::restoreOne()
{
    const std::string backupFolder = resolveProgramPath(root_, std::string("\\") + kBackupFolderName);
    lastFolder_ = IsRealFolder(backupFolder) ? backupFolder : root_;
    for (;;) {
        FileDialogRequest request;
        request.title = "Pick a File to Restore";
        request.startFolder = lastFolder_;
        request.filters = {{"All Files (*.*)", "*.*"}};
        const auto picked = d_.openFile(request);
        if (!picked || picked->empty())
            return count_ > 0;   // what was restored is still reported
        lastFolder_ = fs::path(*picked).parent_path().string();
        std::string restored;
        SetName refusal = SetName::Taken;
        const int before = count_;
        const int sameBefore = refused_.sameFile;
        if (picked->find('\0') != std::string::npos) {
            refusal = SetName::Outside;
        } else {
            // The file the path leads to, a typed ".." or a link resolved:
            // its folders decide where it is restored.
            std::error_code ec;
            fs::path path = fs::weakly_canonical(fs::path(*picked), ec);
            if (ec)
                path = fs::path(*picked).lexically_normal();
            if (!restoreOnePicked(path, restored, refusal))
                return false;
        }
        if (count_ == before)
            restored.clear();   // nothing was a file to restore
        if (refusal != SetName::Taken) {
            refused_.refuse(d_, refusal, *picked, "restored");
        } else if (restored.empty() && refused_.sameFile == sameBefore) {
            d_.message("This file is not part of the Zephlog Analyzer Backup and can not be restored.");
        }
        const std::string question = restored.empty()
                                         ? "Pick a different file to restore?"
                                         : restored + " Restored" + kParagraphBreak + "Pick another file to restore?";
        if (d_.message(question, MsgButtons::YesNoCancel, MsgIcon::Question, "Restore Another?") != MsgAnswer::Yes)
            return true;
    }
}

bool RestoreRun::restoreOnePicked(const fs::path& path, std::string& restored, SetName& refusal)
{
    const std::string from = path.string();
    const std::string fileName = path.filename().string();
    const std::string parent = path.parent_path().filename().string();
    // A customer folder is a folder of the backup folder itself.
    const bool inCustomerFolder = EqualsNoCase(path.parent_path().parent_path().filename().string(), kBackupFolderName);

    if (EqualsNoCase(parent, kBackupFolderName)) {
        // A settings file: only those of the set's list.
        if (const std::string name = backupSettingsName(fileName); !name.empty()) {
            bool copied = false;
            if (!copyFile(from, s_.path("\\" + name), from, &copied))
                return false;
            if (copied)
                restored = fileName;
        }
        return true;
    }
    if (inCustomerFolder) {
        // A file of a test brings the whole test, or what of it is on the
        // media.
        const std::string customer = SetEntryPath(s_.path("\\zlgdata"), parent, refusal);
        if (customer.empty() || SetEntryPath(customer, fileName, refusal).empty())
            return true;
        if (const CopyResult r = copier_.makeFolder(customer); !r.ok()) {
            fail(r);
            return false;
        }
        const std::string ext = UCase(path.extension().string());
        if (ext == ".CFG" || ext == ".DAT" || ext == ".LAP") {
            // Named by the files that came back (".cfg/.dat/.lap" for a
            // whole test).
            const std::string base = path.stem().string();
            std::string brought;
            for (const char* e : {".CFG", ".DAT", ".LAP"}) {
                const std::string sibling = resolveProgramPath(path.parent_path().string(), base + e);
                std::error_code ec;
                if (!fs::exists(fs::symlink_status(sibling, ec)))
                    continue;
                const std::string to = SetEntryPath(customer, fs::path(sibling).filename().string(), refusal);
                if (to.empty())
                    return true;
                bool copied = false;
                if (!copyFile(sibling, to, sibling, &copied))
                    return false;
                if (copied)
                    brought += (brought.empty() ? "" : "/") + LCase(e);
            }
            if (!brought.empty())
                restored = base + brought;
        } else {
            const std::string to = SetEntryPath(customer, fileName, refusal);
            if (to.empty())
                return true;
            bool copied = false;
            if (!copyFile(from, to, from, &copied))
                return false;
            if (copied)
                restored = fileName;
        }
        return true;
    }
    for (const char* r : BackupRootFolders()) {
        if (!EqualsNoCase(parent, r))
            continue;
        const std::string folder = s_.path(std::string("\\") + r);
        const std::string to = SetEntryPath(folder, fileName, refusal);
        if (to.empty())
            return true;
        if (const CopyResult made = copier_.makeFolder(folder); !made.ok()) {
            fail(made);
            return false;
        }
        bool copied = false;
        if (!copyFile(from, to, from, &copied))
            return false;
        if (copied)
            restored = fileName;
    }
    return true;
}

// ---- every file -------------------------------------------------------------

void RestoreRun::restoreAll()
{
    // The list the copy goes through, and the question counts from it:
    // the customer folders, the root folders and the settings files.
    everyFile_ = true;
    backupFolder_ = resolveProgramPath(root_, std::string("\\") + kBackupFolderName);
    // What the set's folders hold that has no place in the program folder
    // is passed over, and named at the end.
    SetListing customers = ListSetFolders(backupFolder_);
    for (const auto& c : customers.names)
        folders_.push_back({PathIn(backupFolder_, c), {}, c, std::string(kBackupFolderName) + "\\" + c, true, {}});
    for (const char* r : BackupRootFolders())
        folders_.push_back({resolveProgramPath(root_, std::string("\\") + r), s_.path(std::string("\\") + r), r, r,
                            false, {}});
    std::vector<std::string> sources;
    int counted = 0;
    const auto take = [&](const std::string& from, const std::string& name) {
        sources.push_back(from);
        counted += IsSetEntryName(name);
    };
    for (SetFolder& folder : folders_) {
        if (IsRealFolder(folder.from)) {
            SetListing files = ListFilesToCopy(folder.from);
            folder.files = std::move(files.names);
            passedOver_.insert(passedOver_.end(), files.passedOver.begin(), files.passedOver.end());
        }
        for (const auto& name : folder.files)
            take(PathIn(folder.from, name), name);
    }
    std::set<std::string> settingsFiles;
    for (const char* name : BackupSettingsFiles()) {
        const std::string from = resolveProgramPath(backupFolder_, name);
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(from, ec))) {
            settings_.push_back(name);
            settingsFiles.insert(fs::path(from).filename().string());
            take(from, fs::path(from).filename().string());
        }
    }
    for (const auto& p : customers.passedOver)
        if (!settingsFiles.count(fs::path(p).filename().string()))
            passedOver_.push_back(p);
    std::stable_partition(passedOver_.begin(), passedOver_.end(), [this](const std::string& p) {
        return fs::path(p).parent_path() == fs::path(backupFolder_);
    });
    total_ = counted;
    const double bytes = FileBytes(sources);
    if (d_.message("You will be restoring about " + NeededKilobytes(bytes) + " K or more of data for these "
                       + std::to_string(total_) + " files.  OK to continue?",
                   MsgButtons::YesNoCancel, MsgIcon::Question, "Continue?")
        != MsgAnswer::Yes)
        return;
    if (frame_.setBusy) frame_.setBusy(true);
    if (frame_.setText) frame_.setText("File: ");
    if (frame_.show) frame_.show(true);
    copyOn(0, 0);
}

void RestoreRun::copyOn(size_t f, size_t k)
{
    const std::string library = s_.path("\\zlgdata");
    for (; f < folders_.size(); ++f, k = 0) {
        SetFolder& folder = folders_[f];
        if (k == 0) {
            if (folder.customer) {
                folder.to = target(library, folder.display, folder.onMedia);
                if (folder.to.empty())
                    continue;
            } else if (!IsRealFolder(folder.from)) {
                continue;
            }
            if (const CopyResult r = copier_.makeFolder(folder.to); !r.ok())
                return fail(r);
        }
        for (; k < folder.files.size(); ++k) {
            const std::string& name = folder.files[k];
            const std::string file = target(folder.to, name, folder.onMedia + "\\" + name);
            if (file.empty())
                continue;
            if (!copyFile(PathIn(folder.from, name), file, source_ + "\\" + folder.onMedia + "\\" + name))
                return;
            if (frame_.setText)
                frame_.setText(ProgressLine(count_, total_, folder.display, name));
            // The next file once the event loop has turned (the stop button
            // answers there).
            sv_.clock.after(0, [self = shared_from_this(), f, k] {
                self->s_.steps.whenNoCommand("restore: the next file", self.get(), [self, f, k] {
                    if (StopWanted(self->s_, self->d_,
                                   "Stop Restoring Process?" + kParagraphBreak + "Click on 'No' to continue.",
                                   "Stop Restore?")) {
                        self->stopped_ = true;
                        self->ended(0);
                        return;
                    }
                    self->copyOn(f, k + 1);
                });
            });
            return;
        }
    }
    for (const std::string& name : settings_) {
        bool copied = false;
        if (!copyFile(resolveProgramPath(backupFolder_, name), s_.path(name),
                      source_ + "\\" + kBackupFolderName + name, &copied))
            return;
        if (copied)
            settingsRestored_.insert(name);
    }
    ended(0);
}

std::string RestoreRun::target(const std::string& folder, const std::string& name, const std::string& shown)
{
    return refused_.entryPath(d_, folder, name, source_ + "\\" + shown, "restored");
}

void RestoreRun::vetRestoredConfig(const std::string& path)
{
    std::string bytes;
    if (!readWholeFile(path, bytes))
        return;   // the reader of the file tells what is wrong with it
    // Read as the program would read it, on the side: only a file that
    // names a test outside is written again, without those rows.
    const auto scratch = std::make_unique<ProgramState>();
    scratch->programFolder = s_.programFolder;
    scratch->files.KnownDrives = s_.files.KnownDrives;
    ReadConfigBytes(*scratch, bytes);
    const std::vector<std::string> dropped = DropHistoryRowsOutside(*scratch);
    if (dropped.empty())
        return;
    const CopyResult r = copier_.write(path, ConfigFileBytes(*scratch));
    d_.message("The restored History Log names tests outside the program folder.  "
                   + std::string(r.ok() ? "They were dropped from it" : "They could not be dropped from it (" + r.description + ")")
                   + ", and nothing is read from them or written to them:" + kParagraphBreak + PathLines(dropped),
               MsgButtons::OK, MsgIcon::Exclamation);
}

void RestoreRun::askSettings()
{
    if (d_.message("Do you want to make the program's current settings (current Flow Test file, Preference Settings, "
                   "etc.) match this backup?"
                       + kParagraphBreak
                       + "Click on 'Yes' and all settings should be set to exactly the program settings when you did "
                         "this backup.",
                   MsgButtons::YesNo, MsgIcon::Question, "Restore All Program Settings?")
        == MsgAnswer::Yes) {
        if (settingsRestored_.empty())
            keepSettings();
        else
            takeRestoredSettings();
    }
    d_.message("If you have additional backup media from this backup session (like a Disk #2), insert it and run "
               "this same restore process again.");
    if (frame_.setBusy) frame_.setBusy(false);
}

void RestoreRun::keepSettings()
{
    // Read back from the program folder, files this restore did not bring
    // would make the program go back to an older day of its own.
    std::string why;
    if (settings_.empty())
        why = ": " + ShownPath(source_ + "\\" + kBackupFolderName) + " holds none";
    else if (stopped_)
        why = ": the restore was stopped before them";
    d_.message("No program settings were restored" + why
               + ".  The current test and every setting stay as they were.");
}

void RestoreRun::takeRestoredSettings()
{
    // Only what this restore brought is read again: a file of the set's
    // list that it did not bring is the program's own, older than what the
    // program holds now.
    const auto brought = [this](const char* file) {
        for (const std::string& name : settingsRestored_)
            if (EqualsNoCase(name, file))
                return true;
        return false;
    };
    const bool config = brought(kConfigFile);
    const bool workingCopy = brought(kWorkingCopy);
    if (config) {
        // The PDF viewer is a program of this machine: the one chosen here
        // stays, whatever the backed-up configuration names.
        const std::string viewer = s_.config.PdfViewerPath;
        SaveLoadConfig(s_, d_, 0);
        s_.config.PdfViewerPath = viewer;
        s_.config.FirstLoad = 1;
    }
    if (brought(kPrefFile) || brought(kPref2File))
        LoadSavePrefs(s_, 1);
    s_.files.FileOpFailed = 0;
    if (config || workingCopy)
        s_.files.SpecFileKind = 0;
    bool loaded = workingCopy;
    if (workingCopy) {
        OpenFile(s_, d_, kOpenWorkingCopy, windows_);
        if (s_.files.FileOpFailed == 0)
            loaded = vetCurrentTest();
    } else if (config) {
        // A program that never made a working copy of its current test did
        // not back one up: the current test stays, named as before.
        SplitCurrentTestPath(s_);
    }
    if (s_.files.FileOpFailed == 1) {
        d_.message("Encountered error retrieving current test data.  Should not happen.");
    } else {
        if (workingCopy)
            s_.test.TestLoaded = loaded ? 1 : 0;
        d_.message("All settings restored.");
    }
    if (frame_.redrawMainScreen)
        frame_.redrawMainScreen();
}

bool RestoreRun::vetCurrentTest()
{
    const std::string path = s_.test.CurrentTestPath;
    if (!NativePathInside(s_, path).empty())
        return true;
    // Saved again where it is, this path would let the backup set choose a
    // file of this computer to write over. Should no example open in its
    // place, no path of the set is left.
    const std::string text = "The restored current test lies outside the program folder:" + kParagraphBreak
                             + PathLines({fs::path(NativePath(s_, path)).lexically_normal().string()})
                             + kParagraphBreak + "It was dropped: nothing is read from it or written to it.  ";
    s_.test.CurrentTestPath.clear();
    SplitCurrentTestPath(s_);
    s_.test.TestLoaded = 0;
    const std::string example = OpenFirstWholeTest(s_, d_, windows_);
    s_.runs.CurrentRun = 0;
    if (example.empty()) {
        // No test is loaded, so none is saved.
        d_.message(text + "There is no example test to open in its place.", MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    s_.history.HistFile[0] = HistoryRowPath(s_, s_.test.CurrentTestPath);
    DescribeCurrentTestInRowZero(s_, d_);
    d_.message(text + "The example test " + ShownPath(fs::path(example).filename().string()) + " is opened in its place.",
               MsgButtons::OK, MsgIcon::Exclamation);
    return true;
}

std::string RestoreRun::endNotes() const
{
    std::string notes;
    if (stopped_)
        notes += kParagraphBreak + "The restore was stopped before every file of the backup was restored.";
    return notes + refused_.notes("restored") + PassedOverNote(passedOver_, "restored") + ReplacedFilesNote(replaced_);
}

void RestoreRun::fail(const CopyResult& r)
{
    failed_ = true;
    copier_.flush();
    d_.message(FileFailureText("Error: " + r.description + "   Err: " + std::to_string(r.error), r.path,
                               "Restore can not continue." + endNotes()));
    if (frame_.show) frame_.show(false);
    if (frame_.setBusy) frame_.setBusy(false);
}

} // namespace

void Restore(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier, int OneFlag,
             const LibraryWindows& windows, std::shared_ptr<void> keep)
{
    std::make_shared<RestoreRun>(s, services, frame, copier, windows, std::move(keep))->run(OneFlag);
}

} // namespace zl
