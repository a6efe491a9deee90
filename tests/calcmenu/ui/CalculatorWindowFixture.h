// The calculation menu opened in a calculator mode on a program folder
// seeded from the shipped data (layouts, tables, example transmissions),
// with the first example as the current test.
#pragma once

#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "../../library/LibraryFixture.h"
#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"

namespace zl::test {

struct CalculatorWindow : ::testing::Test {
    LibraryFixture f;
    ProgramState& s = f.s;
    CalcMenuWindows windows;
    QPointer<frmCalcData> w;

    void TearDown() override
    {
        if (w && !w->unloaded())
            w->unloadWindow();
        QApplication::processEvents();
    }
    frmCalcData& open(int mode)
    {
        s.ui.ChildFormOpen = 1;
        s.ui.CalcMode = mode;
        w = ShowCalcData(s, f.fake.services, windows, nullptr);
        EXPECT_NE(w, nullptr);
        QApplication::processEvents();
        return *w;
    }
    void type(int i, const QString& text)
    {
        w->inputEntered(i);
        w->CalcData(i)->setText(text);
        w->inputLeft(i);
    }
    std::string out(int k) const { return frmCalcData::fromQt(w->CalcOutData(k)->text()); }
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
    std::string conditions(int item) { return spec(kSpecConditions, item); }
};

} // namespace zl::test
