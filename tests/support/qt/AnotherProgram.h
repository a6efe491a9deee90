// Another program on the desktop: a window of the window system that is
// none of the program's windows, for a test to leave the program for.
#pragma once

#include <QWindow>

namespace zl::test {

inline QWindow& anotherProgram()
{
    static QWindow* other = [] {
        auto* w = new QWindow;
        w->resize(50, 50);
        w->show();
        return w;
    }();
    return *other;
}

} // namespace zl::test
