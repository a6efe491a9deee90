/*
 * Restores a minimised window before raising and activating it, since raising alone leaves it
 * minimised.
 */
#include "platform/OneOfAKind.h"

namespace zl {

void BringToFront(QWidget& w)
{
    if (w.isMinimized())
        w.showNormal();
    w.raise();
    w.activateWindow();
}

} // namespace zl
