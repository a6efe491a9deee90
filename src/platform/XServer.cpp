/*
 * Speaks to the X server over the xcb connection Qt already holds, since Qt's own state can trail
 * the server's. Each query sends a request and blocks for its reply, so an answer costs one round
 * trip. A missing connection or reply comes back as unknown, nullopt or false. The echo works in
 * two steps: ask() notes the window and property it wrote about, then isAnswer() compares incoming
 * native events with them.
 */
#include "platform/XServer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#ifdef ZL_HAVE_XCB
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#endif

namespace zl {

#ifdef ZL_HAVE_XCB
namespace {

xcb_connection_t* xConnection()
{
    // Null without an application object, or when Qt runs on a platform other than X11; callers
    // test for that.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

const xcb_screen_t* xScreen(xcb_connection_t* c)
{
    // Takes the first screen the server lists. A null connection gives a null screen, so callers
    // need to test just the screen.
    return c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 lets the server create the name if it does not know it yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
}

} // namespace
#endif

ServerPointer PointerOnServer()
{
    ServerPointer p;
#ifdef ZL_HAVE_XCB
    xcb_connection_t* c = xConnection();
    const xcb_screen_t* screen = xScreen(c);
    if (!screen)
        return p;
    // Asked relative to the root window, so root_x and root_y are screen-wide positions.
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    if (reply) {
        p.known = true;
        p.at = QPoint(reply->root_x, reply->root_y);
        // Buttons 4 and 5, which X uses for the wheel, do not count as held.
        p.held = reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3);
    }
    std::free(reply);
#endif
    return p;
}

std::optional<QWindow*> FocusOnServer()
{
#ifdef ZL_HAVE_XCB
    xcb_connection_t* c = xConnection();
    if (!c)
        return std::nullopt;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    QWindow* onServer = nullptr;
    // The handle is tested first because winId() would create a native window for one that has
    // none.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == focus)
            onServer = w;
    return onServer;
#else
    return std::nullopt;
#endif
}

bool WindowManagerEcho::ask(QWidget& window)
{
#ifdef ZL_HAVE_XCB
    xcb_connection_t* c = xConnection();
    const xcb_screen_t* screen = xScreen(c);
    if (!screen)
        return false;
    state_ = atom(c, "_NET_WM_STATE");
    window_ = static_cast<xcb_window_t>(window.winId());
    // Zeroed, so the fields for the states to change stay 0 and the request alters nothing.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window_;
    request.type = state_;
    request.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    // xcb buffers its output; without the flush the request could sit unsent.
    xcb_flush(c);
    return true;
#else
    (void)window;
    return false;
#endif
}

bool WindowManagerEcho::isAnswer(const QByteArray& type, void* message) const
{
#ifdef ZL_HAVE_XCB
    if (type != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off: 0x9c and 0x1c both
    // read as 28, a property change.
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    return p->window == window_ && p->atom == state_;
#else
    (void)type;
    (void)message;
    return false;
#endif
}

void TellOwnerOnServer(QWindow& window, QWindow& owner)
{
#ifdef ZL_HAVE_XCB
    xcb_connection_t* c = xConnection();
    if (!c || !window.handle() || !owner.handle())
        return;
    const xcb_window_t above = static_cast<xcb_window_t>(owner.winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &above);
    xcb_flush(c);
#else
    (void)window;
    (void)owner;
#endif
}

} // namespace zl
