// Where a window opened by another one first shows.
#pragma once

class QWidget;

namespace zl {

// A strip of buttons that serves a window as its tool bar says so with this
// property set to true: windows it opens keep clear of it as of a QToolBar.
inline constexpr const char* kToolBarProperty = "toolBar";

// Puts `window` (a window of its own, not yet shown) over `area`, a part of
// its owner's window (a graph's plot): its top left a little inside the
// area, moved back onto the screen where it would reach past an edge, and
// never over the owner's menu bar and tool bars, which stay in reach.
void PlaceOverArea(QWidget& window, const QWidget& area);

} // namespace zl
