// The deletion of the program's closed windows, put off while something
// still runs in them.
//
// A window closed (to be deleted) while one of its commands, or a command
// of a window it holds, waits for an answer is deleted once that command
// has returned: the command finds it closed, not gone. So is one whose
// queued work runs (CommandApplication::runAsWorkOf). One that holds a
// modal window (itself, a dialog or a question over it, on the stack or
// not) is deleted once that window's loop and the handler that showed it
// have returned, whichever loop its deletion came in.
#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>

class QWidget;

namespace zl {

class StepGate;

class DeferredDeletion : public QObject {
public:
    // `gate`: the commands are marked there (nullptr: none are);
    // `workRunsIn(window)`: queued work of that window runs now.
    DeferredDeletion(StepGate* const& gate, std::function<bool(const QObject*)> workRunsIn);

    // One handler (a notify call) from its start to its return: a deletion
    // that waits for it goes on when it returns.
    class Handler {
    public:
        explicit Handler(DeferredDeletion& deletion);
        ~Handler();
        Handler(const Handler&) = delete;
        Handler& operator=(const Handler&) = delete;

    private:
        DeferredDeletion& deletion_;
    };

    // The program shows the modal window `window`, from the handler around
    // the one its Show event is delivered in (outside any handler: at the
    // event loop level running now).
    void modalShown(QWidget* window);
    // A window was hidden: a deletion waiting for a modal window to go
    // looks again.
    void windowHidden();
    // Queued work has returned: a window closed meanwhile waited for it.
    void workReturned();

    // The deletion of `window` has come (DeferredDelete): true when it
    // waits, taken from the window system; it then happens from the event
    // loop once no command and no step runs, no work of the window runs
    // and no modal window it holds makes it wait.
    bool putOff(QObject* window);

private:
    // A modal window shown, with the handler (the notify call) it was shown
    // from (or, shown outside any, the event loop level it was shown at):
    // while it is up, or that handler still runs (its code after the modal
    // loop goes on with the window; a window on the stack goes when that
    // code leaves its block), it and every window holding it stay.
    struct ModalShown {
        QPointer<QWidget> window;
        unsigned long long handler;   // 0: shown outside any handler
        int loopLevel;
    };
    bool stays(const ModalShown& m) const;
    // The modal window `window` holds (itself or one of its own, to any
    // depth) that makes its deletion wait; nullptr when none does.
    const ModalShown* modalHeldBy(const QObject* window) const;
    // A command of `window`, or of a window it holds, runs.
    bool commandRunsIn(QObject* window) const;
    void handlerReturned();
    void post();
    void deleteWaiting();

    StepGate* const& gate_;
    std::function<bool(const QObject*)> workRunsIn_;
    std::vector<ModalShown> modalShown_;
    std::vector<const QObject*> modalWatched_;
    std::vector<unsigned long long> handling_;   // the running handlers, the innermost last
    unsigned long long handlersStarted_ = 0;
    std::vector<QPointer<QObject>> toDelete_;
    bool posted_ = false;
    // What the waiting deletions wait for: handlers to return, a modal window to go.
    std::vector<unsigned long long> awaitedHandlers_;
    bool awaitHide_ = false;
};

} // namespace zl
