// Escape as the key that leaves a window. A window's own key handler gets
// the key only when nothing inside it took it for itself (an editor, an
// open list); a window-wide shortcut would fire over those.
#pragma once

#include <functional>

#include <QPointer>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace zl {

// For a window's keyPressEvent: a plain Escape runs `leave`, unless a popup
// (an open list or menu) is up, which the key is for. True when the key was
// that Escape (the handler then passes it on no further).
bool LeaveOnEscape(const QKeyEvent* e, const std::function<void()>& leave);

// An inner panel of a window: a list, an editor or a view shown over the
// window with a button of its own that closes it. While it is shown, Escape
// in its window runs `close` (what that button does) and the window stays:
// Escape closes the innermost thing.
void CloseOnEscape(QWidget* panel, std::function<void()> close);

// Closes the innermost inner panel of `window` that is shown (the deepest,
// of those side by side the one raised last); false when none is shown.
bool CloseInnerPanel(const QWidget* window);

// LeaveOnEscape for `window`: a plain Escape closes its innermost inner
// panel shown, and leaves the window only when none is.
bool LeaveOnEscape(const QWidget* window, const QKeyEvent* e, const std::function<void()>& leave);

// A menu of the menu bar closed on Escape leaves the bar holding the
// keyboard (its menus chosen with the arrow keys); the next Escape lets go
// of the bar and goes on to the window as well, so that one Escape after the
// menu has closed leaves a window as it does when no menu was opened. An
// Escape after the Alt key alone only lets go of the bar. A bar that lets
// go of the keyboard where no control had it before gives the focus to its
// window, so that it takes no later Escape.
//
// For the application's event delivery: made before an event is delivered,
// `delivered` after it has been, with the application's delivery (the
// Escape passed on is a command of its window once the bar's has ended).
class EscapePastMenuBar {
public:
    EscapePastMenuBar(QObject* receiver, QEvent* e);
    void delivered(const std::function<bool(QObject*, QEvent*)>& deliver);

private:
    enum class Kind { None, MenuClosing, BarEscape, BarLettingGo } kind_ = Kind::None;
    QPointer<QWidget> menu_, bar_, window_;
};

} // namespace zl
