#include "library/Backup.h"

#include "core/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/Drives.h"
#include "core/FreeName.h"
#include "core/ProgramFolder.h"
#include "core/ConfigFile.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/RememberEntries.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/EngineNumbers.h"
#include "library/MasterSpecs.h"
#include "library/MediaCopy.h"
#include "library/PathHelpers.h"
#include "library/SpecFileRead.h"
#include "library/WeatherCal.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

constexpr int kBackupDiskNotReady = 71;
// Room the estimate keeps for the settings files, whether they exist or not.
constexpr double kBackupSettingsBytes = 300000;

const std::string kOldSetKept = "\r\rThe backup that the media in the drive held before is left on it as it was.";

// The entry of `root` named `name` without regard to case; empty when none.
std::string rootEntryNamed(const std::string& root, const std::string& name, bool folder)
{
    const auto names = folder ? subFolders(root) : matchingFiles(root, "*");
    for (const auto& n : names)
        if (SameNameNoCase(n, name))
            return n;
    return {};
}

// The new set is written into a folder of its own beside the old one and
// takes the old set's place only once it is whole on the media: a backup
// that fails, is stopped or fills its media leaves an old set as it was.
constexpr const char* kNewSetFolder = "ZLG37-Backup.new";
// Where the old set goes while the new one moves into its place; removed
// once it has.
constexpr const char* kOldSetFolder = "ZLG37-Backup.old";
// Every entry of a media's root whose name begins so ("ZLG37-Backup.old",
// "ZLG37-Backup.new", "ZLG37-Backup.old-2") is what an earlier backup left
// there: a set before it, or one it never finished.
const std::string kLeftoverPrefix = std::string(kBackupFolderName) + ".";

bool isLeftoverName(const std::string& name)
{
    return name.size() > kLeftoverPrefix.size() && EqualsNoCase(name.substr(0, kLeftoverPrefix.size()), kLeftoverPrefix);
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

bool entryThere(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A small file's bytes (a marker); empty when it can not be read.
std::string smallFileText(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return text;
    char buf[512];
    for (ssize_t n; text.size() < 4096 && (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

// A run's own mark: different for every run, on any installation.
std::string newRunId()
{
    std::random_device device;
    const unsigned long long a = device(), b = device();
    char text[40];
    std::snprintf(text, sizeof text, "%08llx%08llx", a & 0xffffffffULL, b & 0xffffffffULL);
    return text;
}

CopyResult failureOf(int error, const std::string& what)
{
    CopyResult r;
    r.status = CopyStatus::Failed;
    r.error = error;
    r.description = SystemErrorText(error) + ": " + ShownPath(what);
    return r;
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

class BackupRun : public std::enable_shared_from_this<BackupRun> {
public:
    BackupRun(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
              std::shared_ptr<void> keep)
        : s_(s), sv_(services), d_(services.dialogs), frame_(frame), copier_(copier), keep_(std::move(keep))
    {
    }

    void run();

private:
    bool chooseTarget();
    // Step 4 on the media in the drive: Proceed, ask for another media, or end.
    enum class Media { Proceed, Another, End };
    Media checkOldBackup();
    void buildGroups();
    // Copies from `g`, `i` on, a file at a time: after each file the event
    // loop turns at the top (the stop button answers there) and the copy
    // goes on from the clock's timer; at the end of the copy, copied().
    void copyOn(size_t g, size_t i);
    void copied();
    // A full media while copying item `i` of group `g`: the position to go
    // on from on the next media, or nothing when the run ended.
    bool mediaFull(size_t& g, size_t& i);
    bool newMedia();
    // The new set's folder and its marker on the media in the drive.
    CopyStatus startMedia();
    bool stopAsked();
    void afterFile(const BackupGroup& group, size_t i);
    // A file or folder of the library whose name would lead out of the
    // backup folder (or hold a separator), or a link on the media: named
    // once, and passed over.
    void refuse(const std::string& source, SetName why);
    // A file of the library that the media can not hold beside another one
    // whose name differs only in case (`there`, on the media): named once,
    // and passed over.
    void refuseTwin(const std::string& source, const std::string& there);
    // The set written on the media in the drive so far: put in the old
    // set's place when it is `whole` for this media, or when no old set is
    // there (what was copied stays, as on any media); else removed, and the
    // old set stays. False, with settleError_, when it could not be put in
    // place: it is removed then and the old set is back.
    bool settleMedia(bool whole);
    // Puts the set of the media in the drive in place; `inPlace` is the
    // number of its files found in their places after it. What the media
    // held before waits aside until the swap ends (endSwap) or is undone
    // (givePartUp).
    bool commit(CopyResult& error, int& inPlace);
    // The steps of commit; each gives 0 or the system's error number, with
    // `what` naming the entry it failed at.
    int stagedFiles(std::vector<std::string>& files) const;
    int putOldSetAside(std::string& what);
    int putPartInPlace(const std::vector<std::string>& files, std::vector<std::string>& placed, std::string& what);
    int checkInPlace(const std::vector<std::string>& files, const std::vector<std::string>& placed,
                     std::string& what) const;
    // An entry of the media's root (by its path there) moved into the old
    // set's folder; one that is not there needs nothing.
    int putAside(const std::string& relative);
    // A rename and a new folder on the media, each recorded for undoSwap.
    int moveOnMedia(const std::string& from, const std::string& to);
    int makeMediaFolder(const std::string& path);
    // Every step of the swap undone, in reverse.
    void undoSwap();
    // The swap ended: what the media held before goes, when the media is
    // still in the drive (else it stays there, and the end says where).
    void endSwap();
    // The part put in place given up for the set the media held before,
    // when the media is still in the drive.
    void givePartUp();
    // This part's marker ("ZLGBK<n>"), and whether the media in the drive
    // holds it in the new set's folder, or at its root.
    std::string partMarker() const;
    bool stagedInDrive() const;
    bool placedInDrive() const;
    // The new set's folder goes (the old set stays as it is); on another
    // media in the drive only its empty folders. A set written in place
    // goes only while it holds no file (the media is then as it was).
    void discard();
    // The media this part is written to is no longer in the drive (taken
    // out, another one put in): what it holds stays as it is, is counted
    // where it is a part, and is said at the end; nothing more is written
    // to the drive. False, with settleError_, when the part was to be
    // `whole` and is lost (written beside a backup the media held before,
    // which stays).
    bool partTakenOut(bool whole);
    // The files of the part written in place on the media in the drive.
    int filesInPlace() const;
    // A folder of the media removed; what stays is said at the end.
    void removeFromMedia(const std::string& folder);
    void finish(BackupEnd how);
    // Where the files are when the set spans media: "Backup # 1 holds 6 of
    // them, Backup # 2 holds 3." after a paragraph break; empty for one.
    std::string partsNote() const;
    void fail(int error, const std::string& description, const std::string& path = {});

    ProgramState& s_;
    Services& sv_;
    Dialogs& d_;
    const BackupFrame frame_;
    FileCopier& copier_;
    std::shared_ptr<void> keep_;   // what the caller keeps alive until the run has ended
    std::string target_;      // T as the user chose it
    std::string root_;        // its native root
    int media_ = 1;
    int count_ = 0;
    int keptCount_ = 0;       // the files of the parts put in place, on every media
    int countAtMediaStart_ = 0;
    // The parts of this run put in place: the media number and the files
    // found in place on it. Each part's marker names this run and the part
    // in its own text (markerText), by which the run knows its own part on
    // a media put back into the drive, whatever the media's file system
    // makes of its files' numbers.
    struct Part {
        int media = 0;
        int files = 0;
    };
    std::vector<Part> parts_;
    std::string runId_;       // this run's own mark, in each of its markers
    std::string markerText(int media) const;
    // The part of this run on the media in the drive (0 for none).
    int ownPartInDrive() const;
    // `name`, or the first of "<name>-2", "<name>-3" ... that is free in
    // the media's root.
    std::string freeRootName(const std::string& name) const;

    int total_ = 0;
    std::vector<BackupGroup> groups_;
    std::vector<std::string> passedOver_;   // entries of the program folder the set has no place for
    std::set<std::string> refusedOutside_, refusedLayout_;   // sources passed over (see refuse)
    std::set<std::string> refusedTwins_;                      // (see refuseTwin)
    // Where the copying went on after the last media change: each new media
    // must get further, or it is too small for a folder.
    std::optional<std::pair<size_t, size_t>> resumedAt_;

    // The media in the drive.
    std::string staging_;                    // the new set's folder; empty when none
    // The set is written in place, not beside what the media held: the
    // media held nothing of a backup (staging_ is then its root). Each file
    // is written whole, so at every moment the media holds a part that
    // Restore can use, however early it is taken out.
    bool inPlace_ = false;
    bool markerWritten_ = false;
    bool replacing_ = false;                 // the user chose to overwrite a backup on it
    std::string oldFolder_;                  // the old backup folder's name ("" for none)
    std::vector<std::string> oldMarkers_;    // its marker files
    std::vector<std::string> oldRootFiles_;  // "<folder>/<file>" in the root folders
    std::vector<std::string> oldLeftovers_;  // "ZLG37-Backup.old", ".new" ... left by earlier backups
    bool oldKept_ = false;                   // a new set was given up; the old one stays
    CopyResult settleError_;
    // The swap of the part in the drive into its place.
    struct Move {
        std::string from, to;
    };
    struct Swap {
        bool open = false;                 // in place; the old set still aside
        std::vector<Move> done;
        std::vector<std::string> made;     // folders the swap made on the media
        std::string old;                   // the old set's folder; empty for none
    };
    Swap swap_;
    std::string tidyNote_;                   // what could not be removed from the media
};

void BackupRun::run()
{
    s_.flags.StopRequest = 0;
    media_ = 1;
    runId_ = newRunId();
    if (sv_.drives)
        s_.files.KnownDrives = sv_.drives->volumes();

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

    OfferDriveNextTime(s_, target_);
    // The question counts the files of the very list the copy goes through
    // (the settings files that are there) but those whose names the set
    // can not hold; the room it asks for keeps the settings files'
    // reserve, whatever their size.
    buildGroups();
    double bytes = kBackupSettingsBytes;
    total_ = 0;
    for (const BackupGroup& g : groups_) {
        if (g.step != 10)
            bytes += FileBytes(g.sources);
        total_ += static_cast<int>(std::count_if(g.names.begin(), g.names.end(), IsSetEntryName));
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
    copyOn(g, i);
}

void BackupRun::copied()
{
    if (!settleMedia(true))
        return fail(settleError_.error, settleError_.description, settleError_.path);
    endSwap();
    s_.config.SavedTestCount = 10000;
    s_.config.RunsSinceBackup = 0;
    finish(BackupEnd::Complete);
}

bool BackupRun::chooseTarget()
{
    const auto drive = ChooseDrive(s_, sv_,
                                   {"backup copies of all Zephlog Test Files", "Save Backup Copies of Zephlog Test Files?",
                                    "back up to", "backup"});
    target_ = drive.value_or(std::string());
    return drive.has_value();
}

BackupRun::Media BackupRun::checkOldBackup()
{
    replacing_ = false;
    oldFolder_.clear();
    oldMarkers_.clear();
    oldRootFiles_.clear();
    oldLeftovers_.clear();
    const std::string folder = rootEntryNamed(root_, kBackupFolderName, true);
    const std::vector<std::string> markers = BackupMarkers(root_);
    // What backups that ended part way left here: a set before them, or
    // one they never finished.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_, ec)) {
        const std::string name = e.path().filename().string();
        if (isLeftoverName(name))
            oldLeftovers_.push_back(name);
    }
    std::sort(oldLeftovers_.begin(), oldLeftovers_.end());
    std::vector<std::string> roots;
    for (const char* r : BackupRootFolders())
        if (std::string name = rootEntryNamed(root_, r, true); !name.empty())
            roots.push_back(name);
    if (folder.empty() && markers.empty() && roots.empty() && oldLeftovers_.empty())
        return Media::Proceed;

    // Every one of them by the name it has on the media, in one question.
    std::vector<std::string> shown;
    if (!folder.empty())
        shown.push_back(folder);
    shown.insert(shown.end(), oldLeftovers_.begin(), oldLeftovers_.end());
    shown.insert(shown.end(), markers.begin(), markers.end());
    if (shown.empty())
        shown = roots;
    std::string names;
    for (size_t k = 0; k < shown.size(); ++k)
        names += (k == 0 ? "" : k + 1 == shown.size() ? " or " : ", ") + ("'" + ShownPath(shown[k]) + "'");
    const MsgAnswer a = d_.message(
        "Media in Drive " + target_ + " already contains a backup copy " + names
            + ".  Do you want to replace the media with a blank media (click 'Yes') ?" + kParagraphBreak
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

    // What the new set replaces once it is whole: the backup folder, what
    // earlier backups left, the markers, and the files of the root folders
    // where the media carries any of those (else those files are the
    // user's own, and only those of the same names are replaced).
    replacing_ = true;
    oldFolder_ = folder;
    oldMarkers_ = markers;
    if (!folder.empty() || !markers.empty() || !oldLeftovers_.empty())
        for (const auto& r : roots)
            for (const auto& f : matchingFiles(PathIn(root_, r), "*"))
                oldRootFiles_.push_back(PathIn(r, f));
    return Media::Proceed;
}

void BackupRun::buildGroups()
{
    groups_.clear();
    passedOver_.clear();
    const std::string library = s_.path("\\zlgdata");
    // What the set has no place for is passed over, and named at the end.
    SetListing customers = ListSetFolders(library);
    passedOver_ = std::move(customers.passedOver);
    const auto filesOf = [this](BackupGroup& g, const std::string& folder) {
        g.sourceFolder = folder;
        SetListing files = ListFilesToCopy(folder);
        for (const auto& f : files.names) {
            g.sources.push_back(PathIn(folder, f));
            g.names.push_back(f);
        }
        passedOver_.insert(passedOver_.end(), files.passedOver.begin(), files.passedOver.end());
    };
    for (const auto& customer : customers.names) {
        BackupGroup g;
        g.step = 8;
        g.display = customer;
        g.targetFolder = std::string(kBackupFolderName) + "/" + customer;
        filesOf(g, PathIn(library, customer));
        groups_.push_back(std::move(g));
    }
    for (const char* r : BackupRootFolders()) {
        BackupGroup g;
        g.step = 9;
        g.display = r;
        g.targetFolder = r;
        filesOf(g, s_.path(std::string("\\") + r));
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
        const std::string path = s_.path(file);
        std::error_code ec;
        if (s_.files.FileCheckResult != 0 || !fs::is_regular_file(fs::symlink_status(path, ec))) {
            // A missing one is no entry; a link or a folder in its place is
            // passed over like one of the library.
            if (entryThere(path))
                passedOver_.push_back(path);
            continue;
        }
        // The copy keeps the name the file has here (found without regard
        // to case): a set never holds a second spelling of one file.
        settings.sources.push_back(path);
        settings.names.push_back(fs::path(path).filename().string());
    }
    s_.files.WorkFilePath = workKept;
    groups_.push_back(std::move(settings));
}

CopyStatus BackupRun::startMedia()
{
    markerWritten_ = false;
    // What an earlier backup left on the media stays as it is until the new
    // set takes its place (and then goes only where the user chose to
    // overwrite it): the new set gets a folder of a name still free. On a
    // media without any of it the set is written in place.
    inPlace_ = !replacing_;
    staging_ = inPlace_ ? root_ : PathIn(root_, freeRootName(kNewSetFolder));
    CopyResult r = copier_.makeFolder(PathIn(staging_, kBackupFolderName));
    countAtMediaStart_ = count_;
    if (r.ok())
        r = copier_.write(PathIn(staging_, std::string(kBackupMarkerPrefix) + std::to_string(media_)),
                          markerText(media_));
    markerWritten_ = r.ok();
    if (r.status == CopyStatus::MediaFull)
        return r.status;
    if (!r.ok()) {
        fail(r.error, r.description, r.path);
        return CopyStatus::Failed;
    }
    return CopyStatus::Copied;
}

void BackupRun::copyOn(size_t g, size_t i)
{
    while (g < groups_.size()) {
        const BackupGroup& group = groups_[g];
        // Nothing is written outside the media's backup set: not through a
        // name of the library, nor through a link on the media where the
        // set's root folders go.
        // The set's names are the library's own, as they are spelled there:
        // two names that differ only in case are two entries (the check
        // through ResolveInside would match either to the other).
        const std::string folder = ResolveInside(staging_, group.targetFolder).empty()
                                       ? std::string()
                                       : PathIn(staging_, group.targetFolder);
        if (folder.empty() || (group.step == 9 && ResolveInside(root_, group.targetFolder).empty())) {
            refuse(group.sourceFolder, SetName::Outside);
            ++g;
            i = 0;
            continue;
        }
        // Written only to the media this part was begun on: another one put
        // in the drive meanwhile gets nothing of it.
        if (!stagedInDrive())
            return finish(BackupEnd::Stopped);
        CopyResult r = copier_.makeFolder(folder);
        for (; r.ok() && i < group.sources.size(); ++i) {
            SetName why = SetName::Taken;
            if (SetEntryPath(folder, group.names[i], why).empty()) {
                refuse(group.sources[i], why);
                continue;
            }
            const std::string to = PathIn(folder, group.names[i]);
            // The new set's folder is new on this media: an entry already
            // there is a file of another name, which the media does not
            // tell apart from this one by case. The first one stays.
            if (entryThere(to)) {
                refuseTwin(group.sources[i], PathIn(PathIn(root_, group.targetFolder), group.names[i]));
                continue;
            }
            if (!stagedInDrive())
                return finish(BackupEnd::Stopped);
            r = copier_.copy(group.sources[i], to);
            if (r.status == CopyStatus::NotRegular) {
                // No longer a file to copy: passed over, and named at the end.
                if (std::find(passedOver_.begin(), passedOver_.end(), group.sources[i]) == passedOver_.end())
                    passedOver_.push_back(group.sources[i]);
                r = {};
                continue;
            }
            if (!r.ok())
                break;
            afterFile(group, i);
            if (group.step != 10) {
                // The next file once the event loop has turned (the stop
                // button answers there).
                sv_.clock.after(0, [self = shared_from_this(), g, i] {
                    self->s_.steps.whenNoCommand("backup: the next file", self.get(), [self, g, i] {
                        if (!self->stopAsked())
                            self->copyOn(g, i + 1);
                    });
                });
                return;
            }
        }
        if (r.status == CopyStatus::MediaFull) {
            if (!mediaFull(g, i))
                return;
            continue;
        }
        if (!r.ok()) {
            fail(r.error, r.description, r.path);
            return;
        }
        ++g;
        i = 0;
    }
    copier_.flush();
    copied();
}

void BackupRun::refuse(const std::string& source, SetName why)
{
    // Once, though the copying may come back to the folder on a new media.
    if (why == SetName::NotInLayout) {
        if (refusedLayout_.insert(source).second)
            d_.message(RefusedNames::text(why, source, "backed up"), MsgButtons::OK, MsgIcon::Exclamation);
    } else if (refusedOutside_.insert(source).second) {
        d_.message(OutsideNameText(source, "backed up", "the backup folder"), MsgButtons::OK, MsgIcon::Exclamation);
    }
}

void BackupRun::refuseTwin(const std::string& source, const std::string& there)
{
    if (refusedTwins_.insert(source).second)
        d_.message(RefusedNames::sameFileText(source, there, "backed up"), MsgButtons::OK, MsgIcon::Exclamation);
}

void BackupRun::afterFile(const BackupGroup& group, size_t i)
{
    ++count_;
    if (group.step != 10 && frame_.setText)
        frame_.setText(ProgressLine(count_, total_, group.display, group.names[i]));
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
    // A media too small for the folder, where another one would not help:
    // full at the first file of the first folder of a step (nothing of the
    // step before it on the media), or a media that took no file at all
    // after the one before it.
    const BackupGroup& group = groups_[g];
    const bool somethingBefore = group.step == 10 || i >= 1 || (g > 0 && groups_[g - 1].step == group.step);
    if (!somethingBefore || (resumedAt_ && std::pair(g, i) <= *resumedAt_)) {
        d_.message("This media is too small for the size of the folders you are trying to backup.  Go to a larger "
                   "type of media, a CD or memory stick.");
        finish(BackupEnd::Refused);
        return false;
    }
    if (!newMedia())
        return false;
    // The copy goes on at the file that did not fit: every file before it
    // is whole on the media before (a copy is written whole or not at
    // all), so each file is on one media only.
    resumedAt_ = std::pair(g, i);
    return true;
}

bool BackupRun::newMedia()
{
    // This media's part of the set is whole: it takes the place of what was
    // on the media before while the question is up, so that the media can
    // be taken out and a new one put in before the answer.
    if (!settleMedia(true)) {
        fail(settleError_.error, settleError_.description, settleError_.path);
        return false;
    }
    const MsgAnswer a = d_.message(
        "This media has run out of disk space.  Do you want to insert a new Media (disk, CD or memory stick) and "
        "continue the Backup process?"
            + kParagraphBreak
            + "NOTE:  It is most reliable to get the complete backup on one media, NOT spanning over several "
              "different medias.  For best reliability, click on 'No' to stop backing up.  Then try the Backup "
              "again, this time with a larger capacity media.",
        MsgButtons::YesNo, MsgIcon::Question, "Continue Backing Up to a New Media?");
    if (a != MsgAnswer::Yes) {
        // A backup that the media held before comes back in place of a part
        // that is not followed by another.
        if (replacing_)
            givePartUp();
        finish(BackupEnd::Refused);
        return false;
    }
    endSwap();
    for (;;) {
        d_.message("Click OK when you have inserted a new media." + kParagraphBreak + "Write Backup #"
                   + Str(static_cast<long long>(media_ + 1)) + " on this media.");
        root_ = MediaRoot(s_, sv_, target_[0]);
        if (root_.empty()) {
            fail(kBackupDiskNotReady, "Drive " + target_ + " is not ready");
            return false;
        }
        // A part of this very backup is never written over.
        if (const int own = ownPartInDrive()) {
            if (d_.message("The media in Drive " + target_ + " holds Backup #" + Str(static_cast<long long>(own))
                               + " of this backup, written a moment ago.  It is not written over." + kParagraphBreak
                               + "Insert another media for Backup #" + Str(static_cast<long long>(media_ + 1))
                               + " and click 'Yes', or click 'No' to stop backing up here.",
                           MsgButtons::YesNo, MsgIcon::Exclamation, "Use Different Media")
                == MsgAnswer::Yes)
                continue;
            finish(BackupEnd::Refused);
            return false;
        }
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
    if (started == CopyStatus::Failed)
        return false;
    if (started == CopyStatus::MediaFull) {
        // A full media (the one just filled, put back): asking for yet
        // another one would go round for ever.
        d_.message("The media in Drive " + target_ + " has no room left for this backup: not even its first file "
                   "could be written.  Go to a media with free room, a CD or memory stick.");
        finish(BackupEnd::Refused);
        return false;
    }
    return true;
}

std::string BackupRun::markerText(int media) const
{
    return std::string(kBackupMarkerLine) + "\r\n" + "Run " + runId_ + " Part " + std::to_string(media) + "\r\n";
}

int BackupRun::ownPartInDrive() const
{
    for (const auto& name : BackupMarkers(root_)) {
        const std::string text = smallFileText(PathIn(root_, name));
        for (const Part& p : parts_)
            if (text == markerText(p.media))
                return p.media;
    }
    return 0;
}

std::string BackupRun::freeRootName(const std::string& name) const
{
    return FirstFreeName([&](int k) { return NumberedName(name, k, "-"); }, [&](const std::string& free) {
        return entryThere(PathIn(root_, free)) || !rootEntryNamed(root_, free, true).empty();
    });
}

bool BackupRun::settleMedia(bool whole)
{
    if (staging_.empty() || swap_.open)
        return true;
    copier_.flush();
    if (markerWritten_ && !stagedInDrive())
        return partTakenOut(whole);
    // A media that took no file of the library keeps no part: it is left
    // as it was.
    const bool kept = (whole || (!replacing_ && markerWritten_)) && (whole || count_ > countAtMediaStart_);
    if (kept && inPlace_) {
        const int files = filesInPlace();
        parts_.push_back({media_, files});
        keptCount_ += files;
        staging_.clear();
        return true;
    }
    if (kept) {
        int inPlace = 0;
        if (commit(settleError_, inPlace)) {
            parts_.push_back({media_, inPlace});
            keptCount_ += inPlace;
            return true;
        }
        discard();
        oldKept_ = replacing_;
        return false;
    }
    discard();
    oldKept_ = replacing_;
    return true;
}

// The folders below `folder` and `folder` itself removed where they are
// empty (a file in them stays, and so do they).
void removeEmptyFolders(const std::string& folder)
{
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const auto& e : fs::recursive_directory_iterator(folder, fs::directory_options::none, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec))
            folders.push_back(e.path());
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return a.string().size() > b.string().size();
    });
    for (const auto& f : folders)
        fs::remove(f, ec);
    fs::remove(folder, ec);
}

std::string BackupRun::partMarker() const
{
    return std::string(kBackupMarkerPrefix) + std::to_string(media_);
}

bool BackupRun::stagedInDrive() const
{
    return !staging_.empty() && smallFileText(PathIn(staging_, partMarker())) == markerText(media_);
}

bool BackupRun::placedInDrive() const
{
    return smallFileText(PathIn(root_, partMarker())) == markerText(media_);
}

int BackupRun::filesInPlace() const
{
    // The media held none of these before the set was written in place.
    int files = 0;
    std::vector<std::string> folders{PathIn(root_, kBackupFolderName)};
    for (const char* r : BackupRootFolders())
        folders.push_back(PathIn(root_, r));
    for (const auto& folder : folders) {
        if (!IsRealFolder(folder))
            continue;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, fs::directory_options::none, ec))
            files += e.is_regular_file(ec) && !e.is_symlink(ec);
    }
    return files;
}

bool BackupRun::partTakenOut(bool whole)
{
    const std::string media = "The media of Backup #" + Str(static_cast<long long>(media_)) + " was taken out of Drive "
                              + target_;
    const std::string staged = fs::path(staging_).filename().string();
    staging_.clear();
    if (inPlace_) {
        // Every file copied to it is whole and in place there.
        const int files = count_ - countAtMediaStart_;
        parts_.push_back({media_, files});
        keptCount_ += files;
        if (!whole)
            tidyNote_ += kParagraphBreak + media + " before the backup was finished: the " + std::to_string(files)
                         + " files copied to it are in place on it, as a part that Restore can use.";
        return true;
    }
    tidyNote_ += kParagraphBreak + media + " before the files copied to it could take the place of the backup it held "
                 + "before: that backup is left on it as it was, and " + ShownPath(staged)
                 + " on it is no backup (the next backup to that media offers to clear it).";
    if (!whole)
        return true;   // an end that keeps nothing of this media anyway
    settleError_ = {};
    settleError_.status = CopyStatus::Failed;
    settleError_.error = ENOENT;
    settleError_.description = media + " before Backup #" + Str(static_cast<long long>(media_)) + " was finished";
    return false;
}

bool BackupRun::commit(CopyResult& error, int& inPlace)
{
    swap_ = {};
    if (!stagedInDrive()) {
        error.status = CopyStatus::Failed;
        error.error = ENOENT;
        error.description = "The media in Drive " + target_ + " is not the one Backup #"
                            + Str(static_cast<long long>(media_)) + " was written to: " + ShownPath(staging_)
                            + " is not on it";
        return false;
    }
    std::vector<std::string> files;
    if (const int err = stagedFiles(files)) {
        error = failureOf(err, staging_);
        return false;
    }
    std::vector<std::string> placed;
    std::string what;
    int err = putOldSetAside(what);
    if (err == 0)
        err = putPartInPlace(files, placed, what);
    if (err == 0)
        err = checkInPlace(files, placed, what);
    if (err != 0) {
        error = failureOf(err, what);
        undoSwap();
        return false;
    }
    syncFolder(root_);
    inPlace = static_cast<int>(placed.size());
    // The new set's folder is empty now: it goes at once, so that nothing
    // of it stays on a media taken out before the swap has ended.
    removeEmptyFolders(staging_);
    syncFolder(root_);
    swap_.open = true;
    return true;
}

int BackupRun::stagedFiles(std::vector<std::string>& files) const
{
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(staging_, fs::directory_options::none, ec))
        if (e.is_regular_file(ec) && !e.is_symlink(ec))
            if (std::string rel = fs::relative(e.path(), staging_).string(); rel != partMarker())
                files.push_back(std::move(rel));
    return ec.value();
}

int BackupRun::moveOnMedia(const std::string& from, const std::string& to)
{
    if (entryThere(to))
        return EEXIST;
    if (const int err = copier_.rename(from, to))
        return err;
    swap_.done.push_back({from, to});
    return 0;
}

int BackupRun::makeMediaFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0) {
        swap_.made.push_back(path);
        return 0;
    }
    return errno == EEXIST && IsRealFolder(path) ? 0 : errno;
}

int BackupRun::putAside(const std::string& relative)
{
    const std::string from = PathIn(root_, relative);
    if (!entryThere(from))
        return 0;
    if (swap_.old.empty()) {
        swap_.old = PathIn(root_, freeRootName(kOldSetFolder));
        if (const int err = makeMediaFolder(swap_.old)) {
            swap_.old.clear();
            return err;
        }
    }
    std::string to = swap_.old;
    const fs::path parts = fs::path(relative);
    for (auto p = parts.begin(); p != parts.end(); ++p) {
        to = PathIn(to, p->string());
        if (std::next(p) != parts.end())
            if (const int err = makeMediaFolder(to))
                return err;
    }
    return moveOnMedia(from, to);
}

int BackupRun::putOldSetAside(std::string& what)
{
    std::vector<std::string> entries;
    if (!oldFolder_.empty())
        entries.push_back(oldFolder_);
    entries.insert(entries.end(), oldLeftovers_.begin(), oldLeftovers_.end());
    entries.insert(entries.end(), oldMarkers_.begin(), oldMarkers_.end());
    entries.insert(entries.end(), oldRootFiles_.begin(), oldRootFiles_.end());
    for (const auto& e : entries)
        if (const int err = putAside(e)) {
            what = PathIn(root_, e);
            return err;
        }
    return 0;
}

int BackupRun::putPartInPlace(const std::vector<std::string>& files, std::vector<std::string>& placed,
                              std::string& what)
{
    // The backup folder and the marker, then the files of the root folders,
    // each into the folder of its name on the media (a file of the same
    // name there is put aside first).
    for (const std::string& entry : {std::string(kBackupFolderName), partMarker()}) {
        const std::string from = PathIn(staging_, entry);
        if (!entryThere(from))
            continue;
        what = PathIn(root_, entry);
        if (const int err = moveOnMedia(from, what))
            return err;
    }
    for (const auto& f : files)
        if (f.rfind(std::string(kBackupFolderName) + "/", 0) == 0)
            placed.push_back(PathIn(root_, f));
    for (const char* r : BackupRootFolders()) {
        const std::string staged = PathIn(staging_, r);
        if (!IsRealFolder(staged))
            continue;
        std::string name = rootEntryNamed(root_, r, true);
        if (name.empty()) {
            name = r;
            what = PathIn(root_, name);
            if (const int err = makeMediaFolder(what))
                return err;
        }
        if (ResolveInside(root_, name).empty())
            continue;   // a link on the media; refused while copying
        for (const auto& f : matchingFiles(staged, "*")) {
            what = PathIn(PathIn(root_, name), f);
            int err = putAside(PathIn(name, f));
            if (err == 0)
                err = moveOnMedia(PathIn(staged, f), what);
            if (err != 0)
                return err;
            placed.push_back(what);
        }
    }
    return 0;
}

int BackupRun::checkInPlace(const std::vector<std::string>& files, const std::vector<std::string>& placed,
                            std::string& what) const
{
    // Whatever is still in the new set's folder did not reach its place,
    // and what is not in its place is not there: the set is not whole on
    // the media.
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(staging_, fs::directory_options::none, ec))
        if (!e.is_directory()) {
            what = e.path().string() + " was not put in place";
            return EIO;
        }
    if (placed.size() != files.size()) {
        what = staging_ + " was not put in place whole";
        return EIO;
    }
    for (const auto& p : placed) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            what = p + " is not in its place";
            return EIO;
        }
    }
    return 0;
}

void BackupRun::undoSwap()
{
    // Everything back where it was: the old set in its place, the part in
    // the new set's folder, and no folder of the swap left behind.
    for (auto it = swap_.done.rbegin(); it != swap_.done.rend(); ++it) {
        std::error_code ec;
        fs::create_directories(fs::path(it->from).parent_path(), ec);
        if (const int err = copier_.rename(it->to, it->from))
            tidyNote_ += kParagraphBreak + FileFailureText("This file could not be put back:", it->to, SystemErrorText(err));
    }
    for (auto it = swap_.made.rbegin(); it != swap_.made.rend(); ++it)
        removeEmptyFolders(*it);
    syncFolder(root_);
    swap_ = {};
}

void BackupRun::endSwap()
{
    if (!swap_.open)
        return;
    if (!swap_.old.empty()) {
        if (placedInDrive())
            removeFromMedia(swap_.old);
        else
            tidyNote_ += kParagraphBreak + "The media of Backup #" + Str(static_cast<long long>(media_))
                         + " was taken out before the backup it held before could be removed from it: that backup "
                           "is left on it in "
                         + ShownPath(fs::path(swap_.old).filename().string()) + ".";
    }
    swap_ = {};
    staging_.clear();
}

void BackupRun::givePartUp()
{
    if (!swap_.open)
        return;
    // Only on the media the part was put on: another one in the drive is
    // not touched.
    if (!placedInDrive())
        return endSwap();
    undoSwap();
    keptCount_ -= parts_.back().files;
    parts_.pop_back();
    discard();
    oldKept_ = true;
}

void BackupRun::removeFromMedia(const std::string& folder)
{
    if (const int err = copier_.removeAll(folder))
        tidyNote_ += kParagraphBreak
                     + FileFailureText("This folder could not be removed from the media:", folder, SystemErrorText(err));
}

void BackupRun::discard()
{
    if (inPlace_) {
        // Nothing of the set but its folders, on the media it was begun on:
        // the marker goes first (a marker that stays keeps an empty part),
        // then the folders the set made, where they are still empty.
        const bool ours = markerWritten_ && stagedInDrive();
        if (ours) {
            const std::string marker = PathIn(root_, partMarker());
            if (const int err = copier_.removeAll(marker)) {
                tidyNote_ += kParagraphBreak
                             + FileFailureText("This file could not be removed from the media:", marker,
                                               SystemErrorText(err));
                staging_.clear();
                return;
            }
        }
        if (ours || !markerWritten_)
            removeEmptyFolders(PathIn(root_, kBackupFolderName));
        if (ours)
            for (const char* r : BackupRootFolders())
                removeEmptyFolders(PathIn(root_, r));
        staging_.clear();
        syncFolder(root_);
        return;
    }
    // Only the new set's folder of this part goes whole: on another media
    // in the drive a folder of that name is not this run's, and only what
    // is empty of it goes.
    if (stagedInDrive())
        removeFromMedia(staging_);
    else if (!staging_.empty())
        removeEmptyFolders(staging_);
    staging_.clear();
    syncFolder(root_);
}

void BackupRun::finish(BackupEnd how)
{
    if (how != BackupEnd::Complete && !settleMedia(false))
        tidyNote_ += kParagraphBreak + "The files copied to this media could not be put in place: "
                     + settleError_.description;
    endSwap();
    if (frame_.show) frame_.show(false);
    std::string text = std::to_string(keptCount_) + " Files backed up to " + target_ + partsNote()
                       + OutsideNamesNote(static_cast<int>(refusedOutside_.size()), "backed up", "the backup folder");
    if (!refusedLayout_.empty() || !refusedTwins_.empty()) {
        RefusedNames refused;
        refused.layout = static_cast<int>(refusedLayout_.size());
        refused.sameFile = static_cast<int>(refusedTwins_.size());
        text += refused.notes("backed up");
    }
    text += PassedOverNote(passedOver_, "backed up");
    if (how != BackupEnd::Complete)
        text += kParagraphBreak
                + "This backup is NOT complete: it ended before every file was copied.  Do not count on it to "
                  "restore everything.";
    if (oldKept_)
        text += kOldSetKept;
    d_.message(text + tidyNote_);
    if (frame_.setBusy) frame_.setBusy(false);
}

std::string BackupRun::partsNote() const
{
    if (parts_.size() < 2)
        return {};
    std::string note;
    for (size_t k = 0; k < parts_.size(); ++k)
        note += (k == 0 ? "" : k + 1 == parts_.size() ? ", and " : ", ") + std::string("Backup #")
                + Str(static_cast<long long>(parts_[k].media)) + " holds " + std::to_string(parts_[k].files)
                + (k == 0 ? " of them" : "");
    return kParagraphBreak + note + ".";
}

void BackupRun::fail(int error, const std::string& description, const std::string& path)
{
    settleMedia(false);
    endSwap();
    d_.message(FileFailureText("Error: " + description + "   Err: " + std::to_string(error), path,
                               "Backup can not continue.  Do not trust this backup." +
                                   (oldKept_ ? kOldSetKept : std::string()) + tidyNote_));
    if (frame_.show) frame_.show(false);
    if (frame_.setBusy) frame_.setBusy(false);
}

} // namespace

const std::array<const char*, 10>& BackupSettingsFiles()
{
    // Each as the program spells it where it reads and writes it: a restore
    // into a folder without the file makes it under this name.
    static constexpr std::array<const char*, 10> kFiles{
        kCustomerFile, kVehicleDescriptionFile, kMasterLoggerSpecFile, kMasterDynoSpecFile, kPrefFile,
        kPref2File,    kWeatherCalFile,         kEngineNumberFile,     kConfigFile,         kWorkingCopy};
    return kFiles;
}

const std::array<const char*, 3>& BackupRootFolders()
{
    static constexpr std::array<const char*, 3> kFolders{"Vehicle", "ENGINE", "GraphFormats"};
    return kFolders;
}

void Backup(ProgramState& s, Services& services, const BackupFrame& frame, FileCopier& copier,
            std::shared_ptr<void> keep)
{
    std::make_shared<BackupRun>(s, services, frame, copier, std::move(keep))->run();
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

std::optional<std::string> ChooseDrive(ProgramState& s, Services& services, const DriveQuestion& words)
{
    const std::string offered = s.files.ExternalDriveRoot;
    const MsgAnswer a = services.dialogs.message(
        "Do you want " + words.copies + " saved to the " + offered + " Drive?" + kParagraphBreak
            + "Choose 'No' to pick a different drive.  Choose 'Cancel' to not " + words.process + " these files.",
        MsgButtons::YesNoCancel, MsgIcon::Question, words.title);
    if (a == MsgAnswer::Cancel)
        return std::nullopt;
    if (a == MsgAnswer::Yes)
        return offered.empty() ? std::nullopt : std::optional<std::string>(offered);
    return AskDriveLetter(s, services, words.verb, words.process, offered);
}

void OfferDriveNextTime(ProgramState& s, const std::string& drive)
{
    if (!drive.empty())
        s.files.ExternalDriveRoot = UCase(drive.substr(0, 1)) + ":\\";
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

double FileBytes(const std::vector<std::string>& paths)
{
    double bytes = 0;
    for (const auto& p : paths) {
        std::error_code ec;
        const auto size = fs::file_size(p, ec);
        if (!ec)
            bytes += static_cast<double>(size);
    }
    return bytes;
}

namespace {

// `names` taken from `folder`; every other entry of it passed over, in the
// order of the names (without regard to case).
SetListing listingOf(const std::string& folder, std::vector<std::string> names)
{
    SetListing listing;
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return isAtomicTemporaryName(n); }),
                names.end());
    const std::set<std::string> taken(names.begin(), names.end());
    std::vector<std::string> others;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!taken.count(name) && !isAtomicTemporaryName(name))
            others.push_back(std::move(name));
    }
    std::sort(others.begin(), others.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UCase(a), ub = UCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    for (const auto& name : others)
        listing.passedOver.push_back(PathIn(folder, name));
    listing.names = std::move(names);
    return listing;
}

} // namespace

SetListing ListFilesToCopy(const std::string& folder)
{
    return listingOf(folder, matchingFiles(folder, "*"));
}

SetListing ListSetFolders(const std::string& folder)
{
    return listingOf(folder, subFolders(folder));
}

std::string PathLines(const std::vector<std::string>& paths)
{
    constexpr size_t kShown = 10, kLength = 200;
    std::string text;
    for (size_t i = 0; i < paths.size() && i < kShown; ++i) {
        const std::string& p = paths[i];
        text += (i ? "\r" : "") + std::string("    ")
                + (p.size() > kLength ? p.substr(0, kLength / 2) + "..." + p.substr(p.size() - kLength / 2) : p);
    }
    if (paths.size() > kShown)
        text += "\r    ... and " + std::to_string(paths.size() - kShown) + " more";
    return text;
}

std::string PassedOverNote(const std::vector<std::string>& paths, const std::string& verb, const std::string& rule)
{
    if (paths.empty())
        return {};
    std::vector<std::string> shown;
    for (const auto& p : paths)
        shown.push_back(ShownPath(p));
    return kParagraphBreak + std::to_string(paths.size()) + (paths.size() == 1 ? " entry was not " : " entries were not ")
           + verb + ": " + rule + " only the files directly inside its folders, not folders, links or other entries:"
           + "\r" + PathLines(shown);
}

bool IsSetEntryName(const std::string& name)
{
    return name.find_first_of("\\/") == std::string::npos;
}

std::string MediaRoot(ProgramState& s, Services& services, char letter)
{
    if (services.drives)
        s.files.KnownDrives = services.drives->volumes();
    return DriveFolder(s.files.KnownDrives, letter);
}

std::string ProgressLine(int count, int total, const std::string& folder, const std::string& name)
{
    return "File: " + std::to_string(count) + " of " + std::to_string(total) + "  " + ShownPath(folder + "\\" + name);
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
    return ShownPath(name) + " was not " + verb + ": its name points outside " + place;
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

std::string SetEntryPath(const std::string& folder, const std::string& name, SetName& why)
{
    std::string path = ResolveInside(folder, name);
    if (path.empty()) {
        why = SetName::Outside;
        return {};
    }
    if (!IsSetEntryName(name)) {
        why = SetName::NotInLayout;
        return {};
    }
    why = SetName::Taken;
    return path;
}

std::string RefusedNames::text(SetName why, const std::string& shown, const std::string& verb)
{
    if (why == SetName::NotInLayout)
        return ShownPath(shown) + " was not " + verb + ": its name holds a '\\' or '/', which no file name of the program can hold";
    return OutsideNameText(shown, verb);
}

std::string RefusedNames::sameFileText(const std::string& shown, const std::string& written, const std::string& verb)
{
    return ShownPath(shown) + " was not " + verb + ": " + ShownPath(written) + " was already " + verb
           + " from another file of the same name (names are matched without regard to case)";
}

std::string RefusedNames::entryPath(Dialogs& dialogs, const std::string& folder, const std::string& name,
                                    const std::string& shown, const std::string& verb)
{
    SetName why = SetName::Taken;
    std::string path = SetEntryPath(folder, name, why);
    if (path.empty())
        refuse(dialogs, why, shown, verb);
    return path;
}

void RefusedNames::refuse(Dialogs& dialogs, SetName why, const std::string& shown, const std::string& verb)
{
    count(why);
    dialogs.message(text(why, shown, verb), MsgButtons::OK, MsgIcon::Exclamation);
}

void RefusedNames::refuseSameFile(Dialogs& dialogs, const std::string& shown, const std::string& written,
                                  const std::string& verb)
{
    ++sameFile;
    dialogs.message(sameFileText(shown, written, verb), MsgButtons::OK, MsgIcon::Exclamation);
}

std::string RefusedNames::notes(const std::string& verb) const
{
    std::string text = OutsideNamesNote(outside, verb);
    if (layout == 1)
        text += kParagraphBreak + "1 file was not " + verb + ": its name holds a '\\' or '/'.";
    else if (layout > 1)
        text += kParagraphBreak + std::to_string(layout) + " files were not " + verb + ": their names hold a '\\' or '/'.";
    if (sameFile == 1)
        text += kParagraphBreak + "1 file was not " + verb + ": another file of the same name was " + verb + " before it.";
    else if (sameFile > 1)
        text += kParagraphBreak + std::to_string(sameFile) + " files were not " + verb
                + ": other files of the same names were " + verb + " before them.";
    return text;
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
