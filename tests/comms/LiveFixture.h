// The live readings against simulated boxes joined in memory: ports by
// number, each with a box or none (a port without a device fails to open
// and every read or write on it faults), the fake clock that moves when the
// program waits, and a Current Readings display and a calibration panel
// that record what the engine shows.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "comms/CalibrationRead.h"
#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "core/DatHeader.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "devsim/LiveBox.h"
#include "support/FakeServices.h"

namespace zl::test {

// Ports 1 to 20; `boxes` names the box behind each port number (any
// simulated box with receive(bytes, now) and tick(now)); a box taken out
// of `boxes` while its port is open is unplugged. The last receive
// handler a port was given is kept, so a test can deliver receive events.
template <class Box>
class BoxPorts : public SerialPorts {
public:
    std::map<int, Box*> boxes;
    std::vector<int> opened;        // every successful or failed open, by port number
    std::string sent;               // everything sent, on any port
    Clock* clock = nullptr;
    std::function<void(int)> handler;

    class Port : public SerialPort {
    public:
        explicit Port(BoxPorts& owner) : o_(owner) {}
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
            if (!open) {
                open_ = false;
                return;
            }
            o_.opened.push_back(port_);
            if (!box()) {
                setFault(kCommFaultInvalidPort);
                return;
            }
            open_ = true;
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
            if (gone()) return {};
            if (in_.empty()) push(box()->tick(now()));
            const size_t n = inputLen_ == 0 ? in_.size() : std::min(in_.size(), static_cast<size_t>(inputLen_));
            std::string out(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
            in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
            return out;
        }
        void output(std::string_view bytes) override
        {
            if (!open_) {
                setFault(kCommFaultPortClosed);
                return;
            }
            if (gone()) return;
            o_.sent.append(bytes);
            push(box()->receive(bytes, now()));
        }
        int inBufferCount() override
        {
            if (!open_ || gone()) return 0;
            if (in_.empty()) push(box()->tick(now()));
            return static_cast<int>(in_.size());
        }
        void setRTSEnable(bool) override {}
        void setDTREnable(bool) override {}
        void setReceiveHandler(std::function<void(int)> h) override { o_.handler = std::move(h); }
        std::string devicePath() const override { return box() ? "memory" : ""; }

    private:
        // The box was taken from its port while it was open (unplugged):
        // the port closes with a fault, as the serial layer closes it.
        bool gone()
        {
            if (box()) return false;
            setFault(kCommFaultDeviceUnavailable);
            open_ = false;
            in_.clear();
            return true;
        }
        Box* box() const
        {
            auto it = o_.boxes.find(port_);
            return it == o_.boxes.end() ? nullptr : it->second;
        }
        double now() const { return o_.clock ? o_.clock->secondsSinceMidnight() : 0; }
        void push(const std::string& b) { in_.insert(in_.end(), b.begin(), b.end()); }
        BoxPorts& o_;
        std::deque<char> in_;
        int port_ = 1, inputLen_ = 0;
        bool open_ = false;
        std::string settings_ = kSettings9600;
    };

    std::unique_ptr<SerialPort> create() override { return std::make_unique<Port>(*this); }
    std::string devicePath(int port) override { return boxes.count(port) ? "memory" : ""; }
};

using RoutedPorts = BoxPorts<devsim::LiveBox>;

// The Current Readings window as the engine sees it.
struct RecordingDisplay : LiveDisplay {
    int layouts = 0;
    LiveLayout lastLayout;
    std::map<int, double> values;
    std::map<int, std::string> texts;
    std::vector<std::map<int, double>> passes;   // the values of every pass
    std::vector<std::string> statuses;
    std::vector<RecordingView> recordings;
    std::vector<MemoryView> memories;
    std::vector<std::pair<int, int>> setupChannels;
    std::vector<bool> setupPanels;
    std::string limit;
    int stopAfter = 3;          // StopReadings = 1 after this many passes
    int* stopFlag = nullptr;
    std::function<void(int pass)> onPass;

    void layout(const LiveLayout& l) override
    {
        ++layouts;
        lastLayout = l;
    }
    void showChannel(int ch, double v, const std::string& t) override
    {
        values[ch] = v;
        texts[ch] = t;
    }
    bool endPass(double) override
    {
        passes.push_back(values);
        if (onPass) onPass(static_cast<int>(passes.size()));
        if (stopFlag && static_cast<int>(passes.size()) >= stopAfter) *stopFlag = 1;
        return false;
    }
    void setStatus(const std::string& t) override { statuses.push_back(t); }
    void showRecording(const RecordingView& v) override { recordings.push_back(v); }
    void showMemory(const MemoryView& v) override { memories.push_back(v); }
    void showSetupPanel(bool v) override { setupPanels.push_back(v); }
    void showSetupChannel(int ch, int input) override { setupChannels.push_back({ch, input}); }
    void showDynoLimit(const std::string& t) override { limit = t; }
};

struct RecordingPanel : CalibrationReadTarget {
    std::map<int, std::string> inputs;
    int range = 0;
    void setInput(int i, const std::string& t) override { inputs[i] = t; }
    int rangeChoice() override { return range; }
};

// A program state for live readings: the dyno edition's spec layout, the
// logger specs on port 1.
inline void setUpLiveState(ProgramState& s, bool v2)
{
    s.layout = dynoEditionSpecLayout();
    s.dat.DatIsV2 = v2 ? 1 : 0;
    s.dat.LoggerFamily = 0;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = v2 ? "2" : "1";
    s.specs.SpecStrings[s.layout.slot(1, 2)] = "0";
    s.config.ScreenUpdatesPerSec = 10;
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    s.channels.ChannelInUse[1] = 1;
}

// A box of the test: the recording's channels set its enables.
inline devsim::Recording liveRecording(bool v2, std::initializer_list<int> codes, int maxAnalog = 20)
{
    devsim::Recording r;
    r.fwMajor = v2 ? 2 : 1;
    r.fwMinor = 10;
    r.model = v2 ? 65 : 33;
    r.maxAnalog = maxAnalog;
    for (int code : codes) {
        devsim::RecordedChannel c;
        c.code = code;
        r.channels.push_back(c);
    }
    return r;
}

} // namespace zl::test
