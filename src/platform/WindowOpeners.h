// Which window of the program opened which, and the activation handed
// back to the opener when the active window goes. (The opener each window
// keeps, up its line of openers, is OpenerLine.h.)
//
// A window shown while a command runs is opened from that command's window
// (placed over it, WindowPlace.h); one the command has shown and that is
// not yet active is what the command goes on about: a question asked now
// is about it (askingWindow). When a command or a window's queued work
// returns, the newest window it showed that is still on the screen comes
// to the front with the keyboard, over the window it was opened from,
// whichever way its opener showed it and whatever the opener itself asked
// of the window system on the way (its own activation, asked for while it
// was being shown, is carried out once it is on the screen: after the
// windows it opens were asked to show). A window manager gives the activation back
// to the window a closed one was opened from; with none (or a late one)
// the program does: once the hiding command has gone on, unless a window
// it showed or activated meanwhile keeps the activation.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

class QWidget;

namespace zl {

class WindowOpeners : public QObject {
public:
    // `activate(opener)` hands the activation back (by default, asks the
    // window system to make `opener` active).
    explicit WindowOpeners(std::function<void(QWidget*)> activate = {});

    // A command of `window` from its start to its return: windows shown
    // meanwhile are opened from it.
    class Command {
    public:
        Command(WindowOpeners& openers, QWidget* window);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        WindowOpeners& openers_;
        size_t shownBefore_;
    };
    // Runs `work`, queued by `window`, as that window's; `returned` once it
    // has returned.
    void runAsWorkOf(QObject* window, const std::function<void()>& work, const std::function<void()>& returned);
    // Work of `window` (runAsWorkOf) runs.
    bool workRunsIn(const QObject* window) const;

    // The window whose command, or whose queued work, runs now (the
    // innermost), while it is on the screen; where that command has shown
    // windows still on the screen, the newest of them. nullptr when none runs.
    QWidget* askingWindow() const;

    // What a window shown now is placed by: the window whose command runs
    // (nullptr when none does), the other windows the running command has
    // shown and that are not yet active, the window made active last.
    QWidget* commandingWindow() const;
    std::vector<QWidget*> opening(const QWidget* window);
    QWidget* lastActivated() const;

    // The window system's news of the windows: `window` shown (by the
    // program or, `spontaneous`, by the window system), made active, hidden
    // by the program.
    void shown(QWidget* window, bool spontaneous);
    void activated(QWidget* window);
    // The active window `window` has been hidden (closed, hidden, its
    // dialog done, Escape): the window it was opened from becomes active.
    void hidden(QWidget* window);

private:
    // The newest window the program has shown after `shown` (by its
    // number) that is on the screen and takes the keyboard comes to the
    // front with it, unless it has it, or a modal window other than it has.
    void bringUpOpened(size_t shown);
    // A window shown after `shown` (by its number) is on the screen, or was
    // not `gone`'s own.
    bool shownSince(size_t shown, const QWidget* gone) const;
    // The window the running command opened from `window` and that is
    // still being opened, the last one; `window` when none is.
    QWidget* openedBy(QWidget* window) const;
    size_t runningCommand() const { return commandNumbers_.empty() ? 0 : commandNumbers_.back(); }

    // The windows whose commands run, the innermost last, and each one's
    // number.
    std::vector<QPointer<QWidget>> commanding_;
    std::vector<size_t> commandNumbers_;
    size_t commandsStarted_ = 0;
    // The windows whose queued work runs, the innermost last, each with
    // the number of window commands running when it started.
    std::vector<std::pair<QPointer<QWidget>, size_t>> working_;
    // Windows shown so far, and the last of them, by their number, with
    // the window each was opened from: one shown after an active window
    // went takes the activation instead of that window's opener, unless it
    // was that window's own question and has gone again.
    size_t windowsShown_ = 0;
    struct Shown {
        size_t number;
        QPointer<QWidget> window;
        const QWidget* opener;
        bool byProgram;   // not by the window system (a restore)
    };
    std::vector<Shown> shownSince_;
    // The window that was made active last.
    QPointer<QWidget> lastActivated_;
    // The opener of the active window that was hidden last, until a window
    // is made active: the window the activation goes back to.
    QPointer<QWidget> owedActivation_;
    // Windows a running command has shown, not made active since: being
    // opened, with the number of that command.
    struct Opening {
        QPointer<QWidget> window;
        size_t command;
    };
    std::vector<Opening> opening_;
    std::function<void(QWidget*)> activate_;
};

} // namespace zl
