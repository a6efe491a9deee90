#include "library/Backup.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "core/AtomicFile.h"
#include "core/Drives.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/MediaCopy.h"
#include "library/PathHelpers.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

constexpr int kBackupDiskNotReady = 71;
// Room the estimate keeps for the settings files, whether they exist or not.
constexpr double kBackupSettingsBytes = 300000;
constexpr int kBackupSettingsCount = 10;

// The entry of `root` named `name` without regard to case; empty when none.
std::string rootEntryNamed(const std::string& root, const std::string& name, bool folder)
{
    const auto names = folder ? subFolders(root) : matchingFiles(root, "*");
    for (const auto& n : names)
        if (EqualsNoCase(n, name))
            return n;
    return {};
}

// The media's own folder for a group: matched without regard to case, so a
// media written by another system is used as it is.
std::string backupMediaFolder(const std::string& root, const std::string& relative)
{
    return resolveProgramPath(root, Replace(relative, "/", "\\"));
}

// A file on the media as the backup's list of what it wrote keeps it: the
// path in its plain form and in capitals (on a FAT media the new file may
// keep the old file's spelling).
std::string writtenKey(const std::string& path)
{
    return UCase(fs::path(path).lexically_normal().string());
}

// One folder of the copy: where its files come from and where they go on
// the media (relative to the media's root).
struct BackupGroup {
    int step = 0;                 // 8 library, 9 root folders, 10 settings
    std::string display;          // the folder as the progress line names it
    std::string targetFolder;     // "ZLG37-Backup/<customer>", "Vehicle", "ZLG37-Backup"
    std::string sourceFolder;     // native
    std::vector<std::string> sources;   // native paths
    std::vector<std::string> names;     // the names on the media
};

enum class BackupEnd { Complete, Stopped, Refused, Failed };

class BackupRun {
public:
    BackupRun(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier)
        : s_(s), sv_(services), d_(services.dialogs), frame_(frame), copier_(copier)
    {
    }

    void run();

private:
    bool chooseTarget();
    // Step 4 on the media in the drive: Proceed, ask for another media, or end.
    enum class Media { Proceed, Another, End };
    Media checkOldBackup();
    void buildGroups();
    // Copies from `g`, `i` to the end; false when the run ended.
    bool copyAll(size_t g, size_t i);
    // A full media while copying item `i` of group `g`: the position to go
    // on from on the next media, or nothing when the run ended.
    bool mediaFull(size_t& g, size_t& i);
    bool newMedia();
    // The backup folder and the marker on the media in the drive.
    CopyStatus startMedia();
    bool stopAsked();
    void afterFile(const BackupGroup& group, size_t i);
    // A file or folder whose name (or a link on the media) would lead out
    // of the backup folder: named once, and passed over.
    void refuse(const std::string& source);
    // The old backup on this media that the new one did not write again,
    // once the new one is whole.
    void removeOldSet();
    void finish(BackupEnd how);
    void fail(int error, const std::string& description);

    ProgramState& s_;
    Services& sv_;
    Dialogs& d_;
    const BackupFrame& frame_;
    FileCopier& copier_;
    std::string target_;      // T as the user chose it
    std::string root_;        // its native root
    int media_ = 1;
    int count_ = 0;
    int total_ = 0;
    std::vector<BackupGroup> groups_;
    std::vector<std::string> oldSet_;      // the old backup's files on this media
    std::set<std::string> written_;         // what this backup wrote on it (capitals)
    std::set<std::string> refused_;         // names passed over (see refuse)
    // Where the copying went on after the last media change: each new media
    // must get further, or it is too small for a folder.
    std::optional<std::pair<size_t, size_t>> resumedAt_;
};

std::string driveLetterOf(const std::string& drive)
{
    return drive.empty() ? std::string() : UCase(drive.substr(0, 1));
}

void BackupRun::run()
{
    s_.flags.StopRequest = 0;
    media_ = 1;
    if (sv_.drives)
        s_.files.KnownDrives = sv_.drives->volumes();
    for (int i = 0; i < 100; ++i)
        sv_.clock.yield();

    if (!chooseTarget())
        return;
    for (;;) {
        d_.message("Prepare Drive " + target_ + " for copying, then click OK.");
        root_ = MediaRoot(s_, sv_, target_[0]);
        if (root_.empty())
            return fail(kBackupDiskNotReady, "Drive " + target_ + " is not ready");
        const Media m = checkOldBackup();
        if (m == Media::End)
            return;
        if (m == Media::Proceed)
            break;
    }

    // The drive chosen is offered first next time.
    s_.files.ExternalDriveRoot = driveLetterOf(target_) + ":\\";
    buildGroups();
    double bytes = kBackupSettingsBytes;
    total_ = kBackupSettingsCount;
    for (const BackupGroup& g : groups_) {
        if (g.step == 10)
            continue;
        for (const auto& src : g.sources) {
            std::error_code ec;
            const auto size = fs::file_size(src, ec);
            if (!ec)
                bytes += static_cast<double>(size);
        }
        total_ += static_cast<int>(g.sources.size());
    }
    if (d_.message("You will need about " + NeededKilobytes(bytes) + " K or more of free space on the media for these "
                       + std::to_string(total_) + " files.  OK to continue?",
                   MsgButtons::YesNoCancel, MsgIcon::Question, "Continue?") != MsgAnswer::Yes)
        return;

    if (frame_.setBusy) frame_.setBusy(true);
    if (frame_.setText) frame_.setText("File: ");
    if (frame_.show) frame_.show(true);
    count_ = 0;
    size_t g = 0, i = 0;
    const CopyStatus started = startMedia();
    if (started == CopyStatus::Failed)
        return;
    // Not even the marker fits: as a full media before the first file.
    if (started == CopyStatus::MediaFull && !mediaFull(g, i))
        return;
    if (!copyAll(g, i))
        return;
    removeOldSet();
    s_.config.SavedTestCount = 10000;
    s_.config.RunsSinceBackup = 0;
    finish(BackupEnd::Complete);
}

bool BackupRun::chooseTarget()
{
    const std::string& offered = s_.files.ExternalDriveRoot;
    const MsgAnswer a = d_.message(
        "Do you want backup copies of all Zephlog Test Files saved to the " + offered + " Drive?" + kParagraphBreak
            + "Choose 'No' to pick a different drive.  Choose 'Cancel' to not backup these files.",
        MsgButtons::YesNoCancel, MsgIcon::Question, "Save Backup Copies of Zephlog Test Files?");
    if (a == MsgAnswer::Cancel)
        return false;
    if (a == MsgAnswer::Yes) {
        target_ = offered;
        return !target_.empty();
    }
    const auto drive = AskDriveLetter(s_, sv_, "back up to", "backup", offered);
    target_ = drive.value_or(std::string());
    return drive.has_value();
}

BackupRun::Media BackupRun::checkOldBackup()
{
    const std::string folder = rootEntryNamed(root_, kBackupFolderName, true);
    const std::vector<std::string> markers = BackupMarkers(root_);
    std::vector<std::string> roots;
    for (const char* r : BackupRootFolders())
        if (std::string name = rootEntryNamed(root_, r, true); !name.empty())
            roots.push_back(name);
    if (folder.empty() && markers.empty() && roots.empty())
        return Media::Proceed;

    const std::string shownFolder = !folder.empty() ? folder : roots.empty() ? std::string() : roots.front();
    const std::string shownMarker = markers.empty() ? std::string() : markers.front();
    const MsgAnswer a = d_.message(
        "Media in Drive " + target_ + " already contains a backup copy '" + shownFolder + "' or '" + shownMarker
            + "'.  Do you want to replace the media with a blank media (click 'Yes') ?" + kParagraphBreak
            + "Replacing the media (floppy disk, CD or memory stick) and clicking 'Yes' ensures you do not "
              "overwrite previously backed up data and is the safe thing to do."
            + kParagraphBreak
            + "Choose 'No' to Overwrite the existing backup copy, or 'Cancel' to not backup these files.",
        MsgButtons::YesNoCancel, MsgIcon::Question, "Use Different Media");
    if (a == MsgAnswer::Yes)
        return Media::Another;
    if (a != MsgAnswer::No)
        return Media::End;
    if (d_.message("Are you sure you want to overwrite the existing backup with this new backup?",
                   MsgButtons::YesNoCancel, MsgIcon::Question, "Overwrite Existing Backup?")
        != MsgAnswer::Yes)
        return Media::End;

    // The old set stays until the new one is whole on this media: a backup
    // that fails or fills the media leaves every old file it did not
    // replace. The root folders' files are the old set's only where the
    // media carries its marker or backup folder.
    oldSet_.clear();
    if (!folder.empty()) {
        std::error_code ec;
        const fs::path top = PathIn(root_, folder);
        for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fec;
            if (it->is_regular_file(fec) && !it->is_symlink(fec))
                oldSet_.push_back(it->path().string());
        }
    }
    for (const auto& m : markers)
        oldSet_.push_back(PathIn(root_, m));
    if (!folder.empty() || !markers.empty())
        for (const auto& r : roots)
            for (const auto& f : matchingFiles(PathIn(root_, r), "*"))
                oldSet_.push_back(PathIn(PathIn(root_, r), f));
    return Media::Proceed;
}

void BackupRun::removeOldSet()
{
    const fs::path backupFolder = fs::path(backupMediaFolder(root_, kBackupFolderName)).lexically_normal();
    std::error_code ec;
    for (const auto& path : oldSet_) {
        if (written_.count(writtenKey(path)))
            continue;
        fs::remove(path, ec);
        // A customer folder the old set alone filled goes with it (a
        // folder that still holds files stays).
        if (const fs::path folder = fs::path(path).lexically_normal().parent_path(); folder.parent_path() == backupFolder)
            fs::remove(folder, ec);
    }
    oldSet_.clear();
}

void BackupRun::buildGroups()
{
    groups_.clear();
    const std::string library = s_.path("\\zlgdata");
    for (const auto& customer : subFolders(library)) {
        BackupGroup g;
        g.step = 8;
        g.display = customer;
        g.targetFolder = std::string(kBackupFolderName) + "/" + customer;
        const std::string folder = PathIn(library, customer);
        g.sourceFolder = folder;
        for (const auto& f : FilesToCopy(folder)) {
            g.sources.push_back(PathIn(folder, f));
            g.names.push_back(f);
        }
        groups_.push_back(std::move(g));
    }
    for (const char* r : BackupRootFolders()) {
        BackupGroup g;
        g.step = 9;
        g.display = r;
        g.targetFolder = r;
        const std::string folder = s_.path(std::string("\\") + r);
        g.sourceFolder = folder;
        for (const auto& f : FilesToCopy(folder)) {
            g.sources.push_back(PathIn(folder, f));
            g.names.push_back(f);
        }
        groups_.push_back(std::move(g));
    }
    BackupGroup settings;
    settings.step = 10;
    settings.display = kBackupFolderName;
    settings.targetFolder = kBackupFolderName;
    settings.sourceFolder = s_.programFolder;
    const std::string workKept = s_.files.WorkFilePath;
    for (const char* file : BackupSettingsFiles()) {
        s_.files.WorkFilePath = file;
        CheckTargetPath(s_, d_, 1);
        if (s_.files.FileCheckResult != 0)
            continue;
        settings.sources.push_back(s_.path(file));
        settings.names.push_back(std::string(file).substr(1));
    }
    s_.files.WorkFilePath = workKept;
    groups_.push_back(std::move(settings));
}

CopyStatus BackupRun::startMedia()
{
    const std::string folder = backupMediaFolder(root_, kBackupFolderName);
    CopyResult r = copier_.makeFolder(folder);
    const std::string marker = PathIn(root_, std::string(kBackupMarkerPrefix) + std::to_string(media_));
    if (r.ok())
        r = copier_.write(marker, std::string(kBackupMarkerLine) + "\r\n");
    if (r.ok())
        written_.insert(writtenKey(marker));
    if (r.status == CopyStatus::MediaFull)
        return r.status;
    if (!r.ok()) {
        fail(r.error, r.description);
        return CopyStatus::Failed;
    }
    return CopyStatus::Copied;
}

bool BackupRun::copyAll(size_t g, size_t i)
{
    while (g < groups_.size()) {
        const BackupGroup& group = groups_[g];
        // Nothing is written outside the media's backup set: not through a
        // name of the library, nor through a link on the media.
        const std::string folder = ResolveInside(root_, group.targetFolder);
        if (folder.empty()) {
            refuse(group.sourceFolder);
            ++g;
            i = 0;
            continue;
        }
        CopyResult r = copier_.makeFolder(folder);
        for (; r.ok() && i < group.sources.size(); ++i) {
            if (!IsNameInside(group.names[i])) {
                refuse(group.sources[i]);
                continue;
            }
            const std::string to = PathIn(folder, group.names[i]);
            r = copier_.copy(group.sources[i], to);
            if (r.status == CopyStatus::NotRegular) {
                r = {};
                continue;   // no longer a file to copy
            }
            if (!r.ok())
                break;
            written_.insert(writtenKey(to));
            afterFile(group, i);
            if (group.step != 10 && stopAsked())
                return false;
        }
        if (r.status == CopyStatus::MediaFull) {
            if (!mediaFull(g, i))
                return false;
            continue;
        }
        if (!r.ok()) {
            fail(r.error, r.description);
            return false;
        }
        ++g;
        i = 0;
    }
    copier_.flush();
    return true;
}

void BackupRun::refuse(const std::string& source)
{
    // Once, though the copying may come back to the folder on a new media.
    if (refused_.insert(source).second)
        d_.message(OutsideNameText(source, "backed up", "the backup folder"), MsgButtons::OK, MsgIcon::Exclamation);
}

void BackupRun::afterFile(const BackupGroup& group, size_t i)
{
    ++count_;
    if (group.step != 10 && frame_.setText)
        frame_.setText(ProgressLine(count_, total_, group.display, group.names[i]));
    sv_.clock.yield();
}

bool BackupRun::stopAsked()
{
    if (!StopWanted(s_, d_, "Stop Backup Process?" + kParagraphBreak + "Click on 'No' to continue.", "Stop Backup?"))
        return false;
    finish(BackupEnd::Stopped);
    return true;
}

bool BackupRun::mediaFull(size_t& g, size_t& i)
{
    // Where the copy goes on, on the next media: two files back in the same
    // folder (the file that failed and the one before it); from a folder's
    // first file, the previous folder of the same step from its first file;
    // the settings files all again. With no place to go back to, or when
    // this media got no further than the one before it, the media is too
    // small for the folder, and another one would not help.
    const BackupGroup& group = groups_[g];
    std::optional<std::pair<size_t, size_t>> next;
    if (group.step == 10)
        next = std::pair(g, size_t{0});
    else if (i >= 1)
        next = std::pair(g, i - 1);
    else if (g > 0 && groups_[g - 1].step == group.step)
        next = std::pair(g - 1, size_t{0});
    if (!next || (resumedAt_ && *next <= *resumedAt_)) {
        d_.message("This media is too small for the size of the folders you are trying to backup.  Go to a larger "
                   "type of media, a CD or memory stick.");
        finish(BackupEnd::Refused);
        return false;
    }
    if (!newMedia())
        return false;
    resumedAt_ = next;
    g = next->first;
    i = next->second;
    return true;
}

bool BackupRun::newMedia()
{
    for (;;) {
        const MsgAnswer a = d_.message(
            "This media has run out of disk space.  Do you want to insert a new Media (disk, CD or memory stick) and "
            "continue the Backup process?"
                + kParagraphBreak
                + "NOTE:  It is most reliable to get the complete backup on one media, NOT spanning over several "
                  "different medias.  For best reliability, click on 'No' to stop backing up.  Then try the Backup "
                  "again, this time with a larger capacity media.",
            MsgButtons::YesNo, MsgIcon::Question, "Continue Backing Up to a New Media?");
        if (a != MsgAnswer::Yes) {
            finish(BackupEnd::Refused);
            return false;
        }
        for (;;) {
            d_.message("Click OK when you have inserted a new media." + kParagraphBreak + "Write Backup #"
                       + Str(static_cast<long long>(media_ + 1)) + " on this media.");
            root_ = MediaRoot(s_, sv_, target_[0]);
            if (root_.empty()) {
                fail(kBackupDiskNotReady, "Drive " + target_ + " is not ready");
                return false;
            }
            // What was written on the media before stays as it is.
            oldSet_.clear();
            written_.clear();
            const Media m = checkOldBackup();
            if (m == Media::End) {
                finish(BackupEnd::Refused);
                return false;
            }
            if (m == Media::Proceed)
                break;
        }
        ++media_;
        const CopyStatus started = startMedia();
        if (started == CopyStatus::Copied)
            return true;
        if (started == CopyStatus::Failed)
            return false;
    }
}

void BackupRun::finish(BackupEnd how)
{
    copier_.flush();
    if (frame_.show) frame_.show(false);
    sv_.clock.yield();
    std::string text = std::to_string(count_) + " Files backed up to " + target_
                       + OutsideNamesNote(static_cast<int>(refused_.size()), "backed up", "the backup folder");
    if (how != BackupEnd::Complete)
        text += kParagraphBreak
                + "This backup is NOT complete: it ended before every file was copied.  Do not count on it to "
                  "restore everything.";
    d_.message(text);
    if (frame_.setBusy) frame_.setBusy(false);
}

void BackupRun::fail(int error, const std::string& description)
{
    copier_.flush();
    d_.message("Error: " + description + "   Err: " + std::to_string(error) + kParagraphBreak
               + "Backup can not continue.  Do not trust this backup.");
    if (frame_.show) frame_.show(false);
    if (frame_.setBusy) frame_.setBusy(false);
}

} // namespace

const std::array<const char*, 10>& BackupSettingsFiles()
{
    static constexpr std::array<const char*, 10> kFiles{
        "\\CUSTOMER.KVO", "\\VehDesc.KVO", "\\StdZlg.KVO", "\\StdIDyno.KVO", "\\Pref",
        "\\Pref2", "\\WethrCal.kvo", "\\headnum.kvo", "\\ZGConFig.kvo", "\\ZGCurDat.kvo"};
    return kFiles;
}

const std::array<const char*, 3>& BackupRootFolders()
{
    static constexpr std::array<const char*, 3> kFolders{"Vehicle", "ENGINE", "GraphFormats"};
    return kFolders;
}

void Backup(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier)
{
    BackupRun(s, services, frame, copier).run();
}

std::string PathIn(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

bool IsRealFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec)) && !ec;
}

std::string DriveLettersText(const ProgramState& s)
{
    std::string text;
    for (const Volume& v : s.files.KnownDrives) {
        if (v.letter == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += v.letter;
    }
    return text;
}

std::optional<std::string> AskDriveLetter(ProgramState& s, Services& services, const std::string& verb,
                                          const std::string& process, const std::string& offered)
{
    const std::string prompt = "Pick which drive (letter) to " + verb + ":" + kParagraphBreak + "   " + DriveLettersText(s)
                               + kParagraphBreak + "Click Cancel to stop this " + process + " process.";
    for (;;) {
        const auto answer = services.dialogs.input(prompt, "Pick Backup Drive", offered.substr(0, 1));
        if (!answer)
            return std::nullopt;
        const std::string letter = UCase(Trim(*answer));
        if (letter.empty())
            return std::nullopt;
        bool known = false;
        for (const Volume& v : s.files.KnownDrives)
            known = known || (letter.size() == 1 && v.letter == letter[0]);
        if (known)
            return letter + ":";
        services.dialogs.message("Enter one of these letters only.  Then click on OK.  Try again.");
    }
}

std::string NeededKilobytes(double bytes)
{
    return Format((1.3 * bytes + 1000) * 0.001, "###,##0");
}

std::vector<std::string> FilesToCopy(const std::string& folder)
{
    std::vector<std::string> names = matchingFiles(folder, "*");
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return isAtomicTemporaryName(n); }),
                names.end());
    return names;
}

std::string MediaRoot(ProgramState& s, Services& services, char letter)
{
    if (services.drives)
        s.files.KnownDrives = services.drives->volumes();
    return DriveFolder(s.files.KnownDrives, letter);
}

std::string ProgressLine(int count, int total, const std::string& folder, const std::string& name)
{
    return "File: " + std::to_string(count) + " of " + std::to_string(total) + "  " + folder + "\\" + name;
}

bool StopWanted(ProgramState& s, Dialogs& dialogs, const std::string& text, const std::string& title)
{
    if (s.flags.StopRequest != 1)
        return false;
    if (dialogs.message(text, MsgButtons::YesNoCancel, MsgIcon::Question, title) != MsgAnswer::No)
        return true;
    s.flags.StopRequest = 0;
    return false;
}

std::string OutsideNameText(const std::string& name, const std::string& verb, const std::string& place)
{
    return name + " was not " + verb + ": its name points outside " + place;
}

std::string OutsideNamesNote(int count, const std::string& verb, const std::string& place)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return kParagraphBreak + "1 file or folder was not " + verb + ": its name points outside " + place + ".";
    return kParagraphBreak + std::to_string(count) + " files or folders were not " + verb
           + ": their names point outside " + place + ".";
}

std::vector<std::string> BackupMarkers(const std::string& root)
{
    std::vector<std::string> markers;
    for (const auto& name : matchingFiles(root, "*"))
        if (name.size() >= 5 && EqualsNoCase(name.substr(0, 5), kBackupMarkerPrefix))
            markers.push_back(name);
    return markers;
}

} // namespace zl
