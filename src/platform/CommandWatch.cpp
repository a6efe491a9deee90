#include "platform/CommandWatch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <QTimer>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/EscapeKey.h"
#include "platform/LeaveRule.h"
#include "platform/WindowPlace.h"

namespace zl {

CommandApplication::CommandApplication(int& argc, char** argv)
    : QApplication(argc, argv), deletion_(gate_, [this](const QObject* w) { return workRunsIn(w); }),
      held_(gate_, modal_, [this](QObject* to, QEvent* e) { return notify(to, e); })
{
    WatchComings();
}

CommandApplication::~CommandApplication() = default;

void CommandApplication::watchDestruction(QWidget* window, const std::string& name)
{
    if (std::find(watched_.begin(), watched_.end(), window) != watched_.end())
        return;
    watched_.push_back(window);
    QObject::connect(window, &QObject::destroyed, this, [this, name](QObject* gone) {
        std::erase(watched_, gone);
        if (gate_) gate_->windowDestroyed(gone, name);
    });
}

bool CommandApplication::notify(QObject* receiver, QEvent* e)
{
    // Each handler is known while it runs: a deletion that waits for one
    // goes on when it returns.
    DeferredDeletion::Handler handler(deletion_);
    if (held_.holdBack(receiver, e))
        return true;
    EscapePastMenuBar escape(receiver, e);
    // A window's first showing is placed again once its show event is
    // handled, where that changed its size or place (a message box sizes
    // itself there).
    QPointer<QWidget> shownWindow;
    if (e->type() == QEvent::Show && !e->spontaneous() && receiver && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow())
        shownWindow = static_cast<QWidget*>(receiver);
    const bool done = deliver(receiver, e);
    // The Escape the menu bar passes on is the user's key: a command of its
    // window, held back as the user's while another command runs.
    escape.delivered([this](QObject* to, QEvent* again) { return held_.sendAsUsers(to, again); });
    if (shownWindow)
        PlaceAfterFirstShowing(*shownWindow);
    return done;
}

void CommandApplication::activateOpenerOf(QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Popup: case Qt::ToolTip: case Qt::SplashScreen: case Qt::Desktop: case Qt::SubWindow: return;
    default: break;
    }
    // Only the active window's going moves the activation: a window hidden
    // behind the one the user works in leaves it where it is. (Qt has let
    // go of the activation of a hidden window by the time it hears of it.)
    // A window the activation was owed to (its question closed, and the
    // window system has not handed the activation back to it yet, or it
    // is closing meanwhile) counts as active.
    QWidget* active = QApplication::activeWindow();
    const bool owed = (!lastActivated_ || !lastActivated_->isVisible()) && owedActivation_ == window;
    if ((lastActivated_ != window && !owed) || (active && active != window && active->isVisible()))
        return;
    const QPointer<QWidget> opener = OpenerOf(*window);
    if (!opener || opener == window)
        return;
    owedActivation_ = opener;
    // A window manager gives the activation back to the window a closed
    // one was opened from; with none, nothing would be active. Done once
    // the hiding command has gone on: a window it shows or activates
    // meanwhile (one window closed for another) keeps the activation, and
    // one the window manager has already activated is not activated again,
    // so the opener's reaction to coming back to the front runs once.
    const size_t shown = windowsShown_;
    QTimer::singleShot(0, this, [this, opener, gone = QPointer<QWidget>(window), goneAt = window, shown] {
        if (!opener || !opener->isVisible() || opener->isMinimized() || opener->isActiveWindow())
            return;
        if (shownSince(shown, goneAt) || (gone && gone->isVisible()))
            return;
        if (QWidget* active = QApplication::activeWindow(); active && active != gone && active->isVisible())
            return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != opener->window())
            return;
        opener->activateWindow();
    });
}

bool CommandApplication::shownSince(size_t shown, const QWidget* gone) const
{
    return std::any_of(shownSince_.begin(), shownSince_.end(), [&](const Shown& s) {
        return s.number > shown && ((s.window && s.window->isVisible()) || s.opener != gone);
    });
}

QWidget* CommandApplication::askingWindow() const
{
    QWidget* w = nullptr;
    if (!working_.empty() && commanding_.size() <= working_.back().second)
        w = working_.back().first.data();
    else if (!commanding_.empty())
        w = openedBy(commanding_.back().data());
    return w && w->isVisible() ? w : nullptr;
}

QWidget* CommandApplication::openedBy(QWidget* window) const
{
    // A window the command has opened from `window` and that is not yet
    // active is what it goes on about: its question comes over that one
    // and the keyboard goes back there when the question closes.
    const size_t command = commandNumbers_.empty() ? 0 : commandNumbers_.back();
    for (auto o = opening_.rbegin(); window && o != opening_.rend(); ++o)
        if (o->command == command && o->window && o->window != window && o->window->isVisible() &&
            !o->window->isModal() && !IsBox(*o->window) && OpenerOf(*o->window) == window)
            return o->window.data();
    return window;
}

void CommandApplication::runAsWorkOf(QObject* window, const std::function<void()>& work)
{
    QWidget* w = window && window->isWidgetType() ? static_cast<QWidget*>(window)->window() : nullptr;
    working_.emplace_back(w, commanding_.size());
    struct Pop {
        CommandApplication& app;
        ~Pop()
        {
            app.working_.pop_back();
            app.deletion_.workReturned();
        }
    } pop{*this};
    work();
}

bool CommandApplication::workRunsIn(const QObject* receiver) const
{
    return std::any_of(working_.begin(), working_.end(), [receiver](const auto& w) { return w.first == receiver; });
}

bool CommandApplication::deliver(QObject* receiver, QEvent* e)
{
    if (receiver && e->type() == QEvent::Show && receiver->isWidgetType()) {
        auto* w = static_cast<QWidget*>(receiver);
        // The windows the running command (or the work outside any) has
        // shown and that are not yet active: a window it shows now belongs
        // to their opening.
        const size_t command = commandNumbers_.empty() ? 0 : commandNumbers_.back();
        std::erase_if(opening_, [](const Opening& o) { return !o.window || !o.window->isVisible(); });
        std::vector<QWidget*> opening;
        for (const Opening& o : opening_)
            if (o.command == command && o.window != w)
                opening.push_back(o.window.data());
        // A window the window system shows again (unminimized) keeps its
        // opener; one the program shows again is opened anew.
        if (!e->spontaneous())
            PlaceOnFirstShow(*w, commanding_.empty() ? nullptr : commanding_.back().data(), opening,
                             lastActivated_.data());
        if (w->isWindow() && w->isModal() && !e->spontaneous())
            deletion_.modalShown(w);
        if (w->isWindow()) {
            ++windowsShown_;
            if (w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
                constexpr size_t kKept = 64;
                if (shownSince_.size() >= kKept)
                    shownSince_.erase(shownSince_.begin());
                shownSince_.push_back({windowsShown_, w, OpenerOf(*w)});
            }
            const bool listed = std::any_of(opening_.begin(), opening_.end(), [w](const Opening& o) { return o.window == w; });
            if (w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !e->spontaneous() &&
                !listed)
                opening_.push_back({w, command});
        }
    }
    if (receiver && e->type() == QEvent::WindowActivate && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow()) {
        lastActivated_ = static_cast<QWidget*>(receiver);
        owedActivation_ = nullptr;
        std::erase_if(opening_, [this](const Opening& o) { return o.window == lastActivated_; });
    }
    // Hidden by the program (closed, hidden, a dialog done, Escape), not
    // by the window system (minimized).
    if (receiver && e->type() == QEvent::Hide && !e->spontaneous() && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow()) {
        OwnersGone(*static_cast<QWidget*>(receiver));
        activateOpenerOf(static_cast<QWidget*>(receiver));
        held_.windowHidden(static_cast<QWidget*>(receiver));
    }
    if (receiver && e->type() == QEvent::Hide)
        deletion_.windowHidden();
    // A closed window whose command, work or modal window still runs
    // stays until that has returned (DeferredDeletion).
    if (receiver && e->type() == QEvent::DeferredDelete && deletion_.putOff(receiver))
        return true;
    if (!gate_ || !receiver)
        return QApplication::notify(receiver, e);
    if (e->type() == QEvent::Show && receiver->isWidgetType()) {
        auto* w = static_cast<QWidget*>(receiver);
        if (w->isWindow() && w->isModal())
            modal_.shown(w);
    }
    const char* kind = CommandKind(e, held_.usersOwn(e));
    if (!kind)
        return QApplication::notify(receiver, e);
    QWidget* window = CommandWindow(receiver);
    if (!window || !OwnWindowClass(window))
        return QApplication::notify(receiver, e);
    const std::string windowName = WindowClassName(window);
    std::string name = CommandName(window, kind, e);
    watchDestruction(window, windowName);
    StepGate::Command command(*gate_, std::move(name), window, gate_->commands() > 0 && modal_.inner(window));
    commanding_.emplace_back(window);
    commandNumbers_.push_back(++commandsStarted_);
    const bool done = QApplication::notify(receiver, e);
    commandNumbers_.pop_back();
    commanding_.pop_back();
    return done;
}

size_t CommandApplication::commandsBelow(const QObject* window) { return modal_.commandsBelow(window); }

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
    queued_ = false;
    running_ = true;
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
    runNow();
}

CommandWatch::CommandWatch(StepGate& gate)
{
    if (auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance())) {
        before_ = app->gate();
        app->setGate(&gate);
        set_ = true;
    }
}

CommandWatch::~CommandWatch()
{
    if (auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance()); app && set_)
        app->setGate(before_);
}

} // namespace zl
