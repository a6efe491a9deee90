// Work a window queues for itself, run from the event loop as a command
// of that window (CommandLater, CommandWhenFree), and a window's own work
// on becoming active (ActivationLater, ActivationWork).
#pragma once

#include <functional>
#include <string>

class QObject;
class QWidget;

namespace zl {

class StepGate;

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
// activated again as that one closes), nor for an activation that has
// passed: the window, active when it was queued, left for another window
// of the program before it ran (as when the window manager carries out,
// late, an activation the program asked for before it brought up a window
// this one opened); the user's coming back is a visit again. A member of
// the window it works for.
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
    bool queuedActive_ = false;   // queued while the window was active
    bool running_ = false;
    // The number of the last queueing; the queued call runs only when no
    // run has come since.
    unsigned queuedAs_ = 0;
};

} // namespace zl
