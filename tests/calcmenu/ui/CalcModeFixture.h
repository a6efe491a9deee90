// A calculation-menu mode opened on the shipped layouts, over a program
// folder seeded from the shipped data with a test of its own open (a copy
// of the first example in "My-Tests", so that saving writes it in place).
#pragma once

#include <QPushButton>

#include "calcmenu/ui/CalcDataTest.h"
#include "calcmenu/ui/CalcModeSteps.h"

namespace zl::test {

struct CalcModeFixture : CalcDataTest {
    FakeDialogs& d = f.d;
    CalcMenuWindows windows;

    CalcModeFixture()
    {
        f.addTest("My-Tests", "mine", "QX00010");
        f.openCurrent("My-Tests\\mine.cfg");
    }
    frmCalcData& open(int mode)
    {
        s.ui.ChildFormOpen = 1;
        s.ui.CalcMode = mode;
        // Made and shown as ShowCalcData does, but never modal (the
        // settings modes are modal from their opener).
        w = new frmCalcData(s, f.fake.services, windows, nullptr);
        w->setWindowFlag(Qt::Window, true);
        w->setAttribute(Qt::WA_DeleteOnClose);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // A choice picked as a user picks it.
    void pick(int combo, int index) { w->setComboIndex(combo, index); }
};

} // namespace zl::test
