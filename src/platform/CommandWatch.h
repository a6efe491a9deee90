// Marks the program's window commands for the step gate (core/StepGate.h).
//
// A command is what the user does to one of the program's windows (a
// click, a key, a wheel turn, closing it from its frame, a menu's shortcut);
// work a window queues for itself goes through StepGate::whenNoCommand. The
// application runs each of them as a StepGate::Command named by its window,
// so that the guard stops a command entered inside another and a window
// destroyed while one of its commands runs. A modal window a command
// shows is that command's own: the commands of that window run inside it.
// A window closed (to be deleted) while one of its commands, or a command
// of a window it holds, waits for an answer is deleted once that command
// has returned; one that holds a modal window (itself, a dialog or a
// question over it, on the stack or not) once that window's loop and the
// handler that showed it have returned, whichever loop its deletion came in.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPointer>

#include "platform/CommandMarks.h"
#include "platform/DeferredDeletion.h"
#include "platform/HeldInput.h"
#include "platform/WindowOpeners.h"

namespace zl {

class StepGate;

// The program's application object (main and every window test make one).
class CommandApplication : public QApplication {
public:
    CommandApplication(int& argc, char** argv);
    ~CommandApplication() override;

    bool notify(QObject* receiver, QEvent* e) override;

    // The commands that were running when the modal window holding
    // `window` (itself, or a window it opened) was shown: they wait for
    // it, and its commands run inside them. 0 when no modal window holds it.
    size_t commandsBelow(const QObject* window);

    // The window whose command, or whose work queued by CommandLater,
    // runs now (the innermost), while it is on the screen: the window a
    // question asked now is about; where that command has shown windows
    // still on the screen, the newest of them. nullptr when none runs.
    QWidget* askingWindow() const { return openers_.askingWindow(); }
    // Runs `work`, queued by `window`, as that window's.
    void runAsWorkOf(QObject* window, const std::function<void()>& work);

    // The gate the commands are marked on (none: they are not marked).
    StepGate* gate() const { return gate_; }
    // Input held back for the commands of another gate is for nothing.
    void setGate(StepGate* gate)
    {
        if (gate != gate_) held_.clear();
        gate_ = gate;
    }

    // No input waits and no window's activation work is about to run: input
    // sent now comes at once (what a test waits for before it clicks, as the
    // user's click comes to a window done with its activation).
    bool inputSettled() { return held_.settled(); }
    // The queue of input held back (ActivationLater holds input there).
    HeldInput& heldInput() { return held_; }

private:
    // Delivers `e`, as a command of its window where it is one.
    bool deliver(QObject* receiver, QEvent* e);
    void watchDestruction(QWidget* window, const std::string& name);

    StepGate* gate_ = nullptr;
    DeferredDeletion deletion_;
    ModalCommands modal_{gate_};
    HeldInput held_;
    WindowOpeners openers_;
    std::vector<const QObject*> watched_;
};

// While it lives, the commands of the program's windows are marked on
// `gate` (when the application is a CommandApplication); the gate marked
// before comes back when it goes.
class CommandWatch {
public:
    explicit CommandWatch(StepGate& gate);
    ~CommandWatch();
    CommandWatch(const CommandWatch&) = delete;
    CommandWatch& operator=(const CommandWatch&) = delete;

private:
    StepGate* before_ = nullptr;
    bool set_ = false;
};

// Runs `work` from the event loop as a command of `window` once no other
// command runs: a window's reaction to the window system (its activation,
// the focus leaving it) that may ask something never runs inside another
// command nor inside the window system's own event, and the window's
// deletion waits until it has returned. Nothing runs for a window that has
// gone meanwhile. Work of the same window and name that waits already is
// not queued twice. The commands a modal window holding `window` was shown
// inside do not count: they wait for it.
//
// Every reaction of a window that comes from a timer or the window system
// rather than from the user (a close on losing the focus, a print asked
// for by another window, a first activation that may ask) goes through
// here.
void CommandLater(StepGate& gate, QObject* window, std::string name, std::function<void()> work);
// As CommandLater, from where the event loop has turned already (a
// clock's continuation, a look at the windows a turn after the window
// system's change of the active one): now when no command runs but the
// ones a modal window holding `window` was shown inside.
void CommandWhenFree(StepGate& gate, QObject* window, std::string name, std::function<void()> work);
// As CommandLater, for a window's own work on becoming active (a redraw, a
// refresh of what it shows): a click or key for the window that comes
// before the work has run (the window system hands over the activation
// and the input in one batch) comes after it, so that the work never undoes
// what the input did. Input never waits for such work while the work
// itself waits (for a running command or a device exchange's step).
void ActivationLater(StepGate& gate, QWidget* window, std::string name, std::function<void()> work);

// A window's own work on becoming active (a refresh of what it shows, a
// tip it may show). `queue()` is called at each activation (and at a first
// showing the window system may not activate); the work then runs from the
// event loop as a command of the window (CommandLater): never inside the
// window system's change of the active window, another running command or
// the modal loop another window's command opened, and the window is not
// deleted under it. Activations that come before it runs are one; those
// that come while it runs (the window comes back from its own tip or
// question) are passed over up to the event loop's next turn after it, so
// it never runs inside itself. Nothing runs for a window gone or hidden
// meanwhile, nor under a modal window other than itself (the window is
// activated again as that one closes). A member of the window it works for.
class ActivationWork {
public:
    ActivationWork(StepGate& gate, QWidget& window, std::string name, std::function<void()> work);
    ActivationWork(const ActivationWork&) = delete;
    ActivationWork& operator=(const ActivationWork&) = delete;

    void queue();
    // The work now, where the command that opened the window runs it for
    // the window's first showing: still never inside itself, and the
    // window is not deleted under it. A run queued before it is done by it
    // and does not come again.
    void runNow();
    bool runs() const { return running_; }

private:
    void run();

    StepGate& gate_;
    QWidget& window_;
    std::string name_;
    std::function<void()> work_;
    bool queued_ = false;
    bool running_ = false;
    // The number of the last queueing; the queued call runs only when no
    // run has come since.
    unsigned queuedAs_ = 0;
};

} // namespace zl
