#include "platform/CommandWatch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/StepGate.h"
#include "platform/EscapeKey.h"
#include "platform/LeaveRule.h"
#include "platform/OpenerLine.h"
#include "platform/WindowPlace.h"

namespace zl {

CommandApplication::CommandApplication(int& argc, char** argv)
    : QApplication(argc, argv), deletion_(gate_, [this](const QObject* w) { return openers_.workRunsIn(w); }),
      held_(gate_, modal_, [this](QObject* to, QEvent* e) { return notify(to, e); }), comings_(WatchComings())
{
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
    // A window first placed by the program, now on the screen: where the
    // window manager has framed it.
    if (e->type() == QEvent::Expose && receiver && receiver->isWindowType())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == receiver) PlacedWindowMoved(*w, false);
    return done;
}

void CommandApplication::runAsWorkOf(QObject* window, const std::function<void()>& work)
{
    // A window closed meanwhile waited for the work.
    openers_.runAsWorkOf(window, work, [this] { deletion_.workReturned(); });
}

bool CommandApplication::deliver(QObject* receiver, QEvent* e)
{
    if (receiver && e->type() == QEvent::Show && receiver->isWidgetType()) {
        auto* w = static_cast<QWidget*>(receiver);
        const std::vector<QWidget*> opening = openers_.opening(w);
        // A window the window system shows again (unminimized) keeps its
        // place; one the program shows again is placed anew, over the
        // window it is opened from.
        if (!e->spontaneous())
            PlaceOnFirstShow(*w, openers_.commandingWindow(), opening, openers_.lastActivated());
        if (w->isWindow() && w->isModal() && !e->spontaneous())
            deletion_.modalShown(w);
        openers_.shown(w, e->spontaneous());
    }
    if (receiver && e->type() == QEvent::WindowActivate && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow()) {
        openers_.activated(static_cast<QWidget*>(receiver));
        PlacedWindowMoved(*static_cast<QWidget*>(receiver), true);
    }
    // Where the window manager frames a window first placed by the program.
    if (receiver && e->type() == QEvent::Move && e->spontaneous() && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow())
        PlacedWindowMoved(*static_cast<QWidget*>(receiver), false);
    // Hidden by the program (closed, hidden, a dialog done, Escape), not
    // by the window system (minimized).
    if (receiver && e->type() == QEvent::Hide && !e->spontaneous() && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow()) {
        OwnersGone(*static_cast<QWidget*>(receiver));
        openers_.hidden(static_cast<QWidget*>(receiver));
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
    WindowOpeners::Command opening(openers_, window);
    return QApplication::notify(receiver, e);
}

size_t CommandApplication::commandsBelow(const QObject* window) { return modal_.commandsBelow(window); }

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
