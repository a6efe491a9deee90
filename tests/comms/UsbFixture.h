// The USB logger box of a test: ports whose numbers lead to simulated USB
// boxes in memory (the receive handler kept, so that the test delivers the
// receive events), and a display that keeps the stream's watchdog.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "LiveFixture.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "devsim/UsbBox.h"

namespace zl::test {

// Ports whose numbers lead to simulated USB boxes; the receive handler is
// kept so that the test delivers the receive events.
class UsbPorts : public SerialPorts {
public:
    std::map<int, devsim::UsbBox*> boxes;
    std::string sent;
    Clock* clock = nullptr;
    std::function<void(int)> handler;

    class Port : public SerialPort {
    public:
        explicit Port(UsbPorts& o) : o_(o) {}
        void setCommPort(int port) override { port_ = port; }
        int commPort() const override { return port_; }
        void setSettings(const std::string& s) override { settings_ = s; }
        std::string settings() const override { return settings_; }
        void setBufferSizes(int, int) override {}
        void setPortOpen(bool open) override
        {
            if (open && !box()) {
                setFault(kCommFaultInvalidPort);
                return;
            }
            open_ = open;
            in_.clear();
        }
        bool portOpen() const override { return open_; }
        void setInputLen(int n) override { inputLen_ = n; }
        int inputLen() const override { return inputLen_; }
        std::string input() override
        {
            if (!open_) {
                setFault(kCommFaultPortClosed);
                return {};
            }
            if (in_.empty()) in_ += box()->tick(o_.clock->secondsSinceMidnight());
            const size_t n = inputLen_ == 0 ? in_.size() : std::min(in_.size(), static_cast<size_t>(inputLen_));
            std::string out = in_.substr(0, n);
            in_.erase(0, n);
            return out;
        }
        void output(std::string_view bytes) override
        {
            if (!open_) {
                setFault(kCommFaultPortClosed);
                return;
            }
            o_.sent.append(bytes);
            in_ += box()->receive(bytes, o_.clock->secondsSinceMidnight());
        }
        int inBufferCount() override { return static_cast<int>(in_.size()); }
        void setRTSEnable(bool) override {}
        void setDTREnable(bool) override {}
        void setReceiveHandler(std::function<void(int)> h) override { o_.handler = std::move(h); }
        std::string devicePath() const override { return box() ? "memory" : ""; }

    private:
        devsim::UsbBox* box() const
        {
            const auto it = o_.boxes.find(port_);
            return it == o_.boxes.end() ? nullptr : it->second;
        }
        UsbPorts& o_;
        std::string in_;
        int port_ = 1, inputLen_ = 0;
        bool open_ = false;
        std::string settings_;
    };
    std::unique_ptr<SerialPort> create() override { return std::make_unique<Port>(*this); }
    std::string devicePath(int port) override { return boxes.count(port) ? "memory" : ""; }
};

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
