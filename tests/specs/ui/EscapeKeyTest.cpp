// Escape acts on the innermost thing open. An open drop-down list of a
// window takes the Escape (and Enter) for itself and closes, the window
// staying as it was; with nothing open inside it, Escape leaves the window.
// One row per window that leaves on Escape and has a list to drop down.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include "core/PrefIndex.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmDispCmnts.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "specs/ui/frmTestOptions.h"
#include "specs/ui/frmZephlog.h"

namespace zl {
namespace {

struct Row {
    const char* window;
    int item;   // the choice list dropped down
    std::function<std::unique_ptr<SpecScreen>(ProgramState&, Services&)> make;
};

const Row kRows[] = {
    {"logger specs, Sample Rate", 5,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmZephlog>(s, sv, SpecWindows{}); }},
    {"engine specs", 0, [](ProgramState& s, Services& sv) { return std::make_unique<frmHead>(s, sv, SpecWindows{}); }},
    {"test conditions, Type of Data", 7,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmTestOptions>(s, sv, SpecWindows{}); }},
    {"dyno specs, Dyno Type", 61,
     [](ProgramState& s, Services& sv) { return std::make_unique<frmIDyno>(s, sv, SpecWindows{}); }},
};

// Shows the window as its opener does and waits until it is the active one.
void showActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A logger test whose screens' questions are answered No (no check of the
// box) and messages OK.
void answerQuietly(test::SpecScreenFolder& f)
{
    f.spec(kSpecLogger, 0) = " 2";
    f.s.dat.DatIsV2 = 1;
    f.fake.dialogs.autoOk = true;
    f.fake.dialogs.onShow = [&f](const test::ShownDialog& d) {
        if (d.buttons != MsgButtons::OK)
            f.fake.dialogs.answer(MsgAnswer::No);
    };
}

TEST(EscapeKey, AnOpenListClosesFirstThenTheSpecScreenLeaves)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.window);
        test::SpecScreenFolder f;
        answerQuietly(f);
        const std::string fileBefore = test::readFile(f.cfg);
        std::unique_ptr<SpecScreen> w = row.make(f.s, f.fake.services);
        showActive(*w);
        QComboBox* list = w->cmbSpecData(row.item);
        ASSERT_NE(list, nullptr);
        list->setFocus();
        const int index = list->currentIndex();
        list->showPopup();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // As the window system delivers it: to the window that has the
        // keyboard, shortcuts tried first.
        ASSERT_NE(popup->windowHandle(), nullptr);
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list is still open";
        EXPECT_FALSE(w->unloaded()) << "Escape on the open list left the screen";
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(list->currentIndex(), index);
        EXPECT_TRUE(f.fake.dialogs.shown.empty() || f.fake.dialogs.shown.back().title.find("Save Changes") ==
                                                        std::string::npos);

        // Nothing open inside it: Escape leaves the screen, writing nothing.
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w->unloaded()) << "Escape with the list closed did not leave the screen";
        EXPECT_TRUE(test::readFile(f.cfg) == fileBefore);
    }
}

// A menu of the menu bar opened with the mouse takes the first Escape and
// closes; the next one leaves the screen (the menu bar keeps no hold of the
// keyboard once its menu has closed), whether a control had the keyboard
// before or none had (back from a message shown as the screen opened).
TEST(EscapeKey, AfterAClosedMenuOneEscapeLeavesTheSpecScreen)
{
    for (const Row& row : kRows)
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(std::string(row.window) + (focused ? ", a control focused" : ", no control focused"));
        test::SpecScreenFolder f;
        answerQuietly(f);
        std::unique_ptr<SpecScreen> w = row.make(f.s, f.fake.services);
        showActive(*w);
        if (!focused && QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        QMenuBar* bar = w->menuBar();
        QAction* menu = nullptr;
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible() && a->isEnabled()) {
                menu = a;
                break;
            }
        if (!menu)
            continue;   // a bar of commands only: nothing drops down
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
        QApplication::processEvents();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the menu did not open";
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is still open";
        EXPECT_FALSE(w->unloaded()) << "Escape on the open menu left the screen";

        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w->unloaded()) << "one Escape after the menu closed did not leave the screen";
    }
}

TEST(EscapeKey, TheCommentsWindowLeavesOnlyWithNothingOpenInsideIt)
{
    ProgramState s;
    frmDispCmnts w(s, "Cold morning", nullptr);
    showActive(w);
    w.commentsBox()->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(w.unloaded());
}

} // namespace
} // namespace zl
