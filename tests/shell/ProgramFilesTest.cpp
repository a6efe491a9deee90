// Every file of the program folder that a start or a window reads and may
// write, in every state a user's disk can hold it: missing, a pipe, a link
// to /dev/zero, a folder, bytes that cannot be read, no read permission
// (read as a user without privileges), cut short, at its kind's limit and
// one byte over it. Through the start, the Preferences read and OK, the
// weather calibration read and saved as its window shows it, a results
// request (where a missing lap file is offered to be made), Save as Master,
// a choice list, the user's graph and report formats, a vehicle
// description, a spec screen's help and saved Segment and Scale settings,
// each file that is there but cannot be read is named in a message, told
// no more than once, and keeps every byte; only a missing one is taken for
// none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

#include <sys/stat.h>

#include "MainScreenFixture.h"
#include "QuietMainWindow.h"
#include "calc/MakeOutput.h"
#include "calcmenu/CalcLayout.h"
#include "calcmenu/Drivetrain.h"
#include "calcmenu/ListPickers.h"
#include "calcmenu/LiveSettings.h"
#include "calcmenu/ReportFormats.h"
#include "calcmenu/ReportSelection.h"
#include "calcmenu/WeatherCalibration.h"
#include "core/ConfigFile.h"
#include "core/InputFile.h"
#include "core/PrefFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "graphs/GraphFormatFile.h"
#include "graphs/ScaleSettings.h"
#include "graphs/SegmentLayouts.h"
#include "library/DataFile.h"
#include "library/MasterSpecs.h"
#include "library/TestFilter.h"
#include "library/WeatherCal.h"
#include "shell/HelpPages.h"
#include "shell/MainScreen.h"
#include "shell/PrefsEdit.h"
#include "shell/Startup.h"
#include "specs/ChoiceLists.h"
#include "specs/CustomerList.h"
#include "specs/HelpFile.h"
#include "specs/VehicleDescriptions.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"


namespace zl {
namespace {

namespace fs = std::filesystem;
using test::FileKind;

const char* const kFirstExample = "zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls";
// The user's own graph and report formats.
const char* const kFormatName = "Mine";
const std::array<std::string, 4> kVehicleCaptions{"Vehicle", "Weight", "Drag", "Rolling"};

// The certificate of a dyno, coded with the shipped decoding table.
std::string certificate()
{
    const std::string key = test::readFile(test::sourcePath("data/KestrodyneKey.kvo")).substr(0, 11);
    std::string out;
    for (int k = 0; k < 26; ++k) {
        const std::string item = k == 0 ? "2" : k == 24 ? "40417" : k == 25 ? "3000" : std::to_string(100 + k) + ".5";
        out += ConvertTo(item, 0, key) + "\r\n";
    }
    return out;
}

// A program folder seeded once per run: the shipped files, the History Log
// naming the first example, the user's own preferences (an SMTP server, a
// sender, a logo), an RPM limit, a weather calibration, the masters, a graph
// and a report format and a vehicle description. (A certificate is put in
// place only where it is the file looked at: a whole one would hold the
// example to its limits.)
const std::string& templateFolder()
{
    static test::TempFolder folder;
    static const bool made = [] {
        if (!test::seedTestProgramFolder(folder.path())) return false;
        ProgramState s;
        s.programFolder = folder.path();
        s.history.HistFile[0] = folder.file(std::string(kFirstExample) + ".cfg");
        s.prefs.EmailSettings = {"10.0.0.2", "smtp.example.org", "dyno@example.org", "C:\\Paint", ""};
        s.prefs.LogoFilePath = "C:\\Logos\\shop.bmp";
        s.prefs.DragEstimateInputs[0] = "3200";
        test::writeFile(s.path(kRpmLimitFile), "3000\r\n");
        test::writeFile(s.path(kWeatherCalFile), "Calibrated\r\n.5\r\n-1\r\n2\r\n");
        test::writeFile(s.path(kCustomerFile), "Smith\r\nJones\r\n");
        test::writeFile(s.path(kOperatorListFile), "Ann\r\nDave\r\n");
        // Segment settings saved on a map of no points: using them changes
        // no test, so only their reading is looked at.
        std::filesystem::create_directories(s.path("\\Segments"));
        test::writeFile(s.path("\\Segments\\Mine"), SegmentLayoutText(0, "  10  ~  20"));
        std::filesystem::create_directories(s.path("\\Scales"));
        test::writeFile(s.path("\\Scales\\Mine"), ScaleFileText({"8000", "2000", "400", "0", "10", "0", "300", "0",
                                                                   "1320", "0", "300", "0"}));
        test::FakeServices quiet;
        quiet.dialogs.autoOk = true;   // the masters' "saved" messages
        MasterLoggerSpecs(s, quiet.dialogs, 1);
        MasterDynoSpecs(s, quiet.dialogs, 1);
        GraphFormatChoices format;
        format.name = kFormatName;
        SavingFormats(s, quiet.dialogs, kSaveGraphFormat, format);
        SaveReportFormat(s, quiet.dialogs, kFormatName);
        SaveVehicleDescription(s, quiet.dialogs, {kFormatName, {"3200", "1.5", "0.4"}}, kVehicleCaptions);
        return SaveLoadConfig(s, quiet.dialogs, 1) && LoadSavePrefs(s, 2);
    }();
    EXPECT_TRUE(made);
    return folder.path();
}

// One program folder, and what the program does with it: the start, the
// Preferences opened and left with OK, the weather calibration window
// opened and left with "Use Calc Value", a results request on the
// current test, and the masters read for a new test and saved from the
// current test's specs.
struct Session {
    test::TempFolder home;
    test::FakeServices fake;
    test::NoChangeDialogs dialogs;
    Services services{dialogs, fake.clock, fake.processes, fake.printer, nullptr, &fake.drives};
    ProgramState s;
    test::RedrawingMainWindow window{s, services};

    Session()
    {
        fs::copy(templateFolder(), home.path(), fs::copy_options::recursive);
        s.programFolder = home.path();
    }
    void run()
    {
        InitProgram(s, services);
        ActivateMain(s, services, window);
        LoadSavePrefs(s, 1);
        PrefInputs shown = LoadPref(s.prefs);
        PrefOk(s, dialogs, shown);
        LoadWeatherCal(s, dialogs);
        const auto& factors = s.calc.WeatherCalOffsets;
        SaveWeatherCal(s, dialogs, "12/14/2026",
                       {ScaleNumberText(factors[0]), ScaleNumberText(factors[1]), ScaleNumberText(factors[2])});
        OutputRequest r;
        r.OutputKind = -1;
        MakeOutput(s, dialogs, r);
        // The masters read as a new test reads them, then "Save as
        // Master" on both spec screens.
        MasterLoggerSpecs(s, dialogs, 2);
        MasterDynoSpecs(s, dialogs, 2);
        MasterLoggerSpecs(s, dialogs, 1);
        MasterDynoSpecs(s, dialogs, 1);
        // A choice list, the user's graph format and report format opened.
        ComboList list{};
        int count = -1;
        LoadComboList(s, dialogs, list, 1, 1, count);
        GraphFormatChoices format;
        format.name = kFormatName;
        SavingFormats(s, dialogs, kOpenGraphFormat, format);
        LoadReportFormat(s, dialogs, kFormatName);
        // A vehicle description recalled, and the logger screen's help read
        // as the screen reads it.
        RecallVehicleDescription(s, dialogs, kFormatName, {"Weight", "Drag", "Rolling"});
        std::string problem;
        ReadScreenHelp(s, kSpecLogger, &problem);
        report(problem);
        // The engine screen's customer choices.
        CustomerChoices(s, "Brown", &problem);
        report(problem);
        // The operator choices, and the test filter's list of fields.
        ReadOperatorList(s, &problem);
        report(problem);
        FilterFieldList(s, &problem);
        report(problem);
        // A report type named, a help page and the example transmissions.
        ReportInputs type;
        type.choiceText[1] = "Standard";
        NameReportType(s, dialogs, type);
        ReadHelpText(s, "helpm0.txt", &problem);
        report(problem);
        ReadExampleTransmissions(s.path("\\exmp\\trans"), &problem);
        report(problem);
        // The Graph command's calculation layout, as its window reports it.
        const std::string layout = s.path("\\CALC\\IDgraph.CLC");
        if (const CalcLayoutRead r = ReadCalcLayout(layout); r.look.unusable())
            dialogs.message(FileProblemText(layout, r.look), MsgButtons::OK, MsgIcon::Exclamation, "", 0);
        // Saved Segment settings picked for use (the question answered Yes).
        test::FakeDialogs yes;
        yes.autoOk = true;
        yes.answer(MsgAnswer::Yes);
        PickSegmentLayout(s, yes, "Mine", false);
        // Saved Scale settings picked for use in the graph's Scales window.
        // (A name that is a link out of its folder is refused before the
        // question.)
        yes.answer(MsgAnswer::Yes);
        yes.allowUnusedAnswers("a refused name is not asked about");
        ScaleTexts scales;
        PickScaleSettings(s, yes, "Mine", false, scales);
        for (const std::string& text : yes.texts()) dialogs.message(text, MsgButtons::OK, MsgIcon::None, "", 0);
    }
    // Shows a reader's message as its window does, and clears it.
    void report(std::string& problem)
    {
        if (!problem.empty()) dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, "", 0);
        problem.clear();
    }
    // True when a message names the file at `path` (its whole path, or its
    // name in quotes) as a file that is there: not as one not found.
    bool named(const std::string& path) const
    {
        const auto texts = dialogs.texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return names(t, path); });
    }
    static bool names(const std::string& text, const std::string& path)
    {
        const std::string quoted = "\"" + fs::path(path).filename().string() + "\"";
        return (text.find(path) != std::string::npos || text.find(quoted) != std::string::npos) &&
               text.find("not found") == std::string::npos;
    }
    // The messages that only tell (a question before a write is the
    // write's), with the program folder's place written as "<home>" (two
    // sessions are then alike).
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const test::ShownDialog& d : dialogs.shown) {
            if (d.buttons != MsgButtons::OK) continue;
            std::string t = d.text;
            for (size_t at = t.find(home.path()); at != std::string::npos; at = t.find(home.path(), at))
                t.replace(at, home.path().size(), "<home>");
            out.push_back(std::move(t));
        }
        return out;
    }
    // The messages not shown with the file whole (`whole`: those texts).
    std::vector<std::string> newTexts(std::vector<std::string> whole) const
    {
        std::vector<std::string> added;
        for (const std::string& t : shownTexts()) {
            const auto at = std::find(whole.begin(), whole.end(), t);
            if (at != whole.end())
                whole.erase(at);
            else
                added.push_back(t);
        }
        return added;
    }
    // How many messages name the file at `path`.
    size_t timesNamed(const std::string& path) const
    {
        const auto texts = dialogs.texts();
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(path) != std::string::npos;
        }));
    }
    // True when the program offered to make a file.
    bool offeredToMake() const
    {
        const auto texts = dialogs.texts();
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find("Should one be created") != std::string::npos; });
    }
};

constexpr std::array kKinds{FileKind::Missing,    FileKind::Pipe,     FileKind::Zero,
                            FileKind::Folder,     FileKind::Unreadable, FileKind::NoPermission,
                            FileKind::CutShort,   FileKind::AtLimit,  FileKind::OverLimit};

// A file of the program folder: where it is, the limit of its kind, the
// byte it is padded with to reach the limit (one a reader passes over),
// whether a message names it when it is cut short or at its limit, and
// whether a window's OK (Preferences, the weather calibration) writes it
// when it was read whole (a shorter preference file of an older
// installation is completed by OK). A file a message names is never
// written.
struct FileRow {
    std::string file;   // a program path, as the program names it
    int64_t limit;
    char pad;
    bool namedCutShort, namedAtLimit;
    bool okRewrites;
    // A name chosen in a window (a format) that is a link out of its
    // folder is refused as a name: nothing is read through it.
    bool linksOutRefused = false;
};

void PrintTo(const FileRow& r, std::ostream* os) { *os << r.file; }

bool hostile(FileKind k) { return k != FileKind::Missing && k != FileKind::CutShort && k != FileKind::AtLimit; }

class ProgramFiles : public ::testing::TestWithParam<FileRow> {};

TEST_P(ProgramFiles, PresentButUnreadableIsNamedAndKeptMissingIsNone)
{
    const FileRow& r = GetParam();
    // What a session tells with the file whole: a file that is there but
    // cannot be read adds at most one message that only tells (the one
    // naming it, unless a write's question is the first to name it), and
    // no low-level message of its reader before or after it.
    std::vector<std::string> wholeTexts;
    {
        Session c;
        if (r.file == kCertifiedDynoFile) test::writeFile(c.s.path(r.file), certificate());
        c.run();
        wholeTexts = c.shownTexts();
    }
    for (FileKind kind : kKinds) {
        SCOPED_TRACE(test::FileKindName(kind));
        Session c;
        const std::string path = c.s.path(r.file);
        const std::string whole = r.file == kCertifiedDynoFile ? certificate() : test::readFile(path);
        test::PlantFile(path, kind, whole, r.limit, r.pad);
        const std::string before = test::FileFingerprint(path);
        const auto tests = test::FilesBelow(c.home.path() + "/zlgdata");
        const bool refusedLink = r.linksOutRefused && (kind == FileKind::Zero || kind == FileKind::Unreadable);
        const bool expectNamed = (hostile(kind) && !refusedLink) || (kind == FileKind::CutShort && r.namedCutShort) ||
                                 (kind == FileKind::AtLimit && r.namedAtLimit);

        bool named = false;
        if (kind == FileKind::NoPermission) {
            // Read as a user: the folder is the user's, the file is not readable.
            for (const auto& e : fs::recursive_directory_iterator(c.home.path()))
                if (e.path().string() != path) ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
            ::chmod(c.home.path().c_str(), 0777);
            const int result = test::RunUnprivileged([&] {
                c.run();
                return (c.named(path) ? 0 : 1) | (c.offeredToMake() ? 2 : 0) |
                       (c.newTexts(wholeTexts).size() <= 1 ? 0 : 4);
            });
            ASSERT_GE(result, 0);
            named = (result & 1) == 0;
            EXPECT_EQ(result & 2, 0) << "a file that is there was offered to be made";
            EXPECT_EQ(result & 4, 0) << "told more than once";
        } else {
            c.run();
            named = c.named(path);
            // Only a missing file may be offered to be made.
            if (kind != FileKind::Missing) EXPECT_FALSE(c.offeredToMake()) << ::testing::PrintToString(c.dialogs.texts());
            if (expectNamed) {
                // The one message that tells of the file is its refusal, by name.
                const auto added = c.newTexts(wholeTexts);
                EXPECT_LE(added.size(), 1u) << ::testing::PrintToString(added);
                const std::string shownPath = "<home>" + path.substr(c.home.path().size());
                for (const std::string& t : added)
                    EXPECT_TRUE(c.names(t, shownPath)) << t;
            }
        }
        // A missing file may be said to be missing, or made.
        if (kind != FileKind::Missing) EXPECT_EQ(named, expectNamed) << ::testing::PrintToString(c.dialogs.texts());
        const bool mayChange = kind == FileKind::Missing || (r.okRewrites && !expectNamed);
        if (!mayChange) EXPECT_EQ(test::FileFingerprint(path), before);
        EXPECT_EQ(test::FilesBelow(c.home.path() + "/zlgdata"), tests) << "a test changed";
    }
}

const FileRow kFiles[] = {
    {kPrefFile, kSettingsFileLimit, '\n', false, false, true},
    {kPref2File, kSettingsFileLimit, '\n', false, false, true},
    {kRpmLimitFile, kSettingsFileLimit, '\n', false, false, false},
    // Anything after its 26 items is no certificate: at its limit, a line
    // of plain digits (characters its key does not decode) follows them.
    {kCertifiedDynoFile, kSettingsFileLimit, '7', true, true, false},
    {kWeatherCalFile, kSettingsFileLimit, '\n', true, false, true},
    {std::string("\\") + kFirstExample + ".lap", kLapFileLimit, '\n', true, false, false},
    {kMasterLoggerSpecFile, 100000, '\n', false, false, true},
    {kMasterDynoSpecFile, 100000, '\n', false, false, true},
    {"\\COMBO\\CMB1-1", kTextFileLimit, '\n', false, false, false},
    {"\\GraphFormats\\Mine", kSettingsFileLimit, '\n', false, false, false, true},
    {"\\ReportFormats\\Mine", kSettingsFileLimit, '\n', false, false, false, true},
    {"\\VehcDesc.TXT", kVehicleFileLimit, '\n', false, false, false},
    {"\\text\\help1.txt", kListFileLimit, '\n', false, false, false},
    {"\\text\\help2.txt", kListFileLimit, '\n', false, false, false},
    {"\\text\\help3.txt", kListFileLimit, '\n', false, false, false},
    {kCustomerFile, kListFileLimit, '\n', false, false, false},
    {kOperatorListFile, kListFileLimit, '\n', false, false, false},
    // The start message.
    {"\\TEXT\\WARNING.TXT", kListFileLimit, '\n', false, false, false},
    {"\\TEXT\\REPTSPC", kListFileLimit, '\n', false, false, false},
    {"\\TEXT\\helpm0.txt", kListFileLimit, '\n', false, false, false},
    {"\\exmp\\trans", kListFileLimit, '\n', false, false, false},
    {"\\CALC\\IDgraph.CLC", kCalcLayoutFileLimit, '\n', false, false, false},
    {"\\Segments\\Mine", kSegmentSettingsLimit, '\n', false, false, false, true},
    {"\\Scales\\Mine", kScaleSettingsLimit, '\n', false, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ProgramFiles, ::testing::ValuesIn(kFiles));

// One lap file that cannot be read is one message, whichever readers of
// the start and the results request come to it.
TEST(ProgramFiles, AnUnreadableLapFileIsReportedOnce)
{
    for (FileKind kind : {FileKind::Pipe, FileKind::Zero, FileKind::Folder, FileKind::Unreadable,
                          FileKind::OverLimit}) {
        SCOPED_TRACE(test::FileKindName(kind));
        Session c;
        const std::string path = c.s.path(std::string("\\") + kFirstExample + ".lap");
        test::PlantFile(path, kind, test::readFile(path), kLapFileLimit, '\n');
        c.run();
        EXPECT_EQ(c.timesNamed(path), 1u) << ::testing::PrintToString(c.dialogs.texts());
    }
}

} // namespace
} // namespace zl
