// A calculation-menu mode opened on the shipped layouts, over a program
// folder seeded from the shipped data with a test of its own open (a copy
// of the first example in "My-Tests", so that saving writes it in place).
#pragma once

#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../../library/LibraryFixture.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "support/qt/BuildFolder.h"

namespace zl::test {

struct CalcModeFixture : ::testing::Test {
    LibraryFixture f;
    ProgramState& s = f.s;
    FakeDialogs& d = f.d;
    CalcMenuWindows windows;
    frmCalcData* w = nullptr;

    CalcModeFixture()
    {
        f.addTest("My-Tests", "mine", "QX00010");
        f.openCurrent("My-Tests\\mine.cfg");
    }
    void TearDown() override
    {
        if (w && !w->unloaded()) w->unloadWindow();
        QApplication::processEvents();
    }
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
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
    std::vector<std::string> choices(int i) const
    {
        std::vector<std::string> out;
        for (int k = 0; k < w->Combo1(i)->count(); ++k) out.push_back(frmCalcData::fromQt(w->Combo1(i)->itemText(k)));
        return out;
    }
    // A choice picked as a user picks it.
    void pick(int combo, int index) { w->setComboIndex(combo, index); }
    // Typed into a text input: focus, text, leave.
    void type(int i, const std::string& text)
    {
        w->inputEntered(i);
        w->CalcData(i)->setText(frmCalcData::toQt(text));
        w->inputLeft(i);
    }
    std::string out(int k) const { return w->outputText(k); }
    std::string label1() const { return frmCalcData::fromQt(w->Label1()->text()); }
    void save(const char* file) { EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile(file)))); }
};

} // namespace zl::test
