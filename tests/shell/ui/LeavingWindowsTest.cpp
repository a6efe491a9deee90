// Opening a window and leaving it without a word from the user writes
// nothing. For every command of the main window's menus, and every window
// the spec screens open (their menus, their buttons, the logger screen's
// channel grid), each way out that confirms nothing (Back, Cancel, Close,
// Escape; every question answered No or Cancel) leaves the program folder
// byte for byte as it was, asks no question on the way out, and leaves the
// test in memory as it was (as a save would write it). Nor does the start
// on a test write any of the tests' files, nor a new test given up, nor the
// exit of a test the user did not change; and a test in the form the spec
// screens store is saved by the logger screen as the very bytes it holds.
//
// It holds for every test of a corpus, one row each: the shipped examples
// where they ship and as a user's copies, tests made through File > New
// from the simulated boxes (the version-1 box, the logger II, the USB box),
// and a test of an older file form. A row says how its test comes into the
// program folder (placed, or made in the running program), so a new kind of
// test joins as one more row. The commands and windows come from the real
// menus; the few not walked are listed, with why.
//
// ZEPHLOG_WALK_LOG=1 lists every visit with the dialogs it showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "calcmenu/ui/frmCalcData.h"
#include "comms/ui/frmComPort.h"
#include "comms/ui/frmRealTime.h"
#include "core/ConfigFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "graphs/ui/frmDispGrid.h"
#include "library/HistoryLog.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/ui/frmNewTest.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "shell/Startup.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "specs/ui/frmZephlog.h"
#include "support/DevSim.h"
#include "support/FakeServices.h"
#include "MainWindowOn.h"
#include "support/qt/ActivationSettled.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::sourcePath;

// ---- the program folder -------------------------------------------------------

// A file of the folder as a look at it found it.
struct FileSeen {
    std::string bytes;
    struct timespec mtime {};
    ino_t inode = 0;
};
using FolderSeen = std::map<std::string, FileSeen>;

// Whether the file at `path` is still the one `seen` (the same file, time of
// its last change and size): then it holds the same bytes.
bool stillAsSeen(const std::string& path, const FileSeen& seen)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_ino == seen.inode && st.st_mtim.tv_sec == seen.mtime.tv_sec &&
           st.st_mtim.tv_nsec == seen.mtime.tv_nsec && static_cast<size_t>(st.st_size) == seen.bytes.size();
}

// A file's name below `root` is its path with `root` taken off, as the walk
// found it (fs::relative would resolve both paths on the disk, part by
// part, for every file of every look). The bytes of a file `previous` saw
// as it still is are taken from there.
FolderSeen look(const std::string& root, const FolderSeen* previous = nullptr)
{
    FolderSeen files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const std::string name = e.path().lexically_relative(root).string();
        if (previous) {
            const auto it = previous->find(name);
            if (it != previous->end() && stillAsSeen(e.path().string(), it->second)) {
                files[name] = it->second;
                continue;
            }
        }
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        files[name] = {readFile(e.path().string()), st.st_mtim, st.st_ino};
    }
    return files;
}

// The first lines of two texts that differ, by line number (from 1); for
// texts whose lines are alike (their line ends differ), the first bytes.
std::string changedLines(const std::string& a, const std::string& b)
{
    const auto x = splitLines(a), y = splitLines(b);
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < std::max(x.size(), y.size()) && shown < 8; ++i) {
        const std::string l = i < x.size() ? x[i] : "(none)", r = i < y.size() ? y[i] : "(none)";
        if (l != r) {
            out += "      line " + std::to_string(i + 1) + ": [" + l + "] -> [" + r + "]\n";
            ++shown;
        }
    }
    if (out.empty() && a != b) {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        auto near = [at](const std::string& text) {
            std::string shownBytes;
            for (size_t i = at >= 20 ? at - 20 : 0; i < std::min(text.size(), at + 40); ++i)
                shownBytes += text[i] == '\r' ? std::string("\\r") : text[i] == '\n' ? std::string("\\n") : std::string(1, text[i]);
            return shownBytes;
        };
        out = "      from byte " + std::to_string(at) + ": [" + near(a) + "] -> [" + near(b) + "]\n";
    }
    return out;
}

// The program's scratch copies, which hold no test and no setting and
// which no later start reads: the working copy that carries the current
// test from one window to the next, and the documents made to be shown in
// the document viewer (Help's copy of the readme, the dyno screen's notice
// on its RPM limit).
const std::set<std::string> kScratchFiles = {"ZGCURDAT.KVO", "readme1.doc", "FlywheelWarning.txt"};

// The files made, changed or gone since `before` (of those `only` takes),
// and with `rewrites` those written again with the bytes they held; empty
// when none.
std::string differences(const FolderSeen& before, const std::string& root,
                        const std::function<bool(const std::string&)>& only = {}, bool rewrites = true)
{
    std::string out;
    std::set<std::string> present;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const std::string name = e.path().lexically_relative(root).string();
        if (kScratchFiles.count(name) || (only && !only(name)))
            continue;
        present.insert(name);
        const auto it = before.find(name);
        if (it == before.end()) {
            out += "    made: " + name + "\n";
            continue;
        }
        const FileSeen& was = it->second;
        if (stillAsSeen(e.path().string(), was))
            continue;
        const std::string now = readFile(e.path().string());
        if (now != was.bytes)
            out += "    changed: " + name + "\n" + changedLines(was.bytes, now);
        else if (rewrites)
            out += "    written again as it was: " + name + "\n";
    }
    for (const auto& [name, file] : before)
        if (!present.count(name) && !kScratchFiles.count(name) && (!only || only(name)))
            out += "    gone: " + name + "\n";
    return out;
}

// The tests' files (below zlgdata) and the master specs.
bool testsAndMasters(const std::string& name)
{
    return name.rfind("zlgdata/", 0) == 0 || EqualsNoCase(name, "stdZLG.kvo") || EqualsNoCase(name, "stdIDyno.kvo");
}

// Puts the folder back as `before` saw it, so that the next window starts
// from the same files after one that wrote.
void putBack(const FolderSeen& before, const std::string& root)
{
    std::vector<fs::path> made;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().lexically_relative(root).string();
        if (e.is_regular_file() && !before.count(name) && !kScratchFiles.count(name))
            made.push_back(e.path());
    }
    for (const auto& p : made)
        fs::remove(p);
    for (const auto& [name, file] : before) {
        if (kScratchFiles.count(name))
            continue;
        const std::string path = root + "/" + name;
        if (stillAsSeen(path, file))
            continue;
        if (!fs::exists(path) || readFile(path) != file.bytes)
            test::writeFile(path, file.bytes);
    }
}

// The program folder as a first start seeds it: made once, copied for
// each test (seeding flushes every file it writes).
std::string seededFolder()
{
    static test::TempFolder folder;
    static const bool seeded = seedProgramFolder(folder.file("zephlog"), sourcePath("data"));
    EXPECT_TRUE(seeded);
    return folder.file("zephlog");
}

// ---- the program ----------------------------------------------------------------

// The program's clock: the test's own while windows are walked (a wait
// passes at once), the real one while a simulated box is talked to.
class WalkClock : public Clock {
public:
    bool real = false;
    double secondsSinceMidnight() override { return real ? qt_.secondsSinceMidnight() : fake_.secondsSinceMidnight(); }
    DateTime now() override { return real ? qt_.now() : fake_.now(); }
    void yield() override { real ? qt_.yield() : fake_.yield(); }
    void Delay(double s, const std::function<bool()>& stop = {}) override
    {
        real ? qt_.Delay(s, stop) : fake_.Delay(s, stop);
    }
    // Waits on the real clock until `done`, at most `seconds`.
    bool waitFor(const std::function<bool()>& done, double seconds) { return test::WaitOn(qt_, done, seconds); }

private:
    QtClock qt_;
    test::FakeClock fake_;
};

// What the program asked while the test watched; the answers the user
// gives while a test is being made (by title), before the walk.
struct Asked {
    bool watching = false;
    // Questions asked while a window opens are noted too.
    bool watchingOpening = false;
    std::vector<std::string> questions;
    std::map<std::string, MsgAnswer> userAnswers;
};

struct Program {
    test::TempFolder folder;
    std::string home = folder.file("zephlog");
    test::FakeDialogs dialogs;
    WalkClock clock;
    test::FakeProcesses processes;
    test::FakePrinter printer;
    test::FakeDrives drives;
    // The ports of the program folder: none leads to a device unless a
    // simulated box is put on it (nor to one of the machine's).
    QtSerialPorts ports{home};
    Services services{dialogs, clock, processes, printer, &ports, &drives};
    ProgramState s;
    std::unique_ptr<frmMain> w;
    Asked asked;

    Program()
    {
        fs::copy(seededFolder(), home, fs::copy_options::recursive);
        // A customer folder of the user's, for new tests.
        fs::create_directories(home + "/zlgdata/My-Tests");
        mapPorts({});
        s.programFolder = home;
        // Every message is answered as read; every question by the answer
        // that confirms nothing.
        dialogs.autoOk = true;
        dialogs.onShow = [this](const test::ShownDialog& d) {
            const bool question = d.kind != "message" || d.buttons != MsgButtons::OK;
            if (question && (asked.watching || asked.watchingOpening))
                asked.questions.push_back(d.title + ": " + d.text.substr(0, 160));
            for (const std::string& key : {d.title, d.text})
                if (const auto it = asked.userAnswers.find(key); !key.empty() && it != asked.userAnswers.end()) {
                    dialogs.answer(it->second);
                    return;
                }
            if (d.kind == "message") {
                if (d.buttons == MsgButtons::YesNo)
                    dialogs.answer(MsgAnswer::No);
                else if (d.buttons != MsgButtons::OK)
                    dialogs.answer(MsgAnswer::Cancel);
            } else if (d.kind != "inform") {
                dialogs.answerCancel();
            }
        };
    }
    ~Program()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != w.get())
                top->close();
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ComPorts.txt: the devices of the ports given, the others none.
    void mapPorts(const std::map<int, std::string>& devices)
    {
        std::string text;
        for (int n = 1; n <= kMaxComPort; ++n) {
            const auto it = devices.find(n);
            text += "COM" + std::to_string(n) + "=" + (it != devices.end() ? it->second : folder.file("no-device")) + "\n";
        }
        test::writeFile(home + "/" + kComPortsFile, text);
    }

    // Starts the program on the test at program path `test` (the newest
    // history row), as after a restart.
    void start(const std::string& test)
    {
        ProgramState config;
        config.programFolder = home;
        config.history.HistFile[0] = test;
        ASSERT_TRUE(SaveLoadConfig(config, dialogs, 1));
        w = test::StartedMainWindow(s, services);
        // The configuration file as the program's state keeps it (the exit
        // and every save of a test write it so), in place of the one the
        // test wrote before the start.
        ASSERT_TRUE(SaveLoadConfig(s, dialogs, 1));
    }
};

// ---- the corpus ------------------------------------------------------------------

struct CorpusTest {
    std::string name;
    // Puts the test into the program folder `home`; returns its full path
    // (the program starts on it).
    std::function<std::string(const std::string& home)> place;
    // Makes the test in the running program, as the user does (File > New
    // from a box); it is then the current test.
    std::function<void(Program&)> make = {};
    // The test is written as the spec screens store it: a screen's store
    // of it, unedited, changes none of its values.
    bool storedForm = true;
    // The start opens the test: it is the current test (a spec file that
    // does not read whole is refused, and another test, or none, is).
    bool opens = true;
    // What the spec screens open is walked too (for an example where it
    // ships, whose screens a user's copy walks the same way, the screens
    // alone).
    bool deep = true;
    // A damaged file of the test or of the program: its messages are
    // expected, but no question, not even while a window opens (one
    // would offer to make or change a file from what was misread).
    bool damaged = false;
};

std::string examplesFolder() { return resolveProgramPath(sourcePath("data"), "\\zlgdata\\EXAMPLES"); }

std::vector<std::string> exampleNames()
{
    std::vector<std::string> names;
    for (const std::string& cfg : matchingFiles(examplesFolder(), "*.cfg"))
        names.push_back(cfg.substr(0, cfg.size() - 4));
    return names;
}

// A user's copy of example `base` in My-Tests, as the program saves one:
// the same bytes, its own path on the path line; `form` may rewrite the
// spec file.
std::string copyExample(const std::string& home, const std::string& base,
                        const std::function<std::string(std::string)>& form = {})
{
    const std::string to = home + "/zlgdata/My-Tests/";
    fs::create_directories(to);
    for (const char* ext : {".dat", ".lap"})
        fs::copy_file(examplesFolder() + "/" + base + ext, to + base + ext);
    std::string cfg = readFile(examplesFolder() + "/" + base + ".cfg");
    const std::string from = "\\zlgdata\\EXAMPLES\\" + base, mine = "\\zlgdata\\My-Tests\\" + base;
    if (const size_t at = cfg.find(from); at != std::string::npos)
        cfg.replace(at, from.size(), mine);
    test::writeFile(to + base + ".cfg", form ? form(cfg) : cfg);
    return to + base + ".cfg";
}

// The spec file of an older form, written out by hand: no grave accent on
// the first line, and channel records of four lines (kind, in use, name,
// sensor text) in place of seven.
std::string fourLineRecords(const std::string& cfg)
{
    std::vector<std::string> lines = splitLines(cfg);
    std::string out = lines[0].substr(1) + "\r\n";
    constexpr size_t kFirstRecord = 1 + 286, kRecords = 49;
    for (size_t i = 1; i < kFirstRecord; ++i)
        out += lines[i] + "\r\n";
    for (size_t r = 0; r < kRecords; ++r)
        for (size_t k = 0; k < 4; ++k)
            out += lines[kFirstRecord + 7 * r + k] + "\r\n";
    for (size_t i = kFirstRecord + 7 * kRecords; i < lines.size(); ++i)
        out += lines[i] + "\r\n";
    return out;
}

// ---- tests made through File > New -------------------------------------------

// The new-test window that File > New opened.
frmNewTest* openNewTest(Program& p)
{
    p.w->menuItem("mnuNew")->trigger();
    QApplication::processEvents();
    return qobject_cast<frmNewTest*>(p.w->newTestWindow());
}

// The user's logger, set up once: File > New, "See Specs" of the logger,
// its type and Com 1 chosen, Back with the changes kept as the master
// specs, and the new-test window cancelled. The next File > New takes it.
void setUpLogger(Program& p, int type)
{
    frmNewTest* newTest = openNewTest(p);
    ASSERT_NE(newTest, nullptr);
    newTest->seeSpecs(0);
    QApplication::processEvents();
    auto* screen = qobject_cast<frmZephlog*>(p.w->specScreen());
    ASSERT_NE(screen, nullptr);
    screen->cmbSpecData(0)->setCurrentIndex(type);
    // Com 1 picked by the user (it shows already for a port the test
    // leaves unset): the screen is left changed and its specs are kept as
    // the master's, which the new test takes.
    screen->cmbSpecData(2)->setCurrentIndex(1);
    screen->cmbSpecData(2)->setCurrentIndex(0);
    p.asked.userAnswers["Save Changes as the Master Zephlog Specs ?"] = MsgAnswer::Yes;
    screen->menuItem("mnuBack")->trigger();
    QApplication::processEvents();
    p.asked.userAnswers.clear();
    if ((newTest = qobject_cast<frmNewTest*>(p.w->newTestWindow())))
        newTest->cancel();
    QApplication::processEvents();
}

// File > New with a classic box of logger type `type` on Com 1 playing
// `recording`: the user's logger chosen and kept as the master specs,
// "Get Data", and at the segment prompt the segment offered downloaded.
void newTestFromBox(Program& p, int type, const char* recording)
{
    test::DevSim box({"--mode", "box", "--recording", sourcePath(std::string("tests/fixtures/comms/") + recording)});
    ASSERT_TRUE(box.started());
    p.mapPorts({{1, box.device()}});
    setUpLogger(p, type);
    frmNewTest* newTest = openNewTest(p);
    ASSERT_NE(newTest, nullptr);
    p.clock.real = true;
    QTimer prompt;
    QObject::connect(&prompt, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<frmComPort*>(top); w && w->isVisible() && w->Command3()->isVisible())
                w->Command3()->click();
    });
    prompt.start(5);
    // The program's channels as the box records them.
    p.asked.userAnswers["Match Configurations ?"] = MsgAnswer::Yes;
    // Ctrl+N, a key the user presses in the window: the download is that
    // window's command, and the window goes while it runs.
    newTest->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(newTest));
    ASSERT_TRUE(test::activationSettled());
    QTest::keyClick(newTest, Qt::Key_N, Qt::ControlModifier);
    p.asked.userAnswers.clear();
    prompt.stop();
    p.clock.real = false;
    QApplication::processEvents();
    p.mapPorts({});
}

// File > New with the USB box on Com 1: the user's logger chosen, Current
// Readings opened from the new-test window, a take of a second recorded
// there, and "Save Data?" answered Yes. The question comes when the
// new-test window is active again once Current Readings has closed: the
// program gives the activation back to it, as a window manager does, so
// nothing here activates it by hand.
void newTestFromUsbBox(Program& p)
{
    const std::string recording = p.folder.file("usb.rec");
    test::writeFile(recording, test::UsbBoxRecording());
    test::DevSim box({"--mode", "usb", "--recording", recording});
    ASSERT_TRUE(box.started());
    p.mapPorts({{1, box.device()}});
    setUpLogger(p, kLoggerUsb);
    frmNewTest* newTest = openNewTest(p);
    ASSERT_NE(newTest, nullptr);
    p.clock.real = true;
    newTest->menuItem("mnuCurrentReadings")->trigger();
    QPointer<frmRealTime> readings;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmRealTime*>(top); r && r->isVisible())
            readings = r;
    ASSERT_TRUE(readings);
    ASSERT_TRUE(p.clock.waitFor([&] { return p.s.flags.UsbStreamState == 1 && p.s.live.ReadingsCount >= 1; }, 20));
    readings->Command3(0)->click();
    ASSERT_TRUE(p.clock.waitFor([&] { return p.s.comms.RecordingStarted == 1; }, 5));
    p.clock.waitFor([] { return false; }, 0.3);
    ASSERT_TRUE(readings);
    p.asked.userAnswers["Save Data?"] = MsgAnswer::Yes;
    readings->Command3(0)->click();
    ASSERT_TRUE(p.clock.waitFor([&] { return readings.isNull(); }, 10));
    EXPECT_TRUE(p.clock.waitFor([&] { return p.w->newTestWindow() == nullptr; }, 5))
        << "the new-test window, active again, did not offer the take";
    p.asked.userAnswers.clear();
    p.clock.real = false;
    QApplication::processEvents();
    p.mapPorts({});
}

// The channel names of a test spec file and of the master specs file, read
// by their line numbers: a test file's channel c is named on line
// 1 + 286 + 7 (c - 1) + 3, the master's on line 1 + 30 + 7 (c - 1) + 3.
std::vector<std::string> channelNames(const std::string& bytes, size_t firstRecordLine)
{
    const std::vector<std::string> lines = splitLines(bytes);
    std::vector<std::string> names;
    for (size_t c = 1; c <= 49; ++c) {
        const size_t at = firstRecordLine + 7 * (c - 1) + 2;   // from 0
        names.push_back(at < lines.size() ? lines[at] : "(none)");
    }
    return names;
}

std::vector<CorpusTest> corpus()
{
    std::vector<CorpusTest> rows;
    for (const std::string& base : exampleNames()) {
        rows.push_back({"example " + base.substr(0, 1) + " where it ships",
                        [base](const std::string& home) { return home + "/zlgdata/EXAMPLES/" + base + ".cfg"; },
                        {}, true, true, false});
        rows.push_back({"example " + base.substr(0, 1) + " copied to My-Tests",
                        [base](const std::string& home) { return copyExample(home, base); }});
    }
    rows.push_back({"example 1 in the older four-line channel records",
                    [](const std::string& home) { return copyExample(home, exampleNames().front(), fourLineRecords); },
                    {}, false});
    // Damaged files a user meets: they are reported, and nothing writes
    // over them or beside them.
    rows.push_back({"a spec file cut short",
                    [](const std::string& home) {
                        return copyExample(home, exampleNames().front(), [](const std::string& cfg) {
                            const std::vector<std::string> lines = splitLines(cfg);
                            std::string cut;
                            for (size_t i = 0; i < 300; ++i)
                                cut += lines[i] + "\r\n";
                            return cut;
                        });
                    },
                    {}, false, false});
    rows.back().damaged = true;
    rows.push_back({"a data file with a damaged header", [](const std::string& home) {
                        const std::string cfg = copyExample(home, exampleNames().front());
                        const std::string datPath = cfg.substr(0, cfg.size() - 4) + ".dat";
                        std::string dat = readFile(datPath);
                        dat[13] = '*';   // the product text reads "Zephy-log v23*1"
                        test::writeFile(datPath, dat);
                        return cfg;
                    }});
    rows.back().damaged = true;
    // The shipped choice lists of the spec screens, each a folder in place
    // of its file: a list that cannot be read is reported, and its item
    // keeps the value the test holds.
    rows.push_back({"choice lists that cannot be read", [](const std::string& home) {
                        for (const char* lists : {"/COMBO", "/COMBO-M"})
                            for (const auto& e : fs::directory_iterator(home + lists)) {
                                const fs::path list = e.path();
                                fs::remove(list);
                                fs::create_directories(list);
                            }
                        return copyExample(home, exampleNames().front());
                    }});
    rows.back().damaged = true;
    rows.push_back({"an empty certificate file", [](const std::string& home) {
                        test::writeFile(home + "/KestrodyneCert.kvo", "");
                        return copyExample(home, exampleNames().front());
                    }});
    rows.back().damaged = true;
    // A certified dyno whose certificate the example's flywheel lies
    // outside: the test is held within the limits in memory only, and the
    // limits are explained; nothing is saved for them (a save the user asks
    // for stores the held values, so the test in memory is not in the form
    // its file holds).
    rows.push_back({"a certificate whose limits hold the flywheel", [](const std::string& home) {
                        const std::string key = readFile(home + "/KestrodyneKey.kvo").substr(0, 11);
                        // Flywheel diameter, width and weight 1 to 2, no
                        // coastdown, wide engine limits, serial 41234.
                        std::string certificate;
                        for (const char* item : {"2", "1", "2", "1", "2", "1", "0", "0", "0", "0", "0", "0", "10",
                                                 "0", "16", "0", "10", "0", "99", "0", "99", "0", "30", "0", "41234"})
                            certificate += ConvertTo(item, 0, key) + "\r\n";
                        test::writeFile(home + "/KestrodyneCert.kvo", certificate);
                        return copyExample(home, exampleNames().front());
                    }});
    rows.back().storedForm = false;
    // Tests made by File > New from the simulated boxes, the program
    // started on example 1.
    auto fromExample1 = [](const std::string& home) { return home + "/zlgdata/EXAMPLES/" + exampleNames().front() + ".cfg"; };
    rows.push_back({"File New from the version 1 box", fromExample1,
                    [](Program& p) { newTestFromBox(p, kLogger4Channel, "logger1.rec"); }});
    rows.push_back({"File New from the logger II", fromExample1,
                    [](Program& p) { newTestFromBox(p, kLoggerZephlog2, "logger2.rec"); }});
    rows.push_back({"File New from the USB box", fromExample1, [](Program& p) { newTestFromUsbBox(p); }});
    return rows;
}

// ---- the windows -------------------------------------------------------------------

// The commands of the main window's menus that are not walked: each ends
// the program, needs a device, or writes by its very words.
const std::set<std::string> kNotWalked = {
    "mnuFilExit",               // ends the program
    "mnuFilSave",               // Save
    "mnuEditRedetermineLaps",   // "Redetermine Beg./End of Runs" writes the runs found
};

// The commands of the spec screens' menus that are not walked.
const std::set<std::string> kNotWalkedOnScreens = {
    "mnuBack",                  // the way out itself
    "mnuSaveAs",                // "Save As Master ..." and the engine file's Save As
    "mnuSave",                  // the engine file's Save
};

QString plain(QString caption) { return caption.remove('&').trimmed(); }

// A way out of a window that confirms nothing, and whether a window offers
// it.
struct WayOut {
    const char* name;
    std::function<bool(QWidget*)> offered;
    std::function<void(QWidget*)> take;
};

// The window's own command named `name`, or captioned `caption`.
QAction* windowCommand(QWidget* w, const char* name, const QString& caption)
{
    for (QAction* a : w->findChildren<QAction*>())
        if (a->isEnabled() && (a->objectName() == name || plain(a->text()) == caption))
            return a;
    return nullptr;
}

QPushButton* buttonCaptioned(QWidget* w, const QString& caption)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled() && plain(b->text()) == caption)
            return b;
    return nullptr;
}

QPushButton* cancelButton(QWidget* w)
{
    for (const char* caption : {"Cancel", "Close"})
        if (QPushButton* b = buttonCaptioned(w, caption))
            return b;
    return nullptr;
}

// Escape first: every window takes the key (what it does with it is its
// own); the others where the window has them.
const std::vector<WayOut>& waysOut()
{
    static const std::vector<WayOut> ways = {
        {"Escape", [](QWidget*) { return true; },
         [](QWidget* w) {
             QWidget* focus = w->focusWidget();
             QTest::keyClick(focus ? focus : w, Qt::Key_Escape);
         }},
        {"Back", [](QWidget* w) { return windowCommand(w, "mnuBack", "Back") != nullptr; },
         [](QWidget* w) { windowCommand(w, "mnuBack", "Back")->trigger(); }},
        {"Cancel",
         [](QWidget* w) { return windowCommand(w, "mnuCancel", "Cancel") != nullptr || cancelButton(w) != nullptr; },
         [](QWidget* w) {
             if (QAction* a = windowCommand(w, "mnuCancel", "Cancel"))
                 a->trigger();
             else
                 cancelButton(w)->click();
         }},
        {"Close", [](QWidget* w) { return w->isWindow(); }, [](QWidget* w) { w->close(); }},
    };
    return ways;
}

const WayOut& wayOut(const char* name)
{
    for (const WayOut& way : waysOut())
        if (std::string(way.name) == name)
            return way;
    return waysOut().front();
}

std::string windowName(QWidget* w)
{
    std::string name = dynamic_cast<frmDispGrid*>(w) ? "the report screen" : w->metaObject()->className();
    if (!w->windowTitle().isEmpty())
        name += " \"" + w->windowTitle().toStdString() + "\"";
    return name;
}

std::set<QWidget*> shownWindows()
{
    std::set<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu*>(top))
            shown.insert(top);
    return shown;
}

// The menu commands below `actions`, each with the captions that lead to it.
void commandsOf(const QList<QAction*>& actions, const std::string& path,
                std::vector<std::pair<std::string, QPointer<QAction>>>& out)
{
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const std::string here = (path.empty() ? "" : path + " > ") + plain(a->text()).toStdString();
        if (QMenu* m = a->menu())
            commandsOf(m->actions(), here, out);
        else
            out.push_back({here, a});
    }
}

// The walk of one corpus test.
class Walk {
public:
    // The program folder as it stands now is what every visit must leave.
    // `storedForm`: the test is written as the spec screens store it.
    // `damaged`: no visit that only opens a window asks a question.
    Walk(Program& p, bool storedForm, bool damaged = false)
        : p_(p), folder_(look(p.home)), storedForm_(storedForm), damaged_(damaged)
    {
    }

    // One visit: `host` (when given) opens the window the command is on,
    // which is left by Back at the end; `command` opens what is visited,
    // and every window it opens is left by `way` (a window that waits for
    // its end from inside that wait). Then the folder, the questions asked
    // on the way out and the test in memory are checked against how they
    // were before (for a damaged test, with `onlyOpens`, the questions
    // asked while the window opened too). False when the command opened no
    // window of its own (the other ways would do the same).
    bool visit(const std::string& what, const std::function<QWidget*()>& host, const std::function<void()>& command,
               const WayOut& way, bool onlyOpens = false)
    {
        SCOPED_TRACE(what + ", left by " + way.name);
        offered_.clear();
        const size_t dialogsBefore = p_.dialogs.shown.size();
        const std::string testBefore = testImage();
        const int changedBefore = p_.s.test.TestChanged;
        QPointer<QWidget> hostWindow = host ? host() : nullptr;
        if (host && !hostWindow) {
            ADD_FAILURE() << what << ": its window did not open";
            return false;
        }
        const std::string testOnHost = testImage();
        const std::set<QWidget*> windowsBefore = shownWindows();
        std::vector<std::string> left;
        QTimer leaver;
        QPointer<QWidget> lastModal;
        QObject::connect(&leaver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == lastModal || windowsBefore.count(modal))
                return;
            lastModal = modal;
            left.push_back(windowName(modal));
            leave(modal, way);
        });
        leaver.start(0);
        p_.asked.watchingOpening = onlyOpens && damaged_;
        command();
        QApplication::processEvents();
        p_.asked.watchingOpening = false;
        leaver.stop();
        // Windows that stay (modeless) are left now, the newest first.
        for (int round = 0; round < 4; ++round) {
            std::vector<QPointer<QWidget>> fresh;
            for (QWidget* w : shownWindows())
                if (!windowsBefore.count(w))
                    fresh.push_back(w);
            if (p_.w->reportScreen().isVisible())
                fresh.push_back(&p_.w->reportScreen());
            if (fresh.empty())
                break;
            for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
                if (*it && (*it)->isVisible()) {
                    left.push_back(windowName(*it));
                    // Current Readings is looked at: its readings start (as
                    // its timer starts them a second after it opens).
                    if (auto* readings = qobject_cast<frmRealTime*>(it->data()))
                        readings->runReadings();
                    if (*it && (*it)->isVisible())
                        leave(*it, way);
                }
        }
        const bool opened = !left.empty();
        // Nor did the windows the screen opened change the test the screen
        // shows (a test in the form the screens store: storing it is no
        // change either).
        if (hostWindow && storedForm_) {
            EXPECT_EQ(changedLines(testOnHost, testImage()), "")
                << what << " (" << join(left) << "), left by " << way.name << ", changed the test under its screen";
        }
        if (hostWindow && hostWindow->isVisible())
            leave(hostWindow, wayOut("Back"), true);
        if (std::getenv("ZEPHLOG_WALK_LOG")) {
            std::fprintf(stderr, "visit: %s (%s), %s\n", what.c_str(), join(left).c_str(), way.name);
            for (size_t i = dialogsBefore; i < p_.dialogs.shown.size(); ++i)
                std::fprintf(stderr, "    dialog: %s: %s\n", p_.dialogs.shown[i].title.c_str(),
                             p_.dialogs.shown[i].text.substr(0, 150).c_str());
        }
        check(what + (left.empty() ? "" : " (" + join(left) + ")") + ", left by " + way.name, testBefore,
              changedBefore);
        return opened;
    }

    bool storedForm() const { return storedForm_; }

    // `action` (on the window `host` opens, when given) leaves the tests'
    // files (below zlgdata) and the master specs byte for byte as they
    // were; what it writes besides (the configuration file, which every
    // save and the exit write with the settings of the moment) is put
    // back afterwards. A save the action makes (`saves`) may write a test's
    // file again with the very bytes it holds; no other action may.
    void keepsTheTests(const std::string& what, const std::function<QWidget*()>& host,
                       const std::function<void()>& action, bool saves = false)
    {
        SCOPED_TRACE(what);
        QPointer<QWidget> hostWindow = host ? host() : nullptr;
        ASSERT_TRUE(!host || hostWindow) << what << ": its window did not open";
        const size_t dialogsBefore = p_.dialogs.shown.size();
        action();
        QApplication::processEvents();
        if (std::getenv("ZEPHLOG_WALK_LOG")) {
            std::fprintf(stderr, "visit: %s\n", what.c_str());
            for (size_t i = dialogsBefore; i < p_.dialogs.shown.size(); ++i)
                std::fprintf(stderr, "    dialog: %s: %s\n", p_.dialogs.shown[i].title.c_str(),
                             p_.dialogs.shown[i].text.substr(0, 150).c_str());
        }
        if (hostWindow && hostWindow->isVisible())
            leave(hostWindow, wayOut("Back"), true);
        const std::string diff = differences(folder_, p_.home, testsAndMasters, !saves);
        EXPECT_EQ(diff, "") << what << " wrote:\n" << diff;
        settle();
    }

    // Every way out of what `command` opens.
    void visitEveryWay(const std::string& what, const std::function<QWidget*()>& host,
                       const std::function<void()>& command, bool onlyOpens = false)
    {
        if (!visit(what, host, command, waysOut().front(), onlyOpens))
            return;
        const std::set<std::string> offered = offered_;
        for (size_t k = 1; k < waysOut().size(); ++k)
            if (offered.count(waysOut()[k].name))
                visit(what, host, command, waysOut()[k], onlyOpens);
    }

private:
    // Takes `way` out of `w` (its Back, else its close box, where it has no
    // such way), watching for questions; notes the ways `w` offers unless it
    // is the window the visited command is on.
    void leave(QWidget* w, const WayOut& way, bool host = false)
    {
        QPointer<QWidget> guard = w;
        for (const WayOut& other : waysOut())
            if (!host && other.offered(w))
                offered_.insert(other.name);
        p_.asked.watching = true;
        // Without such a way: its Back, else its close box.
        if (way.offered(w))
            way.take(w);
        else if (wayOut("Back").offered(w))
            wayOut("Back").take(w);
        else
            w->close();
        QApplication::processEvents();
        if (guard && guard->isVisible())
            guard->close();
        QApplication::processEvents();
        p_.asked.watching = false;
    }

    void check(const std::string& what, const std::string& testBefore, int changedBefore)
    {
        const std::string diff = differences(folder_, p_.home);
        EXPECT_EQ(diff, "") << what << " wrote:\n" << diff;
        if (!diff.empty())
            settle();
        EXPECT_TRUE(p_.asked.questions.empty())
            << what << " asked on the way out:\n  " << join(p_.asked.questions, "\n  ");
        p_.asked.questions.clear();
        EXPECT_EQ(changedLines(testBefore, testImage()), "") << what << " changed the test in memory";
        EXPECT_EQ(p_.s.test.TestChanged, changedBefore) << what << " marked the test as changed";
    }

    // The folder put back as it was, and looked at anew, so that the next
    // visit is held to what it does itself.
    void settle()
    {
        putBack(folder_, p_.home);
        folder_ = look(p_.home, &folder_);
    }

    // The test as a save of it would write it.
    std::string testImage() const { return SpecFileBytes(p_.s, 0, 2); }

    static std::string join(const std::vector<std::string>& v, const char* sep = ", ")
    {
        std::string out;
        for (const auto& s : v)
            out += (out.empty() ? "" : sep) + s;
        return out;
    }

    Program& p_;
    FolderSeen folder_;
    std::set<std::string> offered_;   // the ways out the windows of the last visit offered
    const bool storedForm_;
    const bool damaged_;
};

// The spec screens of the main window's menus.
const char* const kSpecScreenMenus[] = {"mnuZephlog", "mnuEngine", "mnuTestConds", "mnuDyno"};

// A spec screen of the main window's menu `menu`: the screen alone, left
// every way; the focus through every typed input and out again, no key
// pressed; for a test in the form the screens store, the logger screen's
// own store and save of it. With `deep`, what the screen opens besides: its
// menu commands, its buttons (the calculators and the like), and the logger
// screen's channel grid (a channel's name, and the sensor and calibration
// panel of one channel of each kind).
void walkSpecScreen(Walk& walk, Program& p, const char* menu, bool deep)
{
    QAction* opener = p.w->menuItem(menu);
    ASSERT_TRUE(opener && opener->isEnabled()) << menu;
    const std::string name = plain(opener->text()).toStdString();
    auto open = [&p, opener]() -> QWidget* {
        opener->trigger();
        QApplication::processEvents();
        return p.w->specScreen();
    };
    auto onScreen = [&p](const std::function<void(SpecScreen&)>& act) {
        return [&p, act] {
            if (SpecScreen* screen = p.w->specScreen())
                act(*screen);
        };
    };
    walk.visitEveryWay(name, {}, [open] { open(); }, true);
    walk.visit(name + " > every input entered and left", open, onScreen([](SpecScreen& screen) {
        for (QLineEdit* e : screen.findChildren<QLineEdit*>()) {
            const QVariant item = e->property("zlItem");
            if (item.isValid() && e->isVisible() && e->isEnabled()) {
                screen.enterInput(item.toInt());
                screen.leaveTextInput(item.toInt());
            }
        }
    }), wayOut("Back"));
    // As a Yes to the logger screen's question would: the very bytes.
    if (walk.storedForm() && std::string(menu) == "mnuZephlog")
        walk.keepsTheTests(name + " stored and saved as it shows", open, onScreen([](SpecScreen& screen) {
            if (auto* logger = qobject_cast<frmZephlog*>(&screen))
                logger->saveZephlog();
        }), true);
    if (!deep)
        return;

    // What the screen offers, each on a screen of its own: its commands,
    // its buttons (not the ones that save by their words, nor the focus
    // buttons off the screen), the grid's rows of each kind.
    std::vector<std::pair<std::string, std::string>> commands, buttons;   // caption, object name
    std::vector<int> rows;
    {
        auto* screen = qobject_cast<SpecScreen*>(open());
        ASSERT_NE(screen, nullptr);
        std::vector<std::pair<std::string, QPointer<QAction>>> found;
        commandsOf(screen->menuBar()->actions(), "", found);
        for (const auto& [caption, a] : found)
            if (a && a->isEnabled() && !a->objectName().isEmpty() &&
                !kNotWalkedOnScreens.count(a->objectName().toStdString()))
                commands.push_back({caption, a->objectName().toStdString()});
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && !b->objectName().startsWith("Command2_") &&
                !plain(b->text()).startsWith("Save") && !b->objectName().isEmpty())
                buttons.push_back({"button " + b->objectName().toStdString(), b->objectName().toStdString()});
        if (auto* logger = qobject_cast<frmZephlog*>(screen)) {
            std::set<std::string> kinds;
            for (size_t r = 1; r < logger->gridView().rows.size(); ++r) {
                const GridRow& row = logger->gridView().rows[r];
                if (!row.collapsed && kinds.insert(row.cells[kColChannel].substr(0, 6)).second)
                    rows.push_back(static_cast<int>(r));
            }
        }
        screen->menuItem("mnuBack")->trigger();
        QApplication::processEvents();
    }
    for (const auto& [caption, object] : commands)
        walk.visitEveryWay(name + " > " + caption, open, onScreen([object = object](SpecScreen& screen) {
            if (QAction* a = screen.menuItem(object); a && a->isEnabled())
                a->trigger();
        }));
    for (const auto& [caption, object] : buttons)
        walk.visitEveryWay(name + " > " + caption, open, onScreen([object = object](SpecScreen& screen) {
            if (auto* b = screen.findChild<QPushButton*>(QString::fromStdString(object)))
                b->click();
        }));
    auto click = [&](int row, int col) {
        return onScreen([row, col](SpecScreen& screen) {
            if (auto* logger = qobject_cast<frmZephlog*>(&screen))
                logger->clickGrid(row, col);
        });
    };
    if (!rows.empty())
        walk.visitEveryWay(name + " > grid row " + std::to_string(rows.back()) + ", name", open,
                           click(rows.back(), kColName));
    for (int row : rows)
        walk.visitEveryWay(name + " > grid row " + std::to_string(row) + ", calibration", open,
                           click(row, kColSensor));
}

// The main window's menus: every command, the graph and the report of a
// run, a new test given up, and at last the exit.
void walkMenus(Walk& walk, Program& p)
{
    std::vector<std::pair<std::string, QPointer<QAction>>> commands;
    commandsOf(p.w->menuBar()->actions(), "", commands);
    for (const auto& [caption, action] : commands) {
        if (!action || kNotWalked.count(action->objectName().toStdString()))
            continue;
        // Some commands are enabled by the main window's activation.
        if (!action->isEnabled())
            continue;
        walk.visitEveryWay(caption, {}, [a = action] {
            if (a)
                a->trigger();
        });
    }
    // The graph and the report of the first run: the standard torque and
    // power graph, and their report from 3000 to 6000 RPM.
    auto selection = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmCalcData*>(top); d && d->isVisible() && !d->unloaded())
                return d;
        return static_cast<frmCalcData*>(nullptr);
    };
    walk.visitEveryWay("Graph > standard graph of run 1", {}, [&p, selection] {
        p.w->menuItem("mnuGraph")->trigger();
        if (frmCalcData* d = selection()) {
            d->Command8(4)->click();
            d->setComboIndex(2, 1);
            d->Command3()->click();
        }
    }, true);
    walk.visitEveryWay("Report > torque and power of run 1", {}, [&p, selection] {
        p.w->menuItem("mnuReports")->trigger();
        if (frmCalcData* d = selection()) {
            d->setComboIndex(1, 0);
            d->setComboIndex(2, 0);
            d->setComboIndex(3, 1);
            d->setComboIndex(9, 1);
            d->setInputText(5, "3000");
            d->setInputText(6, "6000");
            d->setInputText(7, "500");
            for (const char* type : {"Torque, flywheel corrected", "Power, flywheel corrected"})
                for (QListWidgetItem* item : d->List1()->findItems(type, Qt::MatchExactly))
                    item->setSelected(true);
            d->Command3()->click();
        }
    }, true);
    // A new test given up: "Get Data" with no box on any port, the download
    // window left (or no new try) before anything came.
    walk.visitEveryWay("File > New > Get Data, no box", {}, [&p] {
        frmNewTest* newTest = openNewTest(p);
        if (!newTest)
            return;
        // A box that records through Current Readings hands over its take
        // there, not here: the window is given up by Cancel.
        if (p.s.dat.LoggerFamily != 0)
            newTest->cancel();
        else
            newTest->menuItem("mnuStartNewTest")->trigger();
    });
    // The exit, "Quit ?" answered Yes: the program's settings are written,
    // no test's file and no master specs.
    walk.keepsTheTests("File > Exit Program, Yes", {}, [&p] {
        p.asked.userAnswers["Quit Zephlog Data Analyzer ?"] = MsgAnswer::Yes;
        p.w->menuItem("mnuFilExit")->trigger();
        p.asked.userAnswers.clear();
    });
}

// Where a walk goes: the main window's menus or the spec screens.
enum class Part { Menus, SpecScreens };

struct Case {
    CorpusTest test;
    Part part;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const CorpusTest& t : corpus())
        for (Part part : {Part::Menus, Part::SpecScreens})
            all.push_back({t, part});
    return all;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.test.name << (c.part == Part::Menus ? ", the main window's menus" : ", the spec screens");
}

class LeavingWindows : public ::testing::TestWithParam<Case> {};

TEST_P(LeavingWindows, WritesNothing)
{
    const CorpusTest& row = GetParam().test;
    Program p;
    const std::string placed = row.place(p.home);
    const FolderSeen placedFolder = look(p.home);
    p.start(placed);
    std::error_code ec;
    const bool opened =
        p.s.test.TestLoaded == 1 && fs::equivalent(NativePath(p.s, p.s.test.CurrentTestPath), placed, ec);
    ASSERT_EQ(opened, row.opens) << "the current test: " << p.s.test.CurrentTestPath;
    // The start on the test wrote none of the tests' files.
    const std::string started = differences(placedFolder, p.home, testsAndMasters);
    EXPECT_EQ(started, "") << "the start on the test wrote:\n" << started;
    if (row.make) {
        const std::string before = p.s.test.CurrentTestPath;
        row.make(p);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(p.s.test.CurrentTestPath, before)
            << "no new test was made:\n  " << ::testing::PrintToString(p.dialogs.texts());
        ASSERT_EQ(p.s.test.TestLoaded, 1);
        // The new test's channels have the names the user gave them (the
        // master specs'): no window named one for its own lists.
        const std::string master = resolveProgramPath(p.home, "\\stdZLG.kvo");
        EXPECT_EQ(channelNames(readFile(NativePath(p.s, p.s.test.CurrentTestPath)), 1 + 286),
                  channelNames(readFile(master), 1 + 30));
        // The main screen of the new test, as the download's end shows it
        // (with its peaks, which the auto-save keeps in the new test).
        p.w->runActivateMain();
        QApplication::processEvents();
        ASSERT_TRUE(SaveLoadConfig(p.s, p.dialogs, 1));
    }
    Walk walk(p, row.storedForm, row.damaged);
    if (GetParam().part == Part::Menus) {
        walkMenus(walk, p);
    } else {
        for (const char* menu : kSpecScreenMenus)
            walkSpecScreen(walk, p, menu, row.deep);
    }
}

// A window system that never gives the main window the activation back
// (no window manager: the window the download was started from has gone,
// and nothing is active until the user clicks).
class NoActivationBack : public QObject {
public:
    explicit NoActivationBack(QWidget* main) : main_(main) { main->installEventFilter(this); }
    ~NoActivationBack() override
    {
        if (main_)
            main_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::WindowActivate; }

private:
    QPointer<QWidget> main_;
};

// A test File > New has just downloaded is on the main screen as soon as
// the download window has closed, and in the History Log, for every box a
// new test is downloaded from: nothing has to click the main window or
// activate it first.
TEST(NewTestDownload, TheMainScreenShowsTheNewTestAtOnce)
{
    for (const CorpusTest& row : corpus()) {
        if (!row.make)
            continue;
        SCOPED_TRACE(row.name);
        Program p;
        p.start(row.place(p.home));
        const std::string before = p.s.test.CurrentTestPath;
        {
            NoActivationBack noWindowManager(p.w.get());
            row.make(p);
            ASSERT_FALSE(HasFatalFailure());
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
        }
        ASSERT_NE(p.s.test.CurrentTestPath, before) << ::testing::PrintToString(p.dialogs.texts());
        EXPECT_EQ(p.s.flags.RedrawPending, 0) << "the new test waits to be drawn";
        EXPECT_EQ(p.w->mainView().labels.text, BuildSummaryLabels(p.s).text);
        EXPECT_EQ(p.s.history.HistFile[0], HistoryRowPath(p.s, p.s.test.CurrentTestPath));
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, LeavingWindows, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (char c : info.param.test.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + (info.param.part == Part::Menus ? "__menus" : "__spec_screens");
                         });

} // namespace
} // namespace zl
