// The new-test window on the real files: what it offers, the keep boxes,
// Cancel, Start and the EZ troubleshooting panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/PrefIndex.h"
#include "library/LibraryFixture.h"
#include "library/ui/frmNewTest.h"
#include "platform/CommandWatch.h"
#include "support/qt/ActivationProbe.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/TypedNames.h"

namespace zl {
namespace {

using test::LibraryFixture;

struct NewTestWindowFixture : LibraryFixture {
    std::vector<int> specScreens;
    int downloads = 0;
    NewTestWindows windows()
    {
        NewTestWindows w;
        w.library.showDownloadWindow = [this] {
            ++downloads;
            s.comms.NewTestSaved = 1;   // the download saved the new test
        };
        w.specScreenAvailable = [](int section) { return section != kSpecLogger; };
        w.showSpecScreen = [this](int section) { specScreens.push_back(section); };
        w.findPulses = [](const std::string&) { return std::vector<int>{10, 50, 120}; };
        return w;
    }
    std::string& item(int section, int i) { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, i))]; }
    QPointer<frmNewTest> open()
    {
        s.ui.NewTestInProgress = 1;
        auto* w = new frmNewTest(s, fake.services, windows());
        w->activateWindowState();
        return w;
    }
};

TEST(frmNewTest, OpensWithTheNextNameAndTheMastersSummary)
{
    NewTestWindowFixture f;
    f.addTest("Shop", "Run7", "300", [](ProgramState& st) { st.specs.notes.TestNotes = "Stock heads"; });
    f.openCurrent("Shop\\Run7.cfg");
    test::writeFile(f.path("stdZLG.kvo"), "`v3.70\r\n4\r\n");   // the master logger: a USB box
    f.item(kSpecDyno, 51) = "12.5";
    QPointer<frmNewTest> w = f.open();
    EXPECT_EQ(w->windowTitle(), QString("Starting a New Test"));
    EXPECT_EQ(w->fileName()->text(), QString("Run8.CFG"));
    EXPECT_EQ(w->folderList()->currentText(), QString("Shop"));
    EXPECT_EQ(w->runTypeList()->count(), 6);
    EXPECT_EQ(w->engineLabel()->text(), QString("300"));
    EXPECT_EQ(w->comments()->toPlainText().trimmed(), QString("Stock heads"));
    EXPECT_EQ(w->folderCaption()->text(), QString("Customer Name for New Test"));
    EXPECT_EQ(w->summary(0)->text(), QString("Type: Zephlog III USB"));
    EXPECT_EQ(w->summary(1)->text(), QString("Inertia Dyno:  12.5 lb x ft^2"));
    EXPECT_EQ(w->menuItem("mnuStartNewTest")->text(), QString("Download Data (Ctrl+N)   "));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(w->keepBox(i)->isChecked()) << i;
    EXPECT_FALSE(w->seeSpecsButton(0)->isEnabled());   // the logger screen is not there
    EXPECT_TRUE(w->seeSpecsButton(1)->isEnabled());
    w->seeSpecsButton(1)->click();
    EXPECT_EQ(f.specScreens, std::vector<int>{kSpecDyno});
    EXPECT_EQ(f.s.ui.ChildFormOpen, 1);
    w->resize(660, 560);
    w->grab().save(QString::fromStdString(test::buildFolderFile("new-test-window.png")));
    ZL_EXPECT_WINDOW_FITS(*w, "frmNewTest");
    EXPECT_TRUE(f.d.shown.empty());
    delete w.data();
}

// A library with no customer folder yet (only the examples): the list says
// what it wants rather than showing nothing.
TEST(frmNewTest, WithNoCustomerYetTheListAsksForOne)
{
    NewTestWindowFixture f;
    f.addTest("EXAMPLES", "Ex1", "300", [](ProgramState&) {});
    f.openCurrent("EXAMPLES\\Ex1.cfg");
    std::filesystem::remove(f.path("zlgdata/My-Tests"));
    QPointer<frmNewTest> w = f.open();
    EXPECT_EQ(w->folderList()->count(), 0);
    EXPECT_EQ(w->folderList()->currentIndex(), -1);
    EXPECT_EQ(w->folderList()->placeholderText(), QString("(choose a Customer)"));
    delete w.data();
}

// No master logger saved yet: the summary names the current test's logger,
// which the new test keeps.
TEST(frmNewTest, WithoutAMasterTheCurrentTestsLoggerIsNamed)
{
    NewTestWindowFixture f;
    f.addTest("Shop", "Run7", "300", [](ProgramState&) {});
    f.openCurrent("Shop\\Run7.cfg");
    f.item(kSpecLogger, kLoggerTypeItem) = "4";
    QPointer<frmNewTest> w = f.open();
    EXPECT_EQ(w->summary(0)->text(), QString("Type: Zephlog III USB"));
    EXPECT_EQ(f.item(kSpecLogger, kLoggerTypeItem), "4");
    delete w.data();
}

TEST(frmNewTest, KeepBoxes)
{
    NewTestWindowFixture f;
    QPointer<frmNewTest> w = f.open();
    f.d.answer(MsgAnswer::OK);
    w->keepBox(0)->click();
    w->keepBox(0)->click();   // the message only once per activation
    EXPECT_TRUE(w->keepBox(0)->isChecked());
    ASSERT_EQ(f.d.shown.size(), 1u);
    EXPECT_EQ(f.d.shown[0].text.rfind("You must keep the current Zephlog Specs Checked.", 0), 0u);
    f.d.answer(MsgAnswer::OK);
    w->keepBox(1)->click();
    EXPECT_EQ(f.d.shown.back().text.rfind("You must keep the current Dyno Specs Checked.", 0), 0u);

    // Comments: cleared and greyed, then back as they were.
    w->comments()->setPlainText("Cam swap");
    w->keepBox(4)->click();
    EXPECT_TRUE(w->comments()->toPlainText().isEmpty());
    EXPECT_FALSE(w->comments()->isEnabled());
    w->keepBox(4)->click();
    EXPECT_EQ(w->comments()->toPlainText(), QString("Cam swap"));

    w->keepBox(2)->click();
    EXPECT_EQ(w->summary(2)->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(w->summary(3)->palette().color(QPalette::WindowText), QColor(Qt::black));
    delete w.data();
}

TEST(frmNewTest, CancelAndCloseBringTheCurrentTestBack)
{
    NewTestWindowFixture f;
    f.item(kSpecDyno, 51) = "777";
    f.s.test.TestChanged = 1;
    const auto before = f.s.specs.SpecStrings;
    test::writeFile(f.path("stdIDyno.kvo"), std::string(76 * 2, '\n'));   // a master dyno file of blank lines
    QPointer<frmNewTest> w = f.open();
    EXPECT_EQ(f.item(kSpecDyno, 51), "");
    w->menuItem("mnuCancel")->trigger();
    EXPECT_EQ(f.s.specs.SpecStrings, before);
    EXPECT_EQ(f.s.ui.NewTestInProgress, 0);
    EXPECT_EQ(f.s.test.TestChanged, 1);
    delete w.data();

    QPointer<frmNewTest> again = f.open();
    again->show();
    again->close();
    EXPECT_EQ(f.s.specs.SpecStrings, before);
    EXPECT_EQ(f.s.ui.NewTestInProgress, 0);
    delete again.data();
}

// The new-test window's windows, its See Specs buttons showing `screen`
// as a spec screen does; a new test on its way.
NewTestWindows WithSpecScreen(NewTestWindowFixture& f, QWidget& screen)
{
    f.s.ui.NewTestInProgress = 1;
    NewTestWindows w = f.windows();
    w.showSpecScreen = [&f, &screen](int) {
        screen.show();
        screen.activateWindow();
        f.s.ui.ChildFormOpen = 0;   // as a spec screen's activation does
    };
    return w;
}

TEST(frmNewTest, ASpecScreenKeepsItOpenAnotherWindowClosesIt)
{
    NewTestWindowFixture f;
    const auto before = f.s.specs.SpecStrings;
    QWidget main;    // the main window, there before the new-test window
    main.show();
    QWidget other;   // the spec screen
    NewTestWindows w = WithSpecScreen(f, other);
    QPointer<frmNewTest> window = new frmNewTest(f.s, f.fake.services, w);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->seeSpecsButton(1)->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(50);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->closedForGood());
    EXPECT_EQ(f.s.ui.NewTestInProgress, 1);

    // Back from the spec screen, which closes, then the main window: the
    // new test is given up.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    other.close();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() || window->closedForGood(); }));
    EXPECT_EQ(f.s.ui.NewTestInProgress, 0);
    EXPECT_EQ(f.s.specs.SpecStrings, before);
    delete window.data();
}

// A leaving is carried out once no command runs, and only if the user is
// away for good then: the main window made active again late while a
// command runs (before the window's own activation, and after it), the
// user back in the window and on to its spec screen, gives nothing up.
TEST(frmNewTest, ALeavingStandsOnlyIfTheUserIsStillAwayWhenItIsCarriedOut)
{
    NewTestWindowFixture f;
    const auto activate = [](QWidget* w) {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    };
    QWidget main;
    main.show();
    ASSERT_TRUE(activate(&main));
    QWidget other;   // the spec screen
    NewTestWindows w = WithSpecScreen(f, other);
    QPointer<frmNewTest> window;
    {
        StepGate::Command running(f.s.steps, "a command of the main window", &main);
        window = new frmNewTest(f.s, f.fake.services, w);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(activate(&main));
        QTest::qWait(30);
        ASSERT_TRUE(activate(window));
        ASSERT_TRUE(activate(&main));
        QTest::qWait(30);
        ASSERT_TRUE(activate(window));
        window->seeSpecsButton(1)->click();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    QTest::qWait(50);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->closedForGood()) << "given up by a leaving the user had come back from";
    EXPECT_EQ(f.s.ui.NewTestInProgress, 1);

    other.close();
    ASSERT_TRUE(activate(window));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() || window->closedForGood(); }));
    delete window.data();
}

// Another window of the program (a spec screen) whose click asks.
class AskingScreen : public QWidget {};

// Another window's click opens a modal window; the new-test window is
// activated meanwhile, and again (then closed) while its own tip is up. Its
// activation waits for that click to return, runs once, never inside
// itself, and the window is not deleted under it.
TEST(frmNewTest, ActivationWaitsForOtherCommandsAndNeverRunsInsideItself)
{
    NewTestWindowFixture f;
    CommandWatch watch{f.s.steps};
    f.s.ui.NewTestInProgress = 1;
    AskingScreen other;
    auto* button = new QPushButton("Ask", &other);
    button->resize(80, 30);
    test::ActivationProbe probe;
    NewTestWindows w = f.windows();
    w.library.showInfoTip = [&](int tip) {
        probe.work();
        return tip;
    };
    QPointer<frmNewTest> window = new frmNewTest(f.s, f.fake.services, w);
    probe.watch(window, &other);
    window->show();
    other.show();
    QObject::connect(button, &QPushButton::clicked, &other, [&] { probe.askModal(other); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    EXPECT_EQ(probe.runsUnderModal, 0);
    EXPECT_EQ(probe.runs, 1);
    EXPECT_EQ(probe.deepest, 1);
    EXPECT_TRUE(probe.aliveAfterWork);
}

TEST(frmNewTest, StartHandsOverToTheDownload)
{
    NewTestWindowFixture f;
    QPointer<frmNewTest> w = f.open();
    w->fileName()->setText("Pull 9");
    w->setOperator("Lee");
    w->setEngineNumber("B12");
    w->runTypeList()->setCurrentIndex(3);
    w->comments()->setPlainText("Cam swap\nJets one size up");
    w->show();
    w->menuItem("mnuStartNewTest")->trigger();
    EXPECT_EQ(f.downloads, 1);
    EXPECT_TRUE(w->closedForGood());
    EXPECT_EQ(f.s.comms.NewTestDataPath, f.path("zlgdata/My-Tests/Pull 9.CFG"));
    EXPECT_EQ(f.item(kSpecConditions, 23), "Lee");
    // The comments as the test's files hold lines: CR LF between them.
    EXPECT_EQ(f.s.specs.notes.TestNotes, "Cam swap\r\nJets one size up");
    EXPECT_EQ(f.s.ui.NewTestInProgress, 0);
    delete w.data();
}

// The new test's name as typed, in a customer folder of such a name: the
// test is made under exactly those names on the disk.
TEST(frmNewTest, TypedNamesAreTheNamesOnTheDisk)
{
    for (const test::TypedName& n : test::kTypedNames) {
        SCOPED_TRACE(n.disk);
        NewTestWindowFixture f;
        std::filesystem::create_directories(f.path(std::string("zlgdata/") + n.disk));
        QPointer<frmNewTest> w = f.open();
        const int folder = w->folderList()->findText(QString::fromUtf8(n.disk));
        ASSERT_GE(folder, 0);
        w->folderList()->setCurrentIndex(folder);
        EXPECT_EQ(f.s.comms.SelectedTestFolder, n.disk);
        w->fileName()->setText(QString::fromUtf8(std::string(n.disk) + ".Cfg"));
        w->runTypeList()->setCurrentIndex(3);
        w->show();
        w->menuItem("mnuStartNewTest")->trigger();
        EXPECT_EQ(f.downloads, 1);
        EXPECT_EQ(f.s.comms.NewTestDataPath, f.path(std::string("zlgdata/") + n.disk + "/" + n.disk + ".Cfg"));
        delete w.data();
    }
}

// Back from Current Readings after a take the PC recorded: "Save Data?" is
// asked only when the take holds records; a take ended before anything was
// recorded (the box's start not yet done) is told as such, never offered
// for saving. Every logger the PC records for.
TEST(frmNewTest, SaveDataIsAskedOnlyForATakeWithRecords)
{
    struct Take {
        const char* what;
        const char* loggerType;   // logger item 0
        std::function<void(ProgramState&)> record;
        bool hasRecords;
    };
    const Take takes[] = {
        {"weather-sensor box, no line", "3",
         [](ProgramState& s) {
             s.comms.StreamLines.assign(1, "");
             s.comms.StreamLineCount = 1;
         },
         false},
        {"weather-sensor box, a line", "3",
         [](ProgramState& s) {
             s.comms.StreamLines = {"", "R1"};
             s.comms.StreamLineCount = 2;
         },
         true},
        {"EZ box, no block", "7", [](ProgramState& s) { s.sound.WaveBlockNo = 0; }, false},
        {"EZ box, a block", "7", [](ProgramState& s) { s.sound.WaveBlockNo = 1; }, true},
        {"USB box, the first column only", "4", [](ProgramState& s) { s.usb.UsbSampleCount = 1; }, false},
        {"USB box, two columns", "4", [](ProgramState& s) { s.usb.UsbSampleCount = 2; }, true},
        {"USB variant, no line", "6", [](ProgramState& s) { s.comms.StreamLineCount = 0; }, false},
    };
    NewTestWindowFixture f;
    QPointer<frmNewTest> w = f.open();
    for (const Take& take : takes) {
        SCOPED_TRACE(take.what);
        f.item(kSpecLogger, 0) = take.loggerType;   // the window's logger
        f.s.flags.StopReadings = 1;
        f.s.comms.RecordingStarted = 1;
        take.record(f.s);
        f.d.shown.clear();
        f.d.answer(take.hasRecords ? MsgAnswer::No : MsgAnswer::OK);
        w->activateWindowState();
        const auto texts = f.d.texts();
        ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
        if (take.hasRecords) EXPECT_EQ(f.d.shown[0].title, "Save Data?");
        else EXPECT_EQ(texts[0].rfind("No data was recorded in the Current Readings screen", 0), 0u) << texts[0];
        EXPECT_EQ(f.s.comms.RecordingStarted, 0);
        EXPECT_EQ(f.downloads, 0);
    }
    delete w.data();
}

TEST(frmNewTest, EzPanelDrawsTheRecordedFrameToItsEnd)
{
    NewTestWindowFixture f;
    f.item(kSpecLogger, kLoggerTypeItem) = "7";
    test::writeFile(f.path("stdZLG.kvo"), "`v3.70\r\n7\r\n");
    QPointer<frmNewTest> w = f.open();
    EXPECT_EQ(w->menuItem("mnuStartNewTest")->text(), QString("Save Data (Ctrl+N)   "));
    EXPECT_FALSE(w->ezButton()->isHidden());
    w->ezButton()->click();
    EXPECT_FALSE(w->ezPanel()->isHidden());

    // Nothing recorded yet, then a frame past the recording.
    f.d.answerText("1");
    f.d.answer(MsgAnswer::OK);
    w->selectFrame();
    EXPECT_EQ(f.d.shown.back().text.rfind("No sound frames have been recorded yet.", 0), 0u);
    std::string block(1000, '\x80');   // 500 samples: far less than the 4096 the picture can take
    for (size_t i = 0; i < 500; ++i) block[2 * i] = static_cast<char>(100 + (i % 50));
    f.s.comms.WaveBlocks = {block, block};
    f.d.answerText("2");
    f.d.answer(MsgAnswer::OK);
    w->selectFrame();
    EXPECT_EQ(f.d.shown.back().text, "Frame # 2 was not recorded.  Enter a frame # from 0 to 1.");

    f.d.answerText("1");
    w->selectFrame();
    const EzPlot& plot = w->ezPlot();
    ASSERT_EQ(plot.lines.size(), 496u);   // samples 4 to 499
    EXPECT_EQ(plot.lines.back().x2, 499);
    EXPECT_EQ(w->pulseList()->count(), 2);
    EXPECT_EQ(w->pulseList()->item(0)->text(), QString("40"));
    EXPECT_EQ(w->pulseList()->item(1)->text(), QString("70"));
    w->show();
    w->grab().save(QString::fromStdString(test::buildFolderFile("new-test-ez-panel.png")));
    ZL_EXPECT_WINDOW_FITS(*w, "frmNewTest, EZ panel");
    delete w.data();
}

TEST(EzPlot, ColoursSwitchAtEachPulse)
{
    std::string block(40, '\0');
    for (size_t i = 0; i < 20; ++i) block[2 * i] = static_cast<char>(i * 10);
    const EzPlot p = PlotEzFrame(block, {6, 9});
    ASSERT_EQ(p.lines.size(), 16u);   // samples 4 to 19
    EXPECT_EQ(p.lines[0].colour, 9);
    EXPECT_EQ(p.lines[1].colour, 9);
    EXPECT_EQ(p.lines[2].colour, 10);   // sample 6
    EXPECT_EQ(p.lines[5].colour, 9);    // sample 9
    EXPECT_EQ(p.lines[0].y1, 30);       // from sample 3
    EXPECT_EQ(p.lines[0].y2, 40);
    EXPECT_EQ(p.distances, std::vector<int>{3});
    EXPECT_TRUE(PlotEzFrame(std::string(7, 'x'), {}).lines.empty());
}

} // namespace
} // namespace zl
