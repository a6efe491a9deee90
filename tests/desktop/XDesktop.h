// A real X desktop for the window tests: an Xvfb server on a free display
// (started once by the program's main, before the application object), a
// window manager (openbox) started and stopped by the tests that want one,
// and the X tools that click, type and read the root window's properties,
// so that input comes through the X server as a user's does.
#pragma once

#include <string>
#include <vector>

#include <QPoint>
#include <QSize>

class QWidget;

namespace zl::test {

// How long a step may take on a loaded machine (the sanitized tests run
// beside many others) before it counts as not done; a step done returns
// at once.
constexpr int kWait = 15000;

// The X server the tests run on.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Starts Xvfb at `width` x `height` on a display number it finds free,
    // and sets DISPLAY to it; "" or why it could not.
    std::string start(int width, int height);

private:
    int pid_ = -1;
};

// The window manager, while it lives.
class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Starts openbox and waits until it manages the screen; "" or why not.
    std::string start();
    void stop();
    bool running() const { return pid_ > 0; }

private:
    int pid_ = -1;
};

// Another program on the same X server (an xmessage window), for the user
// to leave the program for, while it lives.
class OtherProgram {
public:
    OtherProgram() = default;
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    // Shows it with its top left corner at `at` (screen coordinates) and
    // waits until it is mapped; "" or why not.
    std::string start(QPoint at);
    // The user clicks into it (away from its button); with no window
    // manager to give it the keyboard on a click, it takes it itself, as
    // such a program does.
    void visit() const;
    unsigned long id() const { return id_; }

private:
    int pid_ = -1;
    unsigned long id_ = 0;
    QPoint at_;
};

// The middle of the title bar of the window manager's frame around
// `window` (its own top edge with no frame), waiting for the frame as
// XCloseBox does.
QPoint XTitleBar(const QWidget& window, int ms = 15000);

// A click of the left button at `global` (screen coordinates), through the
// X server.
void XClick(QPoint global);
// A click at `local` in `widget`.
void XClick(const QWidget& widget, QPoint local);
// The close button of the window manager's frame around `window`: the right
// end of its title bar. Qt learns of the frame a moment after the window is
// mapped (on a loaded machine a long moment); until then the window's frame
// is its own rectangle, and the point found would be inside the window: it
// waits for the frame first (up to `ms`).
QPoint XCloseBox(const QWidget& window, int ms = 15000);
// The minimise button of the window manager's frame around `window`: the
// third from the right end of its title bar (openbox's layout: minimise,
// maximise, close), waiting for the frame as XCloseBox does.
QPoint XMinimiseBox(const QWidget& window, int ms = 15000);
// Keys pressed and released through the X server, in xdotool's names
// ("Escape", "Down", "Return", "alt+v"), several apart by spaces, typed in
// one go ("Escape Down"): the program takes no event meanwhile, and all of
// them reach it in one batch, as from a user typing fast on a busy program.
void XKey(const std::string& keys);
// xdotool's commands, in one go ("key Escape mousemove 400 300 click 1").
void XDo(const std::string& commands);
// The X window that has the keyboard focus (0: none, or the root).
unsigned long XFocus();
// The X window the window manager reports active (0: none, or no window
// manager).
unsigned long XActive();
// The windows the window manager manages, from the bottom up.
std::vector<unsigned long> XStacking();
// Lets the event loop run for `ms` milliseconds: what the window system
// carries out late (a window manager's activation) has come by then.
void Settle(int ms = 300);
// A test's end: every window of the program hidden and deleted once the
// event loop has turned, and what the window system did about it settled.
void CloseEveryWindow();

// The size of the screen the tests' X server was started at: 1280 x 1024,
// or what ZEPHLOG_DESKTOP_SCREEN asks ("1024x768").
QSize DesktopScreen();
// Runs the test now running once more, in a process of its own on an X
// server of `size`: "" when it passed there, else what it printed.
std::string RunOnScreenOf(QSize size);

} // namespace zl::test
