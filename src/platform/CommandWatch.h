// The program's event model: how the user's input, the windows' activation
// and their lifetimes go. CommandApplication (below), the one QApplication
// subclass, owns the parts that do each job; every event comes in at its
// notify and passes them in this order:
//
//   DeferredDeletion.h  the handler running is noted (a deletion may wait
//                       for it to return);
//   HeldInput.h         the user's input that may not come yet (a command
//                       runs, the window is not yet active or its
//                       activation work is due) waits in one queue and
//                       comes later in its order; input for a window the
//                       program has just hidden is readdressed where the
//                       user meant it;
//   EscapeKey.h         the Escape a menu bar passes on comes back as the
//                       user's key;
//   WindowPlace.h       a window shown is placed over its opener, and put
//                       back there where the window manager frames it
//                       elsewhere before it is first active;
//   OpenerLine.h        which window each window was opened from, kept up
//                       its line of openers and told to the window manager
//                       (its owner); a hidden window's windows are owned by
//                       its opener then;
//   WindowOpeners.h     which window a running command opens from
//                       (askingWindow: the window a question asked now is
//                       about); the active window hidden hands the
//                       activation back to its opener;
//   DeferredDeletion.h  a closed window's deletion waits while its command,
//                       its work or a modal window it holds still runs;
//   CommandMarks.h      input that is a command of one of the program's
//                       windows runs as a StepGate::Command named by it; a
//                       modal window's commands run inside the command that
//                       showed it;
//   LeaveRule.h         in the windows' own event filters: a window left for
//                       another of the program's, a coming back that is a
//                       visit or a return (its record of the activations is
//                       the application's too).
//
// What a window does later rather than in the event (a reaction to the
// window system or a timer, its work on becoming active) goes through
// CommandLater.h: it runs from the event loop as a command of that window.
//
// The windows' own code opens and keeps windows through:
//
//   WindowOpening.h     a window a command opens comes up above its opener
//                       with the keyboard (ShowOpened); whether a command
//                       opened a window (OpensAWindow); windows being shown
//                       are put on the screen before the event loop turns;
//   OneOfAKind.h        a window asked for again while it is open comes to
//                       the front with the activation (BringToFront), and
//                       no second one opens;
//   OwnWindows.h        a window that goes when the user leaves it tells
//                       its own windows from those that were there before.
//
// What the program asks of the X server itself (the pointer, the keyboard's
// window, the window manager's answer, a window's owner) is XServer.h.
//
// Here: CommandApplication, and CommandWatch, which marks the commands on a
// step gate (core/StepGate.h) while it lives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include "platform/CommandLater.h"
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
    // The record of the windows' activations the come-back rule reads
    // (LeaveRule.h, WatchComings).
    QObject* comings() const { return comings_.get(); }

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
    std::unique_ptr<QObject> comings_;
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

} // namespace zl
