// Restore from a backup set on the stick in drive E: one picked file (a
// test's three files), everything with the settings, refusals and the
// replaced files kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/ConfigFile.h"
#include "core/PrefFiles.h"
#include "core/RememberEntries.h"
#include "core/ShownPath.h"
#include "core/VbText.h"
#include "library/EngineNumbers.h"
#include "library/MasterSpecs.h"
#include "library/BackupRig.h"
#include "library/QueryQuit.h"
#include "library/SpecFile.h"
#include "library/SpecFileRead.h"
#include "library/WeatherCal.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::BackupRig;
using test::filesBelow;
using test::OK;
using test::Yes;
using test::No;
using test::Cancel;
using test::writeFile;

const std::string kReplacedFolder = "/Replaced Files/2026-12-14 12-00-00";

TEST(Restore, OneFileBringsAWholeTestAndRefusesWhatIsNoPartOfTheSet)
{
    BackupRig r;
    const std::string& m = r.stick1;
    BackupRig::putIn(m, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(m, "ZLG37-Backup/A/run1.cfg", "spec");
    BackupRig::putIn(m, "ZLG37-Backup/A/RUN1.DAT", "data");
    BackupRig::putIn(m, "ZLG37-Backup/A/run1.lap", "laps");
    BackupRig::putIn(m, "ZLG37-Backup/Pref", "backed-up prefs");
    BackupRig::putIn(m, "ZLG37-Backup/notes.txt", "not a settings file");
    BackupRig::putIn(m, "stray.cfg", "in the media's root");
    BackupRig::putIn(m, "ENGINE/e2.eng", "engine");
    r.put("zlgdata/a/run1.cfg", "my own spec");   // the customer folder, in other letters

    r.answers({Yes, Yes, OK});
    r.d.answerText(m + "/ZLG37-Backup/A/run1.lap");
    r.d.answer(Yes);
    for (const char* refused : {"/stray.cfg", "/ZLG37-Backup/notes.txt"}) {
        r.d.answerText(m + refused);
        r.answers({OK, Yes});
    }
    r.d.answerText(m + "/ZLG37-Backup/Pref");
    r.d.answer(Yes);
    r.d.answerText(m + "/ENGINE/e2.eng");
    r.answers({No, OK});
    r.restore(1);
    EXPECT_EQ(r.d.pendingAnswers(), 0u);

    const auto& shown = r.d.shown;
    EXPECT_EQ(shown[0].title, "Continue with Restore Process?");
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(shown[0].defaultButton, 1);
    EXPECT_EQ(shown[2].text, "Insert a backed up media into Drive E: for restoring from, then click OK.");
    EXPECT_EQ(shown[3].kind, "open");
    EXPECT_EQ(shown[3].title, "Pick a File to Restore");
    EXPECT_EQ(shown[3].text, m + "/ZLG37-Backup");        // the dialog's first folder
    EXPECT_EQ(shown[4].text, "run1.cfg/.dat/.lap Restored\r\rPick another file to restore?");
    EXPECT_EQ(shown[4].title, "Restore Another?");
    EXPECT_EQ(shown[5].text, m + "/ZLG37-Backup/A");      // then the folder picked last
    EXPECT_EQ(shown[6].text, "This file is not part of the Zephlog Analyzer Backup and can not be restored.");
    EXPECT_EQ(shown[7].text, "Pick a different file to restore?");
    EXPECT_EQ(shown[9].text, "This file is not part of the Zephlog Analyzer Backup and can not be restored.");
    EXPECT_EQ(r.lastText(), "5 Files restored from E:\r\rThe files that were replaced are kept in the folder:\r\r   "
                                + r.prog + kReplacedFolder);

    const auto restored = filesBelow(r.prog);
    const std::map<std::string, std::string> expected{
        {"zlgdata/a/run1.cfg", "spec"},
        {"zlgdata/a/RUN1.DAT", "data"},
        {"zlgdata/a/run1.lap", "laps"},
        {"pref", "backed-up prefs"},   // under the name the program reads it by
        {"ENGINE/e2.eng", "engine"},
        {"Replaced Files/2026-12-14 12-00-00/zlgdata/a/run1.cfg", "my own spec"},
    };
    EXPECT_EQ(restored, expected);
}

TEST(Restore, RefusedBeforeAnythingIsCopied)
{
    struct Case {
        bool marker;
        std::vector<MsgAnswer> answers;
        size_t dialogs;
    };
    // Cancel at the warning; a media without a marker, No to another one.
    for (const auto& c : {Case{true, {Cancel}, 1}, Case{false, {Yes, Yes, OK, No}, 4}}) {
        BackupRig r;
        BackupRig::putIn(r.stick1, "ZLG37-Backup/A/run1.cfg", "spec");
        if (c.marker)
            BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
        for (MsgAnswer a : c.answers)
            r.d.answer(a);
        r.restore(0);
        EXPECT_EQ(r.d.shown.size(), c.dialogs);
        if (!c.marker) {
            EXPECT_EQ(r.d.shown.back().title, "Need a Valid Backup Media");
        }
        EXPECT_TRUE(filesBelow(r.prog).empty());
    }
}

// The drive of a restore is chosen as a backup's is, in its own words: the
// drive offered, else one picked by its letter; it is offered first next
// time only once it held a backup.
TEST(Restore, AnotherDriveIsPickedByItsLetter)
{
    BackupRig r;
    r.s.files.ExternalDriveRoot = "A:\\";
    r.answers({Yes, No});
    r.d.answerText(" e ");
    r.answers({OK, No});
    r.restore(0);

    const auto& shown = r.d.shown;
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1].title, "Restore Backup Copies of Zephlog Analyzer Files?");
    EXPECT_EQ(shown[1].text, "Do you want restore copies of Zephlog Analyzer Files saved to the A:\\ Drive?\r\rChoose "
                             "'No' to pick a different drive.  Choose 'Cancel' to not restore these files.");
    EXPECT_EQ(shown[2].title, "Pick Backup Drive");
    EXPECT_EQ(shown[2].text,
              "Pick which drive (letter) to restore from:\r\r   C, E\r\rClick Cancel to stop this restore process.");
    EXPECT_EQ(shown[3].text, "Insert a backed up media into Drive E: for restoring from, then click OK.");
    EXPECT_EQ(shown[4].title, "Need a Valid Backup Media");
    EXPECT_EQ(r.s.files.ExternalDriveRoot, "A:\\");
}

// A program folder whose settings can be read back: the configuration,
// the preferences and the working copy of a test.
void writeSettings(BackupRig& r, const std::string& viewer, const std::string& folderWord)
{
    ProgramState& s = r.s;
    s.config.PdfViewerPath = viewer;
    s.config.GraphFormatName = "Saved Format";
    r.put("ZGConFig.kvo", ConfigFileBytes(s));
    s.prefs.TestFolderWord = folderWord;
    r.put("pref", PrefFileBytes(s.prefs));
    r.put("pref2", Pref2FileBytes(s.prefs));
    s.test.CurrentTestPath = r.prog + "/zlgdata/A/run1.cfg";
    s.specs.notes.TestNotes = "Pull on the backed-up test\r\n";
    r.put("ZGCurDat.kvo", SpecFileBytes(s, 0, 1));
    r.put("zlgdata/A/run1.cfg", SpecFileBytes(s, 0, 2));
}

TEST(Restore, EverythingWithTheSettingsAfterTheLibraryWasLost)
{
    BackupRig r;
    r.put("zlgdata/A/run1.dat", std::string(2000, 'd'));
    r.put("zlgdata/A/run1.lap", "laps");
    r.put("zlgdata/B/x.cfg", "x");
    r.put("GraphFormats/Power", "format");
    writeSettings(r, "/opt/elsewhere/viewer", "Racer");
    r.answers({Yes, OK, Yes, OK});
    r.backup();
    const auto library = filesBelow(r.prog + "/zlgdata");
    ASSERT_EQ(library.size(), 4u);

    // The library is lost, and the program runs on other settings.
    fs::remove_all(r.prog + "/zlgdata");
    fs::remove_all(r.prog + "/GraphFormats");
    r.s.config.PdfViewerPath = "/usr/bin/this-machines-viewer";
    r.s.config.GraphFormatName.clear();
    r.s.prefs.TestFolderWord = "Customer";
    r.s.test.CurrentTestPath.clear();
    r.s.specs.notes.TestNotes.clear();
    r.d.shown.clear();
    r.answers({Yes, Yes, OK, Yes, OK, Yes, OK, OK});
    r.restore(0);

    const auto texts = r.d.texts();
    ASSERT_EQ(texts.size(), 8u);
    // Four tests' files, one format, four settings: what the question
    // counts is what comes back.
    double bytes = 0;
    for (const auto& [name, data] : filesBelow(r.stick1))
        if (name.rfind("ZLGBK", 0) != 0)
            bytes += static_cast<double>(data.size());
    EXPECT_EQ(texts[3], "You will be restoring about " + NeededKilobytes(bytes)
                            + " K or more of data for these 9 files.  OK to continue?");
    EXPECT_EQ(texts[4], "9 Files restored from E:");
    EXPECT_EQ(r.d.shown[5].title, "Restore All Program Settings?");
    EXPECT_EQ(texts[6], "All settings restored.");
    EXPECT_EQ(texts[7], "If you have additional backup media from this backup session (like a Disk #2), insert it "
                        "and run this same restore process again.");
    EXPECT_EQ(filesBelow(r.prog + "/zlgdata"), library);
    EXPECT_EQ(filesBelow(r.prog + "/GraphFormats").size(), 1u);
    EXPECT_FALSE(fs::exists(r.prog + "/Replaced Files"));   // nothing of the program folder was replaced
    // The settings of the backup are in use, but not its PDF viewer.
    EXPECT_EQ(r.s.config.GraphFormatName, "Saved Format");
    EXPECT_EQ(r.s.prefs.TestFolderWord, "Racer");
    EXPECT_EQ(r.s.config.PdfViewerPath, "/usr/bin/this-machines-viewer");
    EXPECT_EQ(r.s.test.CurrentTestPath, r.prog + "/zlgdata/A/run1.cfg");
    EXPECT_EQ(r.s.specs.notes.TestNotes, "Pull on the backed-up test\r\n");
    EXPECT_EQ(r.redraws, 1);
}

// The names of the settings files on a disk that tells case apart: a set
// holds each under the name it has in the program folder, and a restore
// puts it back over the file the program reads (whatever its spelling), or
// under the name the program's readers use when there is none.
TEST(Restore, SettingsFilesKeepOneNameEachThroughBackupAndRestore)
{
    const char* const programNames[] = {kCustomerFile,        kVehicleDescriptionFile, kMasterLoggerSpecFile,
                                        kMasterDynoSpecFile,  kPrefFile,               kPref2File,
                                        kWeatherCalFile,      kEngineNumberFile,       kConfigFile,
                                        kWorkingCopy};
    // Every file the program folder holds whose name is `name` without
    // regard to case.
    const auto spellings = [](const std::string& folder, const std::string& name) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            if (UCase(e.path().filename().string()) == UCase(name))
                found.push_back(e.path().filename().string());
        return found;
    };
    for (const char* program : programNames) {
        const std::string own = program + 1;
        for (const std::string& onDisk : {own, UCase(own)}) {
            SCOPED_TRACE(onDisk);
            BackupRig r;
            r.put(onDisk, "kept");
            r.yesToEverything();
            r.backup();
            EXPECT_EQ(spellings(r.stick1 + "/ZLG37-Backup", own), std::vector<std::string>{onDisk});

            // Back over the one the program reads, whatever its spelling ...
            r.put(onDisk, "changed since");
            r.d.shown.clear();
            r.d.onShow = [&r](const test::ShownDialog& x) {
                if (x.buttons != MsgButtons::OK)
                    r.d.answer(x.title == "Restore All Program Settings?" ? No : Yes);
            };
            r.restore(0);
            EXPECT_EQ(spellings(r.prog, own), std::vector<std::string>{onDisk});
            EXPECT_EQ(test::readFile(r.prog + "/" + onDisk), "kept");

            // ... and, where there is none, under the program's own name.
            fs::remove(r.prog + "/" + onDisk);
            fs::remove_all(r.prog + "/Replaced Files");
            r.restore(0);
            EXPECT_EQ(spellings(r.prog, own), std::vector<std::string>{own});
            EXPECT_EQ(r.s.path(program), r.prog + "/" + own);
        }
    }
}

TEST(Restore, OneFileOfATestWithoutAllItsFilesBringsWhatIsThere)
{
    BackupRig r;
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/run2.cfg", "spec");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/run2.dat", "data");   // no lap file
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/run3.LAP", "laps");   // neither spec nor data file
    r.answers({Yes, Yes, OK});
    r.d.answerText(r.stick1 + "/ZLG37-Backup/A/run2.cfg");
    r.d.answer(Yes);
    r.d.answerText(r.stick1 + "/ZLG37-Backup/A/run3.LAP");
    r.answers({No, OK});
    r.restore(1);
    // The question names the files that came back, not the three a whole
    // test has.
    EXPECT_EQ(r.d.texts()[4], "run2.cfg/.dat Restored\r\rPick another file to restore?");
    EXPECT_EQ(r.d.texts()[6], "run3.lap Restored\r\rPick another file to restore?");
    EXPECT_EQ(r.lastText(), "3 Files restored from E:");
    EXPECT_EQ(filesBelow(r.prog), (std::map<std::string, std::string>{
                                      {"zlgdata/A/run2.cfg", "spec"},
                                      {"zlgdata/A/run2.dat", "data"},
                                      {"zlgdata/A/run3.LAP", "laps"},
                                  }));
}

// A program that never made a working copy of its current test backed none
// up: its settings are restored, and the current test stays.
TEST(Restore, TheSettingsOfASetWithoutAWorkingCopy)
{
    BackupRig r;
    writeSettings(r, "/opt/viewer", "Racer");
    r.answers({Yes, OK, Yes, OK});
    r.backup();
    fs::remove(r.stick1 + "/ZLG37-Backup/ZGCurDat.kvo");
    fs::remove(r.prog + "/ZGCurDat.kvo");
    r.s.prefs.TestFolderWord = "Customer";
    r.s.test.CurrentTestPath = r.prog + "/zlgdata/A/run1.cfg";
    r.s.test.TestLoaded = 1;
    r.d.shown.clear();
    r.answers({Yes, Yes, OK, Yes, OK, Yes, OK, OK});
    r.restore(0);
    const auto texts = r.d.texts();
    ASSERT_EQ(texts.size(), 8u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[6], "All settings restored.");
    EXPECT_EQ(r.s.prefs.TestFolderWord, "Racer");
    EXPECT_EQ(r.s.test.CurrentTestPath, r.prog + "/zlgdata/A/run1.cfg");
    EXPECT_EQ(r.s.test.CurrentTestName, "run1.cfg");
    EXPECT_EQ(r.s.test.CurrentTestFolder, "A");
    EXPECT_EQ(r.redraws, 1);
}

// Every path of a backup set's settings is outside input: a History Log row
// or a current test that lies outside the program folder (another
// program's file, the media, a path that climbs out, a link out of the
// library) is dropped with a message naming it, and the program goes on with
// the first example; nothing outside is written.
TEST(Restore, SettingsThatNameFilesOutsideTheProgramFolderAreDropped)
{
    BackupRig r;
    const std::string other = r.top.file("other-program");
    fs::create_directories(other);
    fs::create_directories(r.prog + "/zlgdata/EXAMPLES");
    fs::create_directory_symlink(other, r.prog + "/zlgdata/Linked");
    r.s.test.CurrentTestPath = other + "/app.cfg";
    writeFile(other + "/app.cfg", SpecFileBytes(r.s, 0, 2));   // a file the set would have saved over
    r.s.test.CurrentTestPath = r.prog + "/zlgdata/EXAMPLES/First.cfg";
    r.put("zlgdata/EXAMPLES/First.cfg", SpecFileBytes(r.s, 0, 2));
    r.put("zlgdata/A/run1.cfg", SpecFileBytes(r.s, 0, 2));
    const auto outsideBefore = filesBelow(other);

    // The set, as a backup of another computer left it.
    const std::vector<std::string> rows = {other + "/app.cfg",
                                           "\\zlgdata\\A\\run1.cfg",
                                           "E:\\ZLG37-Backup\\A\\run1.cfg",
                                           "\\zlgdata\\..\\..\\other-program\\app.cfg",
                                           "\\zlgdata\\Linked\\app.cfg",
                                           r.prog + "/zlgdata/A/run1.cfg"};
    ProgramState set;
    set.programFolder = "/elsewhere/zephlog";
    for (size_t i = 0; i < rows.size(); ++i)
        set.history.HistFile[i] = rows[i];
    set.history.HistTitle[1] = "kept row";
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/run1.cfg", SpecFileBytes(r.s, 0, 2));
    BackupRig::putIn(r.stick1, "ZLG37-Backup/ZGConFig.kvo", ConfigFileBytes(set));
    r.s.test.CurrentTestPath = other + "/app.cfg";
    BackupRig::putIn(r.stick1, "ZLG37-Backup/ZGCurDat.kvo", SpecFileBytes(r.s, 0, 1));
    r.s.test.CurrentTestPath = r.prog + "/zlgdata/A/run1.cfg";

    // Yes to every question, "Restore All Program Settings?" too.
    r.yesToEverything();
    r.restore(0);
    EXPECT_EQ(r.d.pendingAnswers(), 0u);
    const auto texts = r.d.texts();
    const auto shown = [&](const std::string& start) {
        return std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    };
    const auto history = shown("The restored History Log names tests outside the program folder.");
    ASSERT_NE(history, texts.end()) << ::testing::PrintToString(texts);
    // Each as the path it leads to.
    EXPECT_EQ(*history, "The restored History Log names tests outside the program folder.  They were dropped from it, "
                        "and nothing is read from them or written to them:\r\r    "
                            + other + "/app.cfg\r    " + r.stick1 + "/ZLG37-Backup/A/run1.cfg\r    " + other
                            + "/app.cfg\r    " + r.prog + "/zlgdata/Linked/app.cfg");
    const auto current = shown("The restored current test lies outside the program folder:");
    ASSERT_NE(current, texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(*current, "The restored current test lies outside the program folder:\r\r    " + other
                            + "/app.cfg\r\rIt was dropped: nothing is read from it or written to it.  The example test "
                              "First.cfg is opened in its place.");
    EXPECT_NE(shown("All settings restored."), texts.end());

    // The program goes on with the first example, and the rows that lie
    // inside, in their order.
    EXPECT_EQ(r.s.test.CurrentTestPath, r.prog + "/zlgdata/EXAMPLES/First.cfg");
    EXPECT_EQ(r.s.history.HistFile[0], r.s.test.CurrentTestPath);
    EXPECT_EQ(r.s.history.HistFile[1], r.prog + "/zlgdata/A/run1.cfg");
    EXPECT_TRUE(r.s.history.HistFile[2].empty());
    // The configuration in the program folder holds no path outside either.
    ProgramState read;
    read.programFolder = r.prog;
    ASSERT_TRUE(ReadConfigBytes(read, test::readFile(r.s.path(kConfigFile))));
    EXPECT_EQ(read.history.HistFile[0], r.prog + "/zlgdata/A/run1.cfg");
    EXPECT_EQ(read.history.HistTitle[0], "kept row");
    EXPECT_EQ(read.history.HistFile[1], r.prog + "/zlgdata/A/run1.cfg");
    EXPECT_TRUE(read.history.HistFile[2].empty());
    EXPECT_EQ(filesBelow(other), outsideBefore);
}

// With no example to fall back on, no test is loaded in place of the one
// dropped, and the quit question saves nothing.
TEST(Restore, ACurrentTestOutsideWithNoExampleToOpenLeavesNoTestLoaded)
{
    BackupRig r;
    const std::string other = r.top.file("other-program");
    fs::create_directories(other);
    writeFile(other + "/app.cfg", "[window]\r\n");
    r.s.test.CurrentTestPath = other + "/app.cfg";
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/ZGCurDat.kvo", SpecFileBytes(r.s, 0, 1));
    r.s.test.CurrentTestPath = r.prog + "/zlgdata/A/mine.cfg";
    r.s.test.TestLoaded = 1;
    r.yesToEverything();
    r.restore(0);
    const auto texts = r.d.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "The restored current test lies outside the program folder:\r\r    " + other
                            + "/app.cfg\r\rIt was dropped: nothing is read from it or written to it.  There is no "
                              "example test to open in its place."),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "All settings restored."), texts.end());
    EXPECT_EQ(r.s.test.TestLoaded, 0);
    EXPECT_EQ(r.s.test.CurrentTestPath, "");
    int cancel = 0;
    QueryQuit(r.s, r.d, cancel, {});
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(test::readFile(other + "/app.cfg"), "[window]\r\n");
    EXPECT_EQ(filesBelow(other).size(), 1u);
}

TEST(Restore, AStopEndsTheCopyingAndSaysSo)
{
    BackupRig r;
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    for (const char* f : {"A/1.cfg", "A/2.cfg", "B/3.cfg"})
        BackupRig::putIn(r.stick1, std::string("ZLG37-Backup/") + f, f);
    r.frame.setText = [&](const std::string& text) {
        if (text.rfind("File: 2 of 3", 0) == 0)
            r.s.flags.StopRequest = 1;
    };
    r.answers({Yes, Yes, OK, Yes, Yes, OK, No, OK});
    r.restore(0);
    EXPECT_EQ(r.countTitled("Stop Restore?"), 1);
    EXPECT_EQ(r.d.texts()[5],
              "2 Files restored from E:\r\rThe restore was stopped before every file of the backup was restored.");
    EXPECT_FALSE(fs::exists(r.prog + "/zlgdata/B/3.cfg"));
}

// "Restore All Program Settings?" Yes makes the program's settings match
// the settings files this restore brought, and no others: what it did not
// bring (the set holds none, the restore was stopped before them, the set
// holds only the preferences) is not read back from the program folder,
// where an older configuration and working copy lie, and the program says
// so when nothing was brought.
TEST(Restore, TheSettingsFollowOnlyWhatTheRestoreBrought)
{
    struct Case {
        const char* name;
        bool setHoldsSettings, onlyPrefs, stop;
        const char* said;
        const char* folderWord;
    };
    const Case cases[] = {
        {"no settings on the media", false, false, false,
         "No program settings were restored: E:\\ZLG37-Backup holds none.  The current test and every setting stay "
         "as they were.",
         "Today"},
        {"stopped before the settings", true, false, true,
         "No program settings were restored: the restore was stopped before them.  The current test and every "
         "setting stay as they were.",
         "Today"},
        {"only the preferences on the media", true, true, false, "All settings restored.", "Racer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupRig r;
        // The program folder's files are of an older day ...
        writeSettings(r, "/opt/viewer", "Older");
        // ... and the program has moved on since.
        r.s.test.CurrentTestPath = r.prog + "/zlgdata/B/today.cfg";
        r.s.specs.notes.TestNotes = "Today's pull\r\n";
        r.s.prefs.TestFolderWord = "Today";
        r.s.test.TestLoaded = 1;

        BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
        BackupRig::putIn(r.stick1, "ZLG37-Backup/C/c1.cfg", "c1");
        BackupRig::putIn(r.stick1, "ZLG37-Backup/C/c2.cfg", "c2");
        if (c.setHoldsSettings) {
            ProgramState set;
            set.prefs.TestFolderWord = "Racer";
            BackupRig::putIn(r.stick1, "ZLG37-Backup/Pref", PrefFileBytes(set.prefs));
            BackupRig::putIn(r.stick1, "ZLG37-Backup/Pref2", Pref2FileBytes(set.prefs));
            if (!c.onlyPrefs) {
                set.programFolder = r.prog;
                BackupRig::putIn(r.stick1, "ZLG37-Backup/ZGConFig.kvo", ConfigFileBytes(set));
                set.test.CurrentTestPath = r.prog + "/zlgdata/C/c1.cfg";
                BackupRig::putIn(r.stick1, "ZLG37-Backup/ZGCurDat.kvo", SpecFileBytes(set, 0, 1));
            }
        }
        if (c.stop)
            r.frame.setText = [&](const std::string& text) {
                if (text.rfind("File: 1 of", 0) == 0)
                    r.s.flags.StopRequest = 1;
            };
        const auto before = filesBelow(r.prog);
        r.yesToEverything();
        r.restore(0);

        const auto texts = r.d.texts();
        const auto asked = std::find_if(r.d.shown.begin(), r.d.shown.end(), [](const test::ShownDialog& x) {
            return x.title == "Restore All Program Settings?";
        });
        ASSERT_NE(asked, r.d.shown.end()) << ::testing::PrintToString(texts);
        ASSERT_LT(asked + 1, r.d.shown.end());
        EXPECT_EQ((asked + 1)->text, c.said);
        EXPECT_EQ(r.s.test.CurrentTestPath, r.prog + "/zlgdata/B/today.cfg");
        EXPECT_EQ(r.s.specs.notes.TestNotes, "Today's pull\r\n");
        EXPECT_EQ(r.s.test.TestLoaded, 1);
        EXPECT_EQ(r.s.prefs.TestFolderWord, c.folderWord);
        // Nothing of the program folder changed but what was restored (and
        // the copies of what it replaced).
        auto after = filesBelow(r.prog);
        for (auto it = after.begin(); it != after.end();) {
            const std::string& p = it->first;
            const bool restored = p.rfind("zlgdata/C/", 0) == 0 || p.rfind("Replaced Files/", 0) == 0
                                  || (c.onlyPrefs && (p == "pref" || p == "pref2"));
            it = restored ? after.erase(it) : std::next(it);
        }
        auto expected = before;
        if (c.onlyPrefs)
            expected.erase("pref"), expected.erase("pref2");
        EXPECT_EQ(after, expected);
    }
}

// A restore takes the files directly inside the folders of the set (and
// the settings files of its list); what else the set holds there is named
// at the end, and the question counts what is then copied.
TEST(Restore, WhatItLeavesOutIsNamedAtTheEndAndTheCountsAgree)
{
    BackupRig r;
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/run1.cfg", "spec");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/Nested.cfg/n.cfg", "in a folder named like a test");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/sub\\x.cfg", "a name the program can not hold");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/notes.txt", "no settings file");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/Pref", "pref\r\n");
    BackupRig::putIn(r.stick1, "ENGINE/e.eng", "engine");
    BackupRig::putIn(r.stick1, "ENGINE/Old/o.eng", "in a folder of a root folder");
    fs::create_symlink(r.stick1 + "/ZLG37-Backup/A/run1.cfg", r.stick1 + "/ZLG37-Backup/A/link.cfg");
    r.yesToEverything();
    r.restore(0);

    EXPECT_EQ(filesBelow(r.prog), (std::map<std::string, std::string>{{"zlgdata/A/run1.cfg", "spec"},
                                                                     {"ENGINE/e.eng", "engine"},
                                                                     {"pref", "pref\r\n"}}));
    const std::string asked = r.textTitled("Continue?");
    EXPECT_NE(asked.find(" for these 3 files."), std::string::npos) << asked;
    const auto texts = r.d.texts();
    const auto end = std::find_if(texts.begin(), texts.end(),
                                  [](const std::string& t) { return t.rfind("3 Files restored from E:", 0) == 0; });
    ASSERT_NE(end, texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(*end, "3 Files restored from E:\r\r1 file was not restored: its name holds a '\\' or '/'.\r\r"
                    "4 entries were not restored: a backup holds only the files directly inside its folders, not "
                    "folders, links or other entries:\r    "
                        + r.stick1 + "/ZLG37-Backup/notes.txt\r    " + r.stick1 + "/ZLG37-Backup/A/link.cfg\r    "
                        + r.stick1 + "/ZLG37-Backup/A/Nested.cfg\r    " + r.stick1 + "/ENGINE/Old");
}

// A file of the set that is no longer one when its turn comes (a link put
// in its place while the question was up) is passed over and named.
TEST(Restore, AFileThatBecomesALinkBeforeItsTurnIsNamedAtTheEnd)
{
    BackupRig r;
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/a.cfg", "a");
    BackupRig::putIn(r.stick1, "ZLG37-Backup/A/b.cfg", "b");
    r.d.autoOk = true;
    r.d.onShow = [&](const test::ShownDialog& x) {
        if (x.buttons == MsgButtons::OK)
            return;
        if (x.title == "Continue?") {
            fs::remove(r.stick1 + "/ZLG37-Backup/A/b.cfg");
            fs::create_symlink(r.stick1 + "/ZLG37-Backup/A/a.cfg", r.stick1 + "/ZLG37-Backup/A/b.cfg");
        }
        r.d.answer(x.title == "Restore All Program Settings?" ? No : Yes);
    };
    r.restore(0);
    const auto texts = r.d.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "1 Files restored from E:\r\r1 entry was not restored: a backup holds only the files directly "
                        "inside its folders, not folders, links or other entries:\r    "
                            + r.stick1 + "/ZLG37-Backup/A/b.cfg"),
              texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_FALSE(fs::exists(r.prog + "/zlgdata/A/b.cfg"));
}

// A media taken out (or swapped) while the restore copies from it: the
// failure names the file it could not read, in the restore's own words.
TEST(Restore, AMediaSwappedWhileCopyingNamesTheFileThatWasNotRead)
{
    BackupRig r;
    BackupRig::putIn(r.stick1, "ZLGBK1", "ZLG Backup Count\r\n");
    for (const char* f : {"A/1.cfg", "A/2.cfg", "B/3.cfg"})
        BackupRig::putIn(r.stick1, std::string("ZLG37-Backup/") + f, f);
    const std::string gone = r.stick1 + "/ZLG37-Backup/B/3.cfg";
    r.frame.setText = [&](const std::string& text) {
        if (text.rfind("File: 2 of 3", 0) == 0)
            fs::remove_all(r.stick1 + "/ZLG37-Backup");
    };
    r.d.autoOk = true;   // the failure's message is expected
    r.answers({Yes, Yes, OK, Yes});
    r.restore(0);
    EXPECT_EQ(r.lastText(), "Error: No such file or directory   Err: 2\r\r    " + ShownPath(gone) +
                                "\r\rRestore can not continue.");
    EXPECT_FALSE(fs::exists(r.prog + "/zlgdata/B/3.cfg"));
}

} // namespace
} // namespace zl
