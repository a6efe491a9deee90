// The program folder and the paths inside it.
//
// The program folder is $ZEPHLOG_HOME, else $XDG_DATA_HOME/zephlog, else
// ~/.local/share/zephlog. Paths inside it are written as the program always
// wrote them, Windows style relative to it ("\TEXT\WARNING.TXT"); resolve()
// turns them into native paths, with '\' as separator and every name
// matched without regard to case against what is on the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

// The names in folders, each folder read once and read again only once it
// changed: a name not on the disk as it is spelled is looked for among
// them without reading its folder at each look. A folder's listing is kept
// while the folder stays the one it was with the same time of its last
// change (an entry made, removed or renamed in it, by this program or
// another, gives it a new one), and only for a folder that had not changed
// for a while before it was read: changes made within one tick of the
// file system's clock can share one time.
class FolderListings {
public:
    // `clockSeconds` tells the time (seconds of the system's clock) that the
    // folders' times are held against; the system's clock when not given.
    explicit FolderListings(int64_t (*clockSeconds)() = nullptr) : clockSeconds_(clockSeconds) {}
    // The names of the entries of `folder` ("" is the working folder), good
    // until the next call; nullptr when it cannot be read.
    const std::vector<std::string>* namesIn(const std::string& folder);
    // How many times a folder was read.
    size_t reads() const { return reads_; }

private:
    struct Stamp {
        uint64_t device = 0, inode = 0;
        int64_t changedSec = 0, changedNsec = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Listing {
        std::string folder;
        Stamp stamp;
        std::vector<std::string> names;
    };
    int64_t (*clockSeconds_)();
    std::vector<Listing> kept_;
    std::vector<std::string> unkept_;   // the names of a folder read but not kept
    size_t reads_ = 0;
};

// The program folder from the environment (not created), always an
// absolute path (a relative ZEPHLOG_HOME is taken from the working
// directory at the call).
std::string programFolderFromEnvironment();

// Native path for a program path. `programPath` may start with '\' or not,
// and may use '/' too. Each existing component is matched without regard to
// case; components that do not exist keep the spelling given.
// `listings` (when given) keeps the folders read for the matching.
std::string resolveProgramPath(const std::string& programFolder, std::string_view programPath,
                               FolderListings* listings = nullptr);

// Native path for an absolute or Windows-style path as stored in files and
// settings:
// - a native absolute path ("/...", no backslash) is kept as it is when it
//   exists, else its names are matched without regard to case;
// - a path without a drive letter ("\ZGCURDAT.KVO", "zlgdata\X\a.cfg") is
//   a program path (resolveProgramPath);
// - a drive path from an older installation ("C:\Zephlog\zlgdata\X\a.cfg")
//   is mapped into the program folder from its first "zlgdata" component,
//   else from its first "ENGINE", "VEHICLE", "XEngine", "XVEHICLE" or
//   "GraphFormats" component; a drive path with none of them is empty
//   here: it lies on that drive (library/PathHelpers.h NativePath finds the
//   drive's folder), and without one it names nothing.
// Names on the disk are matched without regard to case, character by
// character (Windows-1252 letters and kept letters too).
std::string resolveStoredPath(const std::string& programFolder, std::string_view storedPath,
                              FolderListings* listings = nullptr);

// ---- names from outside the program ----------------------------------------
//
// The one rule for a name that comes from outside the program and becomes a
// path below a folder: a name in a backup set or an older installation, a
// file of a memory card, a list, layout or format file named in a file.
// Split on '\' and '/', every part must name something of its own: no part
// is empty (which also refuses a leading or doubled separator), ".", ".."
// or a drive ("C:", "C:x"), and no byte is NUL.
bool IsNameInside(std::string_view name);

// The native path of `name` inside `folder` (each part matched on the disk
// without regard to case, as resolveProgramPath does), or empty when the
// name is refused by IsNameInside or the path, links followed, does not lie
// below `folder` (links of `folder` itself followed as well).
std::string ResolveInside(const std::string& folder, std::string_view name);

// A path as the program's files store it (a test's path lines, the
// history log): a native path inside the program folder as a program path
// ("\zlgdata\My-Tests\a.cfg"), so that the folder can be copied or moved
// with its tests; any other path unchanged.
std::string StoredPathOf(const std::string& programFolder, const std::string& path);

// A stored test path read back as a native path: a program path as the path
// inside this program folder, and a native path into the test folder of
// another program folder (one with a "zlgdata" folder in it: the folder this
// one was copied or moved from) as the same path in this one. A drive path
// of an older installation and any other native path are kept as they are.
std::string ReadStoredPath(const std::string& programFolder, const std::string& stored,
                           FolderListings* listings = nullptr);

// The longest stored path a reader takes: the system opens no longer path.
constexpr size_t kMaxStoredPathBytes = 4096;

// Seeds the program folder from the shipped data folder: copies every file
// that is not there yet (never overwrites what the user has; names are
// matched without regard to case, so "TEXT/x.txt" is not copied again
// beside "text/x.txt"). Each file is copied atomically. False with a
// description in `error` when the folder cannot be made (the reason), the
// shipped folder cannot be read or a file cannot be copied (the folder or
// file named, and the reason; the other files are still copied; the first
// failure is reported). `fresh` (when given) tells
// whether the folder was missing or empty before: a new installation.
bool seedProgramFolder(const std::string& programFolder, const std::string& shippedData, std::string* error = nullptr,
                       bool* fresh = nullptr);

// The first file of a folder whose name matches `pattern` ('*' and '?',
// "*.cfg", matched character by character without regard to case as UCase
// changes it), in sorted order (without regard
// to case); its full path (folder + "/" + name), empty when none.
std::string firstMatchingFile(const std::string& folder, std::string_view pattern);

// The names of the regular files of a folder that match `pattern`, and the
// names of its sub-folders, both sorted without regard to case; links are
// left out. Empty when the folder can not be read.
std::vector<std::string> matchingFiles(const std::string& folder, std::string_view pattern);
std::vector<std::string> subFolders(const std::string& folder);

} // namespace zl
