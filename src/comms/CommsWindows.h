// The logger-link windows as other windows open them. The shell fills the
// table with the windows that exist; an empty member means the window is
// not part of the program yet and its menu item stays disabled.
#pragma once

#include <functional>
#include <string>

namespace zl {

struct CommsWindows {
    // The download window with BoxCommand as the caller set it (compare,
    // send or check the logger II configuration, or download).
    std::function<void()> showDownloadWindow;
    // The port tools (frmCkCom); `checkRpmSignals` 1 opens the logger II RPM
    // display.
    std::function<void(int checkRpmSignals)> showPortTools;
    // The port finder run without a window: the finder's message text.
    std::function<std::string()> findPortsQuietly;
    // The streaming-data debug window (Form1), not modal.
    std::function<void()> showStreamingWindow;
    // The Current Readings window, not modal; `usbDetailsMode` 1 opens it
    // only for the USB box's details.
    std::function<void(int usbDetailsMode)> showCurrentReadings;
};

} // namespace zl
