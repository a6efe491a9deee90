// Windows of which one is open at a time (the About window, the
// Preferences, the comments of a report, the streaming data): asked for
// again while one is open, that one comes to the front and takes the
// activation, and no second one opens.
#pragma once

#include <functional>

#include <QApplication>
#include <QWidget>

namespace zl {

// Brings `w` to the front and gives it the activation.
void BringToFront(QWidget& w);

// The open window of class `W`, brought to the front; else the one `make`
// opens (nullptr when it opens none).
template <class W> W* OpenOneOfAKind(const std::function<W*()>& make)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<W*>(top); open && open->isVisible()) {
            BringToFront(*open);
            return open;
        }
    return make();
}

} // namespace zl
