// The live readings' replies of arbitrary bytes: the logger II's reply to
// 239 dealt to the enables its first bytes name, the version-1 box's text
// reply, the clock packet, a state byte and a setup-channel reply. Nothing
// is written outside the channel table, and the readings keep their ranges.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/LiveRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6) return 0;
    const zl::LoggerIIEnables en =
        zl::LoggerIIEnablesFrom(data[0], {data[1], data[2], data[3], data[4]}, data[5], data[0] & 0x80 ? 19 : 20);
    const std::string reply(reinterpret_cast<const char*>(data + 6), size - 6);
    std::array<long, 32> raw{};
    raw.fill(-1);
    // Only channels 1 to 30 may be written, each with a 16-bit or byte value.
    if (zl::DealLoggerIIReply(reply, en, raw.data(), 30)) {
        if (raw[0] != -1 || raw[31] != -1) std::abort();
        for (int ch = 1; ch <= 30; ++ch)
            if (raw[static_cast<size_t>(ch)] < -1 || raw[static_cast<size_t>(ch)] > 65535) std::abort();
    }
    (void)zl::LoggerIIReplyComplete(reply, en);
    const auto words = zl::SplitVersion1Reply(reply);
    if (words.empty()) std::abort();
    (void)zl::ClockFromPacket(reply);
    if (const auto state = zl::StateByteOf(reply); state && (*state < 0 || *state > 255)) std::abort();
    if (const auto setup = zl::ParseSetupReply(reply); setup && (setup->channel < 1 || setup->channel > 4)) std::abort();
    return 0;
}
