// The calculators of the spec screens and Print Options by the keys alone,
// on a real X server with and without a window manager, at 1024 x 768 as
// well: the calculator's button is reached by Tab and pressed by Space;
// every Tab stop of the calculator is one the user sees, and Tab goes
// round them back to the first; Enter or Space on Cancel and Escape close
// it as a click on Cancel does, and the keyboard is back in the screen.
// Print Options: every Tab stop one the user sees, Space on an option
// ticks it as a click does, Space on Close closes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "desktop/ProgramDesktop.h"
#include "desktop/XDesktop.h"
#include "output/ui/PrntOptns.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

using test::kWait;
using test::ProgramDesktop;
using test::Shown;
using test::Where;
using test::XKey;

// The spec screens whose calculators are walked: each calculator button the
// screen shows.
const char* const kScreens[] = {"mnuEngine", "mnuDyno", "mnuTestConds"};

struct CalculatorKeys : ProgramDesktop {
    // Tab until `target` has the keyboard (a window has fewer stops).
    bool TabTo(QWidget* target)
    {
        for (int i = 0; i < 120 && QApplication::focusWidget() != target; ++i) {
            QWidget* was = QApplication::focusWidget();
            XKey("Tab");
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, kWait)) return false;
        }
        return QApplication::focusWidget() == target;
    }
    // Every Tab stop of `w` from the one that has the keyboard round to it
    // again is shown inside the window.
    void WalkTabStops(QWidget* w)
    {
        QWidget* first = QApplication::focusWidget();
        ASSERT_TRUE(first && first->window() == w) << Where();
        for (int i = 0; i < 60; ++i) {
            QWidget* was = QApplication::focusWidget();
            XKey("Tab");
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != was; }, kWait))
                << "Tab stays on " << was->objectName().toStdString();
            QWidget* now = QApplication::focusWidget();
            ASSERT_TRUE(now && now->window() == w) << "Tab leaves the window";
            if (now == first) return;
            const QRect inWindow(now->mapTo(w, QPoint(0, 0)), now->size());
            EXPECT_TRUE(now->isVisible() && w->rect().intersects(inWindow))
                << "a stop out of sight: " << now->metaObject()->className() << " " << now->objectName().toStdString();
        }
        ADD_FAILURE() << "Tab does not come round";
    }
    // Opens the calculator from its button by Space and runs `inside` in
    // its own event loop once it has the keyboard; it is gone afterwards
    // and the screen has the keyboard again.
    void PressInto(SpecScreen* screen, QPushButton* button, const std::function<void(frmCalcData&)>& inside)
    {
        ASSERT_TRUE(TabTo(button)) << Where();
        QPointer<frmCalcData> shown;
        bool ran = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<frmCalcData*>(Shown<frmCalcData>(*this));
            if (!d || !HasKeyboard(d)) return;
            poll.stop();
            shown = d;
            ran = true;
            inside(*d);
        });
        poll.start();
        XKey("space");
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, kWait)) << Where();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, kWait)) << "still shown";
        ASSERT_TRUE(KeepsKeyboard(screen)) << Where();
    }
};

TEST_P(CalculatorKeys, EachCalculatorAndPrintOptionsByKeysAlone)
{
    OpenMain(true);
    // An engine with no clutch: the dyno's gear ratio counts.
    t.s.specs.SpecStrings[t.s.layout.slot(kSpecDyno, kDynoTypeItem)] = "2";
    for (const char* item : kScreens) {
        SCOPED_TRACE(item);
        test::BarItem(item)(*this);
        QPointer<SpecScreen> screen;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (screen = qobject_cast<SpecScreen*>(Shown<SpecScreen>(*this))); },
                                    kWait));
        ASSERT_TRUE(KeepsKeyboard(screen)) << Where();
        std::vector<QPushButton*> buttons;
        for (QPushButton* b : screen->findChildren<QPushButton*>())
            if (b->objectName().startsWith("ClcBttn_") && b->isVisible() && b->isEnabled()) buttons.push_back(b);
        ASSERT_FALSE(buttons.empty());
        for (QPushButton* button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Its stops, then Escape.
            PressInto(screen, button, [&](frmCalcData& d) {
                WalkTabStops(&d);
                XKey("Escape");
            });
            // Enter, then Space, on Cancel.
            for (const char* key : {"Return", "space"}) {
                SCOPED_TRACE(key);
                PressInto(screen, button, [&](frmCalcData& d) {
                    QPushButton* cancel = nullptr;
                    for (QPushButton* b : d.findChildren<QPushButton*>())
                        if (b->text() == "Cancel" && b->isVisible()) cancel = b;
                    ASSERT_TRUE(cancel);
                    ASSERT_TRUE(TabTo(cancel)) << Where();
                    XKey(key);
                });
            }
        }
        XKey("Escape");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen || !screen->isVisible(); }, kWait)) << "screen stays";
        ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();
    }

    // Print Options.
    QPointer<QWidget> options = main->showPrintOptions();
    ASSERT_TRUE(options);
    TakeKeyboard(options, QPoint(5, options->height() - 5));
    auto* printOptions = qobject_cast<PrntOptns*>(options.data());
    ASSERT_TRUE(printOptions);
    QCheckBox* first = nullptr;
    for (int i = 0; i < 8 && !first; ++i)
        if (QCheckBox* box = printOptions->option(i); box && box->isVisible() && box->isEnabled()) first = box;
    ASSERT_TRUE(first);
    ASSERT_TRUE(TabTo(first)) << Where();
    WalkTabStops(options);
    const bool ticked = first->isChecked();
    XKey("space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->isChecked() != ticked; }, kWait)) << "Space ticks nothing";
    XKey("space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->isChecked() == ticked; }, kWait));
    ASSERT_TRUE(TabTo(printOptions->closeButton())) << Where();
    XKey("space");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !options || !options->isVisible(); }, kWait)) << "Space on Close";
    if (options && options->isVisible()) options->close();
    ASSERT_TRUE(KeepsKeyboard(main.get())) << Where();

    if (test::DesktopScreen() != QSize(1024, 768)) EXPECT_EQ(test::RunOnScreenOf({1024, 768}), "");
}

INSTANTIATE_TEST_SUITE_P(X, CalculatorKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
