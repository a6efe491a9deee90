#include "platform/CommandWatch.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include <cxxabi.h>

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/EscapeKey.h"
#include "platform/LeaveRule.h"
#include "platform/WindowPlace.h"

namespace zl {

namespace {

// The program's own windows are the classes of its namespace.
bool ownClass(const QObject* o) { return std::string_view(typeid(*o).name()).starts_with("N2zl"); }

std::string className(const QObject* o)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*o).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(o->metaObject()->className());
}

// The window a widget belongs to; a pop-up (a menu, a drop-down's list)
// belongs to the window it pops up from.
QWidget* commandWindow(QObject* receiver)
{
    QWidget* w = nullptr;
    if (receiver->isWidgetType()) {
        w = static_cast<QWidget*>(receiver)->window();
    } else if (auto* action = qobject_cast<QAction*>(receiver)) {
        // A menu item's shortcut: the item's window.
        for (QObject* p = action->parent(); p && !w; p = p->parent())
            if (p->isWidgetType()) w = static_cast<QWidget*>(p)->window();
    }
    while (w && (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

// What came, when it is a command; nullptr when it is not. `user`: the
// user's input held back and delivered now, which may have been
// readdressed (and is no longer marked as the window system's).
const char* commandKind(QObject* receiver, const QEvent* e, bool user = false)
{
    const bool fromUser = user || e->spontaneous();
    switch (e->type()) {
    case QEvent::MouseButtonPress: return fromUser ? "mouse press" : nullptr;
    case QEvent::MouseButtonRelease: return fromUser ? "mouse release" : nullptr;
    case QEvent::MouseButtonDblClick: return fromUser ? "double click" : nullptr;
    case QEvent::KeyPress: return fromUser ? "key" : nullptr;
    case QEvent::Wheel: return fromUser ? "wheel" : nullptr;
    case QEvent::Close: return fromUser ? "close from its frame" : nullptr;
    case QEvent::Shortcut: return "shortcut";
    default: return nullptr;
    }
}

} // namespace

CommandApplication::CommandApplication(int& argc, char** argv)
    : QApplication(argc, argv), deletion_(gate_, [this](const QObject* w) { return workRunsIn(w); })
{
    WatchComings();
}

CommandApplication::~CommandApplication()
{
    // Work still queued outlives the application's own state.
    for (const std::weak_ptr<PendingActivation>& p : pendingActivations_)
        if (const auto work = p.lock()) work->app = nullptr;
}

CommandApplication::PendingActivation::~PendingActivation()
{
    // Gone, run or not: the input it held back may come.
    if (app) app->deliverHeldBackLater();
}

bool CommandApplication::inputWaitsForWork(QWidget* window)
{
    std::erase_if(pendingActivations_, [](const std::weak_ptr<PendingActivation>& p) {
        const auto work = p.lock();
        return !work || !work->window || work->ran;
    });
    if (!gate_ || gate_->busy())
        return false;
    for (const std::weak_ptr<PendingActivation>& p : pendingActivations_) {
        const auto work = p.lock();
        if (work && work->window == window && work->gate == gate_ && gate_->commands() <= commandsBelow(window))
            return true;
    }
    return false;
}

bool CommandApplication::inner(QWidget* window)
{
    std::erase_if(modal_, [](const ModalWindow& m) { return !m.window || !m.window->isVisible(); });
    return std::any_of(modal_.begin(), modal_.end(), [&](const ModalWindow& m) {
        return m.window == window && m.commands == gate_->commands();
    });
}

bool CommandApplication::mayEnterNow(QWidget* window)
{
    // The running command's own: its modal window (while it is open), or
    // anything while a device exchange it started waits.
    return gate_->commands() == 0 || inner(window) || gate_->commandMayEnter();
}

bool CommandApplication::inputSettled()
{
    if (!heldBack_.empty() || activationTurn_)
        return false;
    std::vector<QWidget*> windows;
    for (const std::weak_ptr<PendingActivation>& p : pendingActivations_)
        if (const auto work = p.lock(); work && work->window && !work->ran)
            windows.push_back(work->window.data());
    return std::none_of(windows.begin(), windows.end(), [this](QWidget* w) { return inputWaitsForWork(w); });
}

bool CommandApplication::holdBackInput(QObject* receiver, QEvent* e)
{
    if (!gate_ || !receiver || e == replaying_)
        return false;
    const char* kind = commandKind(receiver, e, e == ownInput_);
    if (!kind && dragBehindHeld(receiver, e))
        kind = "mouse move";
    if (!kind)
        return false;
    const Readdressed again = readdressed(receiver, e);
    QWidget* window = commandWindow(again.to ? again.to : receiver);
    if (!window || !ownClass(window))
        return false;
    if (!again.to && heldBack_.empty() && mayEnterNow(window) && !activatedFirst(receiver, e) &&
        !inputWaitsForWork(window))
        return false;
    // It waits; and while anything waits, what comes queues behind it even
    // where it could come now, so that nothing overtakes what came before.
    std::string name = className(window) + ": " + kind;
    if (e->type() == QEvent::KeyPress)
        name += " " + QKeySequence(static_cast<const QKeyEvent*>(e)->keyCombination()).toString().toStdString();
    if (again.to)
        heldBack_.push_back({again.to, again.event, std::move(name)});
    else
        heldBack_.push_back({receiver, std::shared_ptr<QEvent>(e->clone()), std::move(name)});
    heldBack_.back().keyboard = again.keyboard;
    heldBack_.back().readdressed = again.to != nullptr;
    if (e->type() == QEvent::Close) {
        // The window stays until the close is delivered: from the event
        // loop, never inside the window system's close of it that is
        // running now (Qt passes over a close that comes inside that one,
        // and the window would stay, its question's loop with it).
        e->ignore();
        deliverHeldBackLater();
        return true;
    }
    deliverHeldBack();
    return true;
}

QWidget* CommandApplication::windowUnder(QPoint global, const QWidget* gone)
{
    // The window server's answer lags behind the window manager's (the
    // frame of the window just hidden may still be there): the program's
    // own windows say where they are. The window `gone` was over its
    // opener; where that is not under the point, the one window that is.
    const auto under = [&](QWidget* w) {
        return w && w != gone && w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup &&
               w->windowType() != Qt::ToolTip && w->geometry().contains(global);
    };
    if (QWidget* opener = OpenerOf(*gone); under(opener))
        return opener;
    if (QWidget* top = QApplication::topLevelAt(global); under(top))
        return top;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!under(w))
            continue;
        if (found)
            return nullptr;   // which is above is not known
        found = w;
    }
    return found;
}

bool CommandApplication::hiddenLately(const QWidget* window)
{
    std::erase_if(hiddenLately_, [](const QPointer<QWidget>& w) { return !w || w->isVisible(); });
    return window && !window->isVisible() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip &&
           std::find(hiddenLately_.begin(), hiddenLately_.end(), window) != hiddenLately_.end();
}

QWidget* CommandApplication::keyboardAfter(const QWidget* gone)
{
    QWidget* to = OpenerOf(*gone);
    if (!to)
        to = QApplication::activeWindow();
    to = to ? commandWindow(to) : nullptr;
    return to && to != gone && to->isVisible() ? to : nullptr;
}

CommandApplication::Readdressed CommandApplication::readdressed(QObject* receiver, const QEvent* e)
{
    // The window system addresses a key to the window that had the keyboard
    // when it was typed, a click to the window under the pointer when it
    // was made: made at once after the key or click that closed a window
    // (Escape or Return on a question, its button), on a busy program, it
    // comes to that window after the program has hidden it, and Qt would
    // hand it to the hidden window. (Not a pop-up's: Qt's own handling of
    // a menu closed by a click outside it sees to that click.)
    if (!e->spontaneous() || !receiver->isWidgetType())
        return {};
    const QEvent::Type type = e->type();
    const bool key = type == QEvent::KeyPress;
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease;
    if (!key && !mouse)
        return {};
    QWidget* gone = static_cast<QWidget*>(receiver)->window();
    if (QWidget* active = QApplication::activeWindow();
        key && gone->isVisible() && (!active || !active->isVisible()) && takesActivationFromClick(gone)) {
        // The keyboard has come to this window (the window that had it has
        // closed) before its activation has: the key comes after the
        // activation and what the window does on it, as a click does.
        return {gone, std::shared_ptr<QEvent>(e->clone()), true};
    }
    if (!hiddenLately(gone))
        return {};
    return readdressedFrom(gone, *e, true);
}

CommandApplication::Readdressed CommandApplication::readdressedFrom(const QWidget* gone, const QEvent& e, bool arriving)
{
    const QEvent::Type type = e.type();
    if (type == QEvent::KeyPress) {
        // Typed for the window that has the keyboard next.
        QWidget* to = keyboardAfter(gone);
        return to ? Readdressed{to, std::shared_ptr<QEvent>(e.clone()), true} : Readdressed{};
    }
    // Made on what is under the pointer now; as it arrives, a release
    // follows its press.
    const auto& m = static_cast<const QMouseEvent&>(e);
    const QPoint at = m.globalPosition().toPoint();
    QWidget* to = nullptr;
    if (arriving && type == QEvent::MouseButtonRelease && pressReaddressedTo_) {
        to = pressReaddressedTo_;
    } else if (QWidget* top = windowUnder(at, gone)) {
        to = top->childAt(top->mapFromGlobal(at));
        if (!to)
            to = top;
    }
    if (arriving)
        pressReaddressedTo_ = type == QEvent::MouseButtonRelease ? nullptr : to;
    if (!to || to->window() == gone || !to->isVisible())
        return {};
    auto moved = std::make_shared<QMouseEvent>(type, to->mapFromGlobal(m.globalPosition()),
                                               to->window()->mapFromGlobal(m.globalPosition()), m.globalPosition(),
                                               m.button(), m.buttons(), m.modifiers(), m.pointingDevice());
    moved->setTimestamp(m.timestamp());
    return {to, std::move(moved), false};
}

void CommandApplication::readdressHeldFor(QWidget* gone)
{
    // Held while the command that has now closed `gone` ran: a key typed
    // ahead is for the window that has the keyboard next, input already
    // readdressed for what is there now. (A click made on the window's own
    // controls is for nothing, and goes with it.)
    for (HeldBack& held : heldBack_) {
        if (!held.to || commandWindow(held.to.data()) != gone ||
            (held.event->type() != QEvent::KeyPress && !held.readdressed))
            continue;
        if (Readdressed again = readdressedFrom(gone, *held.event, false); again.to) {
            held.to = again.to;
            held.event = std::move(again.event);
            held.keyboard = again.keyboard;
            held.readdressed = true;
            held.activated = false;
        }
    }
}

bool CommandApplication::activatedFirst(QObject* receiver, const QEvent* e) const
{
    // A click on one of the program's windows that is not the active one
    // (the window system has not made it active yet: a question over it has
    // just closed, and the activation comes after the click) makes it
    // active first; what it does on its activation would undo the click.
    if (!e->spontaneous() || (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick))
        return false;
    // Not a pop-up's (a menu, a drop-down's list): its window is active.
    if (!receiver->isWidgetType() || QApplication::activePopupWidget())
        return false;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    return window == commandWindow(receiver) && takesActivationFromClick(window);
}

bool CommandApplication::dragBehindHeld(QObject* receiver, const QEvent* e) const
{
    // The mouse moved with a button down after a press that waits: it comes
    // after that press, not before it.
    if (heldBack_.empty() || e->type() != QEvent::MouseMove || !e->spontaneous() ||
        static_cast<const QMouseEvent*>(e)->buttons() == Qt::NoButton)
        return false;
    const HeldBack& last = heldBack_.back();
    const QEvent::Type type = last.event->type();
    return last.to && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::MouseMove) &&
           commandWindow(last.to.data()) == commandWindow(receiver);
}

void CommandApplication::deliverHeldBack()
{
    if (!gate_) {
        heldBack_.clear();
        return;
    }
    if (activationTurn_)
        return;   // the activation's work comes first
    bool waitsForWork = false;
    for (;;) {
        // The first that may come now. Only the running command's own
        // (its modal window's input) passes input that waits for it; input
        // for a window whose activation work is about to run comes after it.
        auto next = heldBack_.begin();
        waitsForWork = false;
        while (next != heldBack_.end()) {
            QWidget* window = next->to ? commandWindow(next->to.data()) : nullptr;
            if (!window || !window->isVisible()) {
                next = heldBack_.erase(next);
            } else if (mayEnterNow(window)) {
                if (!inputWaitsForWork(window))
                    break;
                waitsForWork = true;
                ++next;
            } else {
                ++next;
            }
        }
        if (next == heldBack_.end())
            break;
        HeldBack held = std::move(*next);
        heldBack_.erase(next);
        if (activateFor(held)) {
            // It comes after the work the activation has queued: from a
            // call queued behind that work, not from one queued before.
            heldBack_.push_front(std::move(held));
            activationTurn_ = true;
            QTimer::singleShot(0, this, [this] {
                activationTurn_ = false;
                deliverHeldBack();
            });
            return;
        }
        // What this one starts may let the rest in before it returns (a
        // device exchange's wait): they are looked at again from there.
        if (!heldBack_.empty())
            deliverHeldBackLater();
        deliverOneHeldBack(held);
    }
    if (heldBack_.empty())
        return;
    // Activation work about to run: the rest is looked at again once it has
    // run (or gone), whatever it waits for.
    if (waitsForWork)
        return;
    // The rest waits for the commands running: it is looked at again once
    // those it waits for have returned, the commands below a modal window
    // of its own still open or below a command that waits for its device
    // exchange not counting.
    size_t level = gate_->commandsWaitingForDevice();
    for (const HeldBack& h : heldBack_) {
        const QWidget* window = h.to ? commandWindow(h.to.data()) : nullptr;
        for (const ModalWindow& m : modal_)
            if (window && m.window == window && m.commands < gate_->commands())
                level = std::max(level, m.commands);
    }
    gate_->whenNoCommandBut(level, "held back input, below " + std::to_string(level) + " commands", this,
                            [this] { deliverHeldBackLater(); });
}

void CommandApplication::deliverHeldBackLater()
{
    // From the event loop: not inside the gate's command that calls it.
    if (heldBackPosted_)
        return;
    heldBackPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        heldBackPosted_ = false;
        deliverHeldBack();
    });
}

bool CommandApplication::takesActivationFromClick(const QWidget* window)
{
    // As the window system: not while a modal window is up (it is the
    // active one), not a pop-up, a tip or the splash, nor a window that
    // takes no focus.
    if (!window || window == QApplication::activeWindow() || QApplication::activeModalWidget() ||
        !window->isEnabled() || window->testAttribute(Qt::WA_ShowWithoutActivating) ||
        window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType kind = window->windowType();
    return kind != Qt::Popup && kind != Qt::ToolTip && kind != Qt::SplashScreen;
}

bool CommandApplication::activateFor(HeldBack& held)
{
    // The window system makes a clicked window active before the click
    // reaches it. A click held back while a question closed, or one that
    // came before the window system gave the question's opener back its
    // activation, would otherwise come before that activation, and what
    // the window does on activation (a redraw) would undo what the click
    // did. The click comes a turn later, after the work the activation
    // queued.
    const QEvent::Type type = held.event->type();
    if (held.activated || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && !held.keyboard))
        return false;
    held.activated = true;
    QWidget* window = commandWindow(held.to.data());
    if (!takesActivationFromClick(window))
        return false;
    window->activateWindow();
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    return true;
}

void CommandApplication::deliverOneHeldBack(const HeldBack& held)
{
    QWidget* window = commandWindow(held.to.data());
    // A window a modal window has come in front of takes no input.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        auto holds = [](const QWidget* outer, const QWidget* w) {
            for (; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
                if (w == outer) return true;
            return false;
        };
        if (modal->windowModality() == Qt::WindowModal ? holds(window, modal) : !holds(modal, window))
            return;
    }
    if (held.event->type() == QEvent::Close) {
        // As the window system closes it: its close event may keep it.
        StepGate::Command command(*gate_, held.name, window, gate_->commands() > 0 && inner(window));
        window->close();
        return;
    }
    // Delivered as it came (from the window system), as a command of its own;
    // a key readdressed to a window, to the widget that has its keyboard now.
    QObject* to = held.to.data();
    if (held.keyboard) {
        QWidget* focus = window->focusWidget();
        to = focus && focus->isVisible() ? focus : window;
    }
    const QEvent* before = replaying_;
    replaying_ = held.event.get();
    notify(to, held.event.get());
    replaying_ = before;
}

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
    if (holdBackInput(receiver, e))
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
    escape.delivered([this](QObject* to, QEvent* again) {
        const QEvent* before = std::exchange(ownInput_, again);
        const bool done = notify(to, again);
        ownInput_ = before;
        return done;
    });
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
        readdressHeldFor(static_cast<QWidget*>(receiver));
        constexpr size_t kHiddenKept = 8;
        std::erase_if(hiddenLately_, [receiver](const QPointer<QWidget>& w) { return !w || w == receiver; });
        if (hiddenLately_.size() >= kHiddenKept)
            hiddenLately_.erase(hiddenLately_.begin());
        hiddenLately_.emplace_back(static_cast<QWidget*>(receiver));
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
            modal_.push_back({w, gate_->commands()});
    }
    const char* kind = commandKind(receiver, e, e == replaying_ || e == ownInput_);
    if (!kind)
        return QApplication::notify(receiver, e);
    QWidget* window = commandWindow(receiver);
    if (!window || !ownClass(window))
        return QApplication::notify(receiver, e);
    const std::string windowName = className(window);
    std::string name = windowName + ": " + kind;
    if (e->type() == QEvent::KeyPress)
        name += " " + QKeySequence(static_cast<const QKeyEvent*>(e)->keyCombination()).toString().toStdString();
    watchDestruction(window, windowName);
    StepGate::Command command(*gate_, std::move(name), window, gate_->commands() > 0 && inner(window));
    commanding_.emplace_back(window);
    commandNumbers_.push_back(++commandsStarted_);
    const bool done = QApplication::notify(receiver, e);
    commandNumbers_.pop_back();
    commanding_.pop_back();
    return done;
}

size_t CommandApplication::commandsBelow(const QObject* window)
{
    if (!window || !window->isWidgetType())
        return 0;
    std::erase_if(modal_, [](const ModalWindow& m) { return !m.window || !m.window->isVisible(); });
    for (const QWidget* w = static_cast<const QWidget*>(window)->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        for (const ModalWindow& m : modal_)
            if (m.window == w)
                return m.commands;
    return 0;
}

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
    auto pending = std::make_shared<CommandApplication::PendingActivation>();
    pending->window = window;
    pending->gate = &gate;
    pending->app = app;
    app->pendingActivations_.push_back(pending);
    CommandLater(gate, window, std::move(name), [pending, work = std::move(work)] {
        // Input that waited for it comes after it has returned (the
        // command it runs as holds it back meanwhile).
        pending->ran = true;
        work();
        if (pending->app) pending->app->deliverHeldBackLater();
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
