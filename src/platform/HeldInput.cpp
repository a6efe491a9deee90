#include "platform/HeldInput.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "core/StepGate.h"
#include "platform/CommandMarks.h"
#include "platform/OpenerLine.h"

namespace zl {

HeldInput::HeldInput(StepGate* const& gate, ModalCommands& modal, std::function<bool(QObject*, QEvent*)> send)
    : gate_(gate), modal_(modal), send_(std::move(send))
{
}

HeldInput::~HeldInput()
{
    // Work still queued outlives the queue.
    for (const std::weak_ptr<PendingActivation>& p : pendingActivations_)
        if (const auto work = p.lock()) work->queue = nullptr;
}

std::shared_ptr<HeldInput::PendingActivation> HeldInput::activationQueued(QWidget* window, StepGate& gate)
{
    auto pending = std::make_shared<PendingActivation>();
    pending->window = window;
    pending->gate = &gate;
    pending->queue = this;
    pendingActivations_.push_back(pending);
    return pending;
}

bool HeldInput::sendAsUsers(QObject* to, QEvent* e)
{
    const QEvent* before = std::exchange(ownInput_, e);
    const bool done = send_(to, e);
    ownInput_ = before;
    return done;
}

void HeldInput::windowHidden(QWidget* window)
{
    readdressHeldFor(window);
    constexpr size_t kHiddenKept = 8;
    std::erase_if(hiddenLately_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    if (hiddenLately_.size() >= kHiddenKept)
        hiddenLately_.erase(hiddenLately_.begin());
    hiddenLately_.emplace_back(window);
}

HeldInput::PendingActivation::~PendingActivation()
{
    // Gone, run or not: the input it held back may come.
    if (queue) queue->deliverLater();
}

bool HeldInput::inputWaitsForWork(QWidget* window)
{
    std::erase_if(pendingActivations_, [](const std::weak_ptr<PendingActivation>& p) {
        const auto work = p.lock();
        return !work || !work->window || work->ran;
    });
    if (!gate_ || gate_->busy())
        return false;
    for (const std::weak_ptr<PendingActivation>& p : pendingActivations_) {
        const auto work = p.lock();
        if (work && work->window == window && work->gate == gate_ && gate_->commands() <= modal_.commandsBelow(window))
            return true;
    }
    return false;
}

bool HeldInput::settled()
{
    if (!held_.empty() || activationTurn_)
        return false;
    std::vector<QWidget*> windows;
    for (const std::weak_ptr<PendingActivation>& p : pendingActivations_)
        if (const auto work = p.lock(); work && work->window && !work->ran)
            windows.push_back(work->window.data());
    return std::none_of(windows.begin(), windows.end(), [this](QWidget* w) { return inputWaitsForWork(w); });
}

bool HeldInput::holdBack(QObject* receiver, QEvent* e)
{
    if (!gate_ || !receiver || e == replaying_)
        return false;
    const char* kind = CommandKind(e, e == ownInput_);
    if (!kind && dragBehindHeld(receiver, e))
        kind = "mouse move";
    if (!kind)
        return false;
    const Readdressed again = readdressed(receiver, e);
    QWidget* window = CommandWindow(again.to ? again.to : receiver);
    if (!window || !OwnWindowClass(window))
        return false;
    if (!again.to && held_.empty() && modal_.mayEnterNow(window) && !activatedFirst(receiver, e) &&
        !inputWaitsForWork(window))
        return false;
    // It waits; and while anything waits, what comes queues behind it even
    // where it could come now, so that nothing overtakes what came before.
    std::string name = CommandName(window, kind, e);
    if (again.to)
        held_.push_back({again.to, again.event, std::move(name)});
    else
        held_.push_back({receiver, std::shared_ptr<QEvent>(e->clone()), std::move(name)});
    held_.back().keyboard = again.keyboard;
    held_.back().readdressed = again.to != nullptr;
    if (e->type() == QEvent::Close) {
        // The window stays until the close is delivered: from the event
        // loop, never inside the window system's close of it that is
        // running now (Qt passes over a close that comes inside that one,
        // and the window would stay, its question's loop with it).
        e->ignore();
        deliverLater();
        return true;
    }
    deliver();
    return true;
}

QWidget* HeldInput::windowUnder(QPoint global, const QWidget* gone)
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

bool HeldInput::hiddenLately(const QWidget* window)
{
    std::erase_if(hiddenLately_, [](const QPointer<QWidget>& w) { return !w || w->isVisible(); });
    return window && !window->isVisible() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip &&
           std::find(hiddenLately_.begin(), hiddenLately_.end(), window) != hiddenLately_.end();
}

QWidget* HeldInput::keyboardAfter(const QWidget* gone)
{
    QWidget* to = OpenerOf(*gone);
    if (!to)
        to = QApplication::activeWindow();
    to = to ? CommandWindow(to) : nullptr;
    return to && to != gone && to->isVisible() ? to : nullptr;
}

HeldInput::Readdressed HeldInput::readdressed(QObject* receiver, const QEvent* e)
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

HeldInput::Readdressed HeldInput::readdressedFrom(const QWidget* gone, const QEvent& e, bool arriving)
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

void HeldInput::readdressHeldFor(QWidget* gone)
{
    // Held while the command that has now closed `gone` ran: a key typed
    // ahead is for the window that has the keyboard next, input already
    // readdressed for what is there now. (A click made on the window's own
    // controls is for nothing, and goes with it.)
    for (Held& held : held_) {
        if (!held.to || CommandWindow(held.to.data()) != gone ||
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

bool HeldInput::activatedFirst(QObject* receiver, const QEvent* e) const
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
    return window == CommandWindow(receiver) && takesActivationFromClick(window);
}

bool HeldInput::dragBehindHeld(QObject* receiver, const QEvent* e) const
{
    // The mouse moved with a button down after a press that waits: it comes
    // after that press, not before it.
    if (held_.empty() || e->type() != QEvent::MouseMove || !e->spontaneous() ||
        static_cast<const QMouseEvent*>(e)->buttons() == Qt::NoButton)
        return false;
    const Held& last = held_.back();
    const QEvent::Type type = last.event->type();
    return last.to && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::MouseMove) &&
           CommandWindow(last.to.data()) == CommandWindow(receiver);
}

void HeldInput::deliver()
{
    if (!gate_) {
        held_.clear();
        return;
    }
    if (activationTurn_)
        return;   // the activation's work comes first
    bool waitsForWork = false;
    for (;;) {
        // The first that may come now. Only the running command's own
        // (its modal window's input) passes input that waits for it; input
        // for a window whose activation work is about to run comes after it.
        auto next = held_.begin();
        waitsForWork = false;
        while (next != held_.end()) {
            QWidget* window = next->to ? CommandWindow(next->to.data()) : nullptr;
            if (!window || !window->isVisible()) {
                next = held_.erase(next);
            } else if (modal_.mayEnterNow(window)) {
                if (!inputWaitsForWork(window))
                    break;
                waitsForWork = true;
                ++next;
            } else {
                ++next;
            }
        }
        if (next == held_.end())
            break;
        Held held = std::move(*next);
        held_.erase(next);
        if (activateFor(held)) {
            // It comes after the work the activation has queued: from a
            // call queued behind that work, not from one queued before.
            held_.push_front(std::move(held));
            activationTurn_ = true;
            QTimer::singleShot(0, this, [this] {
                activationTurn_ = false;
                deliver();
            });
            return;
        }
        // What this one starts may let the rest in before it returns (a
        // device exchange's wait): they are looked at again from there.
        if (!held_.empty())
            deliverLater();
        deliverOne(held);
    }
    if (held_.empty())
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
    for (const Held& h : held_)
        level = std::max(level, modal_.ownModalBelow(h.to ? CommandWindow(h.to.data()) : nullptr));
    gate_->whenNoCommandBut(level, "held back input, below " + std::to_string(level) + " commands", this,
                            [this] { deliverLater(); });
}

void HeldInput::deliverLater()
{
    // From the event loop: not inside the gate's command that calls it.
    if (posted_)
        return;
    posted_ = true;
    QTimer::singleShot(0, this, [this] {
        posted_ = false;
        deliver();
    });
}

bool HeldInput::takesActivationFromClick(const QWidget* window)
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

bool HeldInput::activateFor(Held& held)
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
    QWidget* window = CommandWindow(held.to.data());
    if (!takesActivationFromClick(window))
        return false;
    window->activateWindow();
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    return true;
}

void HeldInput::deliverOne(const Held& held)
{
    QWidget* window = CommandWindow(held.to.data());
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
        StepGate::Command command(*gate_, held.name, window, gate_->commands() > 0 && modal_.inner(window));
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
    send_(to, held.event.get());
    replaying_ = before;
}

} // namespace zl
