#include "shell/Startup.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "calc/CertifiedDyno.h"
#include "core/ShownPath.h"
#include "core/AtomicFile.h"
#include "core/ConfigFile.h"
#include "core/InputFile.h"
#include "core/PrefFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SpecLayout.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/HeldDataFile.h"
#include "library/HistoryLog.h"
#include "library/MediaCopy.h"
#include "core/Cp1252.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "shell/InfoTips.h"
#include "shell/MainGrid.h"
#include "shell/MessageScreen.h"
#include "shell/ProgramImport.h"

namespace zl {

namespace {


bool fileOpens(const std::string& nativePath)
{
    return InputFile::open(nativePath).ok();
}

void readRpmLimit(ProgramState& s, Dialogs& dialogs)
{
    FileLook look;
    auto in = TextReader::open(s.path(kRpmLimitFile), look, kSettingsFileLimit);
    if (!in) {
        s.edition.DynoRpmLimit = 999999;   // no limit
        // No file means no limit; one that is there but cannot be read is
        // named, so that a limit meant to hold is not silently dropped.
        if (look.unusable())
            dialogs.message(FileProblemText(s.path(kRpmLimitFile), look,
                                            "The dyno's RPM limit it holds is not known, so no RPM limit is applied."),
                            MsgButtons::OK, MsgIcon::Exclamation, "RPM Limit");
        return;
    }
    int32_t limit = 0;
    in->readLong(limit);
    s.edition.DynoRpmLimit = (limit >= 2000 && limit <= 4000) ? limit : 3400;
}

void readCertifiedDyno(ProgramState& s, Dialogs& dialogs)
{
    EditionState& e = s.edition;
    e.CertifiedDyno = 0;
    e.DynoModelKind = 0;
    e.DynoModelName.clear();
    FileLook look;
    auto in = TextReader::open(s.path(kCertifiedDynoFile), look, kSettingsFileLimit);
    if (!in) {
        // No certificate: a dyno that is not certified. One that is there
        // but cannot be read is named.
        if (look.unusable())
            dialogs.message(FileProblemText(s.path(kCertifiedDynoFile), look,
                                            "The dyno is treated as not certified, and none of the certificate's "
                                            "limits is applied."),
                            MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }

    const std::string key = ReadCertifiedDynoKey(s);
    if (key.empty()) {
        dialogs.message("The certified-dyno file \"KestrodyneCert.kvo\" cannot be read because the program's "
                        "decoding table \"KestrodyneKey.kvo\" is missing or damaged." + std::string(2, '\r') +
                            "The dyno is treated as not certified.",
                        MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }

    CertificateValues values{};
    int unknown = 0;
    size_t count = 0;
    std::string item;
    while (in->readField(item)) {
        if (count < values.size())
            values[count] = ConvertTo(item, 1, key, &unknown);
        ++count;
    }
    // A certificate that does not read whole holds no limits to go by:
    // applied, its blanks would set the test's specs to nothing, and items
    // beyond its own would shift every value into another's role. It is
    // told once, as damaged: the characters the key does not decode are
    // part of that damage, not a message of their own.
    if (const std::string why = CertificateProblem(values, count); !why.empty()) {
        dialogs.message("The certified-dyno file \"KestrodyneCert.kvo\" is damaged and can not be used: " + why +
                            "." + std::string(2, '\r') +
                            "The dyno is treated as not certified, and none of the certificate's limits is applied.",
                        MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    // A whole certificate with a character the key does not decode (kept
    // as it is): one message for the whole file, not one per character.
    if (unknown > 0)
        dialogs.message("Should not happen in 'ConvertTo'.");

    e.CertifiedDyno = 1;
    e.DynoModelName = "Kestrodyne";
    e.DynoModelKind = 0;
    e.CertifiedDynoSpecs = values;
    auto& specs = e.CertifiedDynoSpecs;
    std::swap(specs[14], specs[16]);
    std::swap(specs[15], specs[17]);
    if (Val(specs[0]) > 10) {
        e.DynoModelKind = 1;
        e.DynoModelName = "QORA Dyno";
    }
    const double limit = Val(specs[25]);
    if (limit > 2000 && limit < 10000)
        e.DynoRpmLimit = static_cast<long>(RoundHalfEven(limit));
}

// Runs one step of the activation; an error is reported (the first one
// before the configuration is settled) or passed over.
class ActivationTrap {
public:
    explicit ActivationTrap(Dialogs& d) : dialogs_(d) {}
    void run(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const std::exception& ex) {
            report(ex.what());
        } catch (...) {
            report("unknown error");
        }
    }
    void markerDeleted() { reportErrors_ = false; }

private:
    void report(const std::string& what)
    {
        if (!reportErrors_ || reported_)
            return;
        reported_ = true;
        dialogs_.message("Possible Error reading Configuration File.  " + what);
    }
    Dialogs& dialogs_;
    bool reportErrors_ = true;
    bool reported_ = false;
};

} // namespace

std::string GetWindowsVersionName(int platform, int major, int minor)
{
    if (platform == 1) {
        switch (minor) {
        case 0: return "Windows 95";
        case 10: return "Windows 98";
        case 90: return "Windows Mellinnium";
        default: return "";
        }
    }
    if (platform == 2) {
        switch (major) {
        case 3: return "Windows NT 3.51";
        case 4: return "Windows NT 4.0";
        case 5: return minor == 0 ? "Windows 2000" : "Windows XP";
        case 6: return "Vista";
        default: return "";
        }
    }
    return "Failed";
}

std::string GetWindowsVersionName()
{
    // Platform id 0: neither the 95 nor the NT family.
    return GetWindowsVersionName(0, 0, 0);
}

std::string ConvertTo(std::string_view text, int Direction, std::string_view coded, int* unknown)
{
    const std::string_view from = Direction == 1 ? coded : kCertPlainCharacters;
    const std::string_view to = Direction == 1 ? kCertPlainCharacters : coded;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const size_t at = from.find(c);
        if (at != std::string_view::npos && at < to.size()) {
            out += to[at];
        } else {
            out += c;
            if (unknown)
                ++*unknown;
        }
    }
    return out;
}

std::string ReadCertifiedDynoKey(const ProgramState& s)
{
    FileLook look;
    auto in = TextReader::open(s.path(kCertifiedDynoKeyFile), look, kSettingsFileLimit);
    std::string line;
    if (!in || !in->readLine(line))
        return {};
    if (line.size() != kCertPlainCharacters.size())
        return {};
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // Blanks, commas and quotes would not survive the file's fields.
        if (c <= ' ' || c == ',' || c == '"' || c == 127)
            return {};
        if (line.find(line[i], i + 1) != std::string::npos)
            return {};
    }
    return line;
}

void ReadSpecialFiles(ProgramState& s, Dialogs& dialogs)
{
    readRpmLimit(s, dialogs);
    if (fileOpens(s.path(kDebugMarkerFile))) {
        s.edition.DebugMode = 1;
        s.edition.CommDebugMode = 1;
    }
    readCertifiedDyno(s, dialogs);
    if (fileOpens(s.path(kComPortCheckFile)))
        s.edition.CheckComPortMode = 1;
}

const std::array<std::string, 8>& SummaryLabelTips()
{
    static const std::array<std::string, 8> tips{
        "Engine Bore entered in the Engine Specs menu.  Click here to display the Engine Specs menu.",
        "The Test Time for this test, usually the Time and Date when it was downloaded from the Zephlog.  "
        "Click here to change it.",
        "Peak Torque and RPM at which Peak Torque occurs for the current test.",
        "Engine size and type, based on entries in the Engine Specs menu.  Click here to display the Engine "
        "Specs menu.",
        "Correction factor for the current test based on weather conditions recorded during the test.  Click "
        "here to display Test Conditions.",
        "Operator who ran or is running the test.  Click here to display a list of current operators or enter a "
        "new one to change it.",
        "Peak HP and RPM at which Peak HP occurs for the current test.",
        "Engine Stroke entered in the Engine Specs menu.  Click here to display the Engine Specs menu.",
    };
    return tips;
}

void InitProgram(ProgramState& s, Services& services)
{
    EditionState& e = s.edition;
    e.DynoEdition = 1;
    e.RoadRaceEdition = 0;
    e.RateRuleFlag = 1;
    e.FilterLevelNames = {"None", "Light", "Medium", "Heavy"};
    e.SdCardErrorText = std::string(2, '\r') + "This indicates that either:" + '\r' +
                        " - The SD card's formatting has been corrupted and needs to be reformatted.  Contact "
                        "Vantorell." +
                        '\r' +
                        " - You should connect the USB cable to your Zephlog, click on Zephlog at top of the main "
                        "screen, click on Current Readings and read your data channels.  This will reload the "
                        "program's configuration to the Zephlog data logger box.";

    e.WindowsVersion = GetWindowsVersionName();
    const bool oldWindows = InStr(e.WindowsVersion, "XP") > 0 || InStr(e.WindowsVersion, "2000") > 0 ||
                            InStr(e.WindowsVersion, "Vista") > 0;
    e.WinHeightAdjust = oldWindows ? 150 : 0;

    e.TestFileMagic = "ZLG-KVO*2.00";
    e.ProgramTitle = kProgramTitle;

    ReadSpecialFiles(s, services.dialogs);

    s.layout = dynoEditionSpecLayout();

    e.MsgBeginnerNoSave = "Saving Specs is not available when program is set to Beginner Level mode.";
    e.MsgPrintComment = "Enter a comment which will be printed at the bottom of this menu." + std::string(2, '\r') +
                        "Click on Cancel to abort printing." + std::string(2, '\r') +
                        "Click on OK or just press <Enter> to print no comment.";
    e.NewTestHint =
        " starting a New Test, it is usually best to first Open a previous test which is simular to the New Test "
        "you will be running (similar Engine specs, similar test lifts, similar data to record, etc.)  This "
        "previous test will then be the 'pattern' or 'template' for the New Test and will save you from having "
        "to type in many specs to describe this New Test.  This also ensures consistency between your tests and "
        "reduces the possibility of errors.";

    // The summary labels' tool tips (SummaryLabelTips) are set by the main
    // window itself.
    SetDataGridHeaders(s);
}

void ChooseCurrentTest(ProgramState& s, Dialogs& dialogs)
{
    CurrentTest& t = s.test;
    HistoryLog& h = s.history;
    // Only a test spec file can be the current test: a row that names its
    // data or lap file (or anything else) is passed over, so that nothing
    // is ever saved over it.
    auto passes = [&](const std::string& path) {
        if (!EqualsNoCase(Right(Trim(path), 4), ".cfg"))
            return false;
        s.files.WorkFilePath = path;
        CheckTargetPath(s, dialogs, 1);
        return s.files.FileCheckResult == 0;
    };

    t.CurrentTestPath = h.HistFile[0];
    bool found = passes(t.CurrentTestPath);

    if (!found) {
        // The same test in the program's own data folder.
        SplitCurrentTestPath(s);
        if (!t.CurrentTestName.empty()) {
            const std::string moved = s.programFolder + "\\zlgdata\\" + t.CurrentTestFolder + "\\" + NameOnDisk(t.CurrentTestName);
            if (passes(moved)) {
                t.CurrentTestPath = moved;
                found = true;
            }
        }
    }
    for (int row = 1; !found && row <= 24; ++row) {
        if (passes(h.HistFile[row])) {
            h.copyRow(row, 0);
            t.CurrentTestPath = h.HistFile[row];
            found = true;
        }
    }
    if (found) {
        // Kept as the native path of the file that passed the check.
        t.CurrentTestPath = NativePath(s, t.CurrentTestPath);
    } else {
        const std::string last = Trim(h.HistFile[0]);
        // Said by what is there: "can no longer be found" only for a test
        // whose spec file is not.
        const std::string instead = "An example test is opened in its place; nothing has been written over.";
        if (!last.empty())
            dialogs.message(TestUnreadText(s, last,
                                           "The test last used can no longer be found:\r\r    " + ShownFile(s, last) +
                                               "\r\rNor can any other test of the History Log.  " + instead,
                                           "The test last used can not be opened, nor can any other test of the "
                                           "History Log.  " + instead),
                            MsgButtons::OK, MsgIcon::Exclamation);
        const std::string examples = resolveProgramPath(s.programFolder, "\\zlgdata\\examples", &s.listings);
        std::string first = firstMatchingFile(examples, "*.cfg");
        if (first.empty()) {
            const std::string myTests = resolveProgramPath(s.programFolder, "\\zlgdata\\my-tests", &s.listings);
            first = firstMatchingFile(myTests, "*.cfg");
            if (first.empty())
                first = myTests + "/";   // no test anywhere: the folder itself
        }
        t.CurrentTestPath = first;
    }
    h.HistFile[0] = HistoryRowPath(s, t.CurrentTestPath);
    // The name and folder follow the test that was chosen.
    SplitCurrentTestPath(s);
}

bool OpenCurrentTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    std::error_code ec;
    const std::string path = s.test.CurrentTestPath;
    if (Trim(path).empty() || !std::filesystem::is_regular_file(NativePath(s, path), ec))
        return false;
    s.files.SpecFileKind = 0;
    s.files.UseAdvancedDialog = 0;
    s.files.FileOpFailed = 0;
    s.files.WorkFilePath = NativePath(s, path);
    OpenFile(s, dialogs, kOpenWorkFile, windows);
    s.runs.CurrentRun = 0;
    return s.files.FileOpFailed == 0;
}

void RemoveStaleTemporaryFiles(const ProgramState& s)
{
    // Every folder of the program folder, however the program came to save
    // into it (tests, layouts, formats, scales, settings); links to folders
    // elsewhere are not followed.
    removeStaleTemporaryFilesBelow(s.programFolder);
}

std::string OpenFloppyCaption(const std::string& driveRoot)
{
    return "Open from Floppy/CD Drive   (" + driveRoot + " Drive)";
}

std::string SaveFloppyCaption(const std::string& driveRoot)
{
    return "Save to Floppy/CD Drive   (" + driveRoot + " Drive)";
}

void ActivateMain(ProgramState& s, Services& services, MainWindowPort& window)
{
    Dialogs& dialogs = services.dialogs;
    StartupState& st = s.startup;
    EditionState& e = s.edition;
    ActivationTrap trap(dialogs);
    if (st.StartupDone != 0)
        trap.markerDeleted();

    // 1-2.
    window.setMenuVisible("mnuRemoteAssistance", InStr(e.WindowsVersion, "XP") > 0);
    if (st.ActivationCount < 100)
        ++st.ActivationCount;

    // 3. The menus that the window carries hidden from its design.
    if (st.StartupDone == 0) {
        window.showRunTabsAndSummary();
        for (const char* m : {"mnuGraph", "mnuReports", "mnuZephlog", "mnuEngine", "mnuPreferences",
                              "mnuTestConds", "mnuEdit", "mnuDyno", "mnuTestComPorts"})
            window.setMenuVisible(m, true);
    }

    // 4. The menus of the dyno edition.
    window.setMenuVisible("mnuVehicle", false);
    window.setMenuVisible("mnuEngine", true);
    window.setMenuVisible("mnuDyno", true);
    window.setMenuVisible("mnuSend", false);
    for (const char* m : {"mnuOpenHistory", "mnuSearch", "mnuEmail"})
        window.setMenuVisible(m, true);
    for (int label : {0, 3, 4, 7})
        window.setSummaryLabelVisible(label, true);

    // The first test is opened, described in the history and drawn under
    // one hold of its files: each of them is read once for all of that.
    std::optional<DataFileHold> firstTestHold;

    // 5. Once per run.
    if (st.StartupDone == 0) {
        e.ButtonTips = {
            "Press <Enter> now or Click on this button to return to the Main Menu.",
            "Press <Enter> now or Click on this button to obtain help on this menu.",
            "Press <Enter> now or Click on this button to bring up a series of screens showing example specs "
            "for certain components (highly recommended for beginner users).",
            "Press <Enter> now or Click on this button to let you save the current specs as a 'Component "
            "Example' for use in other engine combinations in the future (not available for beginner users).",
            "Press <Enter> now or Click on this button to print the current settings in this menu.",
        };
        e.BeginnerLevelPrompt =
            "The program is set to 'Beginner User', which is very helpful if you are new to this program or "
            "computers.  Some features will be hidden to make the program less confusing, and more information "
            "messages will be given to familiarize you with the program." +
            std::string(2, '\r') +
            "You can select Experienced User (turn off Beginner Level) at any time by clicking on Preferences "
            "shown at the top of the Main Menu.  However, until you are VERY comfortable with the program, we "
            "recommend you DO NOT do this.";

        window.afterFirstScreen([&s] {
            // A clean-up that fails leaves the files as they were: nothing
            // to tell the user.
            try {
                RemoveStaleTemporaryFiles(s);
            } catch (const std::exception&) {
            }
        });
        trap.run([&] { SaveLoadConfig(s, dialogs, 0); });
        trap.run([&] {
            s.config.FirstLoad = 1;
            LoadSavePrefs(s, 1);
            if (const std::string held = PrefFilesHeldText(s, kPrefsNotReadFromIt); !held.empty())
                dialogs.message(held, MsgButtons::OK, MsgIcon::Exclamation, "Preferences");
            else if (const std::string outside = PrefValuesOutsideText(s); !outside.empty())
                dialogs.message(outside, MsgButtons::OK, MsgIcon::Exclamation, "Preferences");
        });
        SetDataGridHeaders(s);
        st.AutoScale = 1;

        trap.run([&] {
            std::error_code ec;
            std::filesystem::remove(s.path(kShutdownMarkerFile), ec);
        });
        trap.markerDeleted();

        firstTestHold.emplace(s);
        trap.run([&] {
            ChooseCurrentTest(s, dialogs);
            // A test whose spec file was refused is not loaded: the first
            // test that reads whole is opened in its place (or none is), so
            // that nothing is ever saved over it; without a test at all the
            // screen says how to open one.
            s.test.TestLoaded = 0;
            const bool opened = OpenCurrentTest(s, dialogs, window.libraryWindows());
            if (opened)
                s.test.TestLoaded = 1;
            s.history.HistFile[0] = HistoryRowPath(s, s.test.CurrentTestPath);
            // The row of the test opened describes it whole, as a logged
            // test's row does.
            if (s.test.TestLoaded == 1)
                DescribeCurrentTestInRowZero(s, dialogs);
            // The change mark kept at the end of the last run is that test's.
            s.test.TestChanged = opened ? s.test.TestChangedSaved : 0;
            st.StartupDone = 1;
            st.MainEnteredFresh = 1;
        });
        // CpuSpeedCount is not measured here: the device links measure it
        // when they first need it (EnsureCpuSpeedCount).
        // The copy-back of files that Vista redirected, once; on this
        // system the version is never Vista.
        e.WindowsVersion = GetWindowsVersionName();
        if (InStr(e.WindowsVersion, "Vista") > 0 && s.config.VirtualStoreChecked == 0) {
            trap.run([&] {
                dialogs.message("Program will check to see if any old data files have been stored to Vista's "
                                "'VirtualStore' folders.");
                CheckCopyingForVista(s, services);
                s.config.VirtualStoreChecked = 1;
            });
        }
    }

    // 6.
    window.setMenuEnabled("mnuReports", s.test.TestLoaded == 1);
    window.setMenuEnabled("mnuGraph", s.test.TestLoaded == 1);

    // 7. The information tips 2, 6 and 17; tip 17 comes at most once a run.
    if (st.OtherProgramTipDraw < 0)
        st.OtherProgramTipDraw = DrawOtherProgramTip();
    const bool summaryShown = window.summaryAreaVisible();
    for (int tip : {kTipTestFileOptions, kTipSpecsConsistency, kTipOtherProgram}) {
        if (!StartupTipDue(s, tip, summaryShown))
            continue;
        if (tip == kTipOtherProgram)
            st.OtherProgramTipDraw = 1;
        s.ui.InfoNoteId = tip;
        window.showInfoTip(tip);
    }

    // 8. The external drive.
    auto& pref0 = s.prefs.Pref[kPrefFloppyDrive];
    if (pref0 >= 0 && pref0 <= 25) {
        s.files.ExternalDriveRoot = std::string(1, static_cast<char>(65 + pref0)) + ":\\";
    } else {
        pref0 = 0;
        s.files.ExternalDriveRoot = "A:\\";
    }
    window.setMenuCaption("mnuOpenFloppy", OpenFloppyCaption(s.files.ExternalDriveRoot));
    window.setMenuCaption("mnuSaveFloppy", SaveFloppyCaption(s.files.ExternalDriveRoot));

    // 9. The main-screen redraw.
    trap.run([&] { window.updateMainScreen(); });
    firstTestHold.reset();

    // 10.
    window.restoreNormalPointer();
    st.StartupDone = 1;
    window.setMainCaption();

    // 11.
    if (s.config.BeginnerLevel == 1 && st.BeginnerMsgShown == 0) {
        dialogs.message(e.BeginnerLevelPrompt, MsgButtons::OK, MsgIcon::None, "Beginner Level Help");
        st.BeginnerMsgShown = 1;
    }

    // 12.
    st.MainEnteredFresh = 0;

    // 13. The start message.
    if (st.StartMessageShown == 0) {
        st.StartMessageShown = 1;
        s.ui.MessageNumber = 1;
        trap.run([&] { ShowMessageScreen(s, dialogs, [&] { window.checkDecimalSymbol(); }); });
    }

    // 14. The import of an older installation, offered on the sixth
    //     activation; the count moves past 6 so that the offer comes once
    //     per run.
    if (st.ActivationCount == 6) {
        trap.run([&] {
            // The copy goes on between commands; its copier lives as long
            // as it.
            auto copier = std::make_shared<FileCopier>();
            OfferOlderVersionImport(s, services, window.backupFrame(), *copier, copier);
        });
        st.ActivationCount += 2;
    }
}

} // namespace zl
