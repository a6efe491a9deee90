// The USB logger box of a test: ports whose numbers lead to simulated USB
// boxes in memory (the receive handler kept, so that the test delivers the
// receive events), and a display that keeps the stream's watchdog.
#pragma once

#include <functional>

#include "LiveFixture.h"
#include "devsim/UsbBox.h"

namespace zl::test {

// Ports whose numbers lead to simulated USB boxes.
using UsbPorts = BoxPorts<devsim::UsbBox>;

struct UsbDisplay : RecordingDisplay {
    std::function<void()> tick;
    int watchdogMs = 0;
    std::vector<bool> ended;
    void armUsbWatchdog(int ms, std::function<void()> t) override
    {
        watchdogMs = ms;
        tick = std::move(t);
    }
    void usbStreamEnded(bool frame) override { ended.push_back(frame); }
};

} // namespace zl::test
