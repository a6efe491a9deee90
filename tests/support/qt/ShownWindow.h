// The program's window of a class, as a window test finds it on the screen.
#pragma once

#include <QApplication>
#include <QWidget>

namespace zl::test {

// The first window of class `W` the program has on the screen; nullptr
// when none is.
template <class W> W* ShownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

} // namespace zl::test
