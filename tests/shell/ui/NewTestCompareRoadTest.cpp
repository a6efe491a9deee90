// The new-test window keeps its road while its own windows are shown: File,
// New; Current Readings of the logger II in the master specs and Close
// (again and again); See Specs (Zephlog) and Zephlog II Options, Compare to
// Zephlog II. The compare talks to the box of the specs on the screen (a
// logger II on a pseudo-terminal), though the test that was current when
// New was chosen is the USB box's; and the new-test window is still there
// for its Cancel, after which the screen's compare refuses with a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "../MainScreenFixture.h"
#include "comms/ui/frmRealTime.h"
#include "core/SerialPorts.h"
#include "library/MasterSpecs.h"
#include "library/ui/frmNewTest.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/DevSim.h"
#include "support/qt/ClockWait.h"

namespace zl {
namespace {

// The real clock with the user's hand on it: what the user does while the
// program waits (inside the live readings' loop too) runs at its waits.
class UserClock : public QtClock {
public:
    std::function<void()> user;
    void yield() override
    {
        QtClock::yield();
        act();
    }
    void Delay(double seconds, const std::function<bool()>& stop = {}) override
    {
        QtClock::Delay(seconds, stop);
        act();
    }

private:
    void act()
    {
        if (!user || acting_) return;
        acting_ = true;
        user();
        acting_ = false;
    }
    bool acting_ = false;
};

// File, New with a logger II in the master specs while the USB box's test
// is current; the box on Com 1.
struct NewTestRoad : ::testing::Test {
    test::GeneratedDynoTest t;
    std::string log = t.folder.file("box.log");
    std::unique_ptr<test::DevSim> box;
    std::unique_ptr<QtSerialPorts> ports;
    UserClock clock;
    test::FakeDialogs& dialogs = t.fake.dialogs;
    ProgramState& s = t.s;
    std::unique_ptr<Services> services;
    std::unique_ptr<frmMain> main;
    QPointer<frmNewTest> newTest;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        for (const char* sub : {"TEXT", "COMBO", "COMBO-M"})
            fs::copy(test::sourcePath(std::string("data/") + sub), t.folder.file(sub), fs::copy_options::recursive);
        box = std::make_unique<test::DevSim>(std::vector<std::string>{
            "--mode", "box", "--recording", test::sourcePath("tests/fixtures/comms/logger2.rec"), "--log", log});
        ASSERT_TRUE(box->started());
        test::writeFile(t.folder.file(kComPortsFile), "COM1=" + box->device() + "\n");
        ports = std::make_unique<QtSerialPorts>(t.folder.path());
        dialogs.autoOk = true;
        dialogs.allowUnusedAnswers("the tips and questions on the way depend on the screens' first showings");
        dialogs.onShow = [this](const test::ShownDialog& shown) {
            if (shown.buttons == MsgButtons::YesNo || shown.buttons == MsgButtons::YesNoCancel)
                dialogs.answer(MsgAnswer::No);
        };
        services = std::make_unique<Services>(Services{dialogs, clock, t.fake.processes, t.fake.printer, ports.get()});
        auto& specs = s.specs.SpecStrings;
        // The master logger specs: a logger II on Com 1, 4 recording segments.
        specs[s.layout.slot(kSpecLogger, 0)] = " 2";
        specs[s.layout.slot(kSpecLogger, 1)] = " 0";
        specs[s.layout.slot(kSpecLogger, 2)] = " 0";
        specs[s.layout.slot(kSpecLogger, 6)] = " 1";
        s.channels.ChannelInUse.fill(0);
        s.channels.ChannelInUse[1] = 1;
        MasterLoggerSpecs(s, dialogs, 1);
        // The current test: the USB box's.
        specs[s.layout.slot(kSpecLogger, 0)] = " 4";
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = 3;
        s.config.ScreenUpdatesPerSec = 10;

        main = std::make_unique<frmMain>(s, *services);
        main->show();
        pause(0.3);   // its first activation
        main->menuItem("mnuNew")->trigger();
        newTest = qobject_cast<frmNewTest*>(main->newTestWindow());
        ASSERT_TRUE(newTest);
        EXPECT_EQ(s.dat.LoggerFamily, 0) << "the new test's logger is the masters' logger II";
    }
    void TearDown() override
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool waitFor(const std::function<bool()>& done, double seconds) { return test::WaitOn(clock, done, seconds); }
    void pause(double seconds)
    {
        waitFor([] { return false; }, seconds);
    }
    // Current Readings from the new-test window, closed by the user after
    // a few readings (the readings' loop runs in the program's waits).
    void currentReadingsAndClose()
    {
        newTest->menuItem("mnuCurrentReadings")->trigger();
        QPointer<frmRealTime> readings;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<frmRealTime*>(top); r && r->isVisible()) readings = r;
        ASSERT_TRUE(readings);
        int readingsSeen = 0;
        s.live.ReadingsCount = 0;
        clock.user = [&] {
            if (!readings) return;
            readingsSeen = std::max(readingsSeen, s.live.ReadingsCount);
            if (readingsSeen >= 2) readings->menuItem("mnuClose")->trigger();
        };
        ASSERT_TRUE(waitFor([&] { return readings.isNull(); }, 20)) << ::testing::PrintToString(dialogs.texts());
        clock.user = nullptr;
        EXPECT_GE(readingsSeen, 2) << "no readings from the logger II";
        pause(0.3);
        ASSERT_TRUE(newTest) << "the new-test window went with Current Readings";
        EXPECT_FALSE(newTest->closedForGood());
    }
    // The bytes the box heard, in order.
    std::vector<int> received() const
    {
        std::vector<int> bytes;
        std::ifstream f(log);
        std::string tag;
        int b;
        while (f >> tag >> b) bytes.push_back(b);
        return bytes;
    }
};

TEST_F(NewTestRoad, CurrentReadingsOpenedAndClosedAgainKeepsTheNewTestWindow)
{
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        currentReadingsAndClose();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(s.ui.NewTestInProgress, 1);
}

TEST_F(NewTestRoad, CompareAfterCurrentReadingsReachesTheBoxOfTheSpecsOnTheScreen)
{
    currentReadingsAndClose();
    ASSERT_FALSE(HasFatalFailure());

    // See Specs (Zephlog): the logger screen over the new-test window.
    newTest->seeSpecsButton(0)->click();
    SpecScreen* screen = main->specScreen();
    ASSERT_NE(screen, nullptr);
    pause(0.3);
    ASSERT_TRUE(newTest) << "the new-test window went when its logger screen became active";
    EXPECT_FALSE(newTest->closedForGood());
    EXPECT_EQ(s.ui.NewTestInProgress, 1);

    // Compare to Zephlog II: the box hears the program (its text mode, 152,
    // and the upload of its configuration) and the program tells the result.
    const size_t heard = received().size();
    const size_t before = dialogs.shown.size();
    screen->menuItem("mnuCompare")->trigger();
    const std::vector<int> bytes = received();
    EXPECT_NE(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(heard), bytes.end(), 152), bytes.end())
        << "the box did not hear the compare";
    std::vector<std::string> texts;
    for (size_t i = before; i < dialogs.shown.size(); ++i) texts.push_back(dialogs.shown[i].text);
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("No data was recorded"), std::string::npos) << text;
    const bool answered = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.rfind("Zephlog II box matches this configuration.", 0) == 0 ||
               text.rfind("Zephlog II box has these differences", 0) == 0 ||
               text.rfind("Current Config in Zephlog is corrupted or blank", 0) == 0;
    });
    EXPECT_TRUE(answered) << ::testing::PrintToString(texts);
    ASSERT_TRUE(newTest);
    EXPECT_EQ(s.ui.NewTestInProgress, 1);

    // The new test cancelled by the user while its logger screen stays: the
    // screen's specs are the test's no longer, and its compare says so
    // rather than talk to the box of the test now current.
    newTest->menuItem("mnuCancel")->trigger();
    ASSERT_EQ(s.ui.NewTestInProgress, 0);
    const size_t heardBefore = received().size();
    const size_t shownBefore = dialogs.shown.size();
    screen->menuItem("mnuCompare")->trigger();
    ASSERT_EQ(dialogs.shown.size(), shownBefore + 1) << ::testing::PrintToString(dialogs.texts());
    EXPECT_EQ(dialogs.shown.back().text.rfind("The new test these Zephlog specs were opened for", 0), 0u)
        << dialogs.shown.back().text;
    EXPECT_EQ(received().size(), heardBefore);
}

} // namespace
} // namespace zl
