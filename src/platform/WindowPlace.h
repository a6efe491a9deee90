// Where a window opened by another one first shows.
#pragma once

#include <vector>

class QWidget;

namespace zl {

// The tool bars of `window` on the screen: its QToolBars, and each strip of
// buttons that serves it as one (a row of buttons under the menu bar: a
// panel across the top of its working area, no taller than a row of
// buttons, holding buttons). Windows it opens keep clear of them.
std::vector<const QWidget*> ToolBarsOf(const QWidget& window);

// Puts `window` (a window of its own, not yet shown) over `area`, a part of
// its owner's window (a graph's plot): its top left a little inside the
// area, moved back onto the screen where it would reach past an edge, and
// never over the owner's menu bar and tool bars, which stay in reach.
void PlaceOverArea(QWidget& window, const QWidget& area);

// Where every window opened by another one first shows (the application
// calls it as each showing by the program starts; it places the window at
// the first and notes its opener at every one): a window no code placed
// goes over its owner's working area as PlaceOverArea puts it (a window
// without a parent on the screen counts the window it was opened from, the
// active one, as its owner); one placed
// (a dialog centred on its owner, a window moved before its showing) that
// would cover its owner's menu bar or a tool bar moves down below them. A
// window as large as its owner, or nearly, takes the owner's place and
// stays where it is; pop-ups and tool tips are left alone.
// `openedFrom`: the window whose command shows it, where the application
// knows one; else the active window counts. `opening`: windows the running
// command has shown and that are not yet active (being opened, their own
// placement done): a window shown meanwhile (a message of a window's first
// opening, asked while its opener is still the active window) keeps clear
// of their menus as well, and counts the last of them as its opener.
void PlaceOnFirstShow(QWidget& window, QWidget* openedFrom = nullptr, const std::vector<QWidget*>& opening = {});

// The window `window` was opened from, as its last showing started: the
// window whose command showed it, or the window the user worked in then
// (Current Readings kept by the main window and opened from the graph
// window's menu: the graph window), else the window of its parent; nullptr for a window opened from none, or when that
// window has gone.
QWidget* OpenerOf(const QWidget& window);

} // namespace zl
