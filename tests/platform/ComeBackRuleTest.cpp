// Leaving a window and coming back to it, as the window system reports it:
// which activations are visits (the window refills and redraws) and which
// are returns (another program, the window manager's fallback through no
// window, a minimise and restore, the window's own question), and what a
// window that closes on leaving does when the user is back before its
// close has run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "support/qt/AnotherProgram.h"

namespace zl {
namespace {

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

QWindow& elsewhere() { return test::anotherProgram(); }

// The window system gives the keyboard to `to` (nullptr: another program)
// and tells the program.
void focusTo(QWidget* to)
{
    if (to) to->activateWindow();
    else elsewhere().requestActivate();
    QWindow* want = to ? to->windowHandle() : &elsewhere();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == want; }, 2000))
        << "the keyboard is with " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "no window of the program");
    QApplication::processEvents();
}

// The user minimises `w` and goes to another program, then restores it.
void minimise(QWidget& w)
{
    w.showMinimized();
    focusTo(nullptr);
}

void restore(QWidget& w)
{
    w.showNormal();
    focusTo(&w);
}

// A box the window asks, shown and taking the keyboard.
QMessageBox* boxOf(QWidget& window)
{
    auto* box = new QMessageBox(QMessageBox::Question, "Zephlog", "Save?", QMessageBox::Yes | QMessageBox::No, &window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    focusTo(box);
    return box;
}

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

// Activation work queued for a window while another window's modal dialog
// is up waits: it runs when the window is active again, not under the
// dialog.
TEST(LeaveRule, ActivationWorkQueuedUnderAnotherWindowsModalWaits)
{
    StepGate gate;
    CommandWatch watch{gate};
    QWidget window, other;
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int runs = 0;
    bool underModal = false;
    ActivationWork work(gate, window, "activation", [&] {
        ++runs;
        underModal = QApplication::activeModalWidget() != nullptr;
    });
    QDialog modal(&other);
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    work.queue();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(runs, 0);
    // The dialog gone, the window's next activation runs it.
    modal.hide();
    work.queue();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 2000));
    EXPECT_FALSE(underModal);
}

} // namespace
} // namespace zl
