// Where a window opened by another one first shows.
#pragma once

#include <vector>

#include <QRect>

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
// clear of the menu bar and tool bars of its owner and of every window up
// the owner's line of openers, which stay in reach (as PlaceOnFirstShow
// keeps them). `read`: what the user reads off the area while the window
// is open (a graph's title, labels and curves, in the area's own
// coordinates); the window goes where on the screen it covers the least of
// it, the nearest such place to the area's top left.
void PlaceOverArea(QWidget& window, const QWidget& area, const std::vector<QRect>& read = {});

// Where every window opened by another one first shows (the application
// calls it as each showing by the program starts; it places the window at
// the first and notes its opener at every one).
//
// First where its own code or kind puts it: a window no code placed goes
// over its owner's working area as PlaceOverArea puts it; a dialog centres
// on its owner (a dialog without a parent on the screen, such as a message
// asked while no window is active, on the window it was opened from); a
// window moved before its showing stays where it was put. Then it keeps
// clear of the menu bar and tool bars of every window up its line of
// openers (its owner, the window it was opened from, the windows being
// opened, and the windows each of them was opened from in turn, however
// large they are): it moves down below them, and one too tall for the
// room below them is made as short as that room (no shorter than it can
// be made; one that cannot sits as low as the screen allows). Only a
// window that takes its owner's place stays where it is: one maximized,
// or one its code put on the screen (moved before its showing, not a
// dialog) as large as its owner, or nearly (the graph screen over the main
// window). Pop-ups and tool tips are left alone.
//
// `openedFrom`: the window whose command shows it, where the application
// knows one; else the active window counts. `opening`: windows the running
// command has shown and that are not yet active (being opened, their own
// placement done): a window shown meanwhile (a message of a window's first
// opening, asked while its opener is still the active window) keeps clear
// of their menus as well, and counts the last of them as its opener.
// `lastActive`: the window made active last, which may have closed since
// (the download window that closed as the download ended): where no window
// of the program is active, a window shows over the first window up that
// one's line of openers still on the screen, and counts it as its opener.
void PlaceOnFirstShow(QWidget& window, QWidget* openedFrom = nullptr, const std::vector<QWidget*>& opening = {},
                      QWidget* lastActive = nullptr);

// Once the first showing of `window` has been handled (its show event,
// where a message box sets its size and a dialog would centre itself): a
// window whose size or place changed meanwhile is placed again by the same
// rule, clear of the same windows' menus.
void PlaceAfterFirstShowing(QWidget& window);

// The window system has moved `window` (`activated`: it has made it
// active). A window placed before the window manager had framed it goes
// back where it was placed when the window manager frames it elsewhere (a
// place of its own, or a request the window made before its frame was
// known, carried out after the placement) until it is first active: from
// then on a move is the user's.
void PlacedWindowMoved(QWidget& window, bool activated);

// Whether `window`, at its first showing, was found to take its owner's
// place (see PlaceOnFirstShow): then it may lie over its owner's menus.
bool TakesOwnersPlace(const QWidget& window);

} // namespace zl
