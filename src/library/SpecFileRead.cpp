#include "library/SpecFileRead.h"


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
#include "library/SpecFile.h"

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

bool quietMode(int mode) { return mode == 12 || mode == 13; }
bool otherStoreMode(int mode) { return mode == 2 || mode == 12 || mode == 13; }

constexpr int kTestTypeItem = 7;
constexpr int kFileListLastSlot = 131;
constexpr int kRepairedChannel = 13;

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
    while (in.readLineView(line) && line != specfile::kEndOfBlock)
        size += line.size() + 2;
    in.seek(start);
    std::string notes;
    notes.reserve(size);
    while (in.readLineView(line)) {
        if (line == specfile::kEndOfBlock)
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


// A linked engine or vehicle file named in a path line: only its file name
// is kept, in the program's own folder (the examples folder when the line
// named that one).
std::string linkedFilePath(const ProgramState& s, const std::string& line, const std::string& own,
                           const std::string& examples)
{
    const PathParts p = SplitPath(line);
    const std::string name = specfile::safeName(p.FileName, "Untitled");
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
    const std::string folder = specfile::safeName(p.LastFolder, "");
    return s.path("\\zlgdata\\" + (folder.empty() ? std::string() : folder + "\\") + specfile::safeName(p.FileName, "Untitled"));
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
        s.test.TestTime = s.specs.SpecStrings[s.layout.slot(kSpecConditions, specfile::kTestTimeItem)];
        s.test.TestDate = s.specs.SpecStrings[s.layout.slot(kSpecConditions, specfile::kTestDateItem)];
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
            blocks += line == specfile::kEndOfBlock ? 1 : 0;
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
        d.message(specfile::refusalNaming(specfile::kNotThisProgram, req.path), MsgButtons::OK, MsgIcon::None, "");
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
            specfile::message(d, DamagedFileText(req.path, "it ends before all of its specs, channels and notes"));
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
            specfile::saveSpecFile(s, d, w, true);
        }
    }
    return ReadResult::Done;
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
        specfile::message(d, specfile::specFileUnreadText(req.path));
        f.FileOpFailed = 1;
        return ReadResult::Failed;
    }
    if (size > kMaxSpecFileBytes) {
        f.FileFormatCheck = -1;
        if (quiet)
            return ReadResult::BadFormat;
        specfile::message(d, specfile::refusalNaming(specfile::kCorrupted, req.path));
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
        specfile::message(d, "This file could not be read:\r\r    " + ShownPath(req.path) + "\r\r" + look.why);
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
        return specfile::specFileUnreadText(path);
    if (size > kMaxSpecFileBytes)
        return specfile::refusalNaming(specfile::kCorrupted, path);
    std::string bytes, error;
    if (!readWholeFile(path, bytes, &error))
        return "This file could not be read:\r\r    " + ShownPath(path) + "\r\r" + error;
    TextReader in = TextReader::fromBytes(std::move(bytes));
    std::string first;
    in.readLine(first);
    const Version v = decideVersion(first);
    if (!v.accepted)
        return v.firstLine.rfind(kLegacyTestHeader, 0) == 0
                   ? std::nullopt
                   : std::optional<std::string>(specfile::refusalNaming(specfile::kNotThisProgram, path));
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
                                   : NativePath(s, SplitPath(specfile::currentFileOfKind(s, kind)).Folder);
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

std::string joinNative(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

namespace specfile {

// A file or folder name taken from a path line, or `fallback` when it can
// not name anything of its own.
std::string safeName(const std::string& name, const std::string& fallback)
{
    if (!IsNameInside(name) || name.find(':') != std::string::npos)
        return fallback;
    return name;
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

} // namespace specfile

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
        specfile::message(d, "The test:\r\r    " + ShownPath(refused) + "\r\rcan not be used, so this test is opened in its place:\r\r    "
                       + ShownPath(t.CurrentTestPath) + "\r\rNothing has been written over.");
        return;
    }
    t.CurrentTestPath = s.path("\\zlgdata\\my-tests") + "/";
    SplitCurrentTestPath(s);
    specfile::message(d, "The test:\r\r    " + ShownPath(refused) + "\r\rcan not be used, and no other test that can be was found, so no "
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
            specfile::message(dialogs, specfile::refusalNaming(specfile::kCorrupted, path));
            s.files.FileOpFailed = 1;
        }
        return;
    }
    parseSpecBytes(s, dialogs, windows, OpenRequest{Mode, s.files.SpecFileKind, path}, std::move(bytes));
}

} // namespace zl
