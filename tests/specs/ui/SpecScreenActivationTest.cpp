// A spec screen made active while another window's command runs (a device
// exchange that command started waits, with the event loop turning) does its
// activation work (reading its help file, filling its inputs, its tips) once
// that command has returned, not inside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "core/ProgramState.h"
#include "core/PrefIndex.h"
#include "core/StepGate.h"
#include "platform/CommandWatch.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "specs/ui/frmTestOptions.h"
#include "specs/ui/frmZephlog.h"

namespace zl {
namespace {

// The event loop turns for `ms`, as a device exchange's wait turns it.
void waitForDevice(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(SpecScreenActivation, WaitsForTheCommandThatRunsAndItsDeviceExchange)
{
    const struct {
        const char* name;
        int section;
        std::function<std::unique_ptr<SpecScreen>(ProgramState&, Services&)> make;
    } screens[] = {
        {"logger", kSpecLogger,
         [](ProgramState& s, Services& sv) { return std::make_unique<frmZephlog>(s, sv, SpecWindows{}); }},
        {"engine", kSpecEngine,
         [](ProgramState& s, Services& sv) { return std::make_unique<frmHead>(s, sv, SpecWindows{}); }},
        {"test conditions", kSpecConditions,
         [](ProgramState& s, Services& sv) { return std::make_unique<frmTestOptions>(s, sv, SpecWindows{}); }},
        {"dyno", kSpecDyno,
         [](ProgramState& s, Services& sv) { return std::make_unique<frmIDyno>(s, sv, SpecWindows{}); }},
    };
    // The command's device exchange: a wait of its own, or one held on the
    // gate (input for its window may come in meanwhile).
    for (const bool held : {false, true})
        for (const auto& c : screens) {
            SCOPED_TRACE(std::string(c.name) + (held ? ", exchange held on the gate" : ", plain wait"));
            test::SpecScreenFolder f;
            f.fake.dialogs.autoOk = true;
            f.fake.dialogs.onShow = [&f](const test::ShownDialog& d) {
                if (d.kind == "message" && d.buttons != MsgButtons::OK) f.fake.dialogs.answer(MsgAnswer::No);
            };
            std::vector<std::string> faults;
            f.s.steps.setFaultReport([&](const std::string& fault) { faults.push_back(fault); });
            CommandWatch watch(f.s.steps);
            std::unique_ptr<SpecScreen> screen = c.make(f.s, f.fake.services);
            screen->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
            QTest::qWait(50);   // its first activation
            // A window the screen opened (Current Readings, the download
            // window): the screen stays while the user is there, and the
            // window's command talks to a device.
            f.s.ui.ChildFormOpen = 1;
            QWidget other;
            other.resize(200, 100);
            other.show();
            QApplication::setActiveWindow(&other);
            QTest::qWait(50);
            f.s.ui.CurrentSpecScreen = -1;
            {
                StepGate::Command command(f.s.steps, "other: mouse press", &other);
                std::unique_ptr<StepGate::Hold> hold;
                if (held) hold = std::make_unique<StepGate::Hold>(f.s.steps, &other);
                // The user comes to the screen while the exchange waits.
                QApplication::setActiveWindow(screen.get());
                waitForDevice(60);
                EXPECT_EQ(f.s.ui.CurrentSpecScreen, -1) << "the activation ran inside the other window's command";
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.s.ui.CurrentSpecScreen == c.section; }, 2000))
                << "the activation never ran";
            EXPECT_EQ(faults, std::vector<std::string>{});
        }
}

} // namespace
} // namespace zl
