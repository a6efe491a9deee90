#include "platform/EscapeKey.h"

#include <QApplication>
#include <QKeyEvent>

namespace zl {

bool LeaveOnEscape(const QKeyEvent* e, const std::function<void()>& leave)
{
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier)
        return false;
    if (!QApplication::activePopupWidget() && leave)
        leave();
    return true;
}

} // namespace zl
