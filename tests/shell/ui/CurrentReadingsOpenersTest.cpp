// Current Readings is one window for all its openers: the new-test window,
// the logger screen (its readings and the USB box's details), the dyno
// screen and the main window's own road. Opened again while it is open, it
// comes to the front as it is; opened while it is on its way out, the new
// window comes once the old one has gone.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "comms/ui/frmRealTime.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/StepGate.h"
#include "library/ui/frmNewTest.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

std::vector<frmRealTime*> readingsWindows()
{
    std::vector<frmRealTime*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<frmRealTime*>(top); r && r->isVisible()) found.push_back(r);
    return found;
}

struct Opener {
    const char* name;
    // Opens the screen the opener is on (nothing for the main window).
    std::function<void(frmMain&)> screen;
    // The opener's command.
    std::function<void(frmMain&)> open;
};

QAction* screenItem(frmMain& w, const char* name)
{
    SpecScreen* screen = w.specScreen();
    return screen ? screen->menuItem(name) : nullptr;
}

const std::vector<Opener>& openers()
{
    static const std::vector<Opener> all = {
        {"the new-test window", [](frmMain& w) { w.menuItem("mnuNew")->trigger(); },
         [](frmMain& w) { qobject_cast<frmNewTest*>(w.newTestWindow())->menuItem("mnuCurrentReadings")->trigger(); }},
        {"the logger screen", [](frmMain& w) { w.menuItem("mnuZephlog")->trigger(); },
         [](frmMain& w) { screenItem(w, "mnuCurrentReadings")->trigger(); }},
        {"the logger screen's USB details", [](frmMain& w) { w.menuItem("mnuZephlog")->trigger(); },
         [](frmMain& w) { screenItem(w, "mnuUsbDetails")->trigger(); }},
        {"the dyno screen", [](frmMain& w) { w.menuItem("mnuDyno")->trigger(); },
         [](frmMain& w) { screenItem(w, "mnuCurrentReadings")->trigger(); }},
        {"the main window's own road (graph, download window)", [](frmMain&) {},
         [](frmMain& w) { w.commsWindows().showCurrentReadings(0); }},
    };
    return all;
}

// The main window shown, the opener's screen open, and Current Readings
// open (the one window of it on the screen).
struct CurrentReadingsOpeners : ::testing::TestWithParam<size_t> {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    const Opener& o = openers().at(GetParam());
    std::unique_ptr<frmMain> w;
    QPointer<frmRealTime> first;

    void SetUp() override
    {
        fake.dialogs.autoOk = true;   // the empty folder's messages on the way
        fake.dialogs.allowUnusedAnswers("the screens' own questions depend on their first showings");
        fake.dialogs.onShow = [this](const test::ShownDialog& shown) {
            if (shown.buttons == MsgButtons::YesNo) fake.dialogs.answer(MsgAnswer::No);
        };
        s.programFolder = folder.path();
        s.layout = dynoEditionSpecLayout();
        s.dat.DatIsV2 = 1;
        s.dat.LoggerFamily = 3;   // the USB box: its stream runs on the flags
        w = std::make_unique<frmMain>(s, fake.services);
        w->show();
        o.screen(*w);
        w->commsWindows().showCurrentReadings(0);
        const std::vector<frmRealTime*> shown = readingsWindows();
        ASSERT_EQ(shown.size(), 1u);
        first = shown.front();
    }
    void TearDown() override
    {
        s.flags.UsbStreamState = 0;
        for (frmRealTime* r : readingsWindows()) r->close();
        if (w && w->newTestWindow()) w->newTestWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string& portSlot() { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, 2)]; }
};

// The window runs its readings (the USB box's stream, a panel's restart
// pending) and is minimized; every opener brings it back to the front and
// leaves its readings as they are: no second window, no flag of the opening
// set again (the stream state set back to 0 stalls a running stream), and
// the logger screen writes nothing into the specs the readings use.
TEST_P(CurrentReadingsOpeners, AnOpenWindowComesToTheFrontWithItsReadingsUntouched)
{
    s.flags.UsbStreamState = 1;
    s.flags.StopReadings = 1;
    s.flags.RestartReadings = 1;
    s.flags.AbortRequest = 1;
    s.live.UsbDetailsMode = 0;
    s.live.ReadingsCount = 7;
    portSlot() = "4";
    s.channels.ChannelType[1] = "as the readings read it";
    s.ui.ChildFormOpen = 1;
    first->showMinimized();
    QCoreApplication::processEvents();

    o.open(*w);
    QCoreApplication::processEvents();
    ASSERT_TRUE(first);
    EXPECT_EQ(readingsWindows(), std::vector<frmRealTime*>{first.data()});
    EXPECT_FALSE(first->isMinimized());
    EXPECT_FALSE(first->closing());
    EXPECT_EQ(s.flags.UsbStreamState, 1);
    EXPECT_EQ(s.flags.StopReadings, 1);
    EXPECT_EQ(s.flags.RestartReadings, 1);
    EXPECT_EQ(s.flags.AbortRequest, 1);
    EXPECT_EQ(s.live.UsbDetailsMode, 0);
    EXPECT_EQ(s.live.ReadingsCount, 7);
    EXPECT_EQ(portSlot(), "4");
    EXPECT_EQ(s.channels.ChannelType[1], "as the readings read it");
}

// Closed while a pass of its readings runs, the window goes only once the
// pass has returned; an opening meanwhile neither takes back the close's
// stop nor shows the old window again: the new window opens after the old
// one has gone, with the opening's flags.
TEST_P(CurrentReadingsOpeners, AnOpeningWhileTheWindowGoesOpensANewOneAfterIt)
{
    {
        StepGate::Hold pass(s.steps, first.data());   // a pass of its loop waits for the logger
        first->menuItem("mnuClose")->trigger();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->closing());
        s.ui.ChildFormOpen = 1;
        o.open(*w);
        EXPECT_EQ(s.flags.StopReadings, 1) << "the opening took back the close's stop";
        ASSERT_TRUE(first);
        EXPECT_EQ(readingsWindows(), std::vector<frmRealTime*>{first.data()}) << "opened beside the one going";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    const std::vector<frmRealTime*> shown = readingsWindows();
    ASSERT_EQ(shown.size(), 1u) << "no window opened after the old one went";
    EXPECT_FALSE(shown.front()->closing());
    EXPECT_EQ(s.flags.StopReadings, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryOpener, CurrentReadingsOpeners, ::testing::Range<size_t>(0, openers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string n;
                             for (const char* c = openers().at(info.param).name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             return n;
                         });

} // namespace
} // namespace zl
