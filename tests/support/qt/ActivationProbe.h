// What a window's activation work does as the user reaches the window from
// inside another window's modal question and from inside the work's own
// question (the window closed meanwhile).
#pragma once

#include <QPointer>
#include <QWidget>

namespace zl::test {

class ActivationProbe {
public:
    // The window whose work is probed, and another window the user goes to.
    void watch(QWidget* window, QWidget* away)
    {
        window_ = window;
        away_ = away;
    }
    // As the window's activation work: it asks (its own event loop turns);
    // meanwhile the user goes to the other window and back, then closes
    // the window.
    void work();
    // From a command of `opener`: a modal window over it, up while the user
    // reaches the window twice.
    void askModal(QWidget& opener);

    int runs = 0;
    int runsUnderModal = 0;
    int deepest = 0;   // the deepest the work ran inside itself
    bool aliveAfterWork = false;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> away_;
    bool modalUp_ = false;
    int depth_ = 0;
};

} // namespace zl::test
