// Coming back to a window, as the window system reports it: which
// activations are visits (the window refills and redraws) and which are
// returns (another program, the window manager's fallback through no
// window, a minimise and restore, the window's own question).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QTest>

#include "core/StepGate.h"
#include "platform/CommandLater.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "support/qt/FocusSteps.h"

namespace zl {
namespace {

using test::boxOf;
using test::focusTo;
using test::minimise;
using test::restore;

// A window that counts its visits as the program's windows take them: at
// its activation, through the rule.
class Visited : public QWidget {
public:
    explicit Visited(QWidget* owner = nullptr) : QWidget(owner, owner ? Qt::Window : Qt::WindowFlags{})
    {
        resize(200, 150);
    }
    int visits = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && IsVisit(*this))
            ++visits;
        return QWidget::event(e);
    }
};

TEST(ComeBackRule, OnlyAWindowShownOrReachedFromAnotherIsVisited)
{
    struct Case {
        const char* name;
        // From the user in `a` (visited once on its showing), `b` open.
        std::function<void(Visited& a, Visited& b)> go;
        int visits; // of `a`, its showing among them
    };
    const std::vector<Case> cases = {
        {"another program, then back", [](Visited& a, Visited&) { focusTo(nullptr); focusTo(&a); }, 1},
        {"another program twice", [](Visited& a, Visited&) { focusTo(nullptr); focusTo(&a); focusTo(nullptr); focusTo(&a); }, 1},
        // Offscreen, the window system falls back to the other program
        // as the question goes, before the window is active again.
        {"its own question", [](Visited& a, Visited&) { boxOf(a)->close(); focusTo(&a); }, 1},
        {"a minimise and restore", [](Visited& a, Visited&) { minimise(a); restore(a); }, 1},
        {"another window of the program", [](Visited& a, Visited& b) { focusTo(&b); focusTo(&a); }, 2},
        {"another window, then another program, then back to this one",
         [](Visited& a, Visited& b) { focusTo(&b); focusTo(nullptr); focusTo(&a); }, 2},
        {"another window's question, that window closing",
         [](Visited& a, Visited& b) {
             focusTo(&b);
             boxOf(b)->close();
             b.hide();
             focusTo(nullptr);
             focusTo(&a);
         }, 2},
        {"another window closed, the fallback through no window",
         [](Visited& a, Visited& b) {
             focusTo(&b);
             b.hide();
             focusTo(nullptr);
             focusTo(&a);
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visited a, b;
        b.show();
        a.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
        focusTo(&a);
        ASSERT_EQ(a.visits, 1);
        c.go(a, b);
        EXPECT_EQ(QApplication::activeWindow(), &a);
        EXPECT_EQ(a.visits, c.visits);
    }
}

// The refreshing windows take their refresh by the same rule.
TEST(ComeBackRule, AWindowThatRefreshesOnComingRefreshesOnVisitsOnly)
{
    QWidget window, other;
    int refreshes = 0, leaves = 0;
    WhenActiveOrLeft(window, [&] { ++refreshes; }, [&](QWidget*) { ++leaves; });
    other.show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    focusTo(&window);
    EXPECT_EQ(refreshes, 1);
    focusTo(nullptr);
    focusTo(&window);
    boxOf(window)->close();
    focusTo(&window);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(leaves, 0);
    focusTo(&other);
    focusTo(&window);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(refreshes, 2);
}

// A window with its own work on becoming active, queued at each of its
// activations that is a visit, and another window of the program.
struct WorkingWindow {
    StepGate gate;
    CommandWatch watch{gate};
    QWidget window, other;
    int runs = 0;
    ActivationWork work{gate, window, "activation", [this] { ++runs; }};
    struct OnVisit : QObject {
        ActivationWork& work;
        explicit OnVisit(ActivationWork& w) : work(w) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::WindowActivate && IsVisit(*static_cast<QWidget*>(o))) work.queue();
            return false;
        }
    } onVisit{work};
    WorkingWindow() { window.installEventFilter(&onVisit); }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

// A window whose activation the opening command runs at once, before the
// window system has made it active (the new-test window opening Current
// Readings): the window system's activation of its showing, coming late
// (under a window manager after the window it opened), is no second visit;
// the user's coming back from that window later is one.
TEST(ComeBackRule, TheActivationRunAtTheShowingIsTheShowingsVisit)
{
    WorkingWindow w;
    w.window.show();
    w.work.runNow();
    focusTo(&w.window);
    w.settle();
    EXPECT_EQ(w.runs, 1);
    w.other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.other));
    focusTo(&w.other);
    focusTo(&w.window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.runs == 2; }, 2000));
}

// An activation that has passed before its work could run (the window
// left for another window of the program meanwhile, as when the window
// manager carries out late an activation asked for before the program
// brought up another window) runs nothing; the user's coming back runs it.
TEST(ComeBackRule, AnActivationPassedBeforeItsWorkRanRunsNothing)
{
    WorkingWindow w;
    w.other.show();
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    {
        // A command runs: the work waits for it.
        StepGate::Command command(w.gate, "another command", &w.other);
        focusTo(&w.window);
        focusTo(&w.other);
    }
    w.settle();
    EXPECT_EQ(w.runs, 0);
    focusTo(&w.window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.runs == 1; }, 2000));
}
} // namespace
} // namespace zl
