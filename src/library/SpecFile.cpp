#include "library/SpecFile.h"

#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/FileReplace.h"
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

const char* const kNotThisProgram = "This is not a Zephlog Data Analyzer file, and can not be used by the program";
const char* const kCorrupted = "The Configuration File for this test has become corrupted and can not be used.";

// A refusal of the file at `path`: its text, then the file it is about.
std::string refusalNaming(const char* text, const std::string& path)
{
    return std::string(text) + "\r\r    " + ShownPath(path);
}
const char* const kFloppyProblem =
    "Problem writing to Floppy Disk.  Be sure a formatted disk with plenty of unused space is installed and the "
    "disk drive door is closed.";
const char* const kCompanionProblem = "Problem copying either the '.DAT' and '.LAP' file for this file.";
const char* const kEndOfBlock = "-9999";

constexpr int kTestTimeItem = 24;
constexpr int kTestDateItem = 25;
constexpr int kTestTypeItem = 7;
constexpr int kFileListLastSlot = 131;
constexpr int kRepairedChannel = 13;

bool quietMode(int mode) { return mode == 12 || mode == 13; }
bool otherStoreMode(int mode) { return mode == 2 || mode == 12 || mode == 13; }

void message(Dialogs& d, const std::string& text)
{
    d.message(text, MsgButtons::OK, MsgIcon::None, "");
}

bool isRegularFile(const std::string& path, std::uintmax_t* size = nullptr)
{
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec))
        return false;
    if (size)
        *size = fs::file_size(path, ec);
    return !ec;
}

// ---- reading ---------------------------------------------------------------

struct Version {
    std::string firstLine;   // without the grave accent and the unit mark
    bool grave = false;
    bool metric = false;
    bool accepted = false;
    int slots = 0;
    int channels = 0;
};

Version decideVersion(std::string line)
{
    Version v;
    if (!line.empty() && line[0] == '`') {
        v.grave = true;
        line.erase(0, 1);
    }
    if (InStr(UCase(line), "METRIC") > 0) {
        v.metric = true;
        long cut = InStrNoCase(line, "-METRIC");
        if (cut == 0)
            cut = InStrNoCase(line, "METRIC");
        line = Left(line, cut - 1);
    }
    const std::string head = Left(line, 12);
    if (head == "ZLG-KVO*2.00" || head == "ZLG-KVO*3.70") {
        v.accepted = true;
        v.slots = 286;
        v.channels = kEditionChannels;
    } else if (head == "ZLG-KVO*2.01") {
        v.accepted = true;
        v.slots = kSpecSlots;
        v.channels = kMaxChannels;
    }
    v.firstLine = std::move(line);
    return v;
}

std::string readNotesBlock(TextReader& in)
{
    // The block is measured first, so that its notes are built in one
    // piece rather than grown line by line.
    std::string_view line;
    const size_t start = in.position();
    size_t size = 0;
    while (in.readLineView(line) && line != kEndOfBlock)
        size += line.size() + 2;
    in.seek(start);
    std::string notes;
    notes.reserve(size);
    while (in.readLineView(line)) {
        if (line == kEndOfBlock)
            break;
        if (line.find_first_not_of(' ') == std::string_view::npos)
            continue;   // a blank line (Trim leaves nothing)
        notes += line;
        if (!in.eof())
            notes += "\r\n";
    }
    return notes;
}

void readChannelRecords(ChannelSetup& ch, TextReader& in, int count, bool sevenItems)
{
    for (int c = 1; c <= count; ++c) {
        in.readInt(ch.ChannelKind[c]);
        in.readInt(ch.ChannelInUse[c]);
        in.readLine(ch.ChannelName[c]);
        in.readLine(ch.ChannelType[c]);
        if (sevenItems) {
            in.readInt(ch.ChannelFilter[c]);
            in.readLine(ch.ChannelMaxExpected[c]);
            in.readInt(ch.ChannelSpare[c]);
        } else {
            ch.ChannelFilter[c] = 0;
            ch.ChannelMaxExpected[c].clear();
            ch.ChannelSpare[c] = 0;
        }
    }
}

// A file or folder name taken from a path line, or `fallback` when it can
// not name anything of its own.
std::string safeName(const std::string& name, const std::string& fallback)
{
    if (!IsNameInside(name) || name.find(':') != std::string::npos)
        return fallback;
    return name;
}

// A linked engine or vehicle file named in a path line: only its file name
// is kept, in the program's own folder (the examples folder when the line
// named that one).
std::string linkedFilePath(const ProgramState& s, const std::string& line, const std::string& own,
                           const std::string& examples)
{
    const PathParts p = SplitPath(line);
    const std::string name = safeName(p.FileName, "Untitled");
    const std::string& folder = EqualsNoCase(p.LastFolder, examples) ? examples : own;
    return s.path("\\" + folder + "\\" + name);
}

// The test path in the working copy's first path line. The working copy is
// the program's own hand-over file, so a spec file it names on this disk is
// taken as it is; anything else (a path of another installation) is looked
// for by its folder and file name in the program's test folder.
std::string workingCopyTestPath(const ProgramState& s, const std::string& line)
{
    const std::string t = Trim(line);
    if (t.empty())
        return s.path("\\zlgdata\\Untitled");
    const std::string native = NativePath(s, ReadStoredPath(s.programFolder, t, &s.listings));
    if (isRegularFile(native) && Right(UCase(native), 4) == ".CFG")
        return fs::path(native).lexically_normal().string();
    const PathParts p = SplitPath(t);
    const std::string folder = safeName(p.LastFolder, "");
    return s.path("\\zlgdata\\" + (folder.empty() ? std::string() : folder + "\\") + safeName(p.FileName, "Untitled"));
}

void unitStepForTest(ProgramState& s, Dialogs& dialogs, bool metricFile, const std::string& path)
{
    if (s.prefs.Pref[kPrefMetric] != 1) {
        if (metricFile)
            ConvertSpecUnits(s, dialogs, 0, 0, path);
        if (s.prefs.Pref[kPrefMetricEngine] == 1)
            ConvertSpecUnits(s, dialogs, 1, 1, path);
    } else if (!metricFile) {
        ConvertSpecUnits(s, dialogs, 1, 0, path);
    }
}

enum class ReadResult { Done, BadFormat, Failed };

struct OpenRequest {
    int mode;
    int kind;
    std::string path;   // native
};

bool saveSpecFile(ProgramState& s, Dialogs& d, const LibraryWindows& w, bool keepBackup);

// The slots, channel records and notes of a file of an accepted version.
// Done when the mode reads no more (the file list, the test filter).
std::optional<ReadResult> readSpecBody(ProgramState& s, TextReader& in, const Version& v, const OpenRequest& req,
                                       int converted)
{
    const int mode = req.mode;
    const int kind = req.kind;
    auto& store = otherStoreMode(mode) ? s.specs.OtherSpecStrings : s.specs.SpecStrings;
    const auto& base = s.layout.SpecSectionBase;
    int first = 0, last = v.slots - 1;
    if (kind == 1) {
        first = base[kSpecEngine];
        last = base[kSpecConditions] - 1;
    } else if (kind == 3) {
        first = base[kSpecVehicle];
        last = base[5] > 0 ? base[5] - 1 : base[kSpecVehicle] - 1;
    }
    if (mode == kOpenFileList && last > kFileListLastSlot)
        last = kFileListLastSlot;
    // Each line goes straight into its slot (a line that is not there
    // leaves its slot as it was).
    for (int slot = first; slot <= last && in.readLine(store[slot]); ++slot) {
    }
    if (converted == 1)
        store[s.layout.slot(kSpecConditions, kTestTypeItem)] = "4";
    if (mode == kOpenFileList)
        return ReadResult::Done;

    auto& notes = s.specs.notes;
    auto& other = s.specs.otherNotes;
    if (kind != 0) {
        std::string& own = kind == 1 ? notes.EngineNotes : notes.VehicleNotes;
        (mode == kOpenPreview ? other.TestNotes : own) = readNotesBlock(in);
        return std::nullopt;
    }
    if (mode == kOpenPreview || mode == kOpenFilterStore) {
        // The channel records are passed over.
        const int lines = v.channels * (v.grave ? 7 : 4);
        std::string_view line;
        for (int i = 0; i < lines && in.readLineView(line); ++i) {
        }
    } else {
        s.test.TestTime = s.specs.SpecStrings[s.layout.slot(kSpecConditions, kTestTimeItem)];
        s.test.TestDate = s.specs.SpecStrings[s.layout.slot(kSpecConditions, kTestDateItem)];
        readChannelRecords(s.channels, in, v.channels, v.grave);
        std::string& t = s.channels.ChannelType[kRepairedChannel];
        if (const long twice = InStr(t, "(corr: 0) (corr: 0)"); twice > 0)
            t = Trim(Left(t, twice + 8));
    }
    s.runs.CurrentRun = 0;
    if (mode == kOpenFilterStore) {
        other.TestNotes = readNotesBlock(in);
        other.EngineNotes = readNotesBlock(in);
        other.VehicleNotes = readNotesBlock(in);
        std::string skipped;
        for (int i = 0; i < 3; ++i)
            in.readLineField(skipped);
        other.RecordsNotes = readNotesBlock(in);
        other.TestNotes5 = readNotesBlock(in);
        return ReadResult::Done;
    }
    auto& into = mode == kOpenPreview ? other : notes;
    into.TestNotes = readNotesBlock(in);
    into.EngineNotes = readNotesBlock(in);
    into.VehicleNotes = readNotesBlock(in);
    return std::nullopt;
}

// A test read into the current test: its linked files and last notes, its
// name and folder, and the unit step. Returns the test's path.
std::string finishTestRead(ProgramState& s, Dialogs& d, TextReader& in, const Version& v, const OpenRequest& req,
                           bool legacy)
{
    const int mode = req.mode;
    std::string testPath = s.test.CurrentTestPath;
    ZeroBlankTestConditions(s);
    auto& notes = s.specs.notes;
    if (legacy) {
        // The old format names no linked files and has no other notes.
        s.test.VehicleFilePath = s.path("\\Vehicle\\Untitled");
        s.test.EngineFilePath = s.path("\\Engine\\Untitled");
        notes.EngineNotes.clear();
        notes.VehicleNotes.clear();
        notes.RecordsNotes.clear();
        notes.TestNotes5.clear();
        if (mode == kOpenWorkFile)
            testPath = req.path;
    } else {
        std::string testLine, vehicleLine, engineLine;
        in.readLineField(testLine);
        in.readLineField(vehicleLine);
        in.readLineField(engineLine);
        notes.RecordsNotes = readNotesBlock(in);
        notes.TestNotes5 = readNotesBlock(in);
        testPath = mode == kOpenWorkFile ? req.path : workingCopyTestPath(s, testLine);
        s.test.VehicleFilePath = linkedFilePath(s, Trim(vehicleLine), "VEHICLE", "XVEHICLE");
        s.test.EngineFilePath = linkedFilePath(s, Trim(engineLine), "Engine", "XEngine");
    }
    s.test.VehicleFileName = SplitPath(s.test.VehicleFilePath).FileName;
    s.test.EngineFileName = SplitPath(s.test.EngineFilePath).FileName;
    const PathParts tp = SplitPath(testPath);
    s.test.CurrentTestName = TextOfName(tp.FileName);
    s.test.CurrentTestFolder = tp.LastFolder;
    unitStepForTest(s, d, v.metric, testPath);
    if (mode == kOpenWorkFile)
        s.test.UnitsConvertedFile = v.metric != (s.prefs.Pref[kPrefMetric] == 1) ? req.path : std::string();
    return testPath;
}

// An engine or vehicle file read into the current test: its path, and its
// units made the program's.
void finishLinkedFileRead(ProgramState& s, Dialogs& d, const Version& v, const OpenRequest& req)
{
    s.test.TestChanged = 1;
    const bool metricProgram = s.prefs.Pref[kPrefMetric] == 1;
    if (req.kind == 1) {
        s.test.EngineFilePath = req.path;
        s.test.EngineFileName = SplitPath(req.path).FileName;
        s.test.EngineChanged = 0;
    } else {
        s.test.VehicleFilePath = req.path;
        s.test.VehicleFileName = SplitPath(req.path).FileName;
        s.test.VehicleChanged = 0;
    }
    if (!metricProgram && v.metric)
        ConvertSpecUnits(s, d, 0, req.kind, req.path);
    else if (metricProgram && !v.metric)
        ConvertSpecUnits(s, d, 1, req.kind, req.path);
}

// A spec file holds every line of its version: its spec lines and, for a
// test, its channel records and first three notes blocks, each block ended
// by "-9999". One that ends before that was cut short (or is no spec file
// at all): none of it is taken, so that nothing is ever written over it
// from half its values. The reader is left where it was.
bool readsWhole(TextReader& in, const Version& v, int kind, const SpecLayout& layout)
{
    const auto& base = layout.SpecSectionBase;
    int lines = v.slots + v.channels * (v.grave ? 7 : 4);
    if (kind == 1)
        lines = base[kSpecConditions] - base[kSpecEngine];
    else if (kind == 3)
        lines = base[5] > 0 ? base[5] - base[kSpecVehicle] : 0;
    const size_t start = in.position();
    std::string_view line;
    bool whole = true;
    for (int i = 0; i < lines && whole; ++i)
        whole = in.readLineView(line);
    if (whole && kind == 0) {
        int blocks = 0;
        while (blocks < 3 && in.readLineView(line))
            blocks += line == kEndOfBlock ? 1 : 0;
        whole = blocks == 3;
    }
    in.seek(start);
    return whole;
}

ReadResult parseSpecBytes(ProgramState& s, Dialogs& d, const LibraryWindows& w, const OpenRequest& req,
                          std::string bytes)
{
    auto& f = s.files;
    const int mode = req.mode;
    const int kind = req.kind;
    const bool quiet = quietMode(mode);
    const std::string& magic = s.edition.TestFileMagic;
    TextReader in = TextReader::fromBytes(std::move(bytes));

    std::string raw;
    in.readLine(raw);
    const Version v = decideVersion(raw);
    f.FileFormatCheck = 0;
    f.FileMetric = v.metric ? 1 : 0;
    bool legacy = false;
    int converted = 0;       // the edition check turned the test type into Custom
    int legacyConverted = 0;

    auto refuse = [&]() {
        if (f.FileFormatCheck >= 0)
            f.FileFormatCheck = -1;
        if (quiet)
            return ReadResult::BadFormat;
        d.message(refusalNaming(kNotThisProgram, req.path), MsgButtons::OK, MsgIcon::None, "");
        f.FileOpFailed = 1;
        return ReadResult::BadFormat;
    };

    if (!v.accepted) {
        if (quiet || kind != 0)
            return refuse();
        ReadLegacyTestFile(s, d, in, v.firstLine, mode, legacyConverted);
        if (f.FileOpFailed == 1)
            return ReadResult::Failed;
        legacy = f.FileFormatCheck == 1 || f.FileFormatCheck == 2;
        if (!legacy)
            return refuse();
    } else {
        if (kind == 0) {
            if (v.firstLine != magic) {
                CheckFileEdition(s, d, 0, converted, v.firstLine, quiet ? 1 : 0);
                if (f.FileOpFailed == 1)
                    return ReadResult::Failed;
            }
        } else if (!(kind == 1 && v.firstLine == magic + "-ENGINE") && !(kind == 3 && v.firstLine == magic + "-VEHICLE")) {
            return refuse();
        }
        if (!readsWhole(in, v, kind, s.layout)) {
            f.FileFormatCheck = -1;
            if (quiet)
                return ReadResult::BadFormat;
            message(d, DamagedFileText(req.path, "it ends before all of its specs, channels and notes"));
            f.FileOpFailed = 1;
            return ReadResult::Failed;
        }
        if (const std::optional<ReadResult> done = readSpecBody(s, in, v, req, converted))
            return *done;
    }

    const bool intoCurrentTest = mode == kOpenWorkingCopy || mode == kOpenWorkFile;
    std::string testPath = s.test.CurrentTestPath;
    if (kind == 0 && intoCurrentTest)
        testPath = finishTestRead(s, d, in, v, req, legacy);
    if (kind != 0 && intoCurrentTest)
        finishLinkedFileRead(s, d, v, req);
    if (kind == 0 && mode != kOpenPreview && mode != kOpenFilterStore && w.showComment)
        w.showComment(s.specs.notes.TestNotes);
    if (kind == 0 && intoCurrentTest) {
        // A test opened by the user reports the faults of its files afresh.
        if (mode == kOpenWorkFile)
            s.dat.FaultsReported.clear();
        s.test.CurrentTestPath = testPath;
        SplitCurrentTestPath(s);
        s.test.TestChanged = 0;
        s.test.VehicleChanged = 0;
        s.test.EngineChanged = 0;
        if (converted == 1 && f.FileOpFailed == 0) {
            // The converted test is written in this edition's layout at
            // once; the original file is kept beside it as a backup first.
            f.SpecFileKind = 0;
            f.SaveMode = 2;
            saveSpecFile(s, d, w, true);
        }
    }
    return ReadResult::Done;
}

// A spec file that is not a regular file, said by what is there: "not
// found" only when nothing is.
std::string specFileUnreadText(const std::string& path)
{
    return UnreadFileText(path, LookAtFile(path, kSpecFileLimit), "This file was not found:\r\r    " + ShownPath(path),
                          "It can not be opened as a test.");
}

ReadResult readSpecFile(ProgramState& s, Dialogs& d, const LibraryWindows& w, const OpenRequest& req)
{
    auto& f = s.files;
    const bool quiet = quietMode(req.mode);
    std::uintmax_t size = 0;
    if (!isRegularFile(req.path, &size)) {
        f.FileFormatCheck = -1;
        if (quiet)
            return ReadResult::BadFormat;
        message(d, specFileUnreadText(req.path));
        f.FileOpFailed = 1;
        return ReadResult::Failed;
    }
    if (size > kMaxSpecFileBytes) {
        f.FileFormatCheck = -1;
        if (quiet)
            return ReadResult::BadFormat;
        message(d, refusalNaming(kCorrupted, req.path));
        f.FileOpFailed = 1;
        return ReadResult::Failed;
    }
    // Under a hold of the test's files (the start, a redraw) its bytes are
    // kept for the readers after this one.
    std::string bytes;
    const FileLook look = ReadHeldFile(s, req.path, bytes);
    if (!look.whole()) {
        f.FileFormatCheck = -1;
        if (quiet)
            return ReadResult::BadFormat;
        message(d, "This file could not be read:\r\r    " + ShownPath(req.path) + "\r\r" + look.why);
        f.FileOpFailed = 1;
        return ReadResult::Failed;
    }
    return parseSpecBytes(s, d, w, req, std::move(bytes));
}

std::string kindFolder(const ProgramState& s, int kind)
{
    if (kind == 1)
        return s.files.UseExampleFolders == 1 ? "\\XEngine\\" : "\\Engine\\";
    if (kind == 3)
        return s.files.UseExampleFolders == 1 ? "\\XVEHICLE\\" : "\\VEHICLE\\";
    return "\\zlgdata\\";
}

// The kind's current file, or its default when there is none.
std::string currentFileOfKind(const ProgramState& s, int kind)
{
    if (kind == 1)
        return s.test.EngineFilePath.empty() ? s.path("\\Engine\\untitled") : s.test.EngineFilePath;
    if (kind == 3)
        return s.test.VehicleFilePath.empty() ? s.path("\\VEHICLE\\untitled") : s.test.VehicleFilePath;
    return s.test.CurrentTestPath.empty() ? s.path("\\zlgdata\\EXAMPLES\\untitled") : s.test.CurrentTestPath;
}

// The external drive's root (a drive that is ready); the home folder
// (drive "C") while no external drive is set.
std::string externalStartFolder(const ProgramState& s)
{
    const std::string& root = s.files.ExternalDriveRoot;
    std::string folder = root.empty() ? std::string() : DriveFolder(s.files.KnownDrives, root[0]);
    if (folder.empty())
        folder = DriveFolder(s.files.KnownDrives, 'C');
    return folder.empty() ? NativePath(s, root) : folder;
}

// Why the file at `path` cannot be taken in as a test (the message to show),
// or nothing when it is a whole test spec file of an accepted version or a
// legacy test file. Reads the file only.
std::optional<std::string> refusalOfTestFile(const ProgramState& s, const std::string& path)
{
    std::uintmax_t size = 0;
    if (!isRegularFile(path, &size))
        return specFileUnreadText(path);
    if (size > kMaxSpecFileBytes)
        return refusalNaming(kCorrupted, path);
    std::string bytes, error;
    if (!readWholeFile(path, bytes, &error))
        return "This file could not be read:\r\r    " + ShownPath(path) + "\r\r" + error;
    TextReader in = TextReader::fromBytes(std::move(bytes));
    std::string first;
    in.readLine(first);
    const Version v = decideVersion(first);
    if (!v.accepted)
        return v.firstLine.rfind(kLegacyTestHeader, 0) == 0 ? std::nullopt : std::optional<std::string>(refusalNaming(kNotThisProgram, path));
    if (!readsWhole(in, v, 0, s.layout))
        return DamagedFileText(path, "it ends before all of its specs, channels and notes");
    return std::nullopt;
}

// `readPath` (out) is the file last read, or tried: empty when none was.
void openThroughStandardDialog(ProgramState& s, Dialogs& d, const LibraryWindows& w, int mode, std::string& readPath)
{
    auto& f = s.files;
    const int kind = f.SpecFileKind;
    const bool external = f.ExternalDriveMode == 1;
    if (f.LastDialogFolder.empty())
        f.LastDialogFolder = s.path("\\zlgdata");
    // A name left from another request (a path of either kind) is no name
    // to offer.
    if (f.WorkFilePath.find(':') != std::string::npos || f.WorkFilePath.find('\\') != std::string::npos ||
        f.WorkFilePath.find('/') != std::string::npos)
        f.WorkFilePath.clear();

    // A drive that is not ready is said to be so, as for a save to it; the
    // user may name another drive letter.
    while (external && OnDriveNotReady(s, f.ExternalDriveRoot)) {
        if (!AskForAnotherDrive(s, d, f.ExternalDriveRoot, "opening a test")) {
            f.FileOpFailed = 1;
            return;
        }
    }

    FileDialogRequest request;
    request.title = "Open a File";
    request.startFolder = external ? externalStartFolder(s)
                                   : NativePath(s, SplitPath(currentFileOfKind(s, kind)).Folder);
    // On the external drive nothing is chosen beforehand.
    request.defaultName = external ? std::string() : f.WorkFilePath;
    request.filters = {{"Config Files (*.cfg)", "*.cfg"}};

    for (;;) {
        const auto chosen = d.openFile(request);
        if (!chosen || chosen->empty()) {
            f.FileOpFailed = 1;
            return;
        }
        f.LastDialogFolder = SplitPath(*chosen).Folder;
        OpenRequest req{mode, kind, *chosen};
        if (external) {
            // The test's own files are found beside it by its name, so no
            // part of its path may lead anywhere else ("..", a drive, a
            // backslash in a name).
            if (chosen->empty() || (*chosen)[0] != '/' || !IsNameInside(chosen->substr(1))) {
                d.message(OutsideNameText(*chosen, "copied"), MsgButtons::OK, MsgIcon::Exclamation);
                continue;
            }
            // Only a test spec file is taken in: anything else is refused
            // before a byte of it is copied into the library.
            if (const auto why = refusalOfTestFile(s, *chosen)) {
                d.message(*why, MsgButtons::OK, MsgIcon::None, "");
                continue;
            }
            // The test is first copied into the library under a name the
            // user gives in the Save dialog; that copy is then read.
            f.ExternalFilePath = *chosen;
            f.UseAdvancedDialog = 0;
            if (!w.showSaveDialog) {
                // The Save dialog is a window of its own; without it the
                // external test can not be taken into the library.
                f.FileOpFailed = 1;
                f.ExternalDriveMode = 0;
                return;
            }
            w.showSaveDialog(true);
            if (f.ExternalDriveMode < 0) {
                f.FileOpFailed = 1;
                f.ExternalDriveMode = 0;
                return;
            }
            req.mode = 3;
            req.path = NativePath(s, s.test.CurrentTestPath);
            readPath = req.path;
            readSpecFile(s, d, w, req);
            return;
        }
        readPath = req.path;
        if (readSpecFile(s, d, w, req) == ReadResult::BadFormat && !quietMode(mode)) {
            f.FileOpFailed = 0;   // another file may be chosen
            continue;
        }
        return;
    }
}

// ---- writing ---------------------------------------------------------------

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
    out.line(kEndOfBlock);
}

// Reports the failures of one save, each in one message worded by its
// cause (FailureText; on the external drive the drive's own text leads);
// a failure said once in the save (a copy tried twice) is not said again.
class FailureReport {
public:
    FailureReport(Dialogs& d, bool external) : d_(d), external_(external) {}
    // `number` the system's error number (errno); `description` only where
    // the writer has words of its own for it.
    void failed(const std::string& target, int number, const std::string& source = {},
                const std::string& description = {})
    {
        std::string text;
        if (external_) {
            text = std::string(kFloppyProblem) + "\r\r" +
                   (description.empty() ? SystemErrorText(number) : description) +
                   "\r\rError number: " + std::to_string(WriteFailureNumber(target, number));
        } else {
            text = FailureText(target, number, source, description);
        }
        if (said_.insert(text).second)
            message(d_, text);
    }

private:
    Dialogs& d_;
    bool external_;
    std::set<std::string> said_;
};

std::string joinNative(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A name for the backup copy of `target` that does not exist yet.
std::string backupPathFor(const std::string& target)
{
    std::string candidate = target + ".bak";
    for (int n = 2; fs::exists(candidate) && n < 1000; ++n)
        candidate = target + ".bak" + std::to_string(n);
    return candidate;
}

// True when any of the three files of the test `target` (a spec file's
// native path) exists.
bool testFilesExist(const ProgramState& s, const std::string& target)
{
    const PathParts p = SplitPath(target);
    for (const char* ext : {".cfg", ".DAT", ".LAP"}) {
        std::error_code ec;
        if (fs::exists(NativePathIn(s, p.Folder, p.BaseName + ext), ec))
            return true;
    }
    return false;
}

// What keeps the user's own tests folder `folder` (My-Tests) from taking an
// example's copy: the path in the way and why, or an empty reason.
std::pair<std::string, std::string> ownTestsFolderFault(const std::string& folder)
{
    const std::string parent = fs::path(folder).parent_path().string();
    std::error_code ec;
    const fs::file_status there = fs::status(folder, ec);
    if (fs::exists(there)) {
        if (!fs::is_directory(there))
            return {folder, "is there, but is not a folder."};
        if (isReadOnlyFolder(folder))
            return {folder, "is a read-only folder."};
        return {};
    }
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        return {folder, "is a link to nothing."};
    if (!fs::is_directory(parent, ec))
        return {parent, "is not a folder, so My-Tests can not be made in it."};
    if (isReadOnlyFolder(parent))
        return {parent, "is a read-only folder, so My-Tests can not be made in it."};
    return {};
}

// Copies the data and lap files of `sourceTest` beside `target`. With
// `together`, they are only staged there (put in place with the spec file),
// and the first failure ends the copy: its one message says what failed.
bool copyCompanions(ProgramState& s, Dialogs& d, const LibraryWindows& w, FailureReport& report,
                    const std::string& sourceTest, const std::string& target, bool withRaw,
                    FileSet* together = nullptr)
{
    const PathParts from = SplitPath(sourceTest);
    const PathParts to = SplitPath(target);
    std::vector<std::string> extensions{".DAT", ".LAP"};
    if (withRaw)
        extensions.push_back(".RAW");
    bool ok = true;
    for (const auto& ext : extensions) {
        // The copy keeps the spelling of the source's extension.
        const std::string src = NativePathIn(s, from.Folder, from.BaseName + ext);
        const std::string srcName = SplitPath(src).FileName;
        const std::string dst = NativePathIn(s, to.Folder, to.BaseName + Right(srcName, static_cast<long>(ext.size())));
        // A lap file the test does not have (its runs were never found, or
        // it is to be made) is not copied: the copy lacks it as the test
        // does, and its runs are found for it as for the test. Only where
        // no lap file of an older test of that name would stay beside it.
        std::error_code ec;
        if (ext == ".LAP" && !fs::exists(fs::symlink_status(src, ec)) && !fs::exists(fs::symlink_status(dst, ec)))
            continue;
        std::string error;
        if (together) {
            if (together->stageCopy(src, dst, &error))
                continue;
            report.failed(dst, errno, src);
            return false;
        }
        if (copyFileAtomic(src, dst, &error))
            continue;
        report.failed(dst, errno, src);
        // The copy goes through a temporary file, so a failed one leaves
        // the target as it was; it is tried once more.
        if (copyFileAtomic(src, dst, &error))
            continue;
        report.failed(dst, errno, src);
        ok = false;
    }
    if (!ok) {
        message(d, kCompanionProblem);
    } else if (s.config.InfoTipFlags[8] == 0 && w.showInfoTip) {
        s.ui.InfoNoteText = "Copied '.DAT' and '.LAP' files also from:\r\r    " + ShownPath(from.Folder, TextOfName(from.BaseName))
                            + "\r\rTo:\r\r    " + ShownPath(to.Folder, TextOfName(to.BaseName))
                            + "\r\rThis is done each time a test is saved because each test is made up of 3 files.";
        s.ui.InfoNoteId = 8;
        s.ui.InfoNoteId = w.showInfoTip(8);
    }
    return ok;
}

// Chooses the target in the standard save dialog; false when cancelled.
bool chooseSaveTarget(ProgramState& s, Dialogs& d, const LibraryWindows& w, std::string& target)
{
    auto& f = s.files;
    const int kind = f.SpecFileKind;
    std::string start;
    if (kind == 1)
        start = currentFileOfKind(s, 1);
    else if (kind == 3)
        start = currentFileOfKind(s, 3);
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
            target = NativePath(s, currentFileOfKind(s, kind));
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
            target = s.path("\\Engine\\" + safeName(SplitPath(t.EngineFilePath).FileName, "Untitled"));
        } else if (kind == 3) {
            target = s.path("\\VEHICLE\\" + safeName(SplitPath(t.VehicleFilePath).FileName, "Untitled"));
        } else if (OnDriveNotReady(s, t.CurrentTestPath)) {
            message(r.d, "Drive " + t.CurrentTestPath.substr(0, 2) + " is not ready.\r\r    " + ShownPath(t.CurrentTestPath)
                             + "\r\rNothing has been written.");
            return r.finish(false);
        } else if (const std::string own = NativePath(s, t.CurrentTestPath); savedOutsideTheLibrary(s, own)) {
            // A test the user saved in a folder of his own outside the
            // library is saved where it is.
            target = own;
        } else {
            const std::string folder = safeName(t.CurrentTestFolder, "");
            target = s.path("\\zlgdata\\" + (folder.empty() ? std::string() : folder + "\\")
                            + safeName(SplitPath(t.CurrentTestPath).FileName, "Untitled"));
        }
    } else {
        target = NativePath(s, f.WorkFilePath);
    }
    return true;
}

// A spec file in the examples folder of a test library.
bool isExampleSpecFile(const std::string& path)
{
    const PathParts p = SplitPath(path);
    std::string folderKey = UCase(p.Folder) + "\\";
    for (char& c : folderKey)
        if (c == '/')
            c = '\\';
    return EqualsNoCase(p.LastFolder, "EXAMPLES") && InStr(folderKey, "\\ZLGDATA\\") > 0;
}

// A test of the examples folder is saved into its sibling "My-Tests", with
// its data and lap files: the target moves there and `exampleSource` keeps
// where it was. True when it moved.
bool redirectExample(ProgramState& s, std::string& target, std::string& exampleSource)
{
    if (!isExampleSpecFile(target))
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
        s.specs.SpecStrings[s.layout.slot(kSpecConditions, kTestTimeItem)] = s.test.TestTime;
        s.specs.SpecStrings[s.layout.slot(kSpecConditions, kTestDateItem)] = s.test.TestDate;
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
bool writeSpecFileTo(SaveRun& r, const std::string& target, bool redirected, bool keepBackup, FailureReport& report,
                     FileSet* together)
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
            message(r.d, "This file keeps characters that Windows-1252, the code page of the program's files, has no "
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
            message(r.d, "The original file could not be kept as a backup copy:\r\r    " + backup + "\r\r" + error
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
    if (together)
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
        report.failed(target, errno);
        return false;
    }
    if (unitsBackup) {
        t.UnitsConvertedFile.clear();
        if (!backup.empty())
            message(r.d, "This test was saved with its numbers in the units set in the Preferences.  The file as it "
                         "was, in its own units, is kept as:\r\r    " + backup);
    }
    return true;
}

// A save that makes a test of its own from the current one (Save As to
// another name, an example saved into My-Tests): its spec, data and lap
// files are made together or not at all.
bool makesNewTest(const SaveRun& r, const std::string& target, bool redirected)
{
    const ProgramState& s = r.s;
    if (r.kind != 0 || r.externalOp())
        return false;
    return redirected || (s.files.SaveMode == 3 && !SameNameNoCase(NativePath(s, s.test.CurrentTestPath), target));
}

// The data and lap files that go along where the save makes a new test
// (staged in `together` when given); false when they could not.
bool copySavedCompanions(SaveRun& r, const std::string& target, bool redirected, const std::string& exampleSource,
                         FailureReport& report, FileSet* together)
{
    ProgramState& s = r.s;
    auto& f = s.files;
    auto& t = s.test;
    const int kind = r.kind;
    // The example's data and lap files go along (a Save As copies the
    // current test's own below).
    if (redirected && f.SaveMode != 3)
        return copyCompanions(s, r.d, r.w, report, exampleSource, target, false, together);

    const bool saveAs = kind == 0 && f.SaveMode == 3 && !SameNameNoCase(NativePath(s, t.CurrentTestPath), target);
    if (kind == 0 && (saveAs || r.externalOp())) {
        std::string source = t.CurrentTestPath;
        if (r.externalSave)
            source = r.oldTestPath;
        else if (r.externalImport)
            source = f.ExternalFilePath;
        return copyCompanions(s, r.d, r.w, report, NativePath(s, source), target,
                              r.externalOp() && s.edition.DebugMode == 1, together);
    }
    return true;
}

// After the spec file is written: its data and lap files go along where the
// save makes a new test (unless they went with it), and the current test
// and its flags follow.
void afterSpecFileWritten(SaveRun& r, const std::string& target, bool redirected, const std::string& exampleSource,
                          FailureReport& report, bool companionsWent)
{
    ProgramState& s = r.s;
    auto& f = s.files;
    auto& t = s.test;
    const int kind = r.kind;
    if (!companionsWent)
        copySavedCompanions(r, target, redirected, exampleSource, report, nullptr);
    if (r.externalImport) {
        // Taken in from the external drive: the new test is an exact copy
        // of the external spec file.
        std::string copyError;
        if (!copyFileAtomic(NativePath(s, f.ExternalFilePath), target, &copyError))
            report.failed(target, errno, NativePath(s, f.ExternalFilePath));
    }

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
    if (redirected && r.kind == 0 && testFilesExist(s, target)) {
        // Only a save under the test's own name goes to the dialog: a name
        // the dialog itself chose is refused, so that the two never loop.
        if (w.showSaveDialog && f.SaveMode == 2) {
            f.SaveMode = 0;
            w.showSaveDialog(true);
            return true;
        }
        message(d, "The example test has not been saved, because a test of the same name is already in My-Tests:"
                   "\r\r    " + target + "\r\rThat test has not been changed.  To keep the changes to the example, "
                   "save it under a new name.");
        return r.finish(false);
    }

    // Where the example's copy can not be made, nothing is tried: one
    // message names what is in the way.
    if (redirected) {
        if (const auto [inTheWay, why] = ownTestsFolderFault(fs::path(target).parent_path().string()); !why.empty()) {
            message(d, "The example test has not been saved, because it could not be saved among your own tests:"
                       "\r\r    " + ShownPath(inTheWay) + "\r\r" + why + "  Nothing has been saved.");
            return r.finish(false);
        }
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
    }
    FailureReport report(d, r.externalOp());
    // A new test's files are written under temporary names and put in place
    // together: when one fails, none is made, the current test stays what
    // it was, and one message names what failed.
    FileSet together;
    const bool newTest = makesNewTest(r, target, redirected);
    if (!writeSpecFileTo(r, target, redirected, keepBackup, report, newTest ? &together : nullptr))
        return r.finish(false);
    if (newTest && !copySavedCompanions(r, target, redirected, exampleSource, report, &together))
        return r.finish(false);
    if (newTest) {
        std::string error, failed;
        if (!together.commit(&error, &failed)) {
            report.failed(failed, errno);
            return r.finish(false);
        }
    }
    afterSpecFileWritten(r, target, redirected, exampleSource, report, newTest);

    if (f.ClearSpecsAfterSave == 1) {
        f.ClearSpecsAfterSave = 0;
        ClearSpecs(s, w);
    }
    return r.finish(true);
}

} // namespace

void ZeroBlankTestConditions(ProgramState& s)
{
    for (int item : {0, 7, 12, 13}) {
        std::string& v = s.specs.SpecStrings[s.layout.slot(3, item)];
        if (Trim(v).empty() || Val(v) < 0)
            v = "0";
    }
}

namespace {

// Reads the spec file the mode names; returns the native path of the file
// read or tried last (empty when none was).
std::string openAsked(ProgramState& s, Dialogs& dialogs, int Mode, const LibraryWindows& windows)
{
    auto& f = s.files;
    s.test.MapBuilt = 0;
    s.test.FcBuilt = 0;
    s.calc.WeatherErrorShown = 0;
    if (f.ExternalDriveMode == 1)
        f.UseAdvancedDialog = 1;

    const int kind = f.SpecFileKind;
    auto& notes = s.specs.notes;
    auto& other = s.specs.otherNotes;
    if (kind == 1) {
        other.TestNotes = notes.EngineNotes;
    } else if (kind == 3) {
        other.TestNotes = notes.VehicleNotes;
    } else {
        other = notes;
    }

    // The working copy (mode 1) and a graph overlay (mode 6) name their
    // file exactly; the dialogs serve the other modes.
    const bool chosenByUser = Mode != 1 && Mode != 6;
    std::string path;
    if (f.UseAdvancedDialog == 1 && chosenByUser) {
        openThroughStandardDialog(s, dialogs, windows, Mode == 0 ? 3 : Mode, path);
        f.UseAdvancedDialog = 0;
        return path;
    }
    if (Mode == 0) {
        if (windows.showOpenTestDialog)
            windows.showOpenTestDialog();
        else
            f.FileOpFailed = 1;   // the Open-a-test dialog is a window of its own
        return path;
    }

    if (Mode == 1)
        path = s.path(kWorkingCopy);
    else if (Mode == 6)
        path = NativePath(s, s.test.CurrentTestFolder);
    else if (!f.WorkFilePath.empty() && (f.WorkFilePath[0] == '/' || (f.WorkFilePath.size() >= 2 && f.WorkFilePath[1] == ':')))
        path = NativePath(s, f.WorkFilePath);   // a full path
    else
        path = s.path(kindFolder(s, kind) + f.WorkFilePath);
    readSpecFile(s, dialogs, windows, OpenRequest{Mode, kind, path});
    f.UseAdvancedDialog = 0;
    return path;
}

// Opens the first test that reads whole in place of the current test, whose
// spec file `refused` could not be read; with none anywhere, no test is
// open and the current test path names the my-tests folder.
void openWholeTestInPlace(ProgramState& s, Dialogs& d, const LibraryWindows& w, const std::string& refused)
{
    auto& t = s.test;
    t.TestLoaded = 0;
    t.TestChanged = t.EngineChanged = t.VehicleChanged = 0;
    const bool opened = !OpenFirstWholeTest(s, d, w, refused).empty();
    s.files.FileOpFailed = 1;   // the test asked for was not read
    if (opened) {
        message(d, "The test:\r\r    " + ShownPath(refused) + "\r\rcan not be used, so this test is opened in its place:\r\r    "
                       + ShownPath(t.CurrentTestPath) + "\r\rNothing has been written over.");
        return;
    }
    t.CurrentTestPath = s.path("\\zlgdata\\my-tests") + "/";
    SplitCurrentTestPath(s);
    message(d, "The test:\r\r    " + ShownPath(refused) + "\r\rcan not be used, and no other test that can be was found, so no "
               "test is open.  Nothing has been written over.");
}

// After a test asked for could not be read into the current test, the
// current test is one read whole from the spec file its path names, or
// there is none: no later save may write over a file from values that are
// not its own (a damaged file named at the start, a copy that did not
// read, a store a window filled with another test).
void keepAWholeCurrentTest(ProgramState& s, Dialogs& d, const LibraryWindows& w, int mode, const std::string& refused,
                           const std::string& pathBefore, int loadedBefore)
{
    auto& f = s.files;
    auto& t = s.test;
    if (mode == kOpenWorkingCopy) {
        if (loadedBefore != 1)
            return;   // no test was open: there is none to keep
        // The store may hold what a window put there (another test of a
        // graph, the master specs of a new test): the test is read again
        // from its own file.
        const std::string own = NativePath(s, t.CurrentTestPath);
        const std::string work = f.WorkFilePath;
        f.SpecFileKind = 0;
        f.WorkFilePath = own;
        f.FileOpFailed = 0;
        t.TestLoaded = 0;
        openAsked(s, d, kOpenWorkFile, w);
        f.WorkFilePath = work;
        if (f.FileOpFailed == 0) {
            t.TestLoaded = 1;
            f.FileOpFailed = 1;   // the working copy was not read
            return;
        }
        openWholeTestInPlace(s, d, w, own);
        return;
    }
    if (loadedBefore == 1) {
        // The refused read changed nothing of the test that was open: it
        // stays, under its own name.
        if (t.CurrentTestPath != pathBefore) {
            t.CurrentTestPath = pathBefore;
            SplitCurrentTestPath(s);
        }
        return;
    }
    // No test was open, and the file refused is the one the current test
    // path names (the test chosen at the start: damaged, of another
    // program, or of another edition the user would not convert). It gives
    // way, so that nothing is written over it.
    const std::string current = NativePath(s, t.CurrentTestPath);
    std::error_code ec;
    if (!refused.empty() && (refused == current || fs::equivalent(refused, current, ec)))
        openWholeTestInPlace(s, d, w, current);
}

} // namespace

void OpenFile(ProgramState& s, Dialogs& dialogs, int Mode, const LibraryWindows& windows)
{
    const bool intoCurrentTest = s.files.SpecFileKind == 0 &&
                                 (Mode == kOpenDialog || Mode == kOpenWorkingCopy || Mode == kOpenWorkFile);
    const std::string pathBefore = s.test.CurrentTestPath;
    const int loadedBefore = s.test.TestLoaded;
    const std::string read = openAsked(s, dialogs, Mode, windows);
    if (intoCurrentTest && s.files.FileOpFailed == 1)
        keepAWholeCurrentTest(s, dialogs, windows, Mode, read, pathBefore, loadedBefore);
}

std::string OpenFirstWholeTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows,
                               const std::string& except)
{
    auto& f = s.files;
    const std::string replacement = FirstWholeTest(s, except);
    if (replacement.empty())
        return {};
    const int advanced = f.UseAdvancedDialog, external = f.ExternalDriveMode;
    const std::string work = f.WorkFilePath;
    f.SpecFileKind = 0;
    f.UseAdvancedDialog = 0;
    f.ExternalDriveMode = 0;
    f.WorkFilePath = replacement;
    f.FileOpFailed = 0;
    openAsked(s, dialogs, kOpenWorkFile, windows);
    const bool opened = f.FileOpFailed == 0;
    f.UseAdvancedDialog = advanced;
    f.ExternalDriveMode = external;
    f.WorkFilePath = work;
    if (!opened)
        return {};
    s.test.TestLoaded = 1;
    return s.test.CurrentTestPath;
}

std::string FirstWholeTest(const ProgramState& s, const std::string& except)
{
    for (const char* folder : {"\\zlgdata\\examples", "\\zlgdata\\my-tests"}) {
        const std::string native = s.path(folder);
        for (const std::string& name : matchingFiles(native, "*.cfg")) {
            const std::string path = joinNative(native, name);
            std::error_code ec;
            if (path != except && !fs::equivalent(path, except, ec) && !refusalOfTestFile(s, path))
                return path;
        }
    }
    return {};
}

void OpenSpecFileBytes(ProgramState& s, Dialogs& dialogs, int Mode, std::string bytes, const std::string& path,
                       const LibraryWindows& windows)
{
    if (bytes.size() > kMaxSpecFileBytes) {
        s.files.FileFormatCheck = -1;
        if (!quietMode(Mode)) {
            message(dialogs, refusalNaming(kCorrupted, path));
            s.files.FileOpFailed = 1;
        }
        return;
    }
    parseSpecBytes(s, dialogs, windows, OpenRequest{Mode, s.files.SpecFileKind, path}, std::move(bytes));
}

void SaveFile(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    saveSpecFile(s, dialogs, windows, false);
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
    if (!isExampleSpecFile(path))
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

std::string TestUnreadText(const ProgramState& s, const std::string& testPath, const std::string& whenMissing,
                           const std::string& consequence)
{
    const std::string native = NativePath(s, testPath);
    FileLook look = LookAtFile(native, kSpecFileLimit);
    if (look.whole())
        look = DamagedFile("it is not a test spec file this program reads");
    return UnreadFileText(native, look, whenMissing, consequence);
}

bool IsExampleTest(const ProgramState& s, const std::string& testPath)
{
    return !Trim(testPath).empty() && isExampleSpecFile(NativePath(s, testPath));
}

namespace {

constexpr const char* kTestKeptWhole =
    "The test's data and lap files are written together, so nothing of the test has been changed.";

// The files of `files` of the test `testPath`, each by its native path.
std::vector<std::pair<int, std::string>> testFilesOf(const ProgramState& s, const std::string& testPath, int files)
{
    std::vector<std::pair<int, std::string>> paths;
    if (files & kTestSpecFile)
        paths.emplace_back(kTestSpecFile, NativePath(s, testPath));
    if (files & kTestDataFile)
        paths.emplace_back(kTestDataFile, NativeTestFile(s, testPath, ".DAT"));
    if (files & kTestLapFile)
        paths.emplace_back(kTestLapFile, NativeTestFile(s, testPath, ".LAP"));
    return paths;
}

// False, after one message naming it, when a file of `files` is there but
// does not read (a folder, a pipe, a device, no permission, too large).
bool testFilesReadable(ProgramState& s, Dialogs& dialogs, const std::string& testPath, int files,
                       const std::string& consequence)
{
    for (const auto& [file, path] : testFilesOf(s, testPath, files)) {
        // The lap file is read (some files open and give no bytes); the
        // data file, as large as a recording, is only opened as its reader
        // opens it: the command reads it itself. The spec file is the test
        // read already.
        if (file == kTestSpecFile)
            continue;
        const bool lap = file == kTestLapFile;
        const FileLook look = lap ? FileToReplace(path, kLapFileLimit) : LookAtFile(path, kDataFileLimit);
        if (!look.unusable())
            continue;
        if (lap) {
            // In the words of every lap file reader; the screens that read
            // it after the command do not say it again.
            SayDataFileFault(s, dialogs, LapFileUnreadText(path, look), {});
        } else {
            dialogs.message(FileProblemText(path, look, consequence), MsgButtons::OK, MsgIcon::Exclamation, "");
        }
        return false;
    }
    return true;
}

// The test of the user's own tests an example is saved as ("My-Tests"
// beside its examples folder).
std::string ownCopyOfExample(const ProgramState& s, const std::string& testPath)
{
    const PathParts p = SplitPath(NativePath(s, testPath));
    return NativePathIn(s, NativePathIn(s, SplitPath(p.Folder).Folder, "My-Tests"), p.FileName);
}

// True when the example `testPath` can be saved among the user's own tests
// as the save will do it; otherwise one message names what is in the way.
bool ownCopyMayBeMade(const ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows,
                      const std::string& testPath)
{
    const std::string copy = ownCopyOfExample(s, testPath);
    const std::string folder = fs::path(copy).parent_path().string();
    auto [inTheWay, why] = ownTestsFolderFault(folder);
    std::error_code ec;
    if (why.empty() && fs::is_directory(folder, ec) && !windows.showSaveDialog && testFilesExist(s, copy)) {
        // Without the Save dialog to choose another name, a test of that
        // name in My-Tests is in the way (the example never replaces it).
        inTheWay = copy;
        why = "is a test of the same name already in My-Tests.  That test has not been changed.";
    }
    if (why.empty())
        return true;
    message(dialogs, "The example test has not been changed, because it could not be saved among your own tests:"
                     "\r\r    " + ShownPath(inTheWay) + "\r\r" + why + "  Save it under a new name, then try again.");
    return false;
}

} // namespace

bool TestFilesMayBeWritten(ProgramState& s, Dialogs& dialogs, int files, const std::string& test,
                           const std::string& said)
{
    const std::string testPath = test.empty() ? s.test.CurrentTestPath : test;
    if (Trim(testPath).empty())
        return true;
    const std::string consequence = said.empty() ? std::string(kTestKeptWhole) : said;
    if (!testFilesReadable(s, dialogs, testPath, files, consequence))
        return false;
    for (const auto& [file, path] : testFilesOf(s, testPath, files)) {
        // A file its folder does not let be made or replaced is as
        // read-only as one marked so itself.
        const std::string folder = fs::path(path).parent_path().string();
        std::error_code ec;
        std::string why;
        if (isReadOnlyFolder(folder))
            why = fs::exists(fs::symlink_status(path, ec)) ? "is in a read-only folder.  It has been left as it is."
                                                          : "can not be made: its folder is read-only.";
        else if (isReadOnlyFile(path))
            why = "is read-only.  It has been left as it is.";
        if (!why.empty()) {
            dialogs.message("The file:\r\r    " + ShownPath(path) + "\r\r" + why + "\r\r" + consequence,
                            MsgButtons::OK, MsgIcon::Exclamation, "");
            return false;
        }
    }
    return true;
}

bool OwnTestMayBeWritten(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files,
                         const std::string& test, const std::string& consequence)
{
    const std::string testPath = test.empty() ? s.test.CurrentTestPath : test;
    if (!IsExampleTest(s, testPath))
        return TestFilesMayBeWritten(s, dialogs, files, testPath, consequence);
    // An example is never written: its data and lap files are copied (they
    // must read) into its own copy, which must be possible to make.
    return testFilesReadable(s, dialogs, testPath, kTestDataFile | kTestLapFile,
                             "The example test has not been changed.") &&
           ownCopyMayBeMade(s, dialogs, windows, testPath);
}

bool OwnTestBeforeWriting(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows, int files)
{
    if (!OwnTestMayBeWritten(s, dialogs, windows, files))
        return false;
    if (!IsExampleTest(s, s.test.CurrentTestPath))
        return true;
    // An example without a lap file is copied without one, and the command
    // makes it: the copy's missing lap file is no fault to say while the
    // copy is saved (and logged).
    const std::string ownLap = NativeTestFile(s, ownCopyOfExample(s, s.test.CurrentTestPath), ".LAP");
    std::error_code ec;
    const std::string lapMissing = LapFileUnreadText(ownLap, FileLook{});
    const bool quietLap = !fs::exists(fs::symlink_status(NativeTestFile(s, s.test.CurrentTestPath, ".LAP"), ec)) &&
                          s.dat.FaultsReported.insert(lapMissing).second;
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    s.files.FileOpFailed = 0;
    SaveFile(s, dialogs, windows);
    if (quietLap)
        s.dat.FaultsReported.erase(lapMissing);
    if (s.files.FileOpFailed != 1 && !IsExampleTest(s, s.test.CurrentTestPath))
        return true;
    message(dialogs, "The example test has not been changed, because it could not be saved among your own tests.  "
                     "Save it under a new name, then try again.");
    return false;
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
