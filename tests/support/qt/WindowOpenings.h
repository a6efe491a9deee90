// How each window of a window test opened: the size its native window was
// made at, the size it was shown at, and what turned the event loop while
// it was being shown but was not yet on the screen.
//
// A window whose native window is made before its layout gives it its size
// (Qt makes it at the size the widget has then, 100 x 30 for a window with
// a parent) and that asks something or waits while it opens shows on a
// real screen at the size it was made at: the window system's first report
// of its size arrives while the question's event loop turns and is taken
// as the window's size. Such an opening fails the test at once, and the
// window check names it too. So does a window that first shows over the
// menu bar or a tool bar of its owner or of the window it was opened from.
#pragma once

#include <string>

#include <QSize>

class QWidget;

namespace zl::test {

struct WindowOpening {
    QSize made;                    // when its native window was made
    QSize shown;                   // at its first showing
    std::string turnedWhileOpening;   // "" or what turned the event loop
    bool movedByItsCode = false;   // put at a place by its own code before its showing
};

// Starts watching (QtTestMain does it once).
void WatchWindowOpenings();
// The opening of `window`, or nullptr when it was never shown.
const WindowOpening* OpeningOf(const QWidget* window);
// The fault of an opening as the window check and the test report it, or "".
std::string OpeningFault(const WindowOpening& o);

} // namespace zl::test
