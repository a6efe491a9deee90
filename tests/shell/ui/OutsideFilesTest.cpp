// A pipe, a device, a folder or a file that cannot be read in the place of
// each file the program reads at its start, when a spec screen opens and in
// the memory card search: each ends, without waiting on the file, in the
// message its reader gives for a damaged or missing file (or in none, where that reader
// says nothing and goes on without the file), and the user's files stay as
// they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "comms/CardReader.h"
#include "core/ConfigFile.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/SpecLayout.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/SpecFile.h"
#include "platform/ShownText.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

constexpr int kEngineCustomerItem = 40;   // the engine screen's customer

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

enum class Kind { Pipe, Zero, Folder, Unreadable };
enum class Action { Start, EngineSpecs, TestConditions, DynoSpecs, LoggerSpecs, CardSearch };

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Pipe: return "a pipe";
    case Kind::Zero: return "a link to /dev/zero";
    case Kind::Folder: return "a folder";
    case Kind::Unreadable: return "a file that cannot be read";
    }
    return "";
}

const char* actionName(Action a)
{
    switch (a) {
    case Action::Start: return "the start";
    case Action::EngineSpecs: return "the engine specs";
    case Action::TestConditions: return "the test conditions";
    case Action::DynoSpecs: return "the dyno specs";
    case Action::LoggerSpecs: return "the logger specs";
    case Action::CardSearch: return "the memory card search";
    }
    return "";
}

const char* const kFirstExample = "zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls";

// A program folder seeded once per run, with the History Log naming the
// first example, both preference files, remembered vehicles and customers
// and a weather calibration; each case works on a copy.
const std::string& templateFolder()
{
    static TempFolder folder;
    static const bool made = [] {
        ProgramState s;
        s.programFolder = folder.path();
        if (!test::seedTestProgramFolder(folder.path()))
            return false;
        writeFile(folder.file("VehDesc.kvo"), "Street car\r\n");
        writeFile(folder.file("customer.kvo"), "Smith\r\n");
        writeFile(folder.file("WethrCal.kvo"), "1\r\n0\r\n1\r\n0\r\n1\r\n0\r\n");
        s.history.HistFile[0] = folder.file(std::string(kFirstExample) + ".cfg");
        test::FakeServices quiet;
        return SaveLoadConfig(s, quiet.dialogs, 1) && LoadSavePrefs(s, 2);
    }();
    EXPECT_TRUE(made);
    return folder.path();
}

// Puts `kind` in the place of `path`.
void plant(const std::string& path, Kind kind)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (kind) {
    case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
    case Kind::Zero: fs::create_symlink("/dev/zero", path); break;
    case Kind::Folder: fs::create_directory(path); break;
    // A regular file whose bytes cannot be read, whoever reads it.
    case Kind::Unreadable: fs::create_symlink("/proc/self/mem", path); break;
    }
}

// While it lives, a reader held by the pipe at `path` is let go after
// `limit` (a writer opens the pipe and closes it at once, so that the reader
// meets its end), and held() tells whether that was needed.
class PipeWatch {
public:
    PipeWatch(std::string path, std::chrono::seconds limit) : path_(std::move(path))
    {
        thread_ = std::thread([this, limit] {
            std::unique_lock lock(m_);
            if (cv_.wait_for(lock, limit, [this] { return done_; })) return;
            while (!done_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    held_ = true;
                    ::close(fd);
                }
                cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
            }
        });
    }
    ~PipeWatch()
    {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    bool held() const { return held_; }

private:
    std::string path_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> held_{false};
    std::thread thread_;
};

// The messages expected for each kind of file, in the order of Kind: a
// piece of one message, or nullptr where no message may name the file.
using Messages = std::array<const char*, 4>;

// Every file, by the action that reads it, with the messages for a pipe, a
// link to /dev/zero, a folder and a file that cannot be read in its place,
// and for the card search whether the card is taken.
struct FileRow {
    const char* file;     // below the program folder (the card's root for the card search)
    Action action;
    Messages messages;
    std::array<bool, 4> cardFound{};
};

void PrintTo(const FileRow& r, std::ostream* os) { *os << r.file << " in " << actionName(r.action); }

// One program folder and one card for one kind of file in one place.
struct Case {
    TempFolder home, card;
    test::FakeServices fake;
    test::NoChangeDialogs dialogs;
    Services services{dialogs, fake.clock, fake.processes, fake.printer, nullptr, &fake.drives};
    ProgramState s;
    std::optional<MemoryCardFound> found;

    Case()
    {
        fs::copy(templateFolder(), home.path(), fs::copy_options::recursive);
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        s.startup.StartMessageShown = 1;
        // A complete memory card of eight segments.
        writeFile(card.file("DIR.TXT"), std::string("\x49\x48\0\0\0\0\x01", 7));
        for (char c = 'A'; c <= 'H'; ++c) writeFile(card.file(std::string(1, c) + ".TXT"), "segment");
    }

    void run(Action action)
    {
        if (action == Action::CardSearch) {
            Volume v;
            v.letter = 'E';
            v.mountFolder = card.path();
            v.removable = true;
            found = ReadMemoryCard(s, dialogs, {v}, home.file("home"));
            return;
        }
        frmMain main(s, services);
        main.setEndProgram([] {});
        main.enableAfterSplash();
        main.runActivateMain();
        const char* menu = action == Action::EngineSpecs      ? "mnuEngine"
                           : action == Action::TestConditions ? "mnuTestConds"
                           : action == Action::DynoSpecs      ? "mnuDyno"
                           : action == Action::LoggerSpecs    ? "mnuZephlog"
                                                              : nullptr;
        if (menu) {
            main.menuItem(menu)->trigger();
            QApplication::processEvents();
            ASSERT_NE(main.specScreen(), nullptr);
            // On the engine screen the user names the customer: its store
            // (only an edited screen stores) keeps the name in the
            // customer list.
            if (action == Action::EngineSpecs)
                main.specScreen()->cmbSpecData(kEngineCustomerItem)->setEditText("Smith Racing");
            main.specScreen()->unloadScreen();
        }
    }
};

class OutsideFiles : public ::testing::TestWithParam<FileRow> {};

TEST_P(OutsideFiles, EndInTheReadersMessageWithoutWaitingOnTheFile)
{
    const FileRow& r = GetParam();
    for (Kind kind : {Kind::Pipe, Kind::Zero, Kind::Folder, Kind::Unreadable}) {
        SCOPED_TRACE(kindName(kind));
        const size_t k = static_cast<size_t>(kind);
        Case c;
        const std::string path = (r.action == Action::CardSearch ? c.card.path() : c.home.path()) + "/" + r.file;
        plant(path, kind);
        const auto before = test::FilesBelow(c.home.path());

        {
            // Where a reader waited on the pipe for ever, the watch lets it
            // go and tells.
            const PipeWatch watch(path, std::chrono::seconds(10));
            c.run(r.action);
            EXPECT_FALSE(watch.held()) << "the pipe held the program";
        }

        const std::vector<std::string> texts = c.dialogs.texts();
        auto shown = [&](const std::string& piece) {
            return std::any_of(texts.begin(), texts.end(),
                               [&](const std::string& t) { return t.find(piece) != std::string::npos; });
        };
        if (const char* message = r.messages[k])
            EXPECT_TRUE(shown(message)) << "expected \"" << message << "\" in " << ::testing::PrintToString(texts);
        else
            EXPECT_FALSE(shown(path)) << ::testing::PrintToString(texts);
        if (r.action == Action::CardSearch)
            EXPECT_EQ(c.found.has_value(), r.cardFound[k]);

        // What was put there is still there, and the tests are as they were.
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_EQ(S_ISFIFO(st.st_mode), kind == Kind::Pipe);
        EXPECT_EQ(S_ISLNK(st.st_mode), kind == Kind::Zero || kind == Kind::Unreadable);
        EXPECT_EQ(S_ISDIR(st.st_mode), kind == Kind::Folder);
        const auto after = test::FilesBelow(c.home.path());
        for (const auto& [file, bytes] : before)
            if (file.rfind("zlgdata/", 0) == 0)
                EXPECT_TRUE(after.count(file) && after.at(file) == bytes) << file << " changed";
    }
}

const char* const kExampleCfg = "zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls.cfg";
const char* const kExampleDat = "zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls.dat";
const char* const kExampleLap = "zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls.lap";

// A file that is there but is no file, or cannot be read, is named as such.
constexpr Messages kNamedAsThere{"is not a file that can be read", "is not a file that can be read",
                                 "is not a file that can be read", "is there but can not be read"};

const FileRow kFiles[] = {
    // The start: the configuration, the preferences, the special files (only
    // a missing one counts as not there; a marker file is there or not), the
    // current test.
    {"ZGConFig.KVO", Action::Start, {"Error opening Config file.  ", "Error opening Config file.  ",
                                     "Error opening Config file.  ", "Error opening Config file.  "}},
    {"pref", Action::Start, kNamedAsThere},
    {"pref2", Action::Start, kNamedAsThere},
    {"Halvex.txt", Action::Start, kNamedAsThere},
    {"NimbulusDebug.txt", Action::Start, {}},
    {"KestrodyneCert.kvo", Action::Start, kNamedAsThere},
    {"CheckComPort.txt", Action::Start, {}},
    // There, so never said to be gone: named by what it is.
    {kExampleCfg, Action::Start, {"is not a file that can be read (Not a file", "is not a file that can be read (Not a file",
                                  "is not a file that can be read (Is a directory)", "This file could not be read"}},
    {kExampleDat, Action::Start, {"Is a pipe or a device, not a file", "Is a pipe or a device, not a file",
                                  "Is a folder, not a file", "Has been damaged and is not usable"}},
    {kExampleLap, Action::Start, kNamedAsThere},
    // The spec screens: choice lists, remembered entries, help texts, the
    // weather calibration.
    {"COMBO/CMB2-0", Action::EngineSpecs, {"Combo Data for Menu # 2, Spec # 0 is not readable",
                                           "Combo Data for Menu # 2, Spec # 0 is not readable",
                                           "Combo Data for Menu # 2, Spec # 0 is not readable",
                                           "Combo Data for Menu # 2, Spec # 0 is not readable"}},
    {"customer.kvo", Action::EngineSpecs, {"could not be updated", "could not be updated", "could not be updated",
                                           "could not be updated"}},
    {"TEXT/help2.txt", Action::EngineSpecs, kNamedAsThere},
    {"COMBO/CMB3-7", Action::TestConditions, {"Combo Data for Menu # 3, Spec # 7 is not readable",
                                              "Combo Data for Menu # 3, Spec # 7 is not readable",
                                              "Combo Data for Menu # 3, Spec # 7 is not readable",
                                              "Combo Data for Menu # 3, Spec # 7 is not readable"}},
    {"VehDesc.kvo", Action::TestConditions, kNamedAsThere},
    {"TEXT/help6.txt", Action::DynoSpecs, kNamedAsThere},
    {"COMBO/CMB1-0", Action::LoggerSpecs, {"Combo Data for Menu # 1, Spec # 0 is not readable",
                                           "Combo Data for Menu # 1, Spec # 0 is not readable",
                                           "Combo Data for Menu # 1, Spec # 0 is not readable",
                                           "Combo Data for Menu # 1, Spec # 0 is not readable"}},
    {"WethrCal.kvo", Action::LoggerSpecs, {}},
    // The memory card search: a card without a directory file or a first
    // segment file is passed over; a pipe beside the directory file is no
    // file of the card; a file that cannot be read is one (too many files).
    {"DIR.TXT", Action::CardSearch, {nullptr, nullptr, nullptr, "holds a damaged \"dir.txt\""}, {false, false, false, false}},
    {"dir.tXt", Action::CardSearch, {nullptr, nullptr, nullptr, "appears to have extra files"}, {true, true, true, false}},
    {"A.TXT", Action::CardSearch, {}, {false, false, false, true}},
};

INSTANTIATE_TEST_SUITE_P(Table, OutsideFiles, ::testing::ValuesIn(kFiles));

// Numbers and lines read from files that once held the program: each ends
// in a result (one that did not would hold the test until its time limit).
class OutsideValues : public ::testing::Test {
protected:
    TempFolder home;
    test::FakeServices fake;
    ProgramState s;

    void SetUp() override
    {
        fake.dialogs.autoOk = true;   // the messages of the start are looked at, not scripted
        fs::copy(templateFolder(), home.path(), fs::copy_options::recursive);
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        s.startup.StartMessageShown = 1;
    }
    // Replaces line `line` (from 1) of the file at `relative` with 10 MB.
    void longLine(const std::string& relative, size_t line, size_t length)
    {
        std::vector<std::string> lines = splitLines(readFile(home.file(relative)));
        ASSERT_LT(line - 1, lines.size());
        lines[line - 1] = std::string(length, 'W');
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        writeFile(home.file(relative), bytes);
    }
    // A state as a new run of the program starts with, on this folder.
    ProgramState freshState() const
    {
        ProgramState p;
        p.programFolder = s.programFolder;
        p.layout = s.layout;
        p.startup.StartMessageShown = 1;
        return p;
    }
    // The messages shown from message `from` on that hold `piece`.
    std::vector<std::string> shownWith(size_t from, const std::string& piece) const
    {
        std::vector<std::string> texts;
        for (size_t n = from; n < fake.dialogs.shown.size(); ++n)
            if (fake.dialogs.shown[n].text.find(piece) != std::string::npos) texts.push_back(fake.dialogs.shown[n].text);
        return texts;
    }
    // Starts the program on `state`.
    void start(std::unique_ptr<frmMain>& main, ProgramState* state = nullptr)
    {
        main = std::make_unique<frmMain>(state ? *state : s, fake.services);
        main->setEndProgram([] {});
        main->enableAfterSplash();
        main->runActivateMain();
    }
};

// Drag-race figures in "pref2" that the estimate can not use (an RPM no
// engine turns: at 1e17 a step of 100 RPM no longer changes the number, at
// 1e300 neither end does): the start names the file and the figure once and
// shows no estimate; the figures are kept as the user typed them. Text that
// is no number reads as 0, which the estimate can use.
TEST_F(OutsideValues, DragFiguresTheEstimateCanNotUseAreNamedAtTheStart)
{
    const struct {
        std::array<const char*, 4> figures;   // weight, efficiency, starting and shift RPM
        const char* named;                    // the caption the start names; null: none
    } cases[] = {
        {{"3000", "85", "4000", "1e12"}, "Shift RPM (max RPM) = 1e12"},
        {{"3000", "85", "4000", "1e17"}, "Shift RPM (max RPM) = 1e17"},
        {{"3000", "85", "1e300", "1e300"}, "Starting RPM = 1e300"},
        {{"3000", "85", "-1e300", "5000"}, "Starting RPM = -1e300"},
        {{"1e300", "85", "4000", "5000"}, "Vehicle Weight, lbs = 1e300"},
        {{"3000", "1e300", "4000", "5000"}, "Driveline Efficiency, % = 1e300"},
        {{"3000", "85", "4000", "1e999"}, "Shift RPM (max RPM) = 1e999"},
        {{"3000", "85", "NaN", "5000"}, nullptr},
        {{"0", "0", "0", "0"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.figures[2]) + " to " + c.figures[3]);
        ProgramState p;
        p.programFolder = s.programFolder;
        ASSERT_TRUE(LoadSavePrefs(p, 1));
        p.prefs.Pref[kPrefDragSimulation] = 1;
        p.prefs.DragEstimateInputs = {c.figures[0], c.figures[1], c.figures[2], c.figures[3]};
        ASSERT_TRUE(LoadSavePrefs(p, 2));
        ProgramState started = freshState();
        const size_t shown = fake.dialogs.shown.size();
        std::unique_ptr<frmMain> main;
        start(main, &started);   // where it stepped for ever
        const std::vector<std::string> naming = shownWith(shown, ShownPath(home.file("pref2")));
        if (c.named) {
            ASSERT_EQ(naming.size(), 1u);
            EXPECT_NE(naming[0].find(c.named), std::string::npos) << naming[0];
            EXPECT_FALSE(main->estimateBox()->isVisibleTo(main.get()));
        } else {
            EXPECT_EQ(naming, std::vector<std::string>{});
        }
        EXPECT_EQ(started.prefs.DragEstimateInputs[3], c.figures[3]);
    }
}

// Replaces line `line` (from 1) of `bytes` with `text`.
std::string withLine(std::string bytes, size_t line, const std::string& text)
{
    size_t at = 0;
    for (size_t k = 1; k < line; ++k) at = bytes.find("\r\n", at) + 2;
    return bytes.replace(at, bytes.find("\r\n", at) - at, text);
}

// The numbers the program counts with at its start, as any text a file can
// hold: every preference entry (a number no entry can hold, and outside its
// list one the program counts with: an RPM increment, a filtering level, a
// printed width, a time) and the current test's logger type, run type,
// correction standard and dyno type. The program starts with the test open;
// a preference file that holds such a number is named once, with each such
// entry, and no file is rewritten.
TEST_F(OutsideValues, NumbersOutsideTheirRangeNeitherStopTheStartNorGoUnnamed)
{
    const std::string cfg = home.file(std::string(kFirstExample) + ".cfg");
    const std::string pref = readFile(home.file("pref")), pref2 = readFile(home.file("pref2"));
    ProgramState opened = freshState();
    {
        std::unique_ptr<frmMain> main;
        start(main, &opened);
        ASSERT_EQ(opened.test.TestLoaded, 1);
    }
    for (const char* text : {"1e300", "-1e300", "nan", "inf", "0", "-7", "99999999999", "abc"}) {
        SCOPED_TRACE(text);
        // Entries 0 to 19 are lines 3 to 22 of "pref"; 20 to 39 lines 1 to
        // 20 of "pref2" and 40 to 59 lines 26 to 45.
        std::string first = pref, second = pref2;
        for (int entry = 0; entry < kPrefEntries; ++entry) {
            if (entry < 20) first = withLine(first, static_cast<size_t>(entry) + 3, text);
            else second = withLine(second, static_cast<size_t>(entry < 40 ? entry - 19 : entry - 14), text);
        }
        writeFile(home.file("pref"), first);
        writeFile(home.file("pref2"), second);
        ProgramState t = opened;
        for (const auto& [section, item] : {std::pair{kSpecLogger, kLoggerTypeItem}, std::pair{kSpecConditions, kRunTypeItem},
                                            std::pair{kSpecConditions, kCorrectionStandardItem},
                                            std::pair{kSpecDyno, kDynoTypeItem}})
            t.specs.SpecStrings[static_cast<size_t>(t.layout.slot(section, item))] = text;
        const std::string spec = SpecFileBytes(t, 0, 2);
        writeFile(cfg, spec);

        ProgramState started = freshState();
        const size_t shown = fake.dialogs.shown.size();
        std::unique_ptr<frmMain> main;
        start(main, &started);   // where a number outside its range stopped the start
        EXPECT_EQ(started.startup.StartupDone, 1);
        EXPECT_EQ(started.test.CurrentTestPath, cfg);
        // (The path as the message ends it: "pref" begins "pref2".)
        const std::vector<std::string> naming = shownWith(shown, ShownPath(home.file("pref")) + "\r");
        const bool outside = Val(text) < 0 || Val(text) > 1;
        if (outside) {
            ASSERT_EQ(naming.size(), 1u);
            EXPECT_NE(naming[0].find(ShownPath(home.file("pref2"))), std::string::npos) << naming[0];
            // Every entry where no entry holds the number, else those the
            // program counts with.
            const double v = Val(text);
            const bool held = std::isfinite(v) && v > -32768.5 && v < 32767.5;
            for (int entry = 0; entry < kPrefEntries; ++entry) {
                const bool counted = std::find(std::begin(kPrefNumberEntries), std::end(kPrefNumberEntries), entry) !=
                                     std::end(kPrefNumberEntries);
                EXPECT_EQ(naming[0].find(PreferenceTable()[static_cast<size_t>(entry)].caption + " = ") != std::string::npos,
                          !held || counted)
                    << naming[0];
            }
        } else {
            EXPECT_EQ(naming, std::vector<std::string>{});
        }
        EXPECT_EQ(readFile(home.file("pref")), first);
        EXPECT_EQ(readFile(home.file("pref2")), second);
        EXPECT_EQ(readFile(cfg), spec);
    }
}

// A path of megabytes in the History Log's first row names no file: it is
// dropped, the first example is opened, and no message carries the path.
TEST_F(OutsideValues, AHistoryLogPathOfMegabytesIsDropped)
{
    {
        ProgramState c;
        c.programFolder = s.programFolder;
        c.history.HistFile[0] = home.file("zlgdata/My-Tests/" + std::string(10 << 20, 'p') + ".cfg");
        test::FakeServices quiet;
        ASSERT_TRUE(SaveLoadConfig(c, quiet.dialogs, 1));
    }
    std::unique_ptr<frmMain> main;
    start(main);
    EXPECT_EQ(s.test.CurrentTestPath, home.file(std::string(kFirstExample) + ".cfg"));
    for (const std::string& row : s.history.HistFile)
        EXPECT_LT(row.size(), 5000u);
    for (const std::string& text : fake.dialogs.texts())
        EXPECT_LT(text.size(), 5000u);
}

// Notes of a spec file far longer than the comment box holds (a line of
// 296 kB): the box is given only what it holds, and the notes stay whole
// when the box is left without an edit.
TEST_F(OutsideValues, NotesLongerThanTheCommentBoxAreShownInPartAndKeptWhole)
{
    std::unique_ptr<frmMain> main;
    start(main);
    const std::string notes(296000, 'N');
    s.specs.notes.TestNotes = notes;
    main->updateMainScreen();
    EXPECT_EQ(main->commentBox()->toPlainText().size(), frmMain::kCommentMaxLength);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(main->commentBox(), &out);
    EXPECT_EQ(s.specs.notes.TestNotes, notes);
}

// A line of megabytes in a choice list, or as long as a layout file may
// hold: the window opens, its controls given the text only as far as they
// show it (where they were given the whole line, it took most of a minute).
struct LongLine {
    const char* file;
    size_t line;
    const char* menu;
    const char* what;
    size_t length = 10 << 20;
};

void PrintTo(const LongLine& l, std::ostream* os) { *os << l.what; }

// A layout's line as long as its file's limit leaves room for.
constexpr size_t kLayoutLine = static_cast<size_t>(kCalcLayoutFileLimit) - 8192;

class OutsideLines : public OutsideValues, public ::testing::WithParamInterface<LongLine> {};

// The longest text any control of `window` holds.
qsizetype longestText(QWidget* window)
{
    qsizetype longest = window->windowTitle().size();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) longest = std::max(longest, l->text().size());
        if (auto* g = qobject_cast<QGroupBox*>(w)) longest = std::max(longest, g->title().size());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) longest = std::max(longest, b->text().size());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) longest = std::max(longest, c->itemText(i).size());
    }
    return longest;
}

TEST_P(OutsideLines, TheWindowOpensHoldingOnlyWhatItsControlsShow)
{
    const LongLine& l = GetParam();
    longLine(l.file, l.line, l.length);
    std::unique_ptr<frmMain> main;
    start(main);
    main->show();
    QApplication::processEvents();
    main->menuItem(l.menu)->trigger();
    QApplication::processEvents();
    QWidget* window = nullptr;
    if (SpecScreen* screen = main->specScreen(); screen && screen->isVisible()) window = screen;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main.get() && w->isVisible() && w->windowTitle() == "Graph Selection") window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_LE(longestText(window), kMaxShownCharacters);
    if (SpecScreen* screen = main->specScreen()) screen->unloadScreen();
    else window->close();
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutsideLines,
    ::testing::Values(LongLine{"CALC/IDgraph.CLC", 5, "mnuGraph", "the Graph command's comment caption",
                               kLayoutLine},
                      LongLine{"CALC/IDgraph.CLC", 11, "mnuGraph", "the Graph command's group caption", kLayoutLine},
                      LongLine{"COMBO/CMB2-0", 1, "mnuEngine", "a choice of the engine specs"},
                      LongLine{"COMBO/CMB1-0", 1, "mnuZephlog", "a choice of the logger specs"}));

} // namespace
} // namespace zl
