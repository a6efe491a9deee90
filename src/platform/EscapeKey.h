// Escape as the key that leaves a window. A window's own key handler gets
// the key only when nothing inside it took it for itself (an editor, an
// open list); a window-wide shortcut would fire over those.
#pragma once

#include <functional>

class QKeyEvent;

namespace zl {

// For a window's keyPressEvent: a plain Escape runs `leave`, unless a popup
// (an open list or menu) is up, which the key is for. True when the key was
// that Escape (the handler then passes it on no further).
bool LeaveOnEscape(const QKeyEvent* e, const std::function<void()>& leave);

} // namespace zl
