// The import of an older installation ("ZLG20" beside the program folder)
// and the rest of the Import/Export menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "QuietMainWindow.h"
#include "core/PrefFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/StepGate.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "shell/ProgramImport.h"
#include "shell/Startup.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

constexpr MsgAnswer OK = MsgAnswer::OK;
constexpr MsgAnswer Yes = MsgAnswer::Yes;
constexpr MsgAnswer No = MsgAnswer::No;
constexpr MsgAnswer Cancel = MsgAnswer::Cancel;

const char* const kOffer = "Copy Files from Older Versions of Zephlog Analyzer ?";

void putFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    writeFile(path, bytes);
}

// A program folder "prog" and an older installation "ZLG20" beside it.
struct Older {
    TempFolder top;
    test::FakeServices fake;
    test::FakeDialogs& d = fake.dialogs;
    ProgramState s;
    FileCopier copier;
    BackupFrame frame;
    std::vector<std::string> labels;
    std::string prog = top.file("prog");
    std::string older = top.file("ZLG20");

    Older()
    {
        fs::create_directories(prog);
        s.programFolder = prog;
        frame.setText = [this](const std::string& t) { labels.push_back(t); };
        putFile(older + "/ZLGDATA/EXAMPLES/old example.cfg", "old example");
        putFile(older + "/ZLGDATA/Smith/t1.cfg", "t1 spec");
        putFile(older + "/ZLGDATA/Smith/t1.dat", "t1 data");
        putFile(older + "/ZLGDATA/Smith/t1.lap", "t1 laps");
        putFile(older + "/VEHICLE/car.veh", "car");
        putFile(older + "/ENGINE/v8.eng", "v8");
        Preferences p;
        p.TestFolderWord = "Racer";
        putFile(older + "/PREF", PrefFileBytes(p));
        putFile(older + "/PREF2", Pref2FileBytes(p));
    }
    void answers(std::initializer_list<MsgAnswer> list)
    {
        for (MsgAnswer a : list)
            d.answer(a);
    }
    // The import to its end (the fake clock goes on at once).
    ImportEnd import()
    {
        std::optional<ImportEnd> how;
        ImportAllFiles(s, fake.services, frame, copier, older, [&how](ImportEnd e) { how = e; });
        EXPECT_TRUE(how.has_value());
        return how.value_or(ImportEnd::Failed);
    }
    void offer() { OfferOlderVersionImport(s, fake.services, frame, copier); }
    int countTitled(const std::string& title) const
    {
        int n = 0;
        for (const auto& x : d.shown)
            n += x.title == title;
        return n;
    }
};

TEST(ImportAllFiles, CopiesTheOlderLibraryButNotItsExamplesAndReadsItsPreferences)
{
    Older o;
    Preferences mine;
    mine.TestFolderWord = "Mine";
    putFile(o.prog + "/pref", PrefFileBytes(mine));   // this system's name for "PREF"
    o.answers({Yes, OK});
    EXPECT_EQ(o.import(), ImportEnd::Completed);
    EXPECT_EQ(o.d.shown[0].title, "Copy Additional Files?");
    EXPECT_EQ(o.d.texts().back(), "Earlier Version files copied to this program.\r\rThe files that were replaced "
                                  "are kept in the folder:\r\r   " + o.prog + "/Replaced Files/2026-12-14 12-00-00");
    EXPECT_EQ(readFile(o.prog + "/zlgdata/Smith/t1.dat"), "t1 data");
    EXPECT_EQ(readFile(o.prog + "/VEHICLE/car.veh"), "car");
    EXPECT_EQ(readFile(o.prog + "/ENGINE/v8.eng"), "v8");
    EXPECT_FALSE(fs::exists(o.prog + "/zlgdata/Examples/old example.cfg"));
    EXPECT_EQ(readFile(o.prog + "/zlgdata/Examples/HAVE WRITTEN V32"), "version 3.2 written\r\n");
    EXPECT_EQ(o.s.prefs.TestFolderWord, "Racer");   // the copied preferences are in use
    EXPECT_FALSE(fs::exists(o.prog + "/PREF"));      // copied over "pref", not beside it
    EXPECT_EQ(readFile(o.prog + "/Replaced Files/2026-12-14 12-00-00/pref"), PrefFileBytes(mine));
    EXPECT_EQ(o.s.config.ImportOfferCount, 100);
    EXPECT_EQ(o.labels, (std::vector<std::string>{"Copying  \\ZLGDATA\\Smith   Files", "Copying  \\VEHICLE   Files",
                                                  "Copying  \\ENGINE   Files"}));

    // A second import asks first, and then before each file it would replace.
    putFile(o.older + "/ZLGDATA/Smith/t1.dat", "t1 data, changed since");
    o.d.shown.clear();
    o.answers({Yes, No, Yes, No, No, No, No, OK});
    EXPECT_EQ(o.import(), ImportEnd::Completed);
    const auto& shown = o.d.shown;
    EXPECT_EQ(shown[0].title, "Are You Sure You Want to Copy Files?");
    EXPECT_EQ(shown[0].text, "It appears that you have already copied Files to this version 3.7.  Continuing to copy "
                             "from the old Version to this Version 3.7 may overwrite tests you have created.\r\rDo you "
                             "want to continue anyway?");
    EXPECT_EQ(shown[0].defaultButton, 1);
    EXPECT_EQ(shown[2].title, "Are You Sure You Want to Overwrite this File?");
    EXPECT_EQ(shown[2].text, "The file:\r\r   t1.dat\r\ralready exists in the v3.7 'Smith' folder.\r\rClick on Cancel "
                             "to stop this copying process.\r\rDo you want to overwrite it with the one from the older "
                             "Zephlog Analyzer?");
    EXPECT_EQ(readFile(o.prog + "/zlgdata/Smith/t1.dat"), "t1 data, changed since");
    // The same minute as the first import: a folder of its own all the same.
    EXPECT_EQ(readFile(o.prog + "/Replaced Files/2026-12-14 12-00-00 (2)/zlgdata/Smith/t1.dat"), "t1 data");
    EXPECT_NE(o.d.texts().back().find("/Replaced Files/2026-12-14 12-00-00 (2)"), std::string::npos);
}

// What the older installation holds that is no file to copy (a folder in a
// customer folder, a link, a file loose in the library) is named in the
// one end message; settings files the program folder lacks come in under
// the names the program reads them by.
TEST(ImportAllFiles, NamesWhatItPassesOverAndTakesSettingsUnderTheProgramsNames)
{
    Older o;
    putFile(o.older + "/ZLGDATA/Smith/Old Runs/t0.cfg", "in a folder");
    putFile(o.older + "/ZLGDATA/loose.cfg", "loose");
    fs::create_symlink(o.older + "/ZLGDATA/Smith/t1.cfg", o.older + "/ZLGDATA/Smith/link.cfg");
    fs::create_symlink(o.older + "/ENGINE/v8.eng", o.older + "/ENGINE/v8 link.eng");
    putFile(o.older + "/STDZLG.KVO", "master logger specs");
    putFile(o.older + "/CUSTOMER.KVO", "Smith\r\n");
    o.answers({Yes, OK});
    EXPECT_EQ(o.import(), ImportEnd::Completed);
    EXPECT_EQ(o.d.texts().back(),
              "Earlier Version files copied to this program.\r\r4 entries were not copied: an import copies only the "
              "files directly inside its folders, not folders, links or other entries:\r    "
                  + o.older + "/ZLGDATA/loose.cfg\r    " + o.older + "/ZLGDATA/Smith/link.cfg\r    " + o.older
                  + "/ZLGDATA/Smith/Old Runs\r    " + o.older + "/ENGINE/v8 link.eng");
    EXPECT_FALSE(fs::exists(o.prog + "/zlgdata/Smith/Old Runs"));
    EXPECT_FALSE(fs::exists(o.prog + "/zlgdata/Smith/link.cfg"));
    std::vector<std::string> settings;
    for (const auto& e : fs::directory_iterator(o.prog))
        if (e.is_regular_file())
            settings.push_back(e.path().filename().string());
    std::sort(settings.begin(), settings.end());
    EXPECT_EQ(settings, (std::vector<std::string>{"customer.kvo", "pref", "pref2", "stdZLG.kvo"}));
}

// Between its files the import returns to the event loop's top and goes on
// from the clock's timer once no command runs: it turns no event loop of
// its own, and a command running then is never entered by it.
TEST(ImportAllFiles, GoesOnFromTheClockBetweenFilesOnceNoCommandRuns)
{
    Older o;
    putFile(o.older + "/ZLGDATA/Smith/t2.cfg", "t2 spec");
    o.fake.clock.holdLater = true;
    o.answers({No, OK});
    std::optional<ImportEnd> how;
    ImportAllFiles(o.s, o.fake.services, o.frame, o.copier, o.older, [&how](ImportEnd e) { how = e; });
    EXPECT_FALSE(how);
    EXPECT_EQ(o.labels, std::vector<std::string>{"Copying  \\ZLGDATA\\Smith   Files"});
    EXPECT_FALSE(fs::exists(o.prog + "/zlgdata/Smith"));
    const int main = 0;
    {
        StepGate::Command click(o.s.steps, "zl::frmMain: mouse release", &main);
        o.fake.clock.runLater();
        EXPECT_FALSE(fs::exists(o.prog + "/zlgdata/Smith"));   // not inside the command
    }
    // Once the command has returned: one file, and the next waits.
    const auto copied = [&] {
        return std::distance(fs::directory_iterator(o.prog + "/zlgdata/Smith"), fs::directory_iterator());
    };
    EXPECT_EQ(copied(), 1);
    for (int turns = 0; !how && turns < 50; ++turns) {
        ASSERT_EQ(o.fake.clock.later.size(), 1u);
        o.fake.clock.runLater();
    }
    EXPECT_EQ(how, ImportEnd::Completed);
    EXPECT_EQ(copied(), 4);
    EXPECT_EQ(readFile(o.prog + "/zlgdata/Smith/t2.cfg"), "t2 spec");
    EXPECT_EQ(o.fake.clock.yields, 0);
}

TEST(ImportAllFiles, TheTestCountQuestionComesAboveFifteenTests)
{
    // 46 files are 15 tests; 48 are 16.
    for (int files : {46, 48}) {
        Older o;
        for (int i = 0; i < files; ++i)
            putFile(o.prog + "/zlgdata/Mine/f" + std::to_string(i), "x");
        putFile(o.prog + "/zlgdata/EXAMPLES/not counted", "x");
        if (files == 48)
            o.d.answer(No);
        else
            o.answers({No, OK});   // "Copy Additional Files?" and the end
        o.import();
        if (files == 48) {
            ASSERT_EQ(o.d.shown.size(), 1u);
            EXPECT_EQ(o.d.shown[0].text.rfind("There are already 16 Test Files saved in this Version 3.7,", 0), 0u);
            EXPECT_NE(o.d.shown[0].text.find("(which could be 16 times)."), std::string::npos);
            EXPECT_FALSE(fs::exists(o.prog + "/zlgdata/Smith"));
        } else {
            EXPECT_EQ(o.countTitled("Are You Sure You Want to Copy Files?"), 0);
        }
    }
}

// A file that can not be copied, or a folder that can not be made, is
// said with the file it is about; the import then ends at the next folder.
TEST(ImportAllFiles, AFailureNamesTheFileItIsAbout)
{
    Older o;
    o.s.config.ImportOfferCount = 3;
    putFile(o.prog + "/VEHICLE", "a file where the folder goes");
    o.d.autoOk = true;   // the failure's messages are expected
    o.answers({Yes});
    EXPECT_EQ(o.import(), ImportEnd::Failed);
    const auto texts = o.d.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_NE(texts[texts.size() - 2].find("\r\r    " + ShownPath(o.prog + "/VEHICLE")), std::string::npos)
        << texts[texts.size() - 2];
    EXPECT_EQ(texts.back(), "Error encountered copying Zephlog Analyzer files.  Quitting.");
    EXPECT_EQ(readFile(o.prog + "/VEHICLE"), "a file where the folder goes");
    EXPECT_EQ(o.s.config.ImportOfferCount, 3);
}

TEST(ImportAllFiles, CancelAndStopEndWithoutEndingTheOffers)
{
    {
        Older o;
        putFile(o.prog + "/zlgdata/Smith/t1.cfg", "mine");
        o.s.config.ImportOfferCount = 3;
        o.answers({Cancel, OK});
        EXPECT_EQ(o.import(), ImportEnd::Aborted);
        EXPECT_EQ(o.d.texts().back(), "Copying Aborted.");
        EXPECT_EQ(readFile(o.prog + "/zlgdata/Smith/t1.cfg"), "mine");
        EXPECT_EQ(o.s.config.ImportOfferCount, 3);
    }
    {
        Older o;
        o.s.config.ImportOfferCount = 3;
        // The stop button pressed while the first folder is copied.
        o.frame.setText = [&](const std::string&) { o.s.flags.StopRequest = 1; };
        o.answers({Yes, OK});
        EXPECT_EQ(o.import(), ImportEnd::Stopped);
        EXPECT_EQ(o.d.shown[0].title, "Stop Importing?");
        EXPECT_EQ(o.d.shown[0].text, "Stop Import Process?\r\rClick on 'No' to continue.");
        EXPECT_EQ(o.d.texts().back(),
                  "The import was stopped: not every file of the earlier version was copied to this program.");
        EXPECT_EQ(o.s.config.ImportOfferCount, 3);
    }
}

TEST(OfferOlderVersionImport, AtMostTenTimesAndOnlyWithAnOlderFolder)
{
    struct Case { int count; const char* times; int after; };
    for (const Case& c : {Case{4, " 6 more times", 5}, Case{9, " 1 more times", 10}}) {
        Older o;
        o.s.config.ImportOfferCount = c.count;
        o.d.answer(No);
        o.offer();
        ASSERT_EQ(o.d.shown.size(), 1u);
        EXPECT_EQ(o.d.shown[0].title, kOffer);
        EXPECT_EQ(o.d.shown[0].defaultButton, 1);
        EXPECT_NE(o.d.shown[0].text.find(std::string("You will only be asked this") + c.times), std::string::npos);
        EXPECT_EQ(o.s.config.ImportOfferCount, c.after);
    }
    {
        Older o;
        o.s.config.ImportOfferCount = 10;
        o.offer();
        EXPECT_TRUE(o.d.shown.empty());
    }
    {
        Older o;
        fs::remove_all(o.older);
        o.s.config.ImportOfferCount = 2;
        o.offer();
        EXPECT_TRUE(o.d.shown.empty());
        EXPECT_EQ(o.s.config.ImportOfferCount, 2);
    }
    {
        Older o;   // Yes: the import runs and the offers end.
        o.answers({Yes, No, OK});
        o.offer();
        EXPECT_TRUE(fs::exists(o.prog + "/zlgdata/Smith/t1.lap"));
        EXPECT_EQ(o.s.config.ImportOfferCount, 11);
    }
}

// The activation sequence offers the import on its sixth run only.
TEST(OfferOlderVersionImport, OnTheSixthActivation)
{
    test::QuietMainWindow window;
    Older o;
    ASSERT_TRUE(seedProgramFolder(o.prog, test::sourcePath("data")));
    writeFile(o.prog + "/ZGConFig.KVO", "");
    o.s.startup.StartMessageShown = 1;
    std::vector<int> offeredAt;
    o.d.onShow = [&](const test::ShownDialog& x) {
        if (x.title == kOffer)
            offeredAt.push_back(o.s.startup.ActivationCount);
    };
    o.d.autoOk = true;
    for (int i = 0; i < 8; ++i) {
        if (i == 5)
            o.d.answer(No);
        ActivateMain(o.s, o.fake.services, window);
    }
    EXPECT_EQ(offeredAt, (std::vector<int>{6}));
    EXPECT_EQ(o.s.config.ImportOfferCount, 1);
}

TEST(ImportAllCommand, FindsTheOlderFolderBesideTheProgramOrThroughFileSeek)
{
    {
        Older o;   // No: the other ways are named.
        o.answers({No, OK});
        ImportAllCommand(o.s, o.fake.services, o.frame, o.copier, {});
        EXPECT_EQ(o.d.shown[0].title, "Copy Files from Zephlog Analyzer?");
        EXPECT_EQ(o.d.texts().back().rfind("You can also use the 'Backup' and 'Restore' commands", 0), 0u);
    }
    {
        Older o;   // Beside the program folder.
        o.answers({Yes, No, OK});
        ImportAllCommand(o.s, o.fake.services, o.frame, o.copier, {});
        EXPECT_TRUE(fs::exists(o.prog + "/zlgdata/Smith/t1.cfg"));
    }
    struct Case { std::string found; const char* message; };
    for (const Case& c : {Case{"", "Unable to locate earlier Zephlog Analyzer on your system."},
                          Case{"~~-99~~", "Process Aborted"}, Case{"elsewhere", nullptr}}) {
        Older o;
        const std::string moved = o.top.file("disk/old zephlog");
        fs::create_directories(fs::path(moved).parent_path());
        fs::rename(o.older, moved);
        LibraryWindows windows;
        std::string asked;
        windows.showFileSeek = [&] {
            asked = o.s.browse.SeekPath;
            o.s.browse.SeekPath = c.found == "elsewhere" ? moved + "/ZGCONFIG.KVO" : c.found;
        };
        o.answers({Yes, OK});
        if (c.message)
            o.answers({OK});
        else
            o.answers({No, OK});
        ImportAllCommand(o.s, o.fake.services, o.frame, o.copier, windows);
        EXPECT_EQ(asked, "ZGCONFIG.KVO");
        EXPECT_EQ(o.d.texts()[1].rfind("The next screen will let you look through any disk drive", 0), 0u);
        if (c.message) {
            EXPECT_EQ(o.d.texts().back(), c.message);
        } else {
            EXPECT_TRUE(fs::exists(o.prog + "/zlgdata/Smith/t1.cfg"));
        }
    }
}

TEST(ImportExportMenu, HelpTextsAndTheCopyBackThatFindsNothingHere)
{
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    ASSERT_TRUE(seedProgramFolder(folder.path(), test::sourcePath("data")));
    fake.dialogs.autoOk = true;
    ImportSomeCommand(s, fake.services);
    ExportCommand(s, fake.services);
    ASSERT_EQ(fake.processes.calls.size(), 2u);
    EXPECT_EQ(fake.processes.calls[0].target, s.path("\\TEXT\\Import Help.txt"));
    EXPECT_EQ(fake.processes.calls[1].target, s.path("\\TEXT\\Export Help.txt"));
    for (const auto& call : fake.processes.calls)
        EXPECT_TRUE(fs::is_regular_file(call.target)) << call.target;
    EXPECT_NE(fake.dialogs.texts()[0].find("Help Importing Data Files"), std::string::npos);

    fake.dialogs.shown.clear();
    fake.dialogs.answer(No);
    ImportVistaCommand(s, fake.services);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Continue Anyway?");
    EXPECT_EQ(s.config.VirtualStoreChecked, 0);
    fake.dialogs.answer(Yes);
    fake.dialogs.answer(OK);
    ImportVistaCommand(s, fake.services);
    EXPECT_EQ(fake.dialogs.texts().back(), " 0 files copied from Vista's 'VirtualStore' folder to the Program's "
                                           "actual data folder(s).\r\n\r\nVista 'VirtualStore' folders found in:\r\n\r\n");
    EXPECT_EQ(s.config.VirtualStoreChecked, 1);
}

TEST(DateTimeComponents, SplitsAFileTimeOnTheTwentyFourHourClock)
{
    struct Case { const char* text; const char* hour; const char* minute; const char* second;
                  const char* month; const char* day; const char* year; };
    const Case cases[] = {
        {"3/14/2007 12:30:00 PM", "12", "30", "0", "3", "14", "2007"},
        {"3/14/2007 12:30:00 AM", "0", "30", "0", "3", "14", "2007"},
        {"12/1/2006 9:05:07 pm", "21", "05", "7", "12", "1", "2006"},
        {"1/2/2003 09:00:59 AM", "09", "00", "59", "1", "2", "2003"},
        {"1/2/2003 17:45:01", "17", "45", "1", "1", "2", "2003"},
        {"1/2/2003", "", "", "", "1", "2", "2003"},
        {"", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        std::string h, mi, se, mo, d, y;
        DateTimeComponents(c.text, h, mi, se, mo, d, y);
        EXPECT_EQ((std::vector<std::string>{h, mi, se, mo, d, y}),
                  (std::vector<std::string>{c.hour, c.minute, c.second, c.month, c.day, c.year}))
            << c.text;
    }
}

} // namespace
} // namespace zl
