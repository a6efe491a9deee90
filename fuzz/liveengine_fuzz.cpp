// The live-readings engine on a logger II or a version-1 box whose every
// answer is arbitrary bytes: the start, the passes, the checksum retries,
// the recording control and the port search all end (time leaps at each
// wait, so every time-out comes), and nothing is read or written outside
// the engine's tables.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "devsim/MemoryLink.h"
#include "FuzzSupport.h"

namespace {

class LeapingLiveClock : public zl::devsim::StepClock {
public:
    void Delay(double s, const std::function<bool()>& stop = {}) override
    {
        zl::devsim::StepClock::Delay(std::max(s, 0.2), stop);
    }
};

// Every port answers each command with the next piece of the input.
class FuzzPorts : public zl::SerialPorts {
public:
    std::string bytes;
    size_t at = 0;
    zl::Clock* clock = nullptr;
    std::unique_ptr<zl::SerialPort> create() override
    {
        auto p = std::make_unique<zl::devsim::MemoryPort>();
        p->clock = clock;
        p->answer = [this](std::string_view, double) {
            if (at >= bytes.size()) return std::string();
            const size_t n = std::min<size_t>(static_cast<uint8_t>(bytes[at]) % 48, bytes.size() - at - 1);
            std::string out = bytes.substr(at + 1, n);
            at += n + 1;
            return out;
        };
        return p;
    }
    std::string devicePath(int) override { return "memory"; }
};

struct Display : zl::LiveDisplay {
    int* stop = nullptr;
    int passes = 0;
    void layout(const zl::LiveLayout&) override {}
    void showChannel(int ch, double, const std::string&) override
    {
        if (ch < 1 || ch > zl::kLiveChannels) std::abort();
    }
    bool endPass(double) override
    {
        if (++passes >= 4) *stop = 1;
        return false;
    }
    void setStatus(const std::string&) override {}
    void showRecording(const zl::RecordingView&) override {}
    void showDynoLimit(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    zl::ProgramState s;
    s.layout = zl::dynoEditionSpecLayout();
    s.dat.DatIsV2 = 1;
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
    s.config.ScreenUpdatesPerSec = 10;
    s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
    for (int ch : {1, 2, 6, 7, 26}) s.channels.ChannelInUse[static_cast<size_t>(ch)] = 1;
    s.channels.ChannelType[26] = "Recording Switch";
    s.flags.StartRecordingRequest = data[0] & 1;
    s.flags.LoggerCommandRequest = data[0] & 2 ? 1 : (data[0] & 4 ? 99 : 0);
    s.config.AnalogFiltering = data[1] % 4;

    fuzz::FuzzDialogs dialogs(std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 8)));
    LeapingLiveClock clock;
    fuzz::NoProcesses processes;
    fuzz::NoPrinter printer;
    FuzzPorts ports;
    ports.clock = &clock;
    ports.bytes.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    zl::Services services{dialogs, clock, processes, printer, &ports};
    Display display;
    display.stop = &s.flags.StopReadings;
    zl::LiveWindows windows;
    windows.display = &display;
    std::array<int16_t, 5> divisors{};
    zl::ReadCurrentValues(s, services, windows, divisors, 0, 0);
    if (s.live.ReadingsCount < 0 || s.live.ReadingsCount > 10000) std::abort();
    return 0;
}
