// A serial port in memory for the link tests: what the code sends is kept
// in `sent`, and `box` (when set) answers each byte by queueing bytes with
// feed(). A closed or vanished port behaves as the real one does.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "core/SerialPorts.h"

namespace zl::test {

class FakeSerialPort : public SerialPort {
public:
    std::string sent;
    std::function<void(FakeSerialPort&, uint8_t)> box;
    bool vanished = false;     // every read and write fails with fault 68
    int opens = 0;

    void feed(std::string_view bytes) { in_.insert(in_.end(), bytes.begin(), bytes.end()); }
    size_t waiting() const { return in_.size(); }

    void setCommPort(int port) override
    {
        if (open_) setFault(kCommFaultPortOpen);
        else port_ = port;
    }
    int commPort() const override { return port_; }
    void setSettings(const std::string& s) override { settings_ = s; }
    std::string settings() const override { return settings_; }
    void setBufferSizes(int, int) override {}
    void setPortOpen(bool open) override
    {
        if (open && !open_) ++opens;
        open_ = open;
    }
    bool portOpen() const override { return open_; }
    void setInputLen(int n) override { inputLen_ = n; }
    int inputLen() const override { return inputLen_; }
    std::string input() override;
    void output(std::string_view bytes) override;
    int inBufferCount() override;
    void setRTSEnable(bool) override {}
    void setDTREnable(bool) override {}
    void setReceiveHandler(std::function<void(int)>) override {}
    std::string devicePath() const override { return "/dev/fake"; }

private:
    std::deque<char> in_;
    int port_ = 1;
    int inputLen_ = 0;
    bool open_ = true;
    std::string settings_ = kSettings9600;
};

// A packet as the box sends it: STX, length, data, checksum.
std::string boxPacket(std::string_view data);

} // namespace zl::test
