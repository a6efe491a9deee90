// What input is a command of which of the program's windows, and which
// commands a modal window's commands run inside.
//
// A command is what the user does to one of the program's windows (a
// click, a key, a wheel turn, closing it from its frame, a menu's
// shortcut). CommandApplication::notify runs each as a StepGate::Command
// named by its window; a modal window a command shows is that command's
// own: the commands of that window run inside it.
#pragma once

#include <string>
#include <vector>

#include <QPointer>

class QEvent;
class QObject;
class QWidget;

namespace zl {

class StepGate;

// The program's own windows are the classes of its namespace.
bool OwnWindowClass(const QObject* o);
// The class of `o` as its source names it ("zl::frmMain").
std::string WindowClassName(const QObject* o);
// The window a command of `receiver` is the command of: a widget's window,
// a menu item's (its shortcut); a pop-up (a menu, a drop-down's list)
// belongs to the window it pops up from. nullptr for none.
QWidget* CommandWindow(QObject* receiver);
// What came, when it is a command; nullptr when it is not. `user`: the
// user's input held back and delivered now, which may have been
// readdressed (and is no longer marked as the window system's).
const char* CommandKind(const QEvent* e, bool user = false);
// The command's name on the gate: its window's class, what came, the key
// ("zl::frmMain: key Esc").
std::string CommandName(const QWidget* window, const char* kind, const QEvent* e);

// The modal windows the program shows, each with the number of commands
// running when it was shown: those commands wait for it, and its own
// commands run inside them.
class ModalCommands {
public:
    explicit ModalCommands(StepGate* const& gate) : gate_(gate) {}

    // The program shows `window`, modal, while the gate's commands run.
    void shown(QWidget* window);
    // A command of `window` entered now is the running command's own: the
    // modal window it has shown (while that is up).
    bool inner(QWidget* window);
    // A command of `window` may run now: none runs, it is the running
    // command's own, or the running command waits for its device exchange.
    bool mayEnterNow(QWidget* window);
    // The commands that were running when the modal window holding
    // `window` (itself, or a window it opened) was shown. 0 when no modal
    // window holds it.
    size_t commandsBelow(const QObject* window);
    // The most commands below the running ones that a modal window of
    // `window` itself was shown inside: input for it waits for no more
    // than those above them. 0 when there is none.
    size_t ownModalBelow(const QWidget* window) const;

private:
    struct Shown {
        QPointer<QWidget> window;
        size_t commands;   // the commands running when it was shown
    };
    void forgetClosed();

    StepGate* const& gate_;
    std::vector<Shown> shown_;
};

} // namespace zl
