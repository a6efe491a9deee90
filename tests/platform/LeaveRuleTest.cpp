// Leaving a window for another window of the program, as the window
// system reports it: a window that closes on leaving closes only when the
// user has left it for good (not when back before its close has run, nor
// while a click on its owner's frame is not yet carried out), and a
// question that closes leaves the keyboard where the user is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "support/qt/FocusSteps.h"

namespace zl {
namespace {

using test::boxOf;
using test::focusTo;
using test::restore;

QWindow& elsewhere() { return test::anotherProgram(); }

// Left for another window and come back to before its queued close has
// run, the window stays open, and so it does when the user has gone on from
// it to another program meanwhile (that is no leaving); left for good, it
// closes.
TEST(LeaveRule, AWindowComeBackToBeforeItsCloseRunsStaysOpen)
{
    StepGate gate;
    CommandWatch watch{gate};
    enum class Then { Back, BackThenAnotherProgram, StaysAway };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"back at once", Then::Back}, {"back, then another program", Then::BackThenAnotherProgram},
                 {"left", Then::StaysAway}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget other;
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        CloseWhenLeft(gate, *window);
        other.show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        focusTo(window);
        // The changes reach the program before its queued work runs.
        other.activateWindow();
        if (c.then != Then::StaysAway) window->activateWindow();
        if (c.then == Then::BackThenAnotherProgram) elsewhere().requestActivate();
        if (c.then != Then::StaysAway) {
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            EXPECT_TRUE(window && window->isVisible());
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 2000));
        }
        delete window.data();
    }
}

// A press on the owner's frame makes the owner active before the window
// manager knows what the click does: a window of its that closes on leaving
// stays open while the click is held; the click a minimise, it stays open
// and has the keyboard again after the restore; the click only a click on
// the title bar, it is left and closes.
TEST(LeaveRule, AClickOnTheOwnersFrameLeavesOnlyOnceCarriedOut)
{
    StepGate gate;
    CommandWatch watch{gate};
    bool held = false;
    FrameClickProbe probe([&] { return held; });
    for (const bool minimised : {true, false}) {
        SCOPED_TRACE(minimised ? "its minimise button" : "its title bar");
        QWidget owner;
        QPointer<QWidget> window = new QWidget(&owner, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        CloseWhenLeft(gate, *window);
        owner.show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        focusTo(window);
        held = true;
        focusTo(&owner);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(window && window->isVisible()) << "closed while the click was held";
        if (minimised) {
            owner.showMinimized();
            focusTo(nullptr);
        }
        held = false;
        if (!minimised) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 2000));
            continue;
        }
        QTest::qWait(100);
        ASSERT_TRUE(window && window->isVisible()) << "closed by the minimise";
        restore(owner);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000))
            << "the keyboard did not come back to the window the user was in";
        delete window.data();
    }
}

// A question closes while the user works in another window than the one
// that asked it: the keyboard stays where the user is.
TEST(LeaveRule, AQuestionClosedWhileAnotherWindowIsActiveLeavesTheKeyboardThere)
{
    QWidget opener, working;
    opener.show();
    working.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&working));
    focusTo(&opener);
    QPointer<QMessageBox> box = boxOf(opener);
    focusTo(&working);
    box->close();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &working);
}

} // namespace
} // namespace zl
