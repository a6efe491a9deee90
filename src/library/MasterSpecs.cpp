/*
 * Saves, loads and compares two text files of master specs, one for the logger and one for the
 * dyno. The entry points at the end choose by action: 1 saves, 2 loads the master copy, 3 loads
 * into the current test, and other values compare the file with the values on a screen.
 * NewTestInProgress = 1 makes a save take the master copy rather than the test, and keeps
 * comparison results silent. Both master copies start at OtherSpecStrings(0), so loading one
 * overwrites the other; save a changed master copy before loading the other.
 */
#include "library/MasterSpecs.h"

#include "core/FileReplace.h"
#include "core/NumberRange.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kLoggerSlots = 30;      // logger spec slots 0 to 29
// File line k, counted from 0, belongs to slot 200 + k, so the last one, 75, is slot 275.
constexpr int kDynoLines = 76;        // spec slots 200 to 275
constexpr int kDynoFirstSlot = 200;
constexpr long long kLoggerFileLimit = 100001;
// Either master file: a few kilobytes; one of the size that makes the
// logger file corrupt is none of the program's.
constexpr int64_t kMasterFileLimit = kLoggerFileLimit - 1;

const std::string kNewTestHint = std::string("To start a New Test, click on 'File' at the top left of the Main Screen, "
                                             "then select 'New Test'.");

std::string crcr() { return std::string(2, '\r'); }

// One master channel record as read from the file.
struct ChannelRecord {
    int16_t kind = 0, inUse = 0, filter = 0, spare = 0;
    std::string name, sensor, maxExpected;
};

// The master logger file in memory. Items the file does not have keep the
// values given on entry.
struct LoggerMaster {
    // Set when the first line starts with a grave accent; only then do the channel records carry
    // filter, maximum and spare.
    bool newLayout = false;
    std::array<std::string, kLoggerSlots> slots{};
    std::array<ChannelRecord, kEditionChannels + 1> channels{};
};

// The items have no labels, so the order of reads here has to match the order of writes in
// saveLoggerMaster; moving one shifts everything after it.
void readLoggerMaster(TextReader& in, LoggerMaster& m)
{
    std::string first;
    if (!in.readLine(first)) return;
    int slot = 0;
    if (!first.empty() && first[0] == '`') {
        m.newLayout = true;
    } else {
        // The old layout has no mark: the line just read is already slot 0, so the loop goes on at
        // slot 1 and 29 slot lines remain.
        m.slots[0] = first;
        slot = 1;
    }
    for (; slot < kLoggerSlots; ++slot) in.readLine(m.slots[slot]);
    for (int c = 1; c <= kEditionChannels; ++c) {
        ChannelRecord& r = m.channels[c];
        in.readInt(r.kind);
        in.readInt(r.inUse);
        in.readLine(r.name);
        in.readLine(r.sensor);
        // In an old file these reads would swallow the start of the next channel's record and put
        // every later channel out of step.
        if (m.newLayout) {
            in.readInt(r.filter);
            in.readLine(r.maxExpected);
            in.readInt(r.spare);
        }
    }
}

// The one message for a master file that is there but cannot be used.
void masterUnusable(Dialogs& dialogs, const std::string& path, const FileLook& look)
{
    dialogs.message(FileProblemText(path, look, "The master specs it holds are not used."), MsgButtons::OK,
                    MsgIcon::Exclamation, "Master Specs");
}

// A master logger file of a size no master file has is damaged: named, and
// nothing else is done with it.
bool loggerFileTooLarge(Dialogs& dialogs, const std::string& path)
{
    const FileLook look = LookAtFile(path, kMasterFileLimit);
    if (look.state != FileState::TooLarge) return false;
    masterUnusable(dialogs, path, look);
    return true;
}

void saveFailed(Dialogs& dialogs, const char* what, const std::string& path, const std::string& error)
{
    dialogs.message(std::string("The ") + what + " could not be saved in:" + '\r' + '\r' + "    " + ShownPath(path) + '\r' + '\r' + error);
}

void saveLoggerMaster(ProgramState& s, Dialogs& dialogs, const std::string& path)
{
    if (!MayReplaceFile(dialogs, path, "the Master Zephlog Specs", kMasterFileLimit)) return;
    // During a new test the master specs are held in OtherSpecStrings and the Master arrays, while
    // SpecStrings and the plain channel arrays belong to the test.
    const bool fromMaster = s.ui.NewTestInProgress == 1;
    const auto& store = fromMaster ? s.specs.OtherSpecStrings : s.specs.SpecStrings;
    const ChannelSetup& ch = s.channels;
    TextWriter w;
    // The reader tests only the accent, not the number; without it this line would be taken for
    // slot 0 and everything would move by one.
    w.line("`v3.70");
    for (int k = 0; k < kLoggerSlots; ++k) w.line(store[k]);
    for (int c = 1; c <= kEditionChannels; ++c) {
        w.integer(fromMaster ? ch.MasterChannelKind[c] : ch.ChannelKind[c]);
        w.integer(fromMaster ? ch.MasterChannelInUse[c] : ch.ChannelInUse[c]);
        w.line(fromMaster ? ch.MasterChannelName[c] : ch.ChannelName[c]);
        w.line(fromMaster ? ch.MasterChannelType[c] : ch.ChannelType[c]);
        w.integer(fromMaster ? ch.MasterChannelFilter[c] : ch.ChannelFilter[c]);
        w.line(fromMaster ? ch.MasterChannelMaxExpected[c] : ch.ChannelMaxExpected[c]);
        w.integer(fromMaster ? ch.MasterChannelSpare[c] : ch.ChannelSpare[c]);
    }
    std::string error;
    if (!w.commit(path, &error, kMasterFileLimit)) {
        saveFailed(dialogs, "Master Zephlog Specs", path, error);
        return;
    }
    s.ui.MasterSpecsState = 1;
    dialogs.message("Master Zephlog Specs have been updated and saved.");
}

// Opens a master spec file. Only a missing file is "no master specs
// saved": one that is there but cannot be read is named (and `unusable`
// set), and left as it is.
std::optional<TextReader> openMaster(Dialogs& dialogs, const std::string& path, bool* unusable = nullptr)
{
    FileLook look;
    auto in = TextReader::open(path, look, kMasterFileLimit);
    // Lets the caller hold back its own "no master specs" message, since the user is told about an
    // unusable file here.
    if (unusable) *unusable = look.unusable();
    if (look.unusable()) masterUnusable(dialogs, path, look);
    return in;
}

void loadLoggerMaster(ProgramState& s, Dialogs& dialogs, const std::string& path, bool intoTest)
{
    // These references pick the destination once, so the code below is the same for the test and
    // the master copy. With intoTest they are the test's own arrays, which is why the missing-file
    // branch then copies nothing.
    auto& store = intoTest ? s.specs.SpecStrings : s.specs.OtherSpecStrings;
    ChannelSetup& ch = s.channels;
    auto& kind = intoTest ? ch.ChannelKind : ch.MasterChannelKind;
    auto& inUse = intoTest ? ch.ChannelInUse : ch.MasterChannelInUse;
    auto& name = intoTest ? ch.ChannelName : ch.MasterChannelName;
    auto& sensor = intoTest ? ch.ChannelType : ch.MasterChannelType;
    auto& filter = intoTest ? ch.ChannelFilter : ch.MasterChannelFilter;
    auto& maxExpected = intoTest ? ch.ChannelMaxExpected : ch.MasterChannelMaxExpected;
    auto& spare = intoTest ? ch.ChannelSpare : ch.MasterChannelSpare;

    // Without a master file (none saved yet, or one that cannot be read)
    // the user's logger is the one of the current test: a new test keeps
    // its logger type, rates and channels rather than blank specs that read
    // as another logger.
    auto in = openMaster(dialogs, path);
    if (!in) {
        if (!intoTest) {
            for (int k = 0; k < kLoggerSlots; ++k) store[k] = s.specs.SpecStrings[k];
            for (int c = 1; c <= kEditionChannels; ++c) {
                kind[c] = ch.ChannelKind[c];
                inUse[c] = ch.ChannelInUse[c];
                name[c] = ch.ChannelName[c];
                sensor[c] = ch.ChannelType[c];
                filter[c] = ch.ChannelFilter[c];
                maxExpected[c] = ch.ChannelMaxExpected[c];
                spare[c] = ch.ChannelSpare[c];
            }
        }
        // Becomes 1 without a file too, so 1 does not prove that a master file was read;
        // compareLoggerMaster sets -1 in the same case.
        s.ui.MasterSpecsState = 1;
        return;
    }

    // Kinds, in-use values, names and sensor texts keep their values when
    // the file does not hold them; the rest start empty.
    LoggerMaster m;
    for (int c = 1; c <= kEditionChannels; ++c) {
        m.channels[c].kind = kind[c];
        m.channels[c].inUse = inUse[c];
        m.channels[c].name = name[c];
        m.channels[c].sensor = sensor[c];
    }
    readLoggerMaster(*in, m);

    for (int k = 0; k < kLoggerSlots; ++k) store[k] = m.slots[k];
    for (int c = 1; c <= kEditionChannels; ++c) {
        const ChannelRecord& r = m.channels[c];
        kind[c] = r.kind;
        inUse[c] = r.inUse;
        name[c] = r.name;
        sensor[c] = r.sensor;
        filter[c] = r.filter;
        maxExpected[c] = r.maxExpected;
        spare[c] = r.spare;
    }
    s.ui.MasterSpecsState = 1;
}

// The number of channel-grid rows the logger type shows.
int comparedRows(int loggerType)
{
    switch (loggerType) {
    case 0: return 3;
    case 2: return 31;
    case 3: return 11;
    case 4: return 21;
    // Type 1 lands here, and so does a type that is not known.
    default: return 4;
    }
}

// The index can come straight from the file, so one outside the list gives an empty name rather
// than a read past the end.
std::string nameOf(const std::vector<std::string>& names, long index)
{
    return index >= 0 && index < static_cast<long>(names.size()) ? names[index] : std::string();
}

// Checks in steps, and the first two can end the comparison: no file, another logger type, then
// the weather source and the channel rows. With a new test in progress no result is shown, but
// MasterSpecsState still becomes -1 when the file cannot be opened.
void compareLoggerMaster(ProgramState& s, Dialogs& dialogs, const std::string& path, const LoggerSpecsScreen& screen)
{
    const bool show = s.ui.NewTestInProgress != 1;
    std::string head = "These Zephlog specs";
    if (s.dat.DatIsV2) head += " in the program";
    head += " were used for the current test:" + crcr() + "      " + s.test.CurrentTestName + crcr();

    bool unusable = false;
    auto in = openMaster(dialogs, path, &unusable);
    if (!in) {
        s.ui.MasterSpecsState = -1;
        if (show && !unusable)
            dialogs.message(head +
                            "Currently, there are no Master Zephlog specs saved for your particular Zephlog.  You "
                            "will be asked to enter these when you start a New Test." +
                            crcr() + kNewTestHint);
        return;
    }
    LoggerMaster m;
    readLoggerMaster(*in, m);

    const std::string differ = "Settings DO NOT Match the Master Zephlog Specs";
    const long fileType = WholeNumber(m.slots[0], 0);
    if (fileType != screen.loggerType) {
        if (show)
            dialogs.message(head + "These specs are for a " + nameOf(screen.loggerTypeNames, screen.loggerType) +
                                " Type of Zephlog, but your current Master Zephlog Specs are for a " +
                                nameOf(screen.loggerTypeNames, fileType) + " Type of Zephlog.",
                            MsgButtons::OK, MsgIcon::None, differ);
        return;
    }

    int count = 0;
    std::string lines;
    if (WholeNumber(m.slots[1], 0) != screen.weatherSource) {
        ++count;
        lines += "  Master Spec Number " + Str(1LL) + " = " + m.slots[1] + '\r';
    }
    const int rows = comparedRows(screen.loggerType);
    int listed = 0;
    // Every difference counts, but only the first five from rows are listed. The weather source
    // line is outside that limit: with it and eight row differences the message says 9 and lists
    // 6.
    auto differs = [&](int row, const std::string& what) {
        ++count;
        if (listed < 5) {
            lines += "  Master, row" + Str(static_cast<long long>(row)) + what + '\r';
            ++listed;
        }
    };
    for (int r = 1; r <= rows; ++r) {
        // A row that the grid or the master record does not have is replaced by a default one, so
        // the loop can run to the full row count without reading past either. One row can add up
        // to three differences.
        const LoggerSpecsScreen::Row gridRow =
            r <= static_cast<int>(screen.rows.size()) ? screen.rows[r - 1] : LoggerSpecsScreen::Row{};
        const ChannelRecord& file = r <= kEditionChannels ? m.channels[r] : ChannelRecord{};
        const bool gridUsed = !gridRow.used.empty() && gridRow.used[0] == 'Y';
        if (gridUsed != (file.inUse != 0)) differs(r, std::string(": Used = ") + (file.inUse != 0 ? "Y" : "N"));
        const std::string gridName = UCase(gridRow.name);
        // Letter case is ignored. A grid name of POWER VOLTS, or one containing BOARD TEMP, is
        // accepted whatever the file holds; InStr gives 0 only when the text is absent.
        if (gridName != UCase(file.name) && gridName != "POWER VOLTS" && InStr(gridName, "BOARD TEMP") == 0)
            differs(r, ": Name = " + file.name);
        const std::string gridSensor = UCase(gridRow.sensor);
        if (gridSensor != UCase(file.sensor) && gridSensor != "BOX POWER VOLTS" && InStr(gridSensor, "BOARD TEMP") == 0)
            differs(r, ": Sensor/Cal = " + file.sensor);
    }
    if (!show) return;
    if (count > 0) {
        dialogs.message(head + "There are" + Str(static_cast<long long>(count)) +
                            " settings which do not match your current Master Zephlog Specs, the Zephlog you use to "
                            "record your data.  Some of these include:" +
                            crcr() + lines + '\r',
                        MsgButtons::OK, MsgIcon::None, differ);
        return;
    }
    std::string text = head + "These Zephlog specs DO MATCH your current Master Zephlog Specs, the Zephlog you use to "
                              "record your data.";
    // Types 0 and 1 give 3 or 4 rows and types 2 to 4 give at least 11, so 5 separates the two
    // groups. A note is added when the test's file header and the logger type on the screen
    // disagree.
    if (s.dat.DatIsV2 && rows < 5)
        text += "  (However, the file header says it was originally a Zephlog II test, but the Zephlog specs in the "
                "program have std Zephlog specs.)";
    else if (!s.dat.DatIsV2 && rows > 5)
        text += "  (However, the file header says it was originally a std Zephlog test, but the Zephlog specs in the "
                "program have 30 channel Zephlog II specs.)";
    dialogs.message(text, MsgButtons::OK, MsgIcon::None, "Settings Match the Master Zephlog Specs");
}

// Unlike the logger comparison, this reports just a count, not a list, and leaves MasterSpecsState
// alone.
void compareDynoMaster(ProgramState& s, Dialogs& dialogs, const std::string& path, const DynoSpecsScreen& screen)
{
    const bool show = s.ui.NewTestInProgress != 1;
    const std::string head = "These Dyno specs were used for the current test:" + crcr() + "      " +
                             s.test.CurrentTestName + crcr();
    bool unusable = false;
    auto in = openMaster(dialogs, path, &unusable);
    if (!in) {
        if (show && !unusable)
            dialogs.message(head +
                            "Currently, there are no Master Dyno specs saved for your particular Dyno.  You will be "
                            "asked to enter these when you start a New Test." +
                            crcr() + kNewTestHint);
        return;
    }
    int count = 0;
    bool coastdownNote = false;
    for (int k = 0; k < kDynoLines; ++k) {
        std::string fileValue;
        // Read before the skips below so that line k stays with input k. Past the end of a short
        // file the value is empty, which Val turns into 0.
        in->readLine(fileValue);
        if (!screen.inputs[k]) continue;
        // Compared as numbers, so 12.5 and 12.50 agree.
        if (Val(fileValue) == Val(*screen.inputs[k])) continue;
        const bool textInput = s.layout.SpecInputKind[kDynoFirstSlot + k] != SpecChoice;
        if (screen.newCoastdown && textInput && k >= 55 && k <= 60) {
            coastdownNote = true;
            continue;
        }
        ++count;
    }
    if (!show) return;
    std::string text = head;
    std::string title;
    if (count == 0) {
        title = "Settings Match the Master Dyno Specs";
        text += "These Dyno specs DO MATCH your current Master Dyno Specs, the Dyno you use to record your data.";
    } else {
        title = "Settings DO NOT Match the Master Dyno Specs";
        text += "There are" + Str(static_cast<long long>(count)) +
                " settings which do not match your current Master Dyno Specs, the Dyno you use to record your data.";
    }
    if (coastdownNote) text += crcr() + "(Coastdown Readings are new) ";
    dialogs.message(text, MsgButtons::OK, MsgIcon::None, title);
}

} // namespace

void MasterLoggerSpecs(ProgramState& s, Dialogs& dialogs, int action, const LoggerSpecsScreen& screen)
{
    const std::string path = s.path(kMasterLoggerSpecFile);
    if (action == 1) {
        saveLoggerMaster(s, dialogs, path);
        return;
    }
    // Comes after the save branch, because saving passes the same limit to MayReplaceFile; loads
    // and the comparison stop here on an oversized file, before MasterSpecsState changes.
    if (loggerFileTooLarge(dialogs, path)) return;
    if (action == 2 || action == 3) loadLoggerMaster(s, dialogs, path, action == 3);
    else compareLoggerMaster(s, dialogs, path, screen);
}

void MasterDynoSpecs(ProgramState& s, Dialogs& dialogs, int action, const DynoSpecsScreen& screen)
{
    const std::string path = s.path(kMasterDynoSpecFile);
    auto& store = s.specs;
    if (action == 1) {
        if (!MayReplaceFile(dialogs, path, "the Master Dyno Specs", kMasterFileLimit)) return;
        const bool fromMaster = s.ui.NewTestInProgress == 1;
        TextWriter w;
        // The two stores keep the same item at different positions: k = 5 is OtherSpecStrings(5)
        // in the master copy but SpecStrings(205) in the test.
        for (int k = 0; k < kDynoLines; ++k)
            w.line(fromMaster ? store.OtherSpecStrings[k] : store.SpecStrings[kDynoFirstSlot + k]);
        std::string error;
        if (!w.commit(path, &error, kMasterFileLimit)) {
            saveFailed(dialogs, "Master Dyno Specs", path, error);
            return;
        }
        dialogs.message("Master Dyno Specs have been updated and saved.");
        return;
    }
    if (action == 2 || action == 3) {
        auto in = openMaster(dialogs, path);
        // Without a usable file the target keeps what it had; the logger load instead fills the
        // master copy from the current test.
        if (!in) return;
        for (int k = 0; k < kDynoLines; ++k)
            in->readLine(action == 2 ? store.OtherSpecStrings[k] : store.SpecStrings[kDynoFirstSlot + k]);
        return;
    }
    compareDynoMaster(s, dialogs, path, screen);
}

} // namespace zl
