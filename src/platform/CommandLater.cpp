#include "platform/CommandLater.h"

#include <memory>
#include <utility>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"

namespace zl {

void CommandWhenFree(StepGate& gate, QObject* window, std::string name, std::function<void()> work)
{
    auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance());
    const size_t below = app && app->gate() == &gate ? app->commandsBelow(window) : 0;
    // Work of no window runs all the same; a window's goes with it.
    gate.whenNoCommandBut(below, std::move(name), window, [ofWindow = window != nullptr, alive = QPointer<QObject>(window), work = std::move(work)] {
        if (ofWindow && !alive)
            return;
        // A question the work asks is about its window.
        if (auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance()))
            app->runAsWorkOf(alive.data(), work);
        else
            work();
    });
}

void ActivationLater(StepGate& gate, QWidget* window, std::string name, std::function<void()> work)
{
    auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance());
    if (!app || !window) {
        CommandLater(gate, window, std::move(name), std::move(work));
        return;
    }
    auto pending = app->heldInput().activationQueued(window, gate);
    CommandLater(gate, window, std::move(name), [pending, work = std::move(work)] {
        // Input that waited for it comes after it has returned (the
        // command it runs as holds it back meanwhile).
        pending->ran = true;
        work();
        if (pending->queue) pending->queue->deliverLater();
    });
}

void CommandLater(StepGate& gate, QObject* window, std::string name, std::function<void()> work)
{
    QTimer::singleShot(0, window ? window : qApp, [&gate, window, name = std::move(name), work = std::move(work)] {
        CommandWhenFree(gate, window, name, work);
    });
}

ActivationWork::ActivationWork(StepGate& gate, QWidget& window, std::string name, std::function<void()> work)
    : gate_(gate), window_(window), name_(std::move(name)), work_(std::move(work))
{
}

void ActivationWork::queue()
{
    if (queued_ || running_)
        return;
    queued_ = true;
    queuedActive_ = window_.isActiveWindow();
    ActivationLater(gate_, &window_, name_, [this, queuedAs = ++queuedAs_] {
        // Run (or passed over) since it was queued: not again.
        if (queuedAs == queuedAs_) run();
    });
}

void ActivationWork::runNow()
{
    if (running_)
        return;
    // The work queued before is done by this run.
    ++queuedAs_;
    queued_ = queuedActive_ = false;
    running_ = true;
    if (!window_.isActiveWindow())
        VisitedAtShowing(window_);
    struct Done {
        ActivationWork& a;
        ~Done()
        {
            // The activations the work's own windows caused as they closed
            // are still in the event queue: they are echoes of this one.
            QTimer::singleShot(0, &a.window_, [w = &a] { w->running_ = false; });
        }
    } done{*this};
    if (auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance()))
        app->runAsWorkOf(&window_, work_);
    else
        work_();
}

void ActivationWork::run()
{
    queued_ = false;
    if (running_ || !window_.isVisible())
        return;
    // Under a modal window (its own question among them) the window is not
    // the one the user works in: its activation comes again as that window
    // closes, and the work runs then.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_.window())
        return;
    if (std::exchange(queuedActive_, false) && !window_.isActiveWindow() && LeftFor(window_))
        return;
    runNow();
}

} // namespace zl
