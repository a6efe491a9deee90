/*
 * Finds a memory card among the drives and reads the short directory record that tells where its
 * recording stands. ReadMemoryCard builds a list of candidates and opens each through
 * OpenCardRoot, which gives a mounted folder and a card image file the same form: a list of names
 * and a read function. The names are then checked, with the user deciding on oddities, and
 * ParseCardDir decodes the bytes of "dir.txt". The first card that passes is returned and
 * remembered in the configuration.
 */
#include "comms/CardReader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "comms/FatImage.h"
#include "core/InputFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SystemError.h"
#include "core/VbText.h"

namespace zl {

namespace fs = std::filesystem;

namespace {

constexpr size_t kCardDirBytes = 7;
constexpr size_t kCardReadLimit = 4096;   // only "dir.txt" is read

const char* const kCardWarning =
    "The Memory Card has SPECIAL formatting to allow data to be recorded to it at a very high speed.  Do NOT modify "
    "the memory card or copy files to it, or you corrupt this special formatting.\r\r";
const char* const kCardAdvice =
    " and may need to be reformated.  Data on this card may be corrupted.  Contact Vantorell for details.\r\rDo you "
    "want to continue downloading anyway?";

bool sameName(const std::string& a, const std::string& b) { return EqualsNoCase(a, b); }

// True when `folder` is `inner` or holds it.
bool holds(const std::string& folder, const std::string& inner)
{
    // This compares the text of the paths alone, without following links. The slash added to both
    // sides lets a folder hold itself but keeps "/media/card" from holding "/media/card2".
    if (folder.empty() || inner.empty()) return false;
    std::string f = fs::path(folder).lexically_normal().string();
    const std::string i = fs::path(inner).lexically_normal().string() + "/";
    if (f.back() != '/') f += '/';
    return i.rfind(f, 0) == 0;
}

} // namespace

std::optional<CardDir> ParseCardDir(std::string_view b)
{
    if (b.size() < kCardDirBytes) return std::nullopt;
    CardDir d;
    // The first byte is one past the last segment, as a letter code. With 69 ('E') and 72 ('H')
    // the last segment is 68 ('D'). With 65 ('A') it would be 64, below the first letter, so it
    // wraps round to the highest segment, 72. The highest segment must be settled first because
    // this fallback uses it. The casts keep bytes above 127 from turning negative.
    d.lastSegment = static_cast<uint8_t>(b[0]) - 1;
    d.highestSegment = static_cast<uint8_t>(b[1]);
    if (d.highestSegment <= 64) d.highestSegment = 72;
    if (d.lastSegment <= 64) d.lastSegment = d.highestSegment;
    d.rateCode = static_cast<uint8_t>(b[6]);
    return d;
}

bool CardRoot::hasFile(const std::string& name) const
{
    return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return sameName(f, name); });
}

std::optional<CardRoot> OpenCardRoot(const std::string& path, std::string* error)
{
    std::error_code ec;
    CardRoot root;
    root.where = path;
    if (fs::is_directory(path, ec)) {
        for (const auto& e : fs::directory_iterator(path, ec))
            if (e.is_regular_file(ec)) root.files.push_back(e.path().filename().string());
        // A folder that can't be opened gives an empty loop and leaves its error in `ec`.
        if (ec) {
            if (error) *error = SystemErrorText(ec.value());
            return std::nullopt;
        }
        // The path is captured by value because the function outlives this call. Each read walks
        // the folder again to find the file's real spelling, since names are matched without
        // regard to case.
        root.read = [path](const std::string& name, std::string* err) -> std::optional<std::string> {
            std::error_code e2;
            for (const auto& e : fs::directory_iterator(path, e2)) {
                // Only a file of the name is read: a pipe or a device of
                // the same name beside it is passed over.
                std::error_code fileEc;
                if (!sameName(e.path().filename().string(), name) || !e.is_regular_file(fileEc)) continue;
                InputFile in = InputFile::open(e.path().string());
                std::string bytes;
                if (!in.ok() || !in.readStart(bytes, kCardReadLimit)) {
                    if (err) *err = "\"" + name + "\" cannot be read (" + in.errorText() + ")";
                    return std::nullopt;
                }
                return bytes;
            }
            if (err) *err = "\"" + name + "\" cannot be read";
            return std::nullopt;
        };
        return root;
    }
    // A path that doesn't exist ends here too, as does a device or a pipe, before anything tries
    // to open it as an image.
    if (!fs::is_regular_file(path, ec)) {
        if (error) *error = "not ready";
        return std::nullopt;
    }
    auto image = OpenFatImageFile(path, error);
    if (!image) return std::nullopt;
    const auto entries = image->root(error);
    if (!entries) return std::nullopt;
    root.image = true;
    for (const FatEntry& e : *entries)
        if (!e.directory) root.files.push_back(e.name);
    // std::function needs a callable that can be copied, so the image is held by a shared pointer,
    // and copies of the root read from the same one. The move has to come after the entries were
    // taken from the image.
    auto shared = std::make_shared<FatImage>(std::move(*image));
    root.read = [shared, entries = *entries](const std::string& name, std::string* err) -> std::optional<std::string> {
        for (const FatEntry& e : entries)
            if (!e.directory && sameName(e.name, name)) return shared->readFile(e, kCardReadLimit, err);
        if (err) *err = "\"" + name + "\" is not on the card";
        return std::nullopt;
    };
    return root;
}

CardFileCheck CheckCardFiles(const std::vector<std::string>& files)
{
    CardFileCheck c;
    const auto has = [&](char letter) {
        const std::string name = std::string(1, letter) + ".txt";
        return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return sameName(f, name); });
    };
    // P is the sixteenth letter, so its file marks a 16-segment card. If only P is missing from
    // such a card, it counts as an 8-segment card, and its 15 segment files and "dir.txt" make 16
    // names against the 9 expected, which reports extra files.
    c.segments = has('P') ? 16 : 8;
    for (int i = 0; i < c.segments; ++i)
        if (!has(static_cast<char>('A' + i))) {
            // Only the first gap is kept, and the warning names just that file.
            c.missing = static_cast<char>('A' + i);
            break;
        }
    c.extra = static_cast<int>(files.size()) > c.segments + 1;
    return c;
}

// True means stop: the user declined to go on after a warning. A card without oddities returns
// false with no question asked, and one with both kinds of oddity can ask twice.
bool CheckMemoryCard(Dialogs& dialogs, const CardFileCheck& c)
{
    const std::string title = "Memory Card Possibly Corrupt.  Continue Downloading Data ?";
    if (c.missing != 0) {
        const std::string text = std::string(kCardWarning) + "Memory card appears to be missing file " + c.missing +
                                 " for segment #" + Str(static_cast<long long>(c.missing - 'A' + 1)) + kCardAdvice;
        if (dialogs.message(text, MsgButtons::YesNo, MsgIcon::Exclamation, title, 1) != MsgAnswer::Yes) return true;
    }
    if (c.extra) {
        const std::string text = std::string(kCardWarning) + "Memory card appears to have extra files " + kCardAdvice;
        if (dialogs.message(text, MsgButtons::YesNo, MsgIcon::Exclamation, title, 1) != MsgAnswer::Yes) return true;
    }
    return false;
}

std::optional<MemoryCardFound> ReadMemoryCard(ProgramState& s, Dialogs& dialogs, const std::vector<Volume>& drives,
                                              const std::string& homeFolder)
{
    // The candidates: the card found last time, then the drives from the last.
    struct Candidate {
        std::string drive, where;
    };
    // The order of this list is the order of the search, and the first good card ends it.
    std::vector<Candidate> candidates;
    const auto excluded = [&](const Volume& v) {
        return v.letter == 'C' || v.mountFolder.empty() || v.mountFolder == "/" || holds(v.mountFolder, homeFolder) ||
               holds(v.mountFolder, s.programFolder);
    };
    const std::string kept = Trim(s.config.MemoryCardDrive);
    if (!kept.empty()) {
        // One or two characters starting with a letter, such as "e" or "E:", are looked up among
        // the present drives, so a remembered drive that is gone adds no candidate.
        if (kept.size() <= 2 && std::isalpha(static_cast<unsigned char>(kept[0]))) {
            for (const Volume& v : drives)
                if (v.letter == std::toupper(static_cast<unsigned char>(kept[0])) && !excluded(v))
                    candidates.push_back({std::string(1, v.letter) + ":", v.mountFolder});
        } else if (kept[0] == '/') {
            // A remembered path is taken as it stands, which is how a card image file gets into
            // the search.
            candidates.push_back({kept, kept});
        }
    }
    for (auto it = drives.rbegin(); it != drives.rend(); ++it)
        if (!excluded(*it))
            candidates.push_back({it->letter ? std::string(1, it->letter) + ":" : it->mountFolder, it->mountFolder});

    for (const Candidate& c : candidates) {
        if (c.drive.empty() || UCase(c.drive).rfind("C:", 0) == 0) continue;
        std::string error;
        const auto root = OpenCardRoot(c.where, &error);
        if (!root) {
            // A drive that is not ready is passed over; a card image that
            // can not be read is named.
            std::error_code ec;
            if (fs::is_regular_file(c.where, ec))
                dialogs.message("The memory card in " + c.drive + " is a damaged card image (" + error +
                                    ").  Nothing on the card was changed.",
                                MsgButtons::OK, MsgIcon::Exclamation);
            continue;
        }
        // Both names must be present before a drive counts as a card, so an ordinary USB stick is
        // passed over without a question.
        if (!root->hasFile("dir.txt") || !root->hasFile("a.txt")) continue;
        // Declining a warning ends the whole search; the remaining drives are not tried.
        if (CheckMemoryCard(dialogs, CheckCardFiles(root->files))) return std::nullopt;
        const auto bytes = root->read("dir.txt", &error);
        // A failed read and a record that is too short both leave `dir` empty. The message below
        // tells them apart by giving either the read error or the number of bytes found.
        const auto dir = bytes ? ParseCardDir(*bytes) : std::nullopt;
        if (!dir) {
            dialogs.message("The memory card in " + c.drive + " holds a damaged \"dir.txt\" (" +
                                (bytes ? std::to_string(bytes->size()) + " bytes, 7 expected" : error) +
                                ").  Nothing on the card was changed.",
                            MsgButtons::OK, MsgIcon::Exclamation);
            continue;
        }
        MemoryCardFound found;
        found.drive = UCase(c.drive);
        if (c.drive[0] == '/') found.drive = c.drive;   // a path keeps its case
        found.where = c.where;
        found.image = root->image;
        found.dir = *dir;
        // The next search tries this drive first.
        s.config.MemoryCardDrive = found.drive;
        return found;
    }
    return std::nullopt;
}

} // namespace zl
