// The deletion of a closed window put off while a command, work or a modal
// window still runs in it, on its own: fed the deletions and handlers
// directly, with no window commands marked by the application.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/DeferredDeletion.h"

namespace zl {
namespace {

void turnDeletions()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(DeferredDeletion, AWindowWithNothingRunningInItIsNotPutOff)
{
    StepGate gate;
    StepGate* marked = &gate;
    DeferredDeletion deletion(marked, [](const QObject*) { return false; });
    QWidget window;
    EXPECT_FALSE(deletion.putOff(&window));
}

// The window stays while what runs in it runs, and goes once that has
// returned and the event loop turns; a window it holds counts as its own.
TEST(DeferredDeletion, AWindowStaysWhileItsCommandOrWorkRunsAndGoesAfter)
{
    struct Case {
        const char* name;
        bool commandOfHeldWindow;   // the command is a window's it holds
        bool work;                  // queued work runs, not a command
    };
    const Case cases[] = {
        {"its own command", false, false},
        {"a command of a window it holds", true, false},
        {"its queued work", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepGate gate;
        std::vector<std::string> faults;
        gate.setFaultReport([&](const std::string& f) { faults.push_back(f); });
        StepGate* marked = &gate;
        bool workRuns = false;
        QPointer<QWidget> window = new QWidget;
        auto* held = new QWidget(window, Qt::Window);
        DeferredDeletion deletion(marked, [&](const QObject* w) { return workRuns && w == window; });
        {
            std::optional<StepGate::Command> command;
            if (c.work)
                workRuns = true;
            else
                command.emplace(gate, "window: key", c.commandOfHeldWindow ? static_cast<QObject*>(held) : window.data());
            ASSERT_TRUE(deletion.putOff(window));
            turnDeletions();
            EXPECT_TRUE(window) << "deleted while it ran";
            if (c.work) {
                workRuns = false;
                deletion.workReturned();
            }
        }
        turnDeletions();
        EXPECT_FALSE(window) << "not deleted once it returned";
        EXPECT_EQ(faults, std::vector<std::string>{});
        delete window.data();
    }
}

// A window holding a modal window shown from a handler stays while that
// window is up and while the handler that showed it runs on after it.
TEST(DeferredDeletion, AWindowHoldingAModalWindowStaysUntilItIsHiddenAndItsHandlerHasReturned)
{
    StepGate* marked = nullptr;
    DeferredDeletion deletion(marked, [](const QObject*) { return false; });
    QPointer<QWidget> window = new QWidget;
    window->show();
    auto* modal = new QWidget(window, Qt::Dialog);
    modal->setWindowModality(Qt::ApplicationModal);
    {
        DeferredDeletion::Handler shows(deletion);
        {
            DeferredDeletion::Handler showEvent(deletion);
            modal->show();
            deletion.modalShown(modal);
        }
        ASSERT_TRUE(deletion.putOff(window));
        turnDeletions();
        EXPECT_TRUE(window) << "deleted under its modal window";
        modal->hide();
        deletion.windowHidden();
        turnDeletions();
        EXPECT_TRUE(window) << "deleted while the handler that showed its modal window runs";
    }
    turnDeletions();
    EXPECT_FALSE(window) << "not deleted once the handler returned";
    delete window.data();
}

} // namespace
} // namespace zl
