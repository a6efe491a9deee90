/*
 * Translates between the paths the program stores, the paths the file system uses and the text
 * shown to the user, and puts the questions about file names, drives and run numbers that go with
 * them. NativePath is the centre: the helpers that look for a test's files, show a path or check a
 * save target go through it, and it relies on the program folder, folder listings and known drives
 * in ProgramState. Two routines use ProgramState for both input and result. CheckTargetPath reads
 * WorkFilePath and leaves its verdict in FileCheckResult, and ValidateFileName replaces
 * EnteredName with the accepted name, a refusal marker or nothing. Test names are counted up here
 * too, by a simple step that can wrap and a search around it that copes with that.
 */
#include "library/PathHelpers.h"

#include "core/Drives.h"
#include "core/FreeName.h"
#include "core/InputFile.h"
#include "core/PrefFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/Cp1252.h"
#include "core/ShownPath.h"
#include "core/VbText.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace zl {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A plain text comparison of the start of the path, so both sides must be native paths with
// forward slashes. An empty program folder contains nothing.
bool insideProgramFolder(const ProgramState& s, const std::string& native)
{
    if (s.programFolder.empty())
        return false;
    // The closing slash keeps a neighbour with a longer name out: with "/opt/zl" as the program
    // folder, "/opt/zl2/a.cfg" is not inside.
    const std::string root = s.programFolder.back() == '/' ? s.programFolder : s.programFolder + "/";
    return native.compare(0, root.size(), root) == 0;
}

const char* const kInvalidNameMessage =
    "You have entered an invalid file name.\r\rFile names must be from 1 to 40 characters long.\r\r"
    "Names must not incluse these characters:\r\r/ \\ : | < > * ? \"";

constexpr int kMaxNameLength = 40;

void showInvalidName(Dialogs& dialogs)
{
    dialogs.message(kInvalidNameMessage, MsgButtons::OK, MsgIcon::Exclamation, "Invalid File Name");
}

} // namespace

// Path is trimmed in place, so the caller's string changes. An empty path clears the other results
// but leaves BaseName as it was passed in. For "\zlgdata\SMITH\run1.cfg" the separators give q = 9
// and p = 15, hence Folder "\zlgdata\SMITH", LastFolder "SMITH", FileName "run1.cfg" and BaseName
// "run1".
void SplitPath(std::string& Folder, std::string& Path, std::string& FileName, std::string& LastFolder,
               std::string& BaseName)
{
    Path = Trim(Path);
    if (Path.empty()) {
        Folder.clear();
        FileName.clear();
        LastFolder.clear();
        return;
    }
    size_t p = 0, q = 0;   // 1-based positions of the last two separators, 0 when none
    for (size_t i = 0; i < Path.size(); ++i) {
        if (isSeparator(Path[i])) {
            q = p;
            p = i + 1;
        }
    }
    FileName = p == 0 ? Path : Path.substr(p);
    // Only ".CFG", in any capitals, is cut off; "run1.DAT" keeps its extension in BaseName.
    BaseName = Right(UCase(FileName), 4) == ".CFG" ? FileName.substr(0, FileName.size() - 4) : FileName;
    // With the only separator in first place, as in "\run1.cfg", p is 1 and both Folder and
    // LastFolder stay empty.
    Folder = p > 1 ? Path.substr(0, p - 1) : std::string();
    LastFolder = p > q && p > 1 ? Path.substr(q, p - q - 1) : std::string();
}

PathParts SplitPath(std::string_view path)
{
    PathParts parts;
    // Works on a copy because the other overload trims its Path argument. The parts start out
    // empty, so an empty path gives an empty BaseName here.
    std::string p(path);
    SplitPath(parts.Folder, p, parts.FileName, parts.LastFolder, parts.BaseName);
    return parts;
}

// Trims CurrentTestPath in place and derives the name and the last folder from it; call it again
// whenever the path changes, or the three fields disagree.
void SplitCurrentTestPath(ProgramState& s)
{
    std::string folder, base;
    SplitPath(folder, s.test.CurrentTestPath, s.test.CurrentTestName, s.test.CurrentTestFolder, base);
    // The name is kept as text while CurrentTestPath keeps the file system's spelling, so files
    // are to be opened through the path and not through this name.
    s.test.CurrentTestName = TextOfName(s.test.CurrentTestName);
}

// A leading "/" marks a path that is already native; it only has its backslashes turned before it
// is resolved. Anything else is taken as a stored path. The result can be empty, for an empty path
// or when nothing could be resolved, so callers test for that before using it.
std::string NativePath(const ProgramState& s, std::string_view path)
{
    if (path.empty())
        return {};
    if (path[0] == '/') {
        std::string native(path);
        for (char& c : native)
            if (c == '\\')
                c = '/';
        return resolveStoredPath(s.programFolder, native, &s.listings);
    }
    const std::string stored = resolveStoredPath(s.programFolder, path, &s.listings);
    // A path on a lettered drive ("E:\run1.cfg") lies on that drive,
    // unless it is a path of an older installation that maps into the
    // program folder.
    if (path.size() >= 2 && path[1] == ':') {
        const std::string drive = DriveFolder(s.files.KnownDrives, path[0]);
        // The program folder wins over the drive: "C:\..." that resolves to a place inside it is
        // used as it is, even when C is also a known drive. A letter without a known drive falls
        // through to the stored result.
        if (!drive.empty() && !insideProgramFolder(s, stored)) {
            std::string rest(path.substr(2));
            for (char& c : rest)
                if (c == '\\')
                    c = '/';
            return resolveStoredPath(s.programFolder, drive + "/" + rest, &s.listings);
        }
    }
    return stored;
}

// Swaps a ".cfg" ending for the wanted extension, or appends it when there is none. The capitals
// of the extension come from TestExtensionOf, so the result can name an existing file exactly on a
// file system that tells capitals apart.
std::string TestFileOf(const ProgramState& s, std::string_view testPath, std::string_view ext)
{
    std::string base = Trim(testPath);
    if (base.size() >= 4 && EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".cfg"))
        base.resize(base.size() - 4);
    return base + TestExtensionOf(s, testPath, ext);
}

std::string NativeTestFile(const ProgramState& s, std::string_view testPath, std::string_view ext)
{
    return NativePath(s, TestFileOf(s, testPath, ext));
}

std::string NativePathIn(const ProgramState& s, std::string_view folder, std::string_view name)
{
    std::string joined(folder);
    // The joining separator follows the folder's own style, "/" for a native folder and "\" for a
    // stored one. An empty folder adds none, as a leading separator would change what the name
    // refers to.
    if (!joined.empty() && !isSeparator(joined.back()))
        joined += !joined.empty() && joined[0] == '/' ? '/' : '\\';
    joined += name;
    return NativePath(s, joined);
}

// Finds the capitals in which to write an extension. A file already on disk decides first;
// otherwise the test's own ".cfg" or ".CFG" sets the pattern, so "run1.CFG" with ".dat" gives
// ".DAT". Mixed capitals such as ".Cfg", or no such ending, leave the extension as the caller
// wrote it.
std::string TestExtensionOf(const ProgramState& s, std::string_view test, std::string_view ext)
{
    const PathParts parts = SplitPath(test);
    const std::string onDisk = SplitPath(NativePathIn(s, parts.Folder, parts.BaseName + std::string(ext))).FileName;
    std::error_code ec;
    if (!onDisk.empty() &&
        std::filesystem::exists(std::filesystem::symlink_status(NativePathIn(s, parts.Folder, onDisk), ec)))
        return Right(onDisk, static_cast<long>(ext.size()));
    const std::string own = Right(parts.FileName, 4);
    if (EqualsNoCase(own, ".cfg")) {
        if (own == ".cfg")
            return LCase(std::string(ext));
        if (own == ".CFG")
            return UCase(std::string(ext));
    }
    return std::string(ext);
}

// The two conversions belong together: the offered name goes to the dialog as text and the typed
// one comes back in the file system's spelling. Cancel gives nullopt, which callers can tell from
// an empty entry.
std::optional<std::string> InputName(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                                     std::string_view offered)
{
    const std::optional<std::string> typed = dialogs.input(prompt, title, TextOfName(offered));
    if (!typed)
        return std::nullopt;
    return NameOnDisk(*typed);
}

std::string ShownFile(const ProgramState& s, std::string_view path)
{
    const std::string native = NativePath(s, path);
    // Without an absolute native path there is nothing on disk to show, so the stored path itself
    // is displayed, as on a drive that is not ready.
    if (native.empty() || native[0] != '/')
        return ShownPath(path);
    return ShownPath(std::filesystem::path(native).lexically_normal().string());
}

std::string ShownFileName(const ProgramState& s, std::string_view path)
{
    const std::string native = NativePath(s, path);
    if (native.empty() || native[0] != '/')
        return ShownPath(SplitPath(std::string(path)).FileName);
    return ShownPath(std::filesystem::path(native).filename().string());
}

bool OnDriveNotReady(const ProgramState& s, std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' && NativePath(s, path).empty();
}

// Returns true once a new letter is in effect, false for No, Cancel or a cancelled letter entry,
// which change nothing. Only the first character of the reply counts, so "e:" selects E.
bool AskForAnotherDrive(ProgramState& s, Dialogs& dialogs, std::string_view path, std::string_view forWhat)
{
    const std::string drive = Left(std::string(path), 1);
    const MsgAnswer answer = dialogs.message(
        "Drive " + drive + " not ready, or an invalid path has been specified.\r\r"
                           "Would you like to specify a different drive letter?",
        MsgButtons::YesNoCancel, MsgIcon::Question, "Try a Different Drive?");
    if (answer != MsgAnswer::Yes)
        return false;
    // Offers a letter other than the one that just failed: D after A, and A after any other.
    const std::string proposed = UCase(drive) == "A" ? "D" : "A";
    char letter = 0;
    for (;;) {
        const auto answer = dialogs.input("Enter a Drive Letter for " + std::string(forWhat) + ".", "Enter a Drive Letter",
                                          proposed);
        if (!answer)
            return false;   // cancelled: the drive stays as it was
        const std::string reply = UCase(*answer);
        if (!reply.empty() && reply[0] >= 'A' && reply[0] <= 'Z') {
            letter = reply[0];
            break;
        }
        dialogs.message("You must enter a letter from A - Z.  Try again.", MsgButtons::OK, MsgIcon::None, "");
    }
    // The preference holds the letter counted from A = 0, so D is stored as 3, while
    // ExternalDriveRoot holds the text "D:\". Both must be set together.
    s.prefs.Pref[kPrefFloppyDrive] = static_cast<int16_t>(letter - 'A');
    s.files.ExternalDriveRoot = std::string(1, letter) + ":\\";
    // A failed save is reported but does not undo the choice: the new drive stays in use and the
    // function still returns true.
    if (!LoadSavePrefs(s, 0))
        dialogs.message(PrefsNotSavedText(s.prefs,
                                          "Drive " + std::string(1, letter) +
                                              ": is used from now on, but it could not be kept in the Preferences.  "
                                              "This file could not be written:"),
                        MsgButtons::OK, MsgIcon::Exclamation, "Preferences Not Saved");
    return true;
}

// Gives the native path only when it lies inside the program folder, and an empty string
// otherwise, so callers must treat empty as a refusal. The tests run on the normalised path, in
// which ".." steps are folded away; the path handed back is the one NativePath found.
std::string NativePathInside(const ProgramState& s, std::string_view path)
{
    if (path.empty() || s.programFolder.empty())
        return {};
    const std::string native = NativePath(s, path);
    if (native.empty() || native[0] != '/')
        return {};
    // Inside as the program stores its own paths ("\zlgdata\..."), and still
    // inside once the links on the way are followed.
    const std::string stored = StoredPathOf(s.programFolder, std::filesystem::path(native).lexically_normal().string());
    if (stored.empty() || stored[0] != '\\' || ResolveInside(s.programFolder, stored.substr(1)).empty())
        return {};
    return native;
}

// Returns 0 when the file opens, otherwise an error number that CheckTargetPath sorts: 52 for a
// name that can not be used, 53 for a missing file in an existing folder, 55 for a busy file, 70
// for refused access, 76 for a missing folder or drive, and 75 for the rest.
int TryOpenForReading(const std::string& nativePath)
{
    // An embedded null character has to be caught here, since the system's file calls would stop
    // reading the name at it and open a different file.
    if (nativePath.empty() || isSeparator(nativePath.back()) || nativePath.find('\0') != std::string::npos)
        return 52;
    // Opened as a reader opens it: a pipe, a device, a folder or a file
    // beyond any reader's limit does not open.
    const InputFile f = InputFile::open(nativePath, kCardImageLimit);
    if (f.ok())
        return 0;
    switch (f.error()) {
    case kNotRegularFile:
    case EISDIR:
    case EFBIG:
        return 75;
    case ENOENT: {
        // ENOENT is reported for a missing file and for a missing folder alike, so the parent is
        // looked up to tell 53 from 76. A bare name without a parent counts as a missing file.
        std::error_code ec;
        const auto parent = std::filesystem::path(nativePath).parent_path();
        return parent.empty() || std::filesystem::is_directory(parent, ec) ? 53 : 76;
    }
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return 76;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return 52;
    case EACCES:
    case EPERM:
        return 70;
    case EBUSY:
    case ETXTBSY:
        return 55;
    default:
        return 75;
    }
}

void CheckTargetPath(ProgramState& s, Dialogs& dialogs, int Quiet, const LibraryWindows& windows)
{
    CheckTargetPath(s, dialogs, Quiet, windows, TryOpenForReading);
}

// Leaves FileCheckResult at 0 when the target exists and opens, 1 when the name, drive or a busy
// file rules it out, and 2 for everything else, which covers a file not there yet (53) as well as
// refused access (70, 75). A nonzero Quiet suppresses the messages but not the result. `attempt`
// does the opening and must return numbers in the manner of TryOpenForReading.
void CheckTargetPath(ProgramState& s, Dialogs& dialogs, int Quiet, const LibraryWindows& windows,
                     const TargetOpenAttempt& attempt)
{
    s.files.FileCheckResult = 0;
    const std::string& work = s.files.WorkFilePath;
    const std::string path = NativePath(s, work);
    // A drive letter leads into the program folder (a path of an older
    // installation) or onto a drive of KnownDrives; any other letter is a
    // drive that is not ready.
    const bool driveLetter = work.size() >= 2 && work[1] == ':';
    // Such a path is given 76 without being tried, because what NativePath returned for it does
    // not lie on the drive the user named.
    const bool otherDrive = driveLetter && !insideProgramFolder(s, path)
                            && DriveFolder(s.files.KnownDrives, work[0]).empty();
    int error = otherDrive ? 76 : attempt(path);

    // A file that another program holds: try again, up to three times.
    // One that stays busy can not be checked, so it is reported as a
    // failure the caller must not write over.
    for (int retry = 0; error == 55 && retry < 3; ++retry)
        error = attempt(path);

    switch (error) {
    case 0:
        return;
    case 52:
    case 64:
    case 76:
        s.files.FileCheckResult = 1;
        if (Quiet == 0) {
            if (error == 76 && s.files.ExternalDriveMode == 1)
                AskForAnotherDrive(s, dialogs, s.files.WorkFilePath, "saving this test");
            else
                showInvalidName(dialogs);
        }
        return;
    case 55:
        s.files.FileCheckResult = 1;
        if (Quiet == 0)
            dialogs.message("File already open.  You must shut down the program, then restart it to fix this problem.",
                            MsgButtons::OK, MsgIcon::None, "");
        return;
    default:
        s.files.FileCheckResult = 2;
        return;
    }
}

// Where the file system tells capitals apart, "run1.cfg" and "RUN1.CFG" can stand side by side,
// and a name that ignores capitals does not say which one is meant. Fewer than two matches is no
// conflict, so a new name passes.
bool RefusedAsAmbiguous(Dialogs& dialogs, const std::string& nativePath)
{
    const std::filesystem::path p(nativePath);
    const std::vector<std::string> same = matchingFiles(p.parent_path().string(), p.filename().string());
    if (same.size() < 2)
        return false;
    std::string named;
    for (const std::string& name : same)
        named += "\r    " + ShownPath((p.parent_path() / name).string());
    dialogs.message("The name:\r\r    " + ShownPath(p.filename().string()) +
                        "\r\ris the name of more than one file in its folder, written in other capitals:\r" + named +
                        "\r\rNone of them has been replaced.  Use a name that is the name of one file only.",
                    MsgButtons::OK, MsgIcon::Exclamation, "");
    return true;
}

// The ambiguity check comes before the question, so the user is never asked about a file that
// could not be singled out. Its refusal comes back as No, which callers can not tell from the
// user's own No.
MsgAnswer AskToReplace(Dialogs& dialogs, const std::string& nativePath, const std::string& question,
                       MsgButtons buttons, MsgIcon icon, const std::string& title)
{
    if (RefusedAsAmbiguous(dialogs, nativePath))
        return MsgAnswer::No;
    return dialogs.message(question + "\r\r    " + ShownPath(nativePath), buttons, icon, title, 1);
}

// EnteredName is both input and result: "-~~~999" marks a refused name, an empty string means the
// name with ".CFG" added was not accepted, and anything else is the name to use. Callers must test
// for the first two before building a path. The Kind "no response" runs the same checks without
// messages.
void ValidateFileName(ProgramState& s, Dialogs& dialogs, const std::string& Kind, int AddCfg,
                      const LibraryWindows& windows)
{
    const bool quiet = Kind == "no response";
    std::string name = s.files.EnteredName;

    // The comma is refused in addition to the characters kInvalidNameMessage lists. The first
    // match in this order is the one the message names.
    static constexpr char kForbidden[] = {'\\', '/', ':', '|', '>', '<', '*', '?', '"', ','};
    for (char c : kForbidden) {
        if (name.find(c) != std::string::npos) {
            if (!quiet)
                dialogs.message("The name you entered:\r\r      " + ShownPath(name)
                                    + "\r\rCan not be used because it contains this character:\r\r      "
                                    + std::string(1, c) + "\r\rEnter a different name.",
                                MsgButtons::OK, MsgIcon::None, "");
            s.files.EnteredName = "-~~~999";
            return;
        }
    }

    // Names the file system can not hold as a file or folder of their own:
    // none at all, "." and "..", and names longer than the 40 characters
    // the message promises (counted with the ".CFG" that would be added),
    // characters and not the bytes the file system spells them with.
    const bool addsCfg = AddCfg == 1 && Right(UCase(name), 4) != ".CFG";
    const std::string candidate = addsCfg ? name + ".CFG" : name;
    if (Trim(name).empty() || name == "." || name == ".."
        || CharacterCount(TextOfName(candidate)) > kMaxNameLength) {
        if (!quiet)
            showInvalidName(dialogs);
        s.files.EnteredName = "-~~~999";
        return;
    }

    if (addsCfg) {
        // With nobody to ask, a name that would need the extension is not changed silently but
        // given back as empty.
        if (quiet) {
            s.files.EnteredName.clear();
            return;
        }
        // When the tip is switched off or no tip window is supplied, the extension is added
        // without asking.
        if (s.config.InfoTipFlags[9] == 0 && windows.showInfoTip) {
            s.ui.InfoNoteText = "To possibly be a valid " + Kind
                                + " Name, your entry had to have a '.CFG' extension added, which changed it to:\r\r"
                                  "        "
                                + ShownPath(candidate) + "\r\rDo you want to use this name?";
            // The text and number are set before the window opens; the number is then overwritten
            // by the window's reply, of which only 4 turns the name down.
            s.ui.InfoNoteId = 9;
            s.ui.InfoNoteId = windows.showInfoTip(9);
            if (s.ui.InfoNoteId == 4) {
                s.files.EnteredName.clear();
                return;
            }
        }
    }
    s.files.EnteredName = candidate;
}

int CountTrailingDigits(std::string_view text)
{
    const std::string t = Trim(text);
    int count = 0;
    for (auto it = t.rbegin(); it != t.rend() && *it >= '0' && *it <= '9'; ++it)
        ++count;
    return count;
}

// Counts up within the last two digits only: "run" gives "run1", "run9" gives "run10", "run19"
// gives "run20". Nothing is carried into a third digit, so "run99" wraps to "run00" and "run199"
// to "run100". Callers that need an unused name must allow for the wrap, as NextFreeTestName does.
std::string NextTestName(std::string_view name)
{
    std::string n(name);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (n.empty() || !isDigit(n.back()))
        return n + "1";
    const char d = n.back();
    if (d < '9') {
        n.back() = static_cast<char>(d + 1);
        return n;
    }
    if (n.size() == 1)
        return "10";
    const char t = n[n.size() - 2];
    if (!isDigit(t))
        return n.substr(0, n.size() - 1) + "10";
    return n.substr(0, n.size() - 2) + (t == '9' ? std::string("0") : std::string(1, static_cast<char>(t + 1))) + "0";
}

// A name is taken when it is in `made`, whatever its capitals, or when a .cfg, .DAT or .LAP file
// of that name exists, so leftover data of a test without its .cfg also blocks the name.
std::string NextFreeTestName(const ProgramState& s, std::string_view folder, std::string_view previous,
                             const std::vector<std::string>& made)
{
    auto taken = [&](const std::string& name) {
        for (const std::string& m : made)
            if (EqualsNoCase(m, name))
                return true;
        for (const char* ext : {".cfg", ".DAT", ".LAP"}) {
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::symlink_status(NativePathIn(s, folder, name + ext), ec)))
                return true;
        }
        return false;
    };
    std::vector<std::string> tried;
    std::string name = NextTestName(previous);
    while (taken(name)) {
        tried.push_back(UCase(name));
        name = NextTestName(name);
        // Coming back to a name already tried means NextTestName has wrapped; without this check
        // the loop would never end. From "run98" with all two-digit names taken, it returns to
        // "run99", and counting on from 98 as a whole number then reaches "run100".
        if (std::find(tried.begin(), tried.end(), UCase(name)) == tried.end())
            continue;
        // Every name of as many digits is taken: the number grows a digit.
        const std::string text = Trim(previous);
        // At most 15 digits are read as the number, which keeps std::stoll and the additions
        // within range; any digits before them stay in the stem.
        const size_t digits = std::min<size_t>(static_cast<size_t>(CountTrailingDigits(text)), 15);
        const std::string stem = text.substr(0, text.size() - digits);
        const long long n = digits == 0 ? 0 : std::stoll(text.substr(text.size() - digits));
        constexpr int kMostTries = 100000;
        const auto nameFor = [&](int k) { return stem + std::to_string(n + k); };
        name = FirstFreeName(nameFor, taken, 1, kMostTries);
        // When the search finds nothing, the last candidate is returned all the same, so the
        // result can then be a name in use.
        if (name.empty())
            name = nameFor(kMostTries);
        break;
    }
    return name;
}

// Result becomes the accepted runs joined by ", ", in the order typed and with repeats kept.
// Cancel and an empty entry both clear it. Numbers below 1 or above MaxRun are dropped without a
// message, so it can also end up empty.
void AskRunNumbers(Dialogs& dialogs, const std::string& Verb, const std::string& MaxRun, const std::string& Default,
                   std::string& Result)
{
    // "ed" is appended to Verb as it stands, so it must be a verb such as "print" that forms
    // "printed".
    const std::string prompt = "Enter the run #s to be " + Verb + "ed, separated by a comma (up to 5 max).  For example, to "
                               + Verb + " runs 1 and 3, enter:\r\n\r\n    1, 3";
    const std::string answer = dialogs.input(prompt, "Enter Run #s", Default).value_or(std::string());
    if (answer.empty()) {
        Result.clear();
        return;
    }
    const double maxRun = Val(MaxRun);
    std::vector<int> kept;
    auto keep = [&](int run) {
        if (run >= 1 && run <= maxRun)
            kept.push_back(run);
    };

    std::vector<std::string> items;
    size_t start = 0;
    for (size_t comma; (comma = answer.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(answer.substr(start, comma - start));
    const std::string last = answer.substr(start);

    // `items` holds only the fields followed by a comma. "1,2,3,4,5" gives four items plus `last`
    // and is accepted whole; "1,2,3,4,5,6" gives five, so the first five are kept and the 6 is
    // dropped with the message.
    if (items.size() >= 5) {
        for (size_t i = 0; i < 5; ++i)
            keep(CInt(Val(items[i])));
        dialogs.message("Only 5 segments allowed.", MsgButtons::OK, MsgIcon::None, "");
    } else {
        for (const auto& item : items)
            keep(CInt(Val(item)));
        const int run = CInt(Val(last));
        // Catches a single entry that was meant as a list: "1 3" is three characters long, more
        // than the number read from it needs. Result is left as the caller passed it in, unlike
        // the cleared one after Cancel.
        if (items.empty() && (run > maxRun || Trim(answer).size() > CStr(static_cast<double>(run)).size())) {
            dialogs.message("Use a comma (,) to separate the lap numbers, for example:  1, 2, 4.", MsgButtons::OK,
                            MsgIcon::None, "");
            return;
        }
        keep(run);
    }

    std::string joined;
    for (size_t i = 0; i < kept.size(); ++i)
        joined += (i ? ", " : "") + std::to_string(kept[i]);
    Result = joined;
}

} // namespace zl
