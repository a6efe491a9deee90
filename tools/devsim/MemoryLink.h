// A classic box and a port joined in memory, with a clock that moves only
// when the program waits: the download runs at the program's own speed (the
// benchmark) or on any bytes at all (the fuzz target).
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "core/SerialPorts.h"
#include "core/Services.h"

namespace zl::devsim {

// Seconds since midnight that advance by what the program waits.
class StepClock : public Clock {
public:
    double seconds = 12 * 3600.0;
    double secondsSinceMidnight() override { return seconds; }
    DateTime now() override { return {2026, 12, 14, 12, 0, 0}; }
    void yield() override {}
    void Delay(double s, const std::function<bool()>& stop = {}) override
    {
        if (stop && stop()) return;
        seconds += s > 0 ? s : 0.001;
    }
};

// A port whose far end is `answer`: it gets the bytes the program sends
// (with the clock's time) and returns the bytes to deliver; `idle` is asked
// when the program finds nothing waiting.
class MemoryPort : public SerialPort {
public:
    std::function<std::string(std::string_view, double)> answer;
    std::function<std::string(double)> idle;
    Clock* clock = nullptr;

    void setCommPort(int port) override { port_ = port; }
    int commPort() const override { return port_; }
    void setSettings(const std::string& s) override { settings_ = s; }
    std::string settings() const override { return settings_; }
    void setBufferSizes(int, int) override {}
    void setPortOpen(bool open) override
    {
        open_ = open;
        if (open) in_.clear();
    }
    bool portOpen() const override { return open_; }
    void setInputLen(int n) override { inputLen_ = n; }
    int inputLen() const override { return inputLen_; }
    std::string input() override
    {
        pull();
        const size_t n = inputLen_ == 0 ? in_.size() : std::min(in_.size(), static_cast<size_t>(inputLen_));
        std::string out(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }
    void output(std::string_view bytes) override
    {
        if (answer) push(answer(bytes, now()));
    }
    int inBufferCount() override
    {
        pull();
        return static_cast<int>(in_.size());
    }
    void setRTSEnable(bool) override {}
    void setDTREnable(bool) override {}
    void setReceiveHandler(std::function<void(int)>) override {}
    std::string devicePath() const override { return "memory"; }

private:
    double now() const { return clock ? clock->secondsSinceMidnight() : 0; }
    void push(const std::string& b) { in_.insert(in_.end(), b.begin(), b.end()); }
    void pull()
    {
        if (in_.empty() && idle) push(idle(now()));
    }
    std::deque<char> in_;
    int port_ = 1;
    int inputLen_ = 0;
    bool open_ = false;
    std::string settings_ = kSettings9600;
};

} // namespace zl::devsim
