/*
 * Leads the user through erasing a removable card and writing fresh segment files to it.
 * PrepareMemoryCard first looks for a card that already holds such files and otherwise asks for a
 * drive letter; IsCardVolume filters the volume on both ways. The questions and checks come before
 * ClearCardRoot, the first step that changes the card, so a refusal or cancel up to there leaves
 * its files alone. After that, WriteCardFiles does the work and reports back through callbacks
 * that feed the caller's status and progress texts.
 */
#include "comms/CardPrepare.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "comms/CardReader.h"
#include "core/ShownPath.h"
#include "comms/MemoryCard.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kUsbLoggerType = kLoggerUsb;

// True when `folder` lies on the volume mounted at `mount`.
bool onVolume(const std::string& folder, const std::string& mount)
{
    if (mount.empty() || folder.empty()) return false;
    std::error_code ec;
    // Both paths are resolved first, so that a symbolic link or a ".." can't hide that the folder
    // lies on the volume.
    const std::string f = std::filesystem::weakly_canonical(folder, ec).string();
    std::string m = std::filesystem::weakly_canonical(mount, ec).string();
    if (m == "/") return true;
    if (f == m) return true;
    // The closing slash keeps "/media/card2" from counting as a folder on "/media/card".
    if (!m.empty() && m.back() != '/') m += '/';
    return f.compare(0, m.size(), m) == 0;
}

std::string sizeText(std::uint64_t bytes)
{
    // The units are decimal: 16000000000 bytes give "16.0 GB" and 512000000 bytes give "512.0 MB".
    const double gb = static_cast<double>(bytes) / 1e9;
    if (gb >= 1) return Format(gb, "0.0") + " GB";
    return Format(static_cast<double>(bytes) / 1e6, "0.0") + " MB";
}

MsgAnswer ask(Dialogs& d, const std::string& text, const std::string& title, MsgIcon icon = MsgIcon::Exclamation,
              int defaultButton = 1)
{
    return d.message(text, MsgButtons::YesNo, icon, title, defaultButton);
}

} // namespace

bool IsCardVolume(const ProgramState& s, const Volume& v)
{
    // A volume without a letter could not be named in the letter prompt, and C is ruled out
    // whatever it is mounted on.
    if (!v.removable || v.letter == 0 || v.letter == 'C' || v.mountFolder.empty()) return false;
    std::error_code ec;
    // The mount folder is resolved here because it may reach "/" under another spelling or through
    // a link.
    if (std::filesystem::weakly_canonical(v.mountFolder, ec).string() == "/") return false;
    return !onVolume(s.programFolder, v.mountFolder);
}

std::string CardVolumeText(const Volume& v)
{
    return std::string(1, v.letter) + ":  " + ShownPath(v.mountFolder) + "  " + (v.label.empty() ? "(no label)" : v.label) + "  "
           + sizeText(v.sizeBytes);
}

std::string CardVolumeList(const ProgramState& s, const std::vector<Volume>& drives)
{
    std::string list;
    // Each entry begins with its own line break, so the list can be appended directly to the end
    // of a prompt.
    for (const Volume& v : drives)
        if (IsCardVolume(s, v)) list += "\r      " + CardVolumeText(v);
    return list.empty() ? std::string("\r      (no removable drive found)") : list;
}

bool IsFatFileSystem(const std::string& fileSystem)
{
    const std::string f = UCase(fileSystem);
    return f == "VFAT" || f == "FAT" || f == "FAT12" || f == "FAT16" || f == "FAT32" || f == "MSDOS";
}

std::optional<Volume> CardVolume(const ProgramState& s, const std::vector<Volume>& drives, char letter)
{
    // The letter has to pass the same filter as the list shown to the user, so a fixed disk's
    // letter gets the same answer as a letter that doesn't exist.
    for (const Volume& v : drives)
        if (v.letter == letter && IsCardVolume(s, v)) return v;
    return std::nullopt;
}

bool PrepareMemoryCard(ProgramState& s, Services& services, int loggerType, const std::string& rateText,
                       const std::vector<Volume>& drives, const CardPrepareView& view)
{
    if (loggerType != kUsbLoggerType) return false;
    Dialogs& d = services.dialogs;
    // Both callbacks are optional, and calling an empty std::function throws, so each is tested
    // before use.
    auto status = [&](const std::string& t) { if (view.status) view.status(t); };
    auto progress = [&](const std::string& t) { if (view.progress) view.progress(t); };

    if (ask(d,
            "Unless you have been instructed to do this by Vantorell, DO NOT proceed.  You risk erasing your entire "
            "hard drive if you do something wrong.\r\rDo you want to proceed?",
            "Proceed with High Risks?")
        != MsgAnswer::Yes)
        return false;
    const double rate = Val(rateText);
    if (rate < 5 || rate > 100) {
        d.message("Set the Sample Rate to something between 5 and 100 and try this again.");
        return false;
    }
    // The question shows the text as typed, while the card gets the number that was read from it.
    const std::string r = Trim(rateText);
    if (d.message("Do you want set the Sample Rate to " + r + " ?", MsgButtons::YesNo, MsgIcon::None, "Set to " + r)
        != MsgAnswer::Yes) {
        d.message("Set the Sample Rate to your desired Rate and try again.");
        return false;
    }
    status("");
    progress("");

    // A card prepared before, as the memory-card reader finds it (with its
    // integrity questions): only a removable card volume is ever taken, never
    // an image file nor a fixed disk.
    std::optional<Volume> card;
    // The search yields a mount folder, which is matched back to its Volume because the label,
    // file system and size are needed below. No result can mean that no card was found or that the
    // user answered No to an integrity question; both lead to the letter prompt. A successful
    // search also stores the drive in the configuration, even if the user cancels later on.
    if (const auto found = ReadMemoryCard(s, d, drives, DriveFolder(drives, 'C')); found && !found->image)
        for (const Volume& v : drives)
            if (v.mountFolder == found->where && IsCardVolume(s, v)) {
                card = v;
                break;
            }
    // This must be taken before the letter prompt fills in `card`. It later decides whether the
    // root check accepts existing segment files, which holds only for a card the reader
    // recognized.
    const bool preparedBefore = card.has_value();
    if (!card) {
        if (d.message("Can not find a formatted flash card in a drive.\r\rDo you want to format a blank or corrupted "
                      "flash card?",
                      MsgButtons::YesNo, MsgIcon::None, "Click Yes to Reformat a Flash Card")
            != MsgAnswer::Yes) {
            d.message("Install a previously used, formatted Flash Card and try again.");
            return false;
        }
        // The loop repeats until a card is accepted or the user gives up, so `card` has a value
        // once it is left by the break.
        for (;;) {
            // The preset answer is a blank, which trims to nothing, so confirming the prompt
            // unchanged cancels.
            const auto answer = d.input("Enter the Letter for the drive with the flash card, a letter from A - Z (but "
                                        "not C).\r\rRemovable drives:" + CardVolumeList(s, drives),
                                        "Flash Drive", " ");
            if (!answer || Trim(*answer).empty()) return false;
            // Only the first character counts: "e:" and "E" both select drive E. The test above
            // guarantees that there is one.
            const std::string entry = UCase(Trim(*answer)).substr(0, 1);
            card = CardVolume(s, drives, entry[0]);
            if (!card) {
                d.message(entry + " is not a valid letter drive.  Try again.");
                continue;
            }
            int files = 0;
            // The refusal kind selects the message: "folder" has its own text, and the others
            // share the next one. Without a refusal, the file count filled in by the call decides
            // whether one more consent is needed.
            const auto refusal = CardRootRefusal(card->mountFolder, files);
            if (refusal && *refusal == "folder") {
                d.message("The Flash Card in this drive holds folders.  You must erase all files and folders from "
                          "this Flash Card before it can be Reformatted.  This is to prevent you from accidentally "
                          "reformatting a Card or Drive with important information.  Try again.");
                continue;
            }
            if (refusal) {
                d.message("The Flash Card in this drive is NOT blank.  You must erase all files from this Flash Card "
                          "before it can be Reformatted.  This is to prevent you from accidentally reformatting a "
                          "Card or Drive with important information.  Try again.");
                continue;
            }
            if (files > 0
                && d.message("The Flash Card in this drive is NOT blank.    Are you sure you want to reformat this Drive?",
                             MsgButtons::YesNo, MsgIcon::None, "Click Yes to Reformat a Flash Card")
                       != MsgAnswer::Yes) {
                d.message("Process aborted.");
                return false;
            }
            break;
        }
    }
    const std::string drive = std::string(1, card->letter) + ":";
    // Both ways of choosing a card meet here. The mount folder, label and size are shown with the
    // letter so that the user can recognize the card before it is erased.
    if (d.message("Be sure the Flash Card to be Erased and Reformatted is now in \r\r   Drive " + drive + "  ("
                      + ShownPath(card->mountFolder) + ", " + (card->label.empty() ? "no label" : card->label) + ", "
                      + sizeText(card->sizeBytes) + ")\r\rThen click on 'Yes' to continue.",
                  MsgButtons::YesNo, MsgIcon::None, "Click Yes to Reformat Card in " + drive)
        != MsgAnswer::Yes)
        return false;
    // A card found by the reader is tested as well, since its file names say nothing about its
    // file system.
    if (!IsFatFileSystem(card->fileSystem)) {
        d.message("The card in drive " + drive + " has the file system \"" + card->fileSystem
                  + "\".  The Zephlog III USB reads FAT cards only.  Format the card as FAT (FAT32) with the system's "
                    "disk tool, then try this again.");
        return false;
    }
    // The segment size is worked out from the card size further down, so an unknown size has to
    // stop here.
    if (card->sizeBytes == 0) {
        d.message("The size of the card in drive " + drive + " is not known.  Check the card and try again.");
        return false;
    }
    // The number of segments is asked before anything on the card goes, so
    // that a cancel here leaves the card as it was.
    int segments = 0;
    for (;;) {
        const auto answer = d.input("Enter number of segments, typically 4, 8 or 16.", "Num Segments", "8");
        if (!answer || Trim(*answer).empty()) return false;
        const double n = Val(*answer);
        // The limits are tested before the fraction is cut off: 16.5 is refused, while 8.7 passes
        // and becomes 8.
        if (n < kCardMinSegments || n > kCardMaxSegments) {
            d.message("Enter a number from 2 to 16.  Try again.");
            continue;
        }
        const int whole = static_cast<int>(n);
        // The three usual counts are taken at once. Another count, such as 10, needs a Yes, and a
        // No returns to the prompt.
        if (whole == 4 || whole == 8 || whole == 16
            || d.message("Are you sure you want to make " + Str(static_cast<long long>(whole)) + " segments?",
                         MsgButtons::YesNo, MsgIcon::Question, Str(static_cast<long long>(whole)) + " Segments?", 1)
                   == MsgAnswer::Yes) {
            segments = whole;
            break;
        }
    }
    // Only the root's few regular files go (a card prepared before may also
    // hold its own segment files); anything else was refused above.
    int files = 0;
    // The root is examined again because its contents may have changed while the dialogs were
    // open, and a card found by the reader has not been through this check yet.
    if (CardRootRefusal(card->mountFolder, files, preparedBefore)) {
        d.message("The Flash Card in this drive is NOT blank.  You must erase all files from this Flash Card before it "
                  "can be Reformatted.");
        return false;
    }
    status("Preparing card, please wait");
    std::string error;
    // This is the point of no return: a failure here or in the writing below can leave the card
    // without its earlier files.
    if (!ClearCardRoot(card->mountFolder, error)) {
        d.message(error);
        return false;
    }
    const uint32_t size = CardSegmentSize(card->sizeBytes, segments);
    std::string bar;
    // The first callback names the segment and restarts the bar, and the second adds one mark to
    // it. Both hold `bar` by reference, so the marks build up from one call to the next, and `bar`
    // has to outlive the call.
    const bool ok = WriteCardFiles(card->mountFolder, segments, size, CardRateCode(rate), error,
                                   [&](int n) {
                                       status("Writing Segment " + Str(static_cast<long long>(n)));
                                       bar = "Progress  ";
                                       progress(bar);
                                       services.clock.yield();
                                   },
                                   [&] {
                                       bar += "|";
                                       progress(bar);
                                       services.clock.yield();
                                   });
    if (!ok) {
        d.message(error);
        return false;
    }
    d.message("Flashcard in drive " + drive + " reformated and ready for data recording.");
    return true;
}

} // namespace zl
