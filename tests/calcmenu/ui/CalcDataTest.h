// What the tests of the calculation-menu window share: a program folder
// seeded from the shipped data with the first example as the current test,
// the window (forgotten when it deletes itself), and a user's steps on it.
#pragma once

#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "../../library/LibraryFixture.h"
#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "support/qt/BuildFolder.h"

namespace zl::test {

struct CalcDataTest : ::testing::Test {
    LibraryFixture f;
    ProgramState& s = f.s;
    QPointer<frmCalcData> w;

    void TearDown() override
    {
        if (w && !w->unloaded()) w->unloadWindow();
        QApplication::processEvents();
    }
    // The window of `mode` as the menu shows it.
    frmCalcData& showMode(int mode, const CalcMenuWindows& windows, Services* services = nullptr)
    {
        s.ui.ChildFormOpen = 1;
        s.ui.CalcMode = mode;
        w = ShowCalcData(s, services ? *services : f.fake.services, windows, nullptr);
        EXPECT_NE(w, nullptr);
        QApplication::processEvents();
        return *w;
    }
    std::string& spec(int section, int item) { return s.specs.SpecStrings[s.layout.slot(section, item)]; }
    // Typed into a text input the way a person does: focus, text, leave.
    void type(int i, const std::string& text)
    {
        w->inputEntered(i);
        w->CalcData(i)->setText(frmCalcData::toQt(text));
        w->inputLeft(i);
    }
    std::string out(int k) const { return w->outputText(k); }
    std::vector<std::string> choices(int combo) const
    {
        std::vector<std::string> list;
        for (int k = 0; k < w->Combo1(combo)->count(); ++k)
            list.push_back(frmCalcData::fromQt(w->Combo1(combo)->itemText(k)));
        return list;
    }
    std::string label1() const { return frmCalcData::fromQt(w->Label1()->text()); }
    void save(const char* file) { EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile(file)))); }
};

} // namespace zl::test
