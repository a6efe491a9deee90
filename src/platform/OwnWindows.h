// The windows of a window that goes when the user leaves it for another
// one (the new-test window, Current Readings): its own windows (its
// dialogs, the windows shown since it opened or opened through it, and
// what those open) against the windows that were there before it.
//
// Such a window decides on the windows open, not on flags that the
// windows' activations set: the window system may report an activation
// late, after the window it concerns has gone or another one has come, and
// a flag set or cleared by that late activation would then decide wrongly.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zl {

class StepGate;

class OwnWindows {
public:
    // Made with `window`: the windows there now were there before it.
    explicit OwnWindows(QWidget* window);

    // Runs `open`, which shows windows of this one: those it showed are
    // the window's own, whenever the window system reports them active.
    void opening(const std::function<void()>& open);

    // A window of this one: inside it (its dialogs), shown since it opened,
    // or opened through it.
    bool own(const QWidget* w) const;
    // One of its own windows (other than itself) is on the screen.
    bool ownOpen() const;

    // What the user has left the window for, now.
    enum class Left {
        Not,        // the window is active again, or no window of the program is
        ToDialog,   // a modal dialog, or a window inside this one
        ToOwn,      // one of its own windows, or another while one of its own is open
        ForGood,    // a window that was there before it, none of its own being open
    };
    Left left() const;

    // The window has lost the activation: `decide` hears what the user left
    // it for once the window system has reported the window now active (a
    // turn of the event loop later), unless the window has gone by then.
    void whenLeft(std::function<void(Left)> decide) const;

    // The window closes (`close`) when the user leaves it for good: left by
    // the one leave rule (after it has itself been active, for another
    // window of the program), unless `keep()` says at that moment that it
    // stays (a window of its own on its way), and ForGood once the window
    // system has reported the window now active. The close is a command of
    // the window, once no command runs, and only if the user is away from
    // it for good still then: what the window system reported meanwhile (an
    // activation carried out late, the user back in it and on to one of its
    // own windows) is decided on the windows as they are by then.
    void closeWhenLeftForGood(StepGate& gate, std::string name, std::function<bool()> keep,
                              std::function<void()> close);

private:
    QWidget* window_;
    QList<QPointer<QWidget>> before_;
    std::vector<QPointer<QWidget>> opened_;
};

} // namespace zl
