// The queue of the user's input that may not come yet, and the input
// readdressed from windows the program has just hidden.
//
// Input for a window that comes while a command runs and is not that
// command's own (its modal window, its device exchange's wait) waits until
// the command has returned, and so does whatever comes while anything
// waits: all of it comes in the order it came, through one queue. A click
// on a window of the program that is not active waits too (its window is
// made active first, and the click comes after what the window does on its
// activation), as does a drag behind a press that waits, and input that
// comes before the activation work of its window (ActivationLater) has run.
//
// Input the window system addressed to a window the program had hidden by
// the time it came (typed or clicked at once after the key or click that
// closed it) is readdressed where the user meant it: a key to the window
// the keyboard goes back to (its opener, else the active window), a click
// to the widget under the pointer now.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>

class QEvent;
class QWidget;

namespace zl {

class ModalCommands;
class StepGate;

class HeldInput : public QObject {
public:
    // `gate`: the commands input waits for (nullptr: nothing is held);
    // `modal`: the modal windows the commands have shown; `send(to, e)`
    // delivers input, as the application's notify does.
    HeldInput(StepGate* const& gate, ModalCommands& modal, std::function<bool(QObject*, QEvent*)> send);
    ~HeldInput() override;

    // True when `e`, on its way to `receiver`, was taken into the queue
    // (or readdressed through it); it comes later, through `send`.
    bool holdBack(QObject* receiver, QEvent* e);
    // `e` is the user's input though no longer the window system's: input
    // delivered from the queue, or made for the user (ownInput).
    bool usersOwn(const QEvent* e) const { return e == replaying_ || e == ownInput_; }
    // Sends `e`, input the program makes for the user (the Escape a menu
    // bar passes on), as the user's.
    bool sendAsUsers(QObject* to, QEvent* e);
    // The program has hidden `window` (closed, hidden, a dialog done): the
    // input held for it that is readdressed (a key, input readdressed
    // already) goes where that says, and input arriving for it later is
    // readdressed.
    void windowHidden(QWidget* window);
    // Nothing waits (the commands' gate changed).
    void clear() { held_.clear(); }
    // No input waits and no window's activation work is about to run.
    bool settled();

    // Work a window does on becoming active, queued by ActivationLater:
    // input for that window that comes before it has run comes after it.
    // Held by the work until it has run; gone without running (its window
    // gone), it holds nothing back either.
    struct PendingActivation {
        QPointer<QWidget> window;
        StepGate* gate = nullptr;
        HeldInput* queue = nullptr;   // nullptr once the queue has gone
        bool ran = false;
        ~PendingActivation();
    };
    std::shared_ptr<PendingActivation> activationQueued(QWidget* window, StepGate& gate);
    // Delivers what may come now, from the event loop.
    void deliverLater();

private:
    struct Held {
        QPointer<QObject> to;
        std::shared_ptr<QEvent> event;
        std::string name;
        bool activated = false;   // its window was made active for it
        // A readdressed key: it comes to the widget that has the keyboard
        // of `to`, a window, when it is delivered.
        bool keyboard = false;
        bool readdressed = false;   // readdressed (Readdressed) on its way
    };
    // Where input is readdressed. A key that comes to a window while no
    // window is active (the activation has not caught up with the
    // keyboard) comes after that window's activation.
    struct Readdressed {
        QObject* to = nullptr;   // nullptr: not such input
        std::shared_ptr<QEvent> event;
        bool keyboard = false;
    };
    Readdressed readdressed(QObject* receiver, const QEvent* e);
    // Where input for `gone`, a window the program has hidden, goes: a key
    // to the window that has the keyboard next, a click to what is under
    // the pointer; as it `arriving` from the window system (a release
    // follows its press), or held until now.
    Readdressed readdressedFrom(const QWidget* gone, const QEvent& e, bool arriving);
    // `window` was hidden by the program lately and is not a pop-up.
    bool hiddenLately(const QWidget* window);
    // The window the keyboard goes to once `gone` has gone: its opener,
    // else the active window; nullptr when none is on the screen.
    static QWidget* keyboardAfter(const QWidget* gone);
    // The window of the program under `global` now, `gone` hidden; nullptr
    // where none is, or where which one is not known.
    static QWidget* windowUnder(QPoint global, const QWidget* gone);
    void readdressHeldFor(QWidget* gone);

    // Activation work of `window` is queued and could run now (no command
    // runs but those a modal window holding it was shown inside, and no
    // step): its input comes after it. Work that itself waits (for a
    // command, a device exchange's step) holds no input back.
    bool inputWaitsForWork(QWidget* window);
    bool activatedFirst(QObject* receiver, const QEvent* e) const;
    bool dragBehindHeld(QObject* receiver, const QEvent* e) const;
    // A click on `window` makes it active (it is not, and may be).
    static bool takesActivationFromClick(const QWidget* window);
    // A held click on a window that is not active makes it active first,
    // as the window system does for a click (so does a key typed ahead to
    // it); true when it did, and the click comes a turn later, after what
    // the window does on activation.
    bool activateFor(Held& held);

    // Delivers, in the order it came, the input held back that may come
    // now; input for a window gone or hidden meanwhile that was not
    // readdressed as it hid is for nothing. What still waits is delivered
    // once the commands it waits for have returned.
    void deliver();
    void deliverOne(const Held& held);

    StepGate* const& gate_;
    ModalCommands& modal_;
    std::function<bool(QObject*, QEvent*)> send_;
    std::deque<Held> held_;
    bool posted_ = false;
    // A held click made its window active: the held input waits a turn,
    // for the work that activation queued.
    bool activationTurn_ = false;
    const QEvent* replaying_ = nullptr;
    const QEvent* ownInput_ = nullptr;
    std::vector<std::weak_ptr<PendingActivation>> pendingActivations_;
    // The widget a press readdressed went to: its release follows it.
    QPointer<QWidget> pressReaddressedTo_;
    // The windows the program has hidden lately, up to a few.
    std::vector<QPointer<QWidget>> hiddenLately_;
};

} // namespace zl
