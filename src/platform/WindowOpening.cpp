#include "platform/WindowOpening.h"

#include "platform/OneOfAKind.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace zl {

void ShowWindowsBeingOpened()
{
    if (!qApp)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QWindow* native = w->windowHandle();
        if (w->isVisible() && native && !native->isVisible())
            native->setVisible(true);
    }
}

void ShowOpened(QWidget& window)
{
    window.show();
    BringToFront(window);
}

} // namespace zl
