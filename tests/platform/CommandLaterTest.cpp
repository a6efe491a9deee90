// Work a window queues for itself (CommandLater.h): a window's reaction to
// the window system or a timer waits for the command that runs and runs as
// a command of its own window, and goes with its window; a window's
// activation work waits for other windows' commands and their modal
// windows, never runs inside itself, and is not run twice for one
// activation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/StepGate.h"
#include "platform/CommandLater.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "support/qt/ActivationProbe.h"
#include "support/qt/WatchedWindows.h"

namespace zl {
namespace {

using test::AskingWindow;
using test::OwnerWindow;
using test::WatchedGate;

// A reaction of a window to the window system or a timer (CommandLater):
// it waits for the command of another window that runs, runs then as a
// command of its own window, and goes with its window; a reaction of a
// modal window runs while that window is up, inside the command that
// showed it (which waits for the modal window, not for the reaction).
TEST(CommandLater, AWindowsReactionWaitsForTheRunningCommandAndGoesWithItsWindow)
{
    WatchedGate watched;
    StepGate& gate = watched.gate;
    std::vector<std::string>& faults = watched.faults;
    OwnerWindow other;
    for (const bool windowGoes : {false, true}) {
        SCOPED_TRACE(windowGoes ? "window gone meanwhile" : "window stays");
        QPointer<OwnerWindow> window = new OwnerWindow;
        window->show();
        int ran = 0;
        bool asItsCommand = false;
        {
            StepGate::Command command(gate, "zl::OwnerWindow: a click", &other);
            CommandLater(gate, window, "reaction", [&] {
                ++ran;
                asItsCommand = gate.commandRuns(window.data());
            });
            // A question of that command turns the event loop.
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(ran, 0) << "the reaction ran inside another window's command";
            if (windowGoes) delete window.data();
        }
        QApplication::processEvents();
        EXPECT_EQ(ran, windowGoes ? 0 : 1);
        EXPECT_EQ(asItsCommand, !windowGoes);
        delete window.data();
    }

    // The modal window shown by a command: its reaction runs while it is up.
    bool ranWhileUp = false;
    {
        StepGate::Command command(gate, "zl::OwnerWindow: a click", &other);
        QDialog modal;
        modal.setModal(true);
        QTimer::singleShot(0, &modal, [&] {
            CommandLater(gate, &modal, "reaction", [&] {
                ranWhileUp = modal.isVisible() && gate.commandRuns(&modal);
                modal.accept();
            });
        });
        QTimer::singleShot(500, &modal, [&] { modal.reject(); });   // never reached when it works
        modal.exec();
    }
    EXPECT_TRUE(ranWhileUp);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A window whose activation work is a member, as most windows keep theirs.
class ActivatedWindow : public QDialog {
public:
    ActivatedWindow(StepGate& gate, std::function<void()> work)
        : activation_(gate, *this, "activation", std::move(work))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlag(Qt::Window);
    }

protected:
    void changeEvent(QEvent* e) override
    {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) activation_.queue();
    }

private:
    ActivationWork activation_;
};

// A window reached while another window's command shows a modal window:
// its activation work waits until that command has returned, runs once, is
// not run again by the activations that come while it asks, and its window
// closed meanwhile is deleted only once it has returned.
TEST(CommandLater, ActivationWorkWaitsForOtherCommandsAndNeverRunsInsideItself)
{
    struct Case {
        const char* name;
        std::function<QWidget*(StepGate&, std::function<void()>)> make;
    };
    const Case cases[] = {
        {"a window with its own activation work",
         [](StepGate& gate, std::function<void()> work) -> QWidget* { return new ActivatedWindow(gate, std::move(work)); }},
        {"a window that refreshes as the user comes and goes",
         [](StepGate&, std::function<void()> work) -> QWidget* {
             auto* w = new QDialog;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->setWindowFlag(Qt::Window);
             WhenActiveOrLeft(*w, std::move(work));
             return w;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedGate watched;
        StepGate& gate = watched.gate;
        std::vector<std::string>& faults = watched.faults;
        QPointer<AskingWindow> other = new AskingWindow(nullptr);
        test::ActivationProbe probe;
        QPointer<QWidget> window = c.make(gate, [&] { probe.work(); });
        probe.watch(window, other);
        window->show();
        other->show();
        other->whileAsked = [&] { probe.askModal(*other); };
        ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
        QTest::mouseClick(other->windowHandle(), Qt::LeftButton, {}, other->button->geometry().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
        EXPECT_EQ(probe.runsUnderModal, 0);
        EXPECT_EQ(probe.runs, 1);
        EXPECT_EQ(probe.deepest, 1);
        EXPECT_TRUE(probe.aliveAfterWork);
        EXPECT_EQ(faults, std::vector<std::string>{});
        delete window.data();
        delete other.data();
    }
}

// The work run at once (a first showing) takes the place of the run queued
// before it: the queued call, waiting behind another window's command, does
// not run it a second time once that command has returned.
TEST(CommandLater, ActivationWorkRunAtOnceIsNotRunAgainByTheQueuedCall)
{
    WatchedGate watched;
    QWidget window, other;
    window.show();
    int runs = 0;
    ActivationWork work(watched.gate, window, "activation", [&] { ++runs; });
    work.queue();
    work.runNow();
    EXPECT_EQ(runs, 1);
    {
        StepGate::Command command(watched.gate, "other: mouse press", &other);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    // Queued again afterwards, it runs again.
    work.queue();
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, 1000));
    EXPECT_EQ(watched.faults, std::vector<std::string>{});
}

// Activation work queued for a window while another window's modal dialog
// is up waits: it runs when the window is active again, not under the
// dialog.
TEST(CommandLater, ActivationWorkQueuedUnderAnotherWindowsModalWaits)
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
