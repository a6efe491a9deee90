// The windows whose loops wait for a device, closed from the window
// manager's close box (openbox's Close, WM_DELETE_WINDOW: a close from the
// window system, not the program's own) while the loop waits, against the
// device simulator: the loop ends at once and the window goes, as its
// Cancel or Close would have it. The step guard stops nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "desktop/XDesktop.h"
#include "platform/CommandWatch.h"
#include "platform/QtSerialPorts.h"
#include "support/FakeServices.h"
#include "support/qt/DeviceLoops.h"
#include "support/qt/QuickClock.h"

namespace zl {
namespace {

struct DeviceLoopCloseBox : ::testing::Test {
    test::WindowManager wm;
    test::TempFolder folder;
    QtSerialPorts ports{folder.path()};
    test::FakeDialogs dialogs;
    test::QuickClock clock;
    test::FakeProcesses processes;
    test::FakePrinter printer;
    Services services{dialogs, clock, processes, printer, &ports};
    ProgramState s;

    void SetUp() override { ASSERT_EQ(wm.start(), ""); }
    void TearDown() override
    {
        test::CloseEveryWindow();
        wm.stop();
    }
};

TEST_F(DeviceLoopCloseBox, EndsEveryDeviceLoopWhileItWaits)
{
    dialogs.autoOk = true;
    std::vector<std::string> faults;
    s.steps.setFaultReport([&](const std::string& f) { faults.push_back(f); });
    CommandWatch watch(s.steps);
    test::DeviceLoopBoxes boxes(s, folder.path());
    for (const test::DeviceLoopCase& c : test::DeviceLoopCases(s, services)) {
        SCOPED_TRACE(c.name);
        faults.clear();
        test::LoopOpener opener;
        opener.setWindowTitle("Opener");
        opener.setGeometry(60, 60, 300, 200);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener, test::kWait));
        const test::LoopInput input{[](QWidget& b) { test::XClick(b, b.rect().center()); },
                                    [](QWidget&) { test::XKey("alt+F4"); },   // openbox: Close
                                    [](QWidget& w) { return w.isActiveWindow(); }};
        const test::LoopEnding e =
            test::RunDeviceLoop(c, s, clock, opener, input, [&] { test::XClick(opener, QPoint(150, 100)); });
        EXPECT_TRUE(e.waited) << "the loop never waited";
        EXPECT_EQ(e.endedBy, test::LoopEnding::By::Input) << "the loop was ended by " << test::ToString(e.endedBy);
        EXPECT_FALSE(e.open) << "the window stayed";
        EXPECT_EQ(faults, std::vector<std::string>{});
        test::Settle(100);
    }
}

} // namespace
} // namespace zl
