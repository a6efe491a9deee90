#include "core/ProgramFolder.h"

#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/Drives.h"
#include "core/SerialPorts.h"
#include "core/SystemError.h"
#include "core/VbText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <cerrno>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <time.h>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zl {
namespace {

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Names on the disk are compared without regard to case character by
// character: ASCII names byte by byte, any other as characters (a name of
// this system in UTF-8, a typed or stored one in the program's text), so a
// multi-byte name is never matched by folding one of its bytes.
bool sameNameNoCase(std::string_view a, std::string_view b)
{
    const auto beyondAscii = [](std::string_view t) {
        return std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    if (beyondAscii(a) || beyondAscii(b))
        return SameNameNoCase(a, b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

bool lessNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(asciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(asciiUpper(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::vector<std::string> components(std::string_view path)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = i;
        while (j < path.size() && path[j] != '\\' && path[j] != '/')
            ++j;
        std::string_view c = path.substr(i, j - i);
        if (!c.empty() && c != ".")
            out.emplace_back(c);
        i = j + 1;
    }
    return out;
}

bool entryExists(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// How closely a name on the disk spells `name`: the characters that stand
// as typed at the same place. Of two tests whose names differ only in case
// ("Twin Name", "TWIN NAME"), "Twin Name.DAT" is the first one's data file.
size_t sameSpelling(std::string_view onDisk, std::string_view name)
{
    size_t same = 0;
    for (size_t i = 0; i < onDisk.size() && i < name.size(); ++i)
        same += onDisk[i] == name[i];
    return same;
}

// The spelling on the disk of `name` in `folder`: the exact name when it
// exists, else, of the names that differ from it only in case, the one
// spelled most like it (the first in sorted order of equally close ones);
// empty when there is none.
std::string matchInFolder(const std::string& folder, const std::string& name, FolderListings* listings)
{
    if (name == "..")
        return name;
    if (entryExists(join(folder, name)))
        return name;
    std::vector<std::string> own;
    const std::vector<std::string>* names = &own;
    if (listings) {
        names = listings->namesIn(folder);
        if (!names)
            return {};
    } else {
        std::error_code ec;
        fs::directory_iterator it(folder.empty() ? "." : folder, ec);
        if (ec)
            return {};
        for (const auto& entry : it)
            own.push_back(entry.path().filename().string());
    }
    std::vector<std::string> found;
    for (const std::string& n : *names)
        if (sameNameNoCase(n, name))
            found.push_back(n);
    if (found.empty())
        return {};
    std::sort(found.begin(), found.end());
    return *std::max_element(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
        return sameSpelling(a, name) < sameSpelling(b, name);
    });
}

// Joins the components to `base`, matching each against the disk while the
// folders exist.
std::string resolveComponents(std::string base, const std::vector<std::string>& comps, bool trailingSeparator,
                              FolderListings* listings)
{
    bool onDisk = true;
    for (const auto& c : comps) {
        // Every name is spelled as the file system spells it (a typed name
        // came through NameOnDisk), and found so. Only a name that is no
        // UTF-8 at all, stored by an older installation in Windows-1252,
        // is read as those characters when its bytes are not on the disk
        // as they stand; a well-formed UTF-8 name is never read twice.
        const std::string utf8 = asUtf8(c);
        std::string name = utf8;
        if (onDisk) {
            std::string match = matchInFolder(base, c, listings);
            if (match.empty() && utf8 != c)
                match = matchInFolder(base, utf8, listings);
            if (match.empty())
                onDisk = false;
            else
                name = match;
        }
        base = join(base, name);
    }
    if (trailingSeparator && !comps.empty())
        base += '/';
    return base;
}

std::string noTrailingSlash(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool isDriveLetter(std::string_view p)
{
    return p.size() >= 2 && p[1] == ':'
           && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// The part of a path of another installation from its first known top
// folder of a program folder ("zlgdata", else, unless `testsOnly`,
// "ENGINE", "VEHICLE", "XEngine", "XVEHICLE" or "GraphFormats") on, as the
// same path in this program folder; nothing when it has none of them.
std::optional<std::string> intoProgramFolder(const std::string& programFolder, const std::vector<std::string>& comps,
                                             bool trailing, FolderListings* listings, bool testsOnly = false)
{
    auto findTop = [&](std::initializer_list<std::string_view> names) -> size_t {
        for (size_t i = 0; i < comps.size(); ++i)
            for (auto n : names)
                if (sameNameNoCase(comps[i], n))
                    return i;
        return comps.size();
    };
    size_t top = findTop({"zlgdata"});
    if (top == comps.size() && !testsOnly)
        top = findTop({"ENGINE", "VEHICLE", "XEngine", "XVEHICLE", "GraphFormats"});
    if (top == comps.size())
        return std::nullopt;
    const std::vector<std::string> inside(comps.begin() + static_cast<long>(top), comps.end());
    return resolveComponents(noTrailingSlash(programFolder), inside, trailing, listings);
}

// The characters of a name or pattern as the program's text, each in upper
// case as UCase changes it.
std::vector<std::string> upperCharacters(std::string_view nameOrPattern)
{
    const std::string text = TextOfName(nameOrPattern);
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharacterBytes(text, i);
        out.push_back(UCase(std::string_view(text).substr(i, n)));
        i += n;
    }
    return out;
}

bool matchesWildcards(std::string_view diskName, std::string_view typedPattern)
{
    // Iterative '*' / '?' matching over characters (a name of the disk in
    // UTF-8 and a typed pattern in the program's text alike): '?' is one
    // character however many bytes it has, and letters are compared without
    // regard to case as UCase changes them.
    const std::vector<std::string> name = upperCharacters(diskName);
    const std::vector<std::string> pattern = upperCharacters(typedPattern);
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == "?" || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == "*") {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == "*")
        ++p;
    return p == pattern.size();
}

// A pattern ending in ".*" also takes a name without an extension, as the
// file dialogs of older installations did ("*.*" lists every file).
bool matchesPattern(std::string_view name, std::string_view pattern)
{
    if (matchesWildcards(name, pattern))
        return true;
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           matchesWildcards(name, pattern.substr(0, pattern.size() - 2));
}

// A folder missing, empty, or holding only what a user prepares before the
// program's first start: the drive map and the serial port map.
bool holdsNothingOfTheProgram(const std::string& folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return !fs::exists(folder, ec);
    for (auto end = fs::directory_iterator(); it != end; it.increment(ec)) {
        if (ec)
            return false;
        const std::string name = it->path().filename().string();
        if (!sameNameNoCase(name, std::string_view(kDriveMapFile).substr(1)) && !sameNameNoCase(name, kComPortsFile))
            return false;
    }
    return true;
}

} // namespace

const std::vector<std::string>* FolderListings::namesIn(const std::string& folder)
{
    const std::string path = folder.empty() ? "." : folder;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    const Stamp stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<int64_t>(st.st_ctim.tv_sec), static_cast<int64_t>(st.st_ctim.tv_nsec)};
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const Listing& l) { return l.folder == path; });
    if (kept != kept_.end() && kept->stamp == stamp)
        return &kept->names;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec)
        return nullptr;
    ++reads_;
    std::vector<std::string> names;
    for (auto end = fs::directory_iterator(); it != end; it.increment(ec)) {
        if (ec)
            return nullptr;
        names.push_back(it->path().filename().string());
    }
    // A folder changed within the last second may change again under the
    // same time: it is read again at the next look.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowSec = clockSeconds_ ? clockSeconds_() : static_cast<int64_t>(now.tv_sec);
    if (stamp.changedSec >= nowSec - 1) {
        if (kept != kept_.end())
            kept_.erase(kept);
        unkept_ = std::move(names);
        return &unkept_;
    }
    if (kept != kept_.end()) {
        kept->stamp = stamp;
        kept->names = std::move(names);
        return &kept->names;
    }
    // The folders of a few requests; one that reads ever more folders
    // starts over.
    if (kept_.size() >= 64)
        kept_.clear();
    kept_.push_back({path, stamp, std::move(names)});
    return &kept_.back().names;
}

std::string programFolderFromEnvironment()
{
    const char* home = std::getenv("ZEPHLOG_HOME");
    if (home && *home) {
        // A relative folder is taken from where the program was started,
        // once: nothing later depends on the working directory.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(home, ec);
        return noTrailingSlash(ec ? std::string(home) : absolute.lexically_normal().string());
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return join(noTrailingSlash(xdg), "zephlog");
    std::string userHome;
    if (const char* h = std::getenv("HOME"); h && *h) {
        userHome = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        userHome = pw->pw_dir;
    }
    if (userHome.empty())
        userHome = ".";
    return join(noTrailingSlash(userHome), ".local/share/zephlog");
}

std::string resolveProgramPath(const std::string& programFolder, std::string_view programPath, FolderListings* listings)
{
    const bool trailing = !programPath.empty() && (programPath.back() == '\\' || programPath.back() == '/');
    return resolveComponents(noTrailingSlash(programFolder), components(programPath), trailing, listings);
}

std::string resolveStoredPath(const std::string& programFolder, std::string_view storedPath, FolderListings* listings)
{
    if (storedPath.empty())
        return {};
    const bool trailing = storedPath.back() == '\\' || storedPath.back() == '/';
    const bool native = storedPath[0] == '/' && storedPath.find('\\') == std::string_view::npos;
    if (native) {
        const std::string given(storedPath);
        if (entryExists(noTrailingSlash(given)))
            return given;
        return resolveComponents("/", components(storedPath), trailing, listings);
    }
    if (!isDriveLetter(storedPath))
        return resolveProgramPath(programFolder, storedPath, listings);   // "\TEXT\..." or relative

    // A drive path from an older installation: the part from the first
    // known top folder of the program folder on is mapped into it.
    const std::vector<std::string> comps = components(storedPath.substr(2));
    if (const std::optional<std::string> inside = intoProgramFolder(programFolder, comps, trailing, listings))
        return *inside;
    // Any other drive path names a drive, never a place at the root here.
    return {};
}

bool IsNameInside(std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return false;
    size_t i = 0;
    for (;;) {
        size_t j = i;
        while (j < name.size() && name[j] != '\\' && name[j] != '/')
            ++j;
        const std::string_view part = name.substr(i, j - i);
        if (part.empty() || part == "." || part == ".." || isDriveLetter(part))
            return false;
        if (j == name.size())
            return true;
        i = j + 1;
    }
}

std::string ResolveInside(const std::string& folder, std::string_view name)
{
    if (folder.empty() || !IsNameInside(name))
        return {};
    const std::string path = resolveProgramPath(folder, name);
    std::error_code ec1, ec2, ec3;
    fs::path real = path;
    // A link that leads nowhere yet is followed too.
    if (fs::is_symlink(fs::symlink_status(real, ec1))) {
        const fs::path target = fs::read_symlink(real, ec3);
        real = target.is_absolute() ? target : real.parent_path() / target;
    }
    real = fs::weakly_canonical(real, ec1);
    const fs::path base = fs::weakly_canonical(folder, ec2);
    if (ec1 || ec2 || ec3)
        return {};
    // Below the folder: the folder's parts, then at least one more.
    auto r = real.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++r) {
        if (b->empty() && std::next(b) == base.end())
            break;   // a trailing separator of the folder
        if (r == real.end() || *r != *b)
            return {};
    }
    if (r == real.end() || r->empty())
        return {};
    return path;
}

std::string StoredPathOf(const std::string& programFolder, const std::string& path)
{
    if (programFolder.empty() || path.empty() || path[0] != '/')
        return path;
    const std::string root = noTrailingSlash(programFolder) + "/";
    const std::string normal = fs::path(path).lexically_normal().string();
    if (normal.size() <= root.size() || normal.compare(0, root.size(), root) != 0)
        return path;
    std::string stored = "\\" + normal.substr(root.size());
    std::replace(stored.begin(), stored.end(), '/', '\\');
    return stored;
}

std::string ReadStoredPath(const std::string& programFolder, const std::string& stored, FolderListings* listings)
{
    if (stored.empty() || isDriveLetter(stored))
        return stored;
    const bool native = stored[0] == '/' && stored.find('\\') == std::string::npos;
    if (!native)
        return resolveProgramPath(programFolder, stored, listings);
    const std::string root = noTrailingSlash(programFolder) + "/";
    if (stored.compare(0, root.size(), root) == 0)
        return stored;
    // Taken as the path it names ("zlgdata/.." leads out of the tests).
    const std::string normal = fs::path(stored).lexically_normal().string();
    const bool trailing = stored.back() == '/';
    return intoProgramFolder(programFolder, components(normal), trailing, listings, true).value_or(normal);
}

namespace {

// A folder or regular file of the shipped data, by its path relative to
// the shipped folder ("TEXT", "TEXT/HELP0.TXT").
struct ShippedEntry {
    std::string rel;
    bool folder = false;
};

// The shipped folders and files below `root`/`rel`, each folder before
// what it holds (a link counts as what it leads to; a linked folder is
// made but not gone into). False, with the reason in `unread`, when a
// folder cannot be read: what was found before it is in `out`.
bool listShipped(const std::string& root, const std::string& rel, std::vector<ShippedEntry>& out, std::string& unread)
{
    const std::string folder = rel.empty() ? root : join(root, rel);
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
        unread = FileFailureText("This folder could not be read:", folder, SystemErrorText(errno));
        return false;
    }
    std::vector<std::string> inside;   // the folders to go into
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = rel.empty() ? std::string(name) : rel + "/" + std::string(name);
        unsigned char type = e->d_type;
        bool folderHere = type == DT_DIR, realFolder = type == DT_DIR, file = type == DT_REG;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {}, lst {};
            const std::string full = join(folder, std::string(name));
            if (::stat(full.c_str(), &st) == 0) {
                folderHere = S_ISDIR(st.st_mode);
                file = S_ISREG(st.st_mode);
                realFolder = folderHere && ::lstat(full.c_str(), &lst) == 0 && S_ISDIR(lst.st_mode);
            }
        }
        if (folderHere || file) {
            out.push_back({path, folderHere});
            if (realFolder)
                inside.push_back(std::move(path));
        }
    }
    ::closedir(d);
    for (const std::string& sub : inside)
        if (!listShipped(root, sub, out, unread))
            return false;
    return true;
}

// Whether the program folder holds a shipped entry under its shipped
// spelling: a file as anything of that name (a link too), a folder as a
// folder or a link to one. Each folder of the program folder is read once,
// on the first question about a name in it, instead of one stat for each
// name; names it gains meanwhile are not seen (asked again, the caller's
// matching without regard to case finds them).
class ThereAsShipped {
public:
    explicit ThereAsShipped(std::string home) : home_(std::move(home)) {}

    bool holds(const ShippedEntry& entry)
    {
        const size_t slash = entry.rel.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : entry.rel.substr(0, slash);
        const std::string name = slash == std::string::npos ? entry.rel : entry.rel.substr(slash + 1);
        const auto& names = namesIn(folder);
        const auto it = names.find(name);
        if (it == names.end())
            return false;
        if (!entry.folder || it->second == DT_DIR)
            return true;
        if (it->second != DT_LNK && it->second != DT_UNKNOWN)
            return false;
        struct stat st {};
        return ::stat(join(home_, entry.rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

private:
    // The names in a folder (by its path below the program folder) with
    // their kinds; none when it cannot be read.
    const std::unordered_map<std::string, unsigned char>& namesIn(const std::string& folder)
    {
        const auto [it, added] = folders_.try_emplace(folder);
        if (!added)
            return it->second;
        if (DIR* d = ::opendir((folder.empty() ? home_ : join(home_, folder)).c_str())) {
            while (const dirent* e = ::readdir(d))
                it->second.emplace(e->d_name, e->d_type);
            ::closedir(d);
        }
        return it->second;
    }

    std::string home_;
    std::unordered_map<std::string, std::unordered_map<std::string, unsigned char>> folders_;
};

} // namespace

bool seedProgramFolder(const std::string& programFolder, const std::string& shippedData, std::string* error,
                       bool* fresh)
{
    std::error_code ec;
    if (fresh)
        *fresh = holdsNothingOfTheProgram(programFolder);
    fs::create_directories(programFolder, ec);
    if (ec || !fs::is_directory(programFolder, ec)) {
        if (error)
            *error = SystemErrorText(ec ? ec.value() : ENOTDIR);
        return false;
    }
    std::vector<ShippedEntry> shipped;
    std::string unread;
    if (!listShipped(shippedData, {}, shipped, unread) && shipped.empty()) {
        if (error)
            *error = unread;
        return false;
    }
    bool ok = unread.empty();
    if (!ok && error)
        *error = unread;
    auto fail = [&](const std::string& message) {
        if (ok && error)
            *error = message;
        ok = false;
    };
    const std::string home = noTrailingSlash(programFolder);
    ThereAsShipped there(home);
    for (const ShippedEntry& entry : shipped) {
        // What is there under its shipped spelling needs nothing (matching
        // each part of the path without regard to case finds that same
        // path).
        if (there.holds(entry))
            continue;
        const std::string target = resolveProgramPath(programFolder, entry.rel);
        std::error_code sec;
        if (entry.folder) {
            fs::create_directories(target, sec);
            if (sec)
                fail(FileFailureText("This folder could not be made:", target, SystemErrorText(sec.value())));
        } else if (!entryExists(target)) {
            std::string why;
            if (!copyFileAtomic(join(shippedData, entry.rel), target, &why))
                fail(FileFailureText("This file could not be copied:", target, why));
        }
    }
    return ok;
}

std::string firstMatchingFile(const std::string& folder, std::string_view pattern)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return {};
    std::vector<std::string> names;
    for (const auto& entry : it) {
        std::error_code sec;
        if (!entry.is_regular_file(sec))
            continue;
        std::string n = entry.path().filename().string();
        if (matchesPattern(n, pattern))
            names.push_back(std::move(n));
    }
    if (names.empty())
        return {};
    return join(folder, *std::min_element(names.begin(), names.end(), lessNoCase));
}

namespace {

// The entries of a folder that are no links, by name, sorted without regard
// to case: the folders, or the regular files that match `pattern`.
std::vector<std::string> entriesOf(const std::string& folder, bool folders, std::string_view pattern)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return names;
    for (auto end = fs::directory_iterator(); it != end; it.increment(ec)) {
        if (ec)
            break;
        std::error_code sec;
        if (it->is_symlink(sec) || (folders ? !it->is_directory(sec) : !it->is_regular_file(sec)))
            continue;
        std::string n = it->path().filename().string();
        if (folders || matchesPattern(n, pattern))
            names.push_back(std::move(n));
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

} // namespace

std::vector<std::string> matchingFiles(const std::string& folder, std::string_view pattern)
{
    return entriesOf(folder, false, pattern);
}

std::vector<std::string> subFolders(const std::string& folder)
{
    return entriesOf(folder, true, {});
}

} // namespace zl
