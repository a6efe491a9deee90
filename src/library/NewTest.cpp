/*
 * Leads from the current test to a new one in the shared ProgramState. LoadNewTest takes a
 * snapshot, saves the test to the working copy and loads the master specs over it; then either
 * CancelNewTest reopens the working copy or StartNewTest builds the new test and opens the
 * download window. StartNewTest takes the target path from files.WorkFilePath, where checkChoices
 * leaves it, and copies the masters before it blanks, fills in and corrects. comms.NewTestSaved
 * decides the end: on 1 the engine number is registered, otherwise the snapshot goes back.
 */
#include "library/NewTest.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Cp1252.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "core/SystemError.h"
#include "library/ChannelTexts.h"
#include "library/CurrentTestCopy.h"
#include "library/DataFile.h"
#include "library/EngineNumbers.h"
#include "library/MasterSpecs.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/WeatherCal.h"

namespace zl {

namespace {

// ValidateFileName can leave this in EnteredName instead of a name. checkChoices then refuses the
// start, while AddCustomerFolder asks again.
constexpr const char* kCancelMark = "-~~~999";
constexpr int kTorqueArmSummaryItem = 51;   // dyno item shown for both kinds of dyno
constexpr int kOperatorItem = 23;
constexpr int kEngineCustomerItem = 40;
constexpr int kMasterLoggerSlots = 30;
constexpr int kDynoSlotsCopied = 75;        // dyno slots 200 to 274
constexpr int kMasterDynoLines = 76;              // the master dyno file: slots 200 to 275

std::string& slot(ProgramState& s, int section, int item)
{
    return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, item))];
}

bool isExamples(const std::string& name) { return UCase(Trim(name)) == "EXAMPLES"; }

std::string zlgdataFolder(const ProgramState& s) { return s.path("\\zlgdata"); }

// Blanks the slots of a section: "-1" for a choice list, else empty.
void blankSection(ProgramState& s, int section, int firstItem, int lastItem, const std::vector<int>& keep,
                  int emptyChoiceItem)
{
    for (int item = firstItem; item <= lastItem; ++item) {
        if (std::find(keep.begin(), keep.end(), item) != keep.end()) continue;
        const int k = s.layout.slot(section, item);
        // A choice list holds a list index, so blank is "-1", as 0 would pick the first entry.
        // emptyChoiceItem is the one choice that gets an empty text; a caller without one passes
        // -1, which matches no item.
        const bool choice = s.layout.SpecInputKind[static_cast<size_t>(k)] == SpecChoice && item != emptyChoiceItem;
        s.specs.SpecStrings[static_cast<size_t>(k)] = choice ? "-1" : "";
    }
}

std::string timeText(const Clock::DateTime& t)
{
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d %s", h12, t.minute, t.hour < 12 ? "am" : "pm");
    return buf;
}

std::string dateText(const Clock::DateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", t.month, t.day, t.year);
    return buf;
}

std::string folderWord(const ProgramState& s) { return s.prefs.TestFolderWord; }

std::string addFolderHint(const ProgramState& s)
{
    const std::string w = folderWord(s);
    return "Click on the Add button and enter a New " + w + " Name.  " + w
           + " Names can also be other catagories, like Engine Families (SBChev, BBChev, etc.).";
}

// Check 1: a track type or none becomes the dyno run; a type other than
// the dyno run may be switched to it.
void checkRunType(ProgramState& s, Dialogs& dialogs, NewTestChoices& c)
{
    // The choice is corrected in c itself, so the caller stores the corrected type. A preference
    // other than 0 silences the question but not this step.
    if (c.runType < kNewTestDynoRunType) c.runType = kNewTestDynoRunType;
    if (s.prefs.Pref[kPrefWarnNotDynoRun] != 0 || c.runType == kNewTestDynoRunType) return;
    auto entry = [&](int i) {
        return i >= 0 && static_cast<size_t>(i) < c.runTypes.size() ? c.runTypes[static_cast<size_t>(i)] : std::string();
    };
    const std::string dyno = entry(kNewTestDynoRunType);
    const MsgAnswer a = dialogs.message(
        "You have specified the 'Type of Run' as '" + entry(c.runType)
            + "'.  If you are doing a dyno power run, it is strongly recommended you choose the '" + dyno
            + "' Type of Run or you may obtain very unusual results.\r\rDo you want the program to switch to '" + dyno
            + "' as the Type of Run now?",
        MsgButtons::YesNo, MsgIcon::Exclamation, "Switch Type of Run to '" + dyno + "' ?");
    if (a == MsgAnswer::Yes) c.runType = kNewTestDynoRunType;
}

// Checks 2 to 8; false when the start is refused.
bool checkChoices(ProgramState& s, Dialogs& dialogs, const NewTestChoices& c, const LibraryWindows& windows)
{
    if (!c.keepConditions) {
        const MsgAnswer a = dialogs.message(
            "You have asked for the Weather settings in the Test Conditions screen to be 'blanked out'.  This will "
            "produce VERY incorrect Corrected Torque and HP numbers until you enter correct Weather settings.\r\r"
            "Do you still want to 'blank out' the Test Conditions?",
            MsgButtons::YesNo, MsgIcon::Exclamation, "'Blank Out' Test Conditions ?", 1);
        if (a != MsgAnswer::Yes) return false;
    }
    if (Trim(c.fileName).empty()) {
        dialogs.message("A valid File Name (test name) must be entered for this new test.", MsgButtons::OK,
                        MsgIcon::Critical);
        return false;
    }
    if (Trim(c.operatorName).empty()) {
        dialogs.message("Operator must be Picked for this new test.", MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
    if (Trim(c.engineNumber).empty() && s.prefs.Pref[kPrefRequireEngineNumber] == 0) {
        dialogs.message("Engine # must be Assigned for this new test.", MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
    // Without a customer folder the new test would have no place to go.
    if (Trim(c.folder).empty()) {
        dialogs.message(addFolderHint(s), MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
    // Set before the name checks, so the folder stays selected even when one of them refuses the
    // start.
    s.comms.SelectedTestFolder = c.folder;
    if (isExamples(c.folder)) {
        std::string text = "The program requires that you choose a different " + folderWord(s)
                           + " Name than 'EXAMPLES'.  Mixing in your New Tests with the Examples provided with the "
                             "program may cause confusion in the future.";
        if (c.folderCount == 1) text += "\r\r" + addFolderHint(s);
        dialogs.message(text, MsgButtons::OK, MsgIcon::Critical);
        return false;
    }
    // EnteredName carries the name both ways: ValidateFileName reads it and leaves the accepted
    // name, an empty text or the cancel mark, and the path below must be built from the accepted
    // one.
    s.files.EnteredName = Trim(c.fileName);
    ValidateFileName(s, dialogs, "Test File", 1, windows);
    if (s.files.EnteredName.empty() || s.files.EnteredName == kCancelMark) return false;

    s.files.WorkFilePath = s.path("\\zlgdata\\" + c.folder + "\\" + s.files.EnteredName);
    CheckTargetPath(s, dialogs, 0, windows);
    // A result of 1 refuses the start without a message from this method, 0 means that the file
    // exists and needs the user's consent, and other values let the start go on. After a return of
    // true WorkFilePath is the path of the new test.
    if (s.files.FileCheckResult == 1) return false;
    if (s.files.FileCheckResult == 0) {
        if (RefusedAsAmbiguous(dialogs, NativePath(s, s.files.WorkFilePath))) return false;
        const MsgAnswer a = dialogs.message(
            "This file:\r\r      " + UCase(c.folder) + "\\" + s.files.EnteredName
                + "\r\rAlready exists.  Do you want to use this file name anyway?\r\rIt is recommended you answer No "
                  "because any data in the existing file will be erased.",
            MsgButtons::YesNo, MsgIcon::Exclamation, "File Name Already Exists", 1);
        if (a != MsgAnswer::Yes) {
            dialogs.message("Change either the New Test Name or New " + folderWord(s)
                            + " Name or both, then click on 'Start New Test' again.");
            return false;
        }
    }
    return true;
}

void applyWeatherCorrections(ProgramState& s, Dialogs& dialogs)
{
    const int family = s.dat.LoggerFamily;
    const std::vector<int> channels = WeatherCorrectionChannels(family);
    if (channels.empty() || Val(slot(s, kSpecLogger, kLoggerWeatherSourceItem)) != 3) return;
    LoadWeatherCal(s, dialogs);
    const auto& o = s.calc.WeatherCalOffsets;
    // The offsets are stored as barometer, air temperature, humidity, while the channel list runs
    // barometer, humidity, air temperature. For family 3 that puts o[0] on channel 15, o[2] on 16
    // and o[1] on 13.
    const double corrections[3] = {o[0], o[2], o[1]};   // barometer, humidity, air temperature
    for (size_t i = 0; i < channels.size(); ++i) {
        auto& text = s.channels.ChannelType[static_cast<size_t>(channels[i])];
        text = WithWeatherCorrection(text, corrections[i]);
    }
}

} // namespace

// The order of the channels is part of the result: barometer, humidity, air temperature, matched
// by position in applyWeatherCorrections. An empty list means that the family takes no
// corrections.
std::vector<int> WeatherCorrectionChannels(int loggerFamily)
{
    if (loggerFamily == 1) return {12, 13, 14};
    // The USB box's air temperature is channel 13; its channel 17 is a
    // user's analog input.
    if (loggerFamily == 3) return {15, 16, 13};
    return {};
}

std::string WithWeatherCorrection(const std::string& sensorText, double correction)
{
    std::string text = sensorText;
    // A correction of 0 takes an older one away.
    SetChannelCorrection(text, correction == 0 ? std::string() : Trim(Str(correction)));
    return text;
}

// A stored "4" gives 4 when the list reaches that far and the entry does not begin with "NOT". An
// empty text, a number out of range or a "NOT" entry gives the fallback type, or -1 when the list
// is too short for it.
int NewTestRunTypeIndex(const std::string& stored, const std::vector<std::string>& runTypes)
{
    const int last = static_cast<int>(runTypes.size()) - 1;
    int index = -1;
    if (!Trim(stored).empty()) {
        const double v = Val(stored);
        // The range is checked before the cast, so a huge stored number cannot overflow the int.
        if (v >= -1 && v <= last) index = static_cast<int>(v);
    }
    // The test for -1 must come first, as it keeps runTypes from being read at -1, also when the
    // list is empty.
    if (index == -1 || UCase(Left(runTypes[static_cast<size_t>(index)], 3)) == "NOT")
        index = kNewTestFallbackRunType <= last ? kNewTestFallbackRunType : -1;
    return index;
}

// Besides the list this settles the selection: SelectedTestFolder goes in as the wish and comes
// out as the folder picked, the first one when the wish is not found and empty when there are no
// folders.
std::vector<std::string> NewTestFolders(ProgramState& s, int& selected)
{
    std::vector<std::string> folders;
    std::error_code ec;
    // The error_code forms end the loop quietly when zlgdata is missing or unreadable, so the
    // caller gets the folders read so far, or none, instead of an exception.
    for (std::filesystem::directory_iterator it(zlgdataFolder(s), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_directory(e2)) continue;
        const std::string name = it->path().filename().string();
        if (!isExamples(name)) folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UCase(a), ub = UCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    selected = folders.empty() ? -1 : 0;
    for (size_t i = 0; i < folders.size(); ++i)
        if (SameNameNoCase(folders[i], s.comms.SelectedTestFolder)) {
            selected = static_cast<int>(i);
            break;
        }
    s.comms.SelectedTestFolder = selected >= 0 ? folders[static_cast<size_t>(selected)] : std::string();
    return folders;
}

bool AddCustomerFolder(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    const std::string word = folderWord(s);
    std::string previous;
    for (;;) {
        const auto answer = InputName(dialogs, "Enter a new " + word + " name", {}, previous);
        if (!answer || answer->empty()) return false;
        previous = *answer;
        s.files.EnteredName = Trim(*answer);
        ValidateFileName(s, dialogs, word, 0, windows);
        const std::string name = s.files.EnteredName;
        if (name.empty()) return false;
        if (name == kCancelMark) continue;
        int ignored = 0;
        // NewTestFolders overwrites SelectedTestFolder, so the user's selection is set aside for
        // the call and put back.
        const std::string keep = s.comms.SelectedTestFolder;
        s.comms.SelectedTestFolder.clear();
        std::vector<std::string> existing = NewTestFolders(s, ignored);
        s.comms.SelectedTestFolder = keep;
        existing.push_back("EXAMPLES");
        const bool taken = std::any_of(existing.begin(), existing.end(),
                                       [&](const std::string& f) { return SameNameNoCase(f, name); });
        if (taken) {
            dialogs.message("This " + word + " Name already exists.  Try another.");
            continue;
        }
        std::error_code ec;
        const std::string folder = NativePathIn(s, zlgdataFolder(s), name);
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            dialogs.message(FileFailureText("The folder for " + name + " could not be made:", folder,
                                            SystemErrorText(ec.value())),
                            MsgButtons::OK, MsgIcon::Critical);
            return false;
        }
        // Selected only now that the folder exists, so a failure leaves the earlier selection.
        s.comms.SelectedTestFolder = name;
        return true;
    }
}

NewTestStart LoadNewTest(ProgramState& s, Dialogs& dialogs, const std::vector<std::string>& runTypes,
                         const LibraryWindows& windows)
{
    NewTestStart v;
    // The snapshot must come before anything below changes the state; the master specs loaded
    // further down overwrite the current test's logger and dyno slots.
    v.asOpened = CopyCurrentTest(s);
    s.specScreens.SpecsChanged = 0;
    // Read before the masters come in, so it reflects the current test's weather source and not
    // the master's.
    v.weatherMenuVisible = Val(slot(s, kSpecLogger, kLoggerWeatherSourceItem)) != 0;

    // The current test is kept in the working copy: every close but Start
    // brings it back from there.
    s.files.SpecFileKind = 0;
    s.test.TestChangedBeforeGraph = s.test.TestChanged;
    s.files.SaveMode = 1;
    SaveFile(s, dialogs, windows);

    v.folderCaption = folderWord(s) + " Name for New Test";
    v.comments = s.specs.notes.TestNotes;

    // Action 3 writes into the current test's slots, so it must follow the SaveFile above;
    // otherwise the working copy would hold the masters and a cancel could not bring the test
    // back.
    MasterLoggerSpecs(s, dialogs, 3);
    MasterDynoSpecs(s, dialogs, 3);

    SplitCurrentTestPath(s);
    const PathParts current = SplitPath(s.test.CurrentTestPath);
    const std::string& base = current.BaseName;
    v.engineNumber = slot(s, kSpecEngine, kEngineNumberItem);
    v.operatorName = slot(s, kSpecConditions, kOperatorItem);
    v.frameCaption = "Pick Which Specs to Keep, based on current file [ " + s.test.CurrentTestName + " ]";
    v.fileName = (base.empty() ? std::string() : NextFreeTestName(s, current.Folder, base)) + ".CFG";

    // Preset so that NewTestFolders selects the current test's folder when it is in the list.
    s.comms.SelectedTestFolder = s.test.CurrentTestFolder;
    v.folders = NewTestFolders(s, v.folderIndex);
    v.runTypeIndex = NewTestRunTypeIndex(slot(s, kSpecConditions, kRunTypeItem), runTypes);
    return v;
}

NewTestSummary ShowNewTestSummary(ProgramState& s, const std::string& loggerTypeName)
{
    NewTestSummary m;
    // A type below 0, such as -1 for no choice, shows as "?" in place of the caller's name.
    const int type = WholeNumber(slot(s, kSpecLogger, kLoggerTypeItem), 0);
    m.labels[0] = "Type: " + (type < 0 ? std::string("?") : loggerTypeName);
    LoggerFormatChannels(s, type);
    const std::string inertia = Format(Val(slot(s, kSpecDyno, kTorqueArmSummaryItem)), "#####.0") + " lb x ft^2";
    const bool arm = Val(slot(s, kSpecDyno, kTorqueMethodItem)) == kTorqueArm;
    m.labels[1] = (arm ? "Absorber Dyno with Torque Arm:  " : "Inertia Dyno:  ") + inertia;
    m.labels[2] = "Keep this box checked if you want to copy the current test's Engine Specs to the New Test.";
    m.labels[3] = "Keep this box checked if you want to copy the current test's Test Conditions to the New Test.";
    m.labels[4] = "Keep this box checked to use comments below for the New Test.  Note that you can erase and change "
                  "these comments here.";
    const std::string upper = UCase(m.labels[0]);
    if (InStr(upper, "ZEPHLOG II") > 0) m.startCaption = "Download Data (Ctrl+N)   ";
    else if (InStr(upper, "NIMBULUS II") > 0 || InStr(upper, "ZEPHLOG EZ") > 0) m.startCaption = "Save Data (Ctrl+N)   ";
    m.showEzTroubleshoot = InStr(upper, "ZEPHLOG EZ") > 0;
    return m;
}

void CancelNewTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    s.files.SpecFileKind = 0;
    // Cleared first, so that a 1 afterwards can come from this open alone.
    s.files.FileOpFailed = 0;
    OpenFile(s, dialogs, kOpenWorkingCopy, windows);
    if (s.files.FileOpFailed == 1) dialogs.message("Encountered error retrieving current test data.  Should not happen.");
    // Set after the open, so the flag ends as it was before the window came up, whatever the open
    // did to it.
    s.test.TestChanged = s.test.TestChangedBeforeGraph;
    s.ui.NewTestInProgress = 0;
}

// False means that a check refused the start and closeWindow was not called. True means the window
// is done, also when no test was saved and the old one has been put back. A caller that went
// through LoadNewTest has to pass its asOpened: by now the store holds the masters, and a copy
// taken here would keep those instead of the test.
bool StartNewTest(ProgramState& s, Dialogs& dialogs, Clock& clock, NewTestChoices& c, const LibraryWindows& windows,
                  const std::function<void()>& closeWindow, const CurrentTestCopy* asOpened)
{
    checkRunType(s, dialogs, c);
    if (!checkChoices(s, dialogs, c, windows)) return false;

    // The current test as the window found it (its load put the masters in
    // its store): back in place unless the download saves the new test.
    const CurrentTestCopy current = asOpened ? *asOpened : CopyCurrentTest(s);
    auto& store = s.specs;
    auto& ch = s.channels;
    // checkChoices left the checked path in WorkFilePath; it is copied now, before later calls can
    // use that field for another file.
    s.comms.NewTestDataPath = s.files.WorkFilePath;
    s.flags.DownloadFlagA = 1;
    s.flags.DownloadFlagB = 1;

    // The master logger specs and channel setup.
    MasterLoggerSpecs(s, dialogs, 2);
    for (int k = 0; k < kMasterLoggerSlots; ++k)
        store.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecLogger, k))] = store.OtherSpecStrings[static_cast<size_t>(k)];
    for (size_t c1 = 1; c1 <= kEditionChannels; ++c1) {
        ch.ChannelKind[c1] = ch.MasterChannelKind[c1];
        ch.ChannelInUse[c1] = ch.MasterChannelInUse[c1];
        ch.ChannelName[c1] = ch.MasterChannelName[c1];
        ch.ChannelType[c1] = ch.MasterChannelType[c1];
        ch.ChannelFilter[c1] = ch.MasterChannelFilter[c1];
        ch.ChannelMaxExpected[c1] = ch.MasterChannelMaxExpected[c1];
        ch.ChannelSpare[c1] = ch.MasterChannelSpare[c1];
    }
    LoggerFormatChannels(s, WholeNumber(slot(s, kSpecLogger, kLoggerTypeItem), 0));

    // The master dyno specs; without a master file the dyno specs the
    // window showed stay.
    for (int k = 0; k < kMasterDynoLines; ++k)
        store.OtherSpecStrings[static_cast<size_t>(k)] = store.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecDyno, k))];
    // The loop above is needed because places 0 to 29 still hold the master logger specs from
    // before; with no dyno file to load they would end up in the dyno slots.
    MasterDynoSpecs(s, dialogs, 2);
    for (int k = 0; k < kDynoSlotsCopied; ++k)
        store.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecDyno, k))] = store.OtherSpecStrings[static_cast<size_t>(k)];

    if (!c.keepEngine) {
        blankSection(s, kSpecEngine, 0, 49, {}, kEngineCustomerItem);
        store.notes.EngineNotes.clear();
        s.test.EngineFilePath.clear();
    }
    if (!c.keepConditions)
        blankSection(s, kSpecConditions, 0, 49, {kWeatherInputItem, kCorrectionStandardItem, kInertiaCorrectionItem}, -1);
    ZeroBlankTestConditions(s);

    slot(s, kSpecConditions, kRunTypeItem) = std::to_string(c.runType);
    slot(s, kSpecEngine, kEngineNumberItem) = c.engineNumber;
    slot(s, kSpecConditions, kOperatorItem) = c.operatorName;

    store.notes.TestNotes = c.keepComments ? c.comments : std::string();
    if (windows.showComment) windows.showComment(store.notes.TestNotes);

    // One reading of the clock serves both texts, so time and date cannot fall on two sides of
    // midnight.
    const Clock::DateTime now = clock.now();
    s.test.TestTime = timeText(now);
    s.test.TestDate = dateText(now);

    // Works on the sensor texts just copied from the master; done earlier, the copy would
    // overwrite the corrections.
    applyWeatherCorrections(s, dialogs);
    if (s.runs.BackupTipState == 0) s.runs.BackupTipState = 1;

    s.ui.NewTestInProgress = 0;
    // From here on neither c nor asOpened is read, so closing the window may destroy both.
    if (closeWindow) closeWindow();
    s.comms.NoiseEditMode = 0;
    s.ui.BoxCommand = 0;
    s.comms.DownloadStarted = 0;
    // Must be cleared before the download window opens, as a 1 left from an earlier test would
    // pass for a save.
    s.comms.NewTestSaved = 0;
    // showDownloadWindow must not return before the download is over, because NewTestSaved is read
    // right after it.
    if (windows.showDownloadWindow) {
        windows.showDownloadWindow();
    } else {
        // Nothing takes the data: the main screen must not stay frozen.
        s.flags.DownloadFlagA = 0;
        s.flags.DownloadFlagB = 0;
    }
    if (s.comms.NewTestSaved != 1) {
        // No new test came of it (a refused logger type, an abort, no
        // retry, a device fault): the current test is as it was, and the
        // engine number stays unassigned.
        RestoreCurrentTest(s, current);
        if (windows.showComment) windows.showComment(s.specs.notes.TestNotes);
        return true;
    }
    // The engine number goes to the registry with the test it now has.
    RunNumberFile(s, dialogs, 1, s.comms.NewTestDataPath);
    return true;
}

// Draws one line per sample from sample 4 on and changes colour at each pulse. pulses must be
// ascending sample numbers: with {10, 30, 55} the colour is 9 up to sample 9, 10 from 10, 9 from
// 30 and 10 from 55, and the distances are 20 and 25.
EzPlot PlotEzFrame(const std::string& block, const std::vector<int>& pulses)
{
    EzPlot plot;
    // A sample takes two bytes, of which the first is read; the casts keep a byte above 127 from
    // turning negative.
    auto sample = [&](size_t i) { return static_cast<int>(static_cast<unsigned char>(block[2 * i])); };
    int colour = 9;
    size_t next = 0;
    for (size_t i = 4; i <= kEzPlotLastSample && 2 * i < block.size(); ++i) {
        if (next < pulses.size() && static_cast<int>(i) >= pulses[next]) {
            colour = colour == 9 ? 10 : 9;
            if (next > 0) plot.distances.push_back(pulses[next] - pulses[next - 1]);
            ++next;
        }
        plot.lines.push_back({static_cast<int>(i) - 2, sample(i - 1), static_cast<int>(i), sample(i), colour});
    }
    return plot;
}

} // namespace zl
