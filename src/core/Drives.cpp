/*
 * Reads the drive map, gives letters to folders and volumes, and looks a letter up again. The
 * parsed entries go into AssignDriveLetters, whose result is the list DriveFolder searches.
 * Letters are handed out by rank: mapped ones first, then home as "C", then removable volumes from
 * "D" on, and a table of taken letters keeps a later step from reusing one. Folders are compared
 * without trailing slashes, so "/media/x/" and "/media/x" are the same place.
 */
#include "core/Drives.h"

#include <algorithm>
#include <array>

namespace zl {

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Gives 0 for a character that is no letter, which the callers use as the test for a valid drive
// letter.
char upperLetter(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : 0;
}

// Stops at one character so that the root folder "/" stays itself.
std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::vector<DriveMapEntry> ParseDriveMap(std::string_view text)
{
    std::vector<DriveMapEntry> entries;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The text moves on before the line is examined, so each "continue" below goes to the next
        // line and the loop ends.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // The comment is cut before "=" is looked for, so an entry behind ";" does not count; a
        // folder name cannot contain ";" either.
        if (const size_t semi = line.find(';'); semi != std::string_view::npos)
            line = line.substr(0, semi);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view folder = trimmed(line.substr(eq + 1));
        if (key.size() == 2 && key[1] == ':')
            key.remove_suffix(1);
        if (key.size() != 1 || !upperLetter(key[0]) || folder.empty() || folder[0] != '/'
            || folder.find('\0') != std::string_view::npos)
            continue;
        const char letter = upperLetter(key[0]);
        // Dropping the earlier entry leaves at most one per letter, which AssignDriveLetters
        // relies on.
        std::erase_if(entries, [&](const DriveMapEntry& e) { return e.letter == letter; });
        entries.push_back({letter, std::string(folder)});
    }
    return entries;
}

std::vector<Volume> AssignDriveLetters(const std::string& home, std::vector<Volume> mounted,
                                       const std::vector<DriveMapEntry>& map)
{
    std::array<bool, 26> taken{};
    std::vector<Volume> lettered;
    for (const DriveMapEntry& e : map) {
        Volume v;
        const std::string folder = withoutTrailingSlash(e.folder);
        const auto same = std::find_if(mounted.begin(), mounted.end(), [&](const Volume& m) {
            return withoutTrailingSlash(m.mountFolder) == folder;
        });
        if (same != mounted.end()) {
            v = *same;
            // Taken out of the list so that the volume does not get a second letter below.
            mounted.erase(same);
        }
        v.letter = e.letter;
        v.mountFolder = folder;
        // The index needs an upper-case letter A to Z, as ParseDriveMap delivers.
        taken[static_cast<size_t>(e.letter - 'A')] = true;
        lettered.push_back(std::move(v));
    }
    if (!taken['C' - 'A'] && !home.empty()) {
        Volume v;
        v.letter = 'C';
        v.mountFolder = withoutTrailingSlash(home);
        v.label = "Home";
        taken['C' - 'A'] = true;
        lettered.push_back(std::move(v));
    }

    std::stable_sort(mounted.begin(), mounted.end(),
                     [](const Volume& a, const Volume& b) { return a.mountFolder < b.mountFolder; });
    std::vector<Volume> unlettered;
    // Only moves forward. With "E" mapped, two sticks at /media/a and /media/b get "D" and "F".
    size_t next = 'D' - 'A';
    for (Volume& v : mounted) {
        v.letter = 0;
        if (v.removable && !v.mountFolder.empty()) {
            while (next < taken.size() && taken[next])
                ++next;
            if (next < taken.size()) {
                v.letter = static_cast<char>('A' + next);
                taken[next] = true;
                lettered.push_back(std::move(v));
                continue;
            }
        }
        unlettered.push_back(std::move(v));
    }
    std::stable_sort(lettered.begin(), lettered.end(),
                     [](const Volume& a, const Volume& b) { return a.letter < b.letter; });
    // Added after the sort, since their letter 0 would otherwise put them in front.
    lettered.insert(lettered.end(), std::make_move_iterator(unlettered.begin()),
                    std::make_move_iterator(unlettered.end()));
    return lettered;
}

std::string DriveFolder(const std::vector<Volume>& drives, char letter)
{
    const char wanted = upperLetter(letter);
    // Volumes without a letter carry 0, so searching for 0 would return the folder of one of them.
    if (!wanted)
        return {};
    for (const Volume& v : drives)
        if (v.letter == wanted)
            return v.mountFolder;
    return {};
}

} // namespace zl
