// How the program opens a window: above its opener with the keyboard
// (ShowOpened), whether a command opened one (OpensAWindow), and the
// windows whose showing is under way when the event loop turns.
//
// Qt makes a window's native window at the size the widget has when its
// showing starts, lays it out, and hands it to the window system at the end
// of the showing. A window that asks something or waits while it is being
// shown (in its show event) turns the event loop in between: the window
// system's first report of the window's size, the one it was made at, then
// arrives and is taken as the window's size, and a window made before its
// layout sized it (100 x 30 for a window with a parent) stays that small.
// Every place that turns the event loop (the dialogs and the clock) first
// puts such windows on the screen, at the size their layout gave them.
#pragma once

#include <functional>

class QWidget;

namespace zl {

// Shows `window`, opened by a command (or one already open that a command
// brings back), above its opener with the keyboard. Every opener goes
// through it: a window left for the window system to activate gets no
// keyboard on a bare X server, where no window manager hands it over.
void ShowOpened(QWidget& window);

// Hands every window that is shown but not yet on the screen to the window
// system now.
void ShowWindowsBeingOpened();

// Runs `command`: whether it showed a window still on the screen when it
// returns. The window it opened is where the user goes on: no window asks
// for the focus for itself after a command that opened another.
bool OpensAWindow(const std::function<void()>& command);

} // namespace zl
