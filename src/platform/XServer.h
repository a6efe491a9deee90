// The program's own exchanges with the X server, where Qt's view of the
// windows may lag behind the server's or has no word for what is asked:
// where the pointer is, which of the program's windows the server gives
// the keyboard to, a request whose answer tells the window manager is done,
// and the owner a window is kept above. Without an X server (another
// platform, or a build without xcb) nothing is known and nothing is sent.
#pragma once

#include <cstdint>
#include <optional>

#include <QPoint>

class QByteArray;
class QWidget;
class QWindow;

namespace zl {

// The X server's pointer: where it is and whether a button is held
// (`known` false where the server could not be asked).
struct ServerPointer {
    bool known = false;
    QPoint at;
    bool held = false;
};
ServerPointer PointerOnServer();

// The program's window the X server gives the keyboard to now: nullptr
// when it gives it to none of the program's (another program's, or none);
// nothing when the server could not be asked.
std::optional<QWindow*> FocusOnServer();

// Asks the window manager to change nothing of a window's state (EWMH's
// _NET_WM_STATE request naming no state): its answer, the property written
// again, comes after whatever it was doing when asked (it answers in order).
class WindowManagerEcho {
public:
    // Sends the request for `window`: false where it could not be sent.
    bool ask(QWidget& window);
    // Whether the native event `message` (of `type`, as a native event
    // filter receives it) is the answer to the request sent.
    bool isAnswer(const QByteArray& type, void* message) const;

private:
    std::uint32_t window_ = 0;
    std::uint32_t state_ = 0;
};

// Tells the window manager that `owner` owns `window` (ICCCM's
// WM_TRANSIENT_FOR): it keeps `window` above it.
void TellOwnerOnServer(QWindow& window, QWindow& owner);

} // namespace zl
