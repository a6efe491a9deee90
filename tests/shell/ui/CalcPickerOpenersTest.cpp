// The calculation menu's pickers reached from the real windows: the
// new-test window's Pick and Assign, the main screen's summary labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "../MainScreenFixture.h"
#include "calcmenu/ui/frmCalcData.h"
#include "library/ui/frmNewTest.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Checks that the calculation menu opens from the windows that use it and that a value entered
// there comes back to them. The fixture gives the tests a generated test folder with the shipped
// data folders copied in. inCalcMenu drives a menu that blocks its opener, so it queues the work
// before the click; the summary label test can simply search for its menu after the click, as
// nothing blocks there.
struct PickerOpeners : ::testing::Test {
    test::GeneratedDynoTest t;
    PickerOpeners()
    {
        for (const char* sub : {"TEXT", "COMBO", "COMBO-M", "CALC"})
            fs::copy(test::sourcePath(std::string("data/") + sub), t.folder.file(sub), fs::copy_options::recursive);
        t.fake.dialogs.autoOk = true;   // messages of files the generated folder lacks
    }
    // Runs `work` on the calculation menu once it is open (modal), then
    // presses `open`.
    static void inCalcMenu(const std::function<void()>& open, const std::function<void(frmCalcData&)>& work)
    {
        bool ran = false;
        // Queued before open() because a modal menu keeps open() from returning; the menu's own
        // event loop fires the timer. The lambda refers to locals of this function, so it has to
        // run before the function ends.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<frmCalcData*>(w); c && !c->unloaded() && c->isVisible()) {
                    ran = true;
                    work(*c);
                    // Work that leaves the menu open would keep open() waiting, so the menu is
                    // unloaded here.
                    if (!c->unloaded()) c->unloadWindow();
                    return;
                }
        });
        open();
        // If open() showed no menu, the timer fires here at the latest, finds nothing and leaves
        // ran false.
        QApplication::processEvents();
        EXPECT_TRUE(ran);
    }
};

TEST_F(PickerOpeners, NewTestPickAndAssignWriteTheNewTestWindow)
{
    frmMain w(t.s, t.fake.services);
    w.menuItem("mnuNew")->trigger();
    auto* nt = qobject_cast<frmNewTest*>(w.newTestWindow());
    ASSERT_NE(nt, nullptr);
    ASSERT_TRUE(nt->pickButton()->isEnabled());
    ASSERT_TRUE(nt->assignButton()->isEnabled());
    inCalcMenu([&] { nt->pickButton()->click(); },
               [](frmCalcData& c) {
                   EXPECT_EQ(c.mode(), 17);
                   c.setComboIndex(2, 0);
                   c.inputEntered(3);
                   c.CalcData(3)->setText("Kim");
                   c.inputLeft(3);
                   c.Command3()->click();
                   EXPECT_TRUE(c.unloaded());
               });
    EXPECT_EQ(nt->operatorLabel()->text(), "Kim");
    EXPECT_EQ(test::readFile(t.folder.file("operator.kvo")), "Kim\r\n");
    inCalcMenu([&] { nt->assignButton()->click(); },
               [](frmCalcData& c) {
                   EXPECT_EQ(c.mode(), 19);
                   c.setComboIndex(3, 0);
                   c.inputEntered(4);
                   c.CalcData(4)->setText("T0100");
                   c.inputLeft(4);
                   c.Command3()->click();
                   EXPECT_TRUE(c.unloaded());
               });
    EXPECT_EQ(nt->engineLabel()->text(), "T0100");
    nt->close();
}

TEST_F(PickerOpeners, SummaryLabelsOpenTimeAndOperator)
{
    frmMain w(t.s, t.fake.services);
    t.s.test.TestLoaded = 1;
    // A release alone is sent, with no press before it, so the labels have to act on the release.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    for (int label : {1, 5}) {
        QCoreApplication::sendEvent(w.summaryLabel(label), &click);
        QApplication::processEvents();
        frmCalcData* open = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<frmCalcData*>(top); c && !c->unloaded()) open = c;
        ASSERT_NE(open, nullptr) << label;
        EXPECT_EQ(open->mode(), label == 1 ? 15 : 16);
        // Unloaded before the next label, or the search could take label 1's menu (mode 15) for
        // label 5's (mode 16).
        open->unloadWindow();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace zl
