// The one rule for a window that closes or refreshes itself when the user
// leaves it (Graph Scales, the graph tool windows, the informing screen,
// Preferences, help, the spec screens, the new-test window, Current
// Readings, the calculators, the Open window) or comes back to it (the
// graph window).
//
// A window is left only after it has itself been active, when another
// window of the program becomes active: not another program (the window
// system's own fallback), not a pop-up (a menu, a drop-down's list, a tip)
// and not a box (a message, an input or a file choice, the informing
// screen, a tip), which is the question of whoever asked it, and not the
// window the window system makes active on a restore on its way to giving
// the keyboard back to the one the user was in. A window of
// its own that is not a box (one it holds as their parent) is another
// window: the window says itself whether it stays open for it.
// Where the window manager carries out activations late (the window shown
// by a command becomes active after that command has returned), the window
// that never was active is not left by the activations that come before
// its own.
//
// Coming back mirrors it. The window system's activation of a window is a
// visit (the window refills, redraws and asks what it does on coming) only
// when the program has shown the window since it was last active, or when
// the user comes to it from another window of the program: that window
// closed, or the user went from it to this one (through another program
// too). A return is no visit: to the window the user was in, after another
// program, the window manager's fallback through no window, or its own
// question, message or file box; nor any activation of a minimise and
// restore. Nothing is refilled, redrawn or asked on a return. After a
// restore the windows of the window made active come back above it, and
// the one the user was in has the keyboard again.
#pragma once

#include <functional>
#include <memory>

class QObject;
class QWidget;
class QWindow;

namespace zl {

class StepGate;

// Whether `w` is a box: a message, an input, a file or colour choice, or
// the informing screen. Leaving a window for a box does not leave it.
bool IsBox(const QWidget& w);

// Whether `w` is a pop-up: a menu, a drop-down's list, a tip. Leaving a
// window for a pop-up does not leave it.
bool IsPopUp(const QWidget& w);

// The window of the program that `now` (the window system's focus window)
// belongs to, when it counts as another window of the program for
// `window`: nullptr for no window, another program, `window` itself, a
// pop-up, or a box.
QWidget* OtherWindowFor(const QWidget& window, QWindow* now);

// The window of the program active now, when it counts as another window
// for `window` by the same rule (nullptr when none does): for a window that
// looks once the window system's change has settled.
QWidget* LeftFor(const QWidget& window);

// Whether the activation `window`'s window is receiving now (or received
// last) is a visit by the rule above: asked where the window handles its
// activation (WindowActivate, ActivationChange). A window the rule has not
// seen active yet counts as visited.
bool IsVisit(const QWidget& window);

// `window` was made active only in passing, so that its deactivation then
// is no leaving (until its next activation): by the window system on a
// restore while the user was in one of its windows, which has the keyboard
// back since; or by a click on its frame not yet carried out, or one that
// took it away (its minimise button).
bool PassedThrough(const QWidget& window);

// Runs `then` once the window manager has carried out the click that made
// `now` active, when that was a click on its frame (the pointer is on its
// frame, not inside it): once no button of the pointer is held, the window
// manager has answered a request the program made after the release (it
// answers in order), and the program's focus window is the X server's. At
// once for any other activation; nothing once `context` has gone.
void WhenFrameClickDone(QObject& context, QWidget* now, std::function<void()> then);

// For the rule's tests, where there is no X server: while it lives, an
// activation comes from a click on a frame while `held()` says so, and that
// click is carried out once it no longer does.
class FrameClickProbe {
public:
    explicit FrameClickProbe(std::function<bool()> held);
    ~FrameClickProbe();
    FrameClickProbe(const FrameClickProbe&) = delete;
    FrameClickProbe& operator=(const FrameClickProbe&) = delete;
};

// Starts watching activations for the rule above, while what it returns
// lives: the program's application (CommandApplication) makes it as it
// starts and owns it.
std::unique_ptr<QObject> WatchComings();

// Calls `left(now)` each time the user leaves `window` by the rule above,
// at the window system's change of the focus window (so nothing is asked
// there: a reaction that may ask goes through CommandLater); `back()`, when
// given, when `window` becomes active again after it was left so and its
// activation is a visit by the rule above. Watches while `window` lives.
void WhenLeft(QWidget& window, std::function<void(QWidget* now)> left, std::function<void()> back = {});

// For a window that refreshes itself as the user comes and goes:
// `active()` at each activation of `window` that is a visit by the rule
// above (its first among them; never a return), and
// `left(now)`, when given, each time it is left so. Watches while
// `window` lives.
void WhenActiveOrLeft(QWidget& window, std::function<void()> active, std::function<void(QWidget* now)> left = {});

// `window` closes when the user leaves it by the rule above, unless a
// modal window is up (the user answers that one first) or `keepOpen()`
// says it stays (one of its own windows is open): as a command of the
// window (CommandLater), once no command runs and only while the user is
// still in another window of the program then. `keepOpen` is asked then,
// last, so only of a leaving that still stands. `close` replaces the
// window's plain close(). Every window that closes or unloads itself on
// leaving goes through here (or OwnWindows::closeWhenLeftForGood).
void CloseWhenLeft(StepGate& gate, QWidget& window, std::function<bool()> keepOpen = {},
                   std::function<void()> close = {});

// The activation work of `window` ran at its showing, before the window
// system made it active (the command that showed it ran it at once): the
// window system's activation of that showing, coming late (after the
// windows the work opened), is no second visit.
void VisitedAtShowing(const QWidget& window);

} // namespace zl
