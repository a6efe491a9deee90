// The classic link's packet receiver and channel download on a port that
// delivers arbitrary bytes: whatever arrives, the download ends (a silent
// end gives up after its attempts), stores no more values than the bytes
// allow and never reads outside its buffer.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <string>

#include "comms/ClassicDownload.h"
#include "core/ProgramState.h"
#include "devsim/MemoryLink.h"
#include "FuzzSupport.h"

namespace {

// Every byte the box will ever send is waiting once the program has sent its
// command, so a wait can only end in its time-out: time leaps in steps of a
// quarter second to reach it in a few polls instead of thousands.
class LeapingClock : public zl::devsim::StepClock {
public:
    void Delay(double s, const std::function<bool()>& stop = {}) override
    {
        StepClock::Delay(std::max(s, 0.25), stop);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const bool v2 = data[0] & 1;
    const int code = 160 + (data[1] % 64);
    std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    zl::ProgramState s;
    s.layout = zl::dynoEditionSpecLayout();
    fuzz::FuzzDialogs dialogs;
    LeapingClock clock;
    zl::devsim::MemoryPort port;
    port.clock = &clock;
    // The bytes arrive in one go, after the first command.
    bool sent = false;
    port.answer = [&](std::string_view, double) {
        if (sent) return std::string();
        sent = true;
        return bytes;
    };
    port.setPortOpen(true);

    zl::PacketBuffer buffer{};
    int count = 0;
    zl::SerialLink link{s, dialogs, clock, port};
    port.output("x");
    const int r = zl::RcvPacket(link, buffer, count, data[1] == 2 ? 2 : 0);
    // An empty packet has Count -1.
    if (r == zl::kRcvGood && (count < -1 || count > 512)) std::abort();

    sent = false;
    zl::ClassicDownload run{s, dialogs, clock, port, {}, {}, {}, {}, {}, {}, {}};
    zl::DownloadSession session;
    session.v2 = v2;
    session.enginePpr = 4;
    zl::DownloadChannel(run, session, code, 1 + data[1] % 24);
    size_t values = 0;
    for (const auto& c : session.file2.Rpm) values += c.size();
    for (const auto& c : session.file2.Analog) values += c.size();
    for (const auto& c : session.file2.Timer) values += c.size();
    for (const auto& c : session.file1.channels) values += c.size();
    // At most 8 stored values per received byte (thermocouple copies).
    if (values > 8 * size + 16) std::abort();
    return 0;
}
