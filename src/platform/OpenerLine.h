// Which window each of the program's windows was opened from: noted on the
// window at each showing with the openers up its line, so that the
// window's opener is known after the one it was opened from has closed,
// and told to the window manager, which keeps the window above it.
// (Which window a running command opens from, and the activation handed
// back to the opener, are WindowOpeners.h; where a window is placed over
// its opener is WindowPlace.h.)
#pragma once

class QWidget;

namespace zl {

// `window` is being shown (WindowPlace.h's PlaceOnFirstShow notes it as
// it places it). Its opener is `opened`, a window the running command is
// opening (a message of that window's first opening belongs to it), else
// `from`, the window it is opened from (nullptr: none), else the window
// of its parent; but a modal window or a box is about the window of its
// parent whenever that is on the screen. The opener is kept with the
// openers up its own line, and owns `window` for the window manager.
void NoteOpener(QWidget& window, QWidget* opened, QWidget* from);

// The window `window` was opened from, as its last showing started: the
// window whose command showed it, or the window the user worked in then
// (Current Readings kept by the main window and opened from the graph
// window's menu: the graph window), else the window of its parent. Where
// that one has closed since, the nearest window up its line of openers
// still on the screen (the graph opened from Graph Selection, which closed
// as it opened it: the main window). It owns `window` and takes the
// keyboard back when `window` closes. nullptr for a window opened from
// none, or when the whole line has gone.
QWidget* OpenerOf(const QWidget& window);

// `gone` has been hidden: each window it owned on the screen is owned by
// its opener now (OpenerOf), for the window manager as well, so that no
// window is left the transient of a window that is not there.
void OwnersGone(const QWidget& gone);

} // namespace zl
