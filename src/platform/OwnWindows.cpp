/*
 * Sorts the application's top-level windows into those that belong to one window and those that
 * stood there before it, and from that tells where the user went when that window lost the
 * activation. The constructor and opening() fill two lists, own() and ownOpen() hold them against
 * the windows there now, and left() makes one verdict of it. The deferred calls take that verdict
 * afresh when they run.
 */
#include "platform/OwnWindows.h"

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"

namespace zl {

OwnWindows::OwnWindows(QWidget* window) : window_(window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window_) before_.push_back(w);
}

void OwnWindows::opening(const std::function<void()>& open)
{
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.push_back(w);
    // The difference of before and after counts, so a window made earlier but hidden becomes the
    // window's own when `open` shows it.
    open();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window_ && w->isVisible() && !shown.contains(w)) opened_.push_back(w);
}

bool OwnWindows::own(const QWidget* w) const
{
    if (!w) return false;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == window_) return true;
    // A QPointer turns null when its window is deleted, so a later window at the same address is
    // not taken for an earlier one.
    const bool before = std::any_of(before_.begin(), before_.end(), [w](const QPointer<QWidget>& b) { return b == w; });
    return !before || std::any_of(opened_.begin(), opened_.end(), [w](const QPointer<QWidget>& o) { return o == w; });
}

bool OwnWindows::ownOpen() const
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window_ || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (own(w)) return true;
    }
    return false;
}

OwnWindows::Left OwnWindows::left() const
{
    if (window_->isActiveWindow()) return Left::Not;
    QWidget* active = QApplication::activeWindow();
    if (!active) return Left::Not;
    // By the one leave rule: a box, a window inside it or a pop-up does not
    // leave it.
    if (QApplication::activeModalWidget() || !LeftFor(*window_))
        return Left::ToDialog;
    for (QWidget* p = active; p; p = p->parentWidget())
        if (p == window_) return Left::ToDialog;
    if (own(active) || ownOpen()) return Left::ToOwn;
    return Left::ForGood;
}

void OwnWindows::whenLeft(std::function<void(Left)> decide) const
{
    QTimer::singleShot(0, window_, [this, decide = std::move(decide)] { decide(left()); });
}

void OwnWindows::closeWhenLeftForGood(StepGate& gate, std::string name, std::function<bool()> keep,
                                      std::function<void()> close)
{
    WhenLeft(*window_, [this, &gate, name = std::move(name), keep = std::move(keep), close = std::move(close)](QWidget*) {
        if (keep && keep()) return;
        whenLeft([this, &gate, name, close](Left now) {
            if (now != Left::ForGood) return;
            CommandWhenFree(gate, window_, name, [this, close] {
                // Time may pass until the gate is free, so the verdict is taken again.
                if (left() == Left::ForGood) close();
            });
        });
    });
}

} // namespace zl
