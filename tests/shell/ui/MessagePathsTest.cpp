// Every message that names a file shows its path the way the file lists,
// the History Log and the main screen show it: a program folder and a
// customer folder whose names hold Windows-1252 letters, characters beyond
// it and the bytes C3 B1 (the UTF-8 of "\u00F1") are shown with each
// character whole, never as the bytes of the disk read one by one
// ("Gr\u00C3\u00BC\u00C3\u0178e ...").
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "calc/LapFile.h"
#include "calc/MakeOutputFixture.h"
#include "calcmenu/ListPickers.h"
#include "calcmenu/WeatherCalibration.h"
#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "graphs/GraphBuild.h"
#include "graphs/GraphWork.h"
#include "graphs/PageHeader.h"
#include "graphs/ResultsGrid.h"
#include "graphs/ui/GraphPictures.h"
#include "library/EngineNumbers.h"
#include "library/HistoryLog.h"
#include "library/NewTest.h"
#include "library/PlotTypes.h"
#include "library/SpecFile.h"
#include "library/WeatherCal.h"
#include "output/AsciiExport.h"
#include "shell/Documents.h"
#include "specs/RpmLimitNotice.h"
#include "specs/VehicleDescriptions.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// A folder name as the disk spells it (UTF-8), and as every window shows it.
const std::string kMessageFolderOnDisk = "Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C \xC3\xB1";
const std::string kMessageFolderShown = "Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C \u00F1";

bool MessageHolds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct MessagePaths : ::testing::Test {
    test::TempFolder home;
    test::FakeServices fake;
    test::FakeDialogs& d = fake.dialogs;
    ProgramState s;
    std::string folder;   // the program folder, named kMessageFolderOnDisk

    void SetUp() override
    {
        folder = home.file(kMessageFolderOnDisk);
        fs::create_directories(folder);
        s.programFolder = folder;
        s.layout = dynoEditionSpecLayout();
        d.autoOk = true;   // the messages are what is looked at
    }

    void openTest(const std::string& programPath)
    {
        s.files.SpecFileKind = 0;
        s.files.WorkFilePath = s.path(programPath);
        s.files.FileOpFailed = 0;
        OpenFile(s, d, 3);
    }

    // A folder where a file is looked for: nothing can be read or written
    // as that file.
    void blockWithFolder(const std::string& programPath)
    {
        fs::create_directories(fs::path(s.path(programPath)) / "in the way");
    }
};

TEST(ShownPathOf, EachCharacterOfTheDiskNameWholeAndATypedNameAsItStands)
{
    EXPECT_EQ(cp1252ToUtf8(ShownPath("/home/" + kMessageFolderOnDisk + "/a.CFG")), "/home/" + kMessageFolderShown + "/a.CFG");
    // An older installation's Windows-1252 bytes are its letters.
    EXPECT_EQ(cp1252ToUtf8(ShownPath("C:\\Zephlog\\M\xFCller\\a.cfg")), "C:\\Zephlog\\M\u00FCller\\a.cfg");
    // A typed "\u00C3\u00B1" (the program's text C3 B1) is not read again
    // as the disk's "\u00F1".
    EXPECT_EQ(cp1252ToUtf8(ShownPath(kMessageFolderOnDisk, "Caf\xC3\xB1.CFG")), kMessageFolderShown + "\\Caf\u00C3\u00B1.CFG");
    // A name joined to a folder takes the folder's separator; a name of
    // this system holding a "\\" keeps it.
    EXPECT_EQ(ShownPath("/home/z/sub\\x.cfg"), "/home/z/sub\\x.cfg");
    EXPECT_EQ(ShownPath("/home/z", "run1.cfg"), "/home/z/run1.cfg");
    EXPECT_EQ(ShownPath("C:\\Zephlog\\", "run1.cfg"), "C:\\Zephlog\\run1.cfg");
}

// Each door shows one message (or more) that names a file in the program
// folder; one of them must hold the folder as the user sees it elsewhere.
TEST_F(MessagePaths, EveryMessageThatNamesAFileShowsItsFolderAsTheListsDo)
{
    std::string shownElsewhere;
    {
        // The name the lists and the History Log show for this folder.
        shownElsewhere = cp1252ToUtf8(TextOfName(kMessageFolderOnDisk));
        ASSERT_EQ(shownElsewhere, kMessageFolderShown);
    }
    // The folder's bytes pasted into a message as they are on the disk.
    const std::string pastedAsBytes = cp1252ToUtf8(kMessageFolderOnDisk);
    ASSERT_NE(pastedAsBytes, shownElsewhere);

    const std::vector<std::pair<const char*, std::function<void()>>> doors = {
        {"open a test that is not there", [&] { openTest("\\zlgdata\\My-Tests\\gone.cfg"); }},
        {"open a test that can not be read",
         [&] {
             blockWithFolder("\\zlgdata\\My-Tests\\folder.cfg");
             openTest("\\zlgdata\\My-Tests\\folder.cfg");
         }},
        {"weather calibration saved",
         [&] {
             blockWithFolder(kWeatherCalFile);
             d.answer(MsgAnswer::No);   // the file in the way is kept
             SaveWeatherCal(s, d, "12/14/2026", {"1", "1", "1"});
         }},
        {"operator list",
         [&] {
             blockWithFolder(kOperatorListFile);
             AddOperatorToList(s, d, "Ann");
         }},
        {"engine-number registry",
         [&] {
             blockWithFolder(kEngineNumberFile);
             s.specs.SpecStrings[s.layout.slot(kSpecEngine, kEngineNumberItem)] = "E1";
             RunNumberFile(s, d, 1, s.path("\\zlgdata\\My-Tests\\a.cfg"));
         }},
        {"weather calibration that can not be written",
         [&] {
             fs::remove_all(s.path(kWeatherCalFile));
             const test::FileSizeLimit full(8);
             SaveWeatherCal(s, d, "12/14/2026", {"1", "1", "1"});
         }},
        {"operator list that can not be written",
         [&] {
             fs::remove_all(s.path(kOperatorListFile));
             const test::FileSizeLimit full(2);
             AddOperatorToList(s, d, "Ann");
         }},
        {"engine-number registry that can not be written",
         [&] {
             fs::remove_all(s.path(kEngineNumberFile));
             const test::FileSizeLimit full(2);
             s.specs.SpecStrings[s.layout.slot(kSpecEngine, kEngineNumberItem)] = "E1";
             RunNumberFile(s, d, 1, s.path("\\zlgdata\\My-Tests\\a.cfg"));
         }},
        {"vehicle description that can not be written",
         [&] {
             const test::FileSizeLimit full(2);
             SaveVehicleDescription(s, d, VehicleDescription{"Car", {"1", "2", "3"}}, {"a", "b", "c", "d"});
         }},
        {"RPM limit notice", [&] { WriteRpmNotice(s, d, RpmNoticeFigures{}); }},
        {"lap file of a logged test",
         [&] {
             int count = 0;
             ReadLapRunCount(s, d, s.path("\\zlgdata\\My-Tests\\nolaps.cfg"), count);
         }},
        {"ASCII export",
         [&] {
             blockWithFolder("\\export.txt");
             ResultsGrid grid;
             grid.resize(1, 1);
             WriteAsciiFile(s, fake.services, s.path("\\export.txt"), grid, AsciiExportOptions{}, false);
         }},
        {"a text document with no viewer",
         [&] {
             fake.processes.result = false;
             ShowTextDocument(fake.services, s.path("\\TEXT\\readme.txt"), "Readme");
             fake.processes.result = true;
         }},
        {"the logo of a printed page",
         [&] {
             s.prefs.Pref[kPrefUseLogo] = 1;
             s.prefs.LogoFilePath = s.path("\\logo.png");
             std::string error;
             auto job = fake.printer.startJob("", kPortrait, "header", error);
             ASSERT_TRUE(job);
             PageHeaderRequest r;
             r.leftEdge = 0.06;
             r.top = 300;
             r.width = job->pageWidth();
             r.height = job->pageHeight();
             int page = 0;
             PrintPageHeader(s, fake.services, *job, page, r);
         }},
        {"graph pictures",
         [&] {
             blockWithFolder("\\HGraph.bmp");
             QWidget window;
             window.resize(64, 48);
             WriteGraphicsFile(s, fake.services, window, 0);
         }},
        {"a picked test gone from the graph",
         [&] {
             fs::create_directories(fs::path(folder) / "CALC");
             fs::copy_file(test::sourcePath("data/CALC/IDEZPLOT.CLC"), fs::path(folder) / "CALC" / "IDEZPLOT.CLC");
             fixture::InertiaDynoSpecs(s, 100);
             const std::string path = fixture::WriteTest(s, "five", fixture::RampData(10, 100, 2000, 500),
                                                         {{0, 2, 1, 200}, {2, 4, 201, 400}});
             s.report.GraphTestPath = path;
             s.report.GraphTestName = "five.cfg";
             s.files.SaveMode = 1;
             SaveFile(s, d);
             s.test.TestLoaded = 1;
             const auto list = PLOTTYPES(s, d, kPlotTypesGraph);
             for (size_t i = 1; i < list.size(); ++i) {
                 const int code = s.output.GraphDataTypeCode[i];
                 s.config.GraphChannelFlags[i] = (code == 16 || code == 17) ? 1 : 0;
             }
             s.history.HistTitle[0] = "five";
             s.history.HistRunNo[0] = "2";
             s.history.HistPicked[0] = 1;
             s.config.InfoTipFlags[14] = 1;
             s.config.MultipleTests = 1;
             s.config.GraphRunChoice = 0;
             s.history.HistPicked[2] = 1;
             s.history.HistFile[2] = s.path("\\zlgdata\\MyTests\\gone.cfg");
             GraphWork w;
             BuildGraph(s, d, w, {});
         }},
        {"a picked test gone from the report",
         [&] {
             fixture::InertiaDynoSpecs(s, 100);
             s.config.ReportSpecs = {"0", "0", "1", "0", "0", "8000", "100", "0", "1", "", ""};
             s.output.ReportDataTypeCode[3] = 16;
             s.output.ReportDataTypeName[3] = "Corr Tq";
             s.config.ReportChannelFlags[3] = 1;
             s.prefs.HistoryLogSize = 25;
             const std::string path = fixture::WriteTest(s, "ramp", fixture::RampData(5, 100, 2000, 1000), {{0, 5, 1, 501}});
             s.test.CurrentTestFolder = path;
             s.files.FileOpFailed = 0;
             OpenFile(s, d, kOpenOverlay);
             s.test.CurrentTestPath = s.report.GraphTestPath = path;
             s.test.CurrentTestName = s.report.GraphTestName = "ramp.cfg";
             for (int row : {0, 1}) {
                 s.history.HistFile[static_cast<size_t>(row)] = row == 0 ? path : s.path("\\zlgdata\\MyTests\\gone.cfg");
                 s.history.HistPicked[static_cast<size_t>(row)] = 1;
                 s.history.HistLaps[static_cast<size_t>(row)] = "1";
             }
             s.report.ReportMultiTests = 1;
             ResultsGrid grid;
             if (RunReport(s, d)) FillResultsGrid(s, d, grid);
         }},
    };

    for (const auto& [door, act] : doors) {
        SCOPED_TRACE(door);
        d.shown.clear();
        act();
        if (HasFailure()) return;
        ASSERT_FALSE(d.shown.empty()) << "no message";
        bool named = false;
        std::string all;
        for (const auto& m : d.shown) {
            const std::string shown = cp1252ToUtf8(m.text);
            named |= MessageHolds(shown, shownElsewhere);
            EXPECT_FALSE(MessageHolds(shown, pastedAsBytes)) << shown;
            // A path in the folder is written one way, as the disk writes it.
            for (size_t at = shown.find(home.path()); at != std::string::npos;
                 at = shown.find(home.path(), at + 1)) {
                const std::string path = shown.substr(at, shown.find_first_of("\r\n\"'", at) - at);
                EXPECT_EQ(path.find('\\'), std::string::npos) << path;
            }
            all += shown + "\n---\n";
        }
        EXPECT_TRUE(named) << all;
    }
}

// New Test names an existing file by its folder in upper case: the folder
// as the list shows it, each letter upper-cased as a character.
TEST_F(MessagePaths, NewTestNamesAnExistingFileByItsFolderInUpperCase)
{
    const std::string listed = TextOfName(kMessageFolderOnDisk);   // as the customer list shows it
    fs::create_directories(fs::path(folder) / "zlgdata" / kMessageFolderOnDisk);
    test::writeFile((fs::path(folder) / "zlgdata" / kMessageFolderOnDisk / "RUN1.CFG").string(), "x");
    NewTestChoices c;
    c.fileName = "RUN1";
    c.folder = listed;
    c.folderCount = 2;
    c.operatorName = "Ann";
    c.engineNumber = "E1";
    c.runType = kNewTestDynoRunType;
    d.answer(MsgAnswer::No);
    EXPECT_FALSE(StartNewTest(s, d, fake.clock, c, LibraryWindows{}));
    ASSERT_GE(d.shown.size(), 1u);
    const std::string shown = cp1252ToUtf8(d.shown[0].text);
    EXPECT_TRUE(MessageHolds(shown, "GR\u00DCSSE \u20AC \u2713 \u65E5\u672C \u00D1\\RUN1.CFG")
                || MessageHolds(shown, "GR\u00DC\u00DFE \u20AC \u2713 \u65E5\u672C \u00D1\\RUN1.CFG"))
        << shown;
}

} // namespace
} // namespace zl
