// The weather-sensor box's stream and replies of arbitrary bytes: the first
// bytes choose the framing (the variant's ":::" frames or the sensor box's
// records, the packet length, the barometer's place, no analog channels)
// and how the rest arrives in pieces; every packet found is dealt to the
// channels. Nothing is written outside the channels, values keep the
// 16-bit range, the errors their limit, and the text kept stays bounded.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/WeatherBoxStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    zl::StreamFraming f;
    f.variant = (data[0] & 1) != 0;
    f.noAnalogs = (data[0] & 2) != 0;
    f.packetLength = f.variant ? zl::kVariantPacketLength : 4 + (data[1] % 14) * 2;
    f.weatherStart = data[2] % 40;
    const size_t piece = 1 + data[3] % 64;
    const std::string bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    std::string mask = "Y";
    for (int ch = 2; ch <= zl::kWeatherBoxChannels; ++ch) mask += (data[1] >> (ch % 8)) & 1 ? "Y" : "N";

    zl::StreamPacketReader reader;
    int errors = 0;
    long counter = 0;
    std::array<long, zl::kVariantValues + 2> raw{};
    raw.fill(-1);
    for (size_t at = 0; at < bytes.size(); at += piece) {
        (void)zl::StreamReplyComplete(bytes.substr(at, piece), f);
        for (auto p = reader.take(bytes.substr(at, piece), f, errors); p; p = reader.take(std::string(), f, errors)) {
            if (p->size() != static_cast<size_t>(f.packetLength)) std::abort();
            if (f.variant) (void)zl::DealVariantPacket(*p, counter, raw.data());
            else zl::DealSensorBoxPacket(*p, mask, raw.data());
        }
        if (errors < 0 || errors > zl::kMaxPacketErrors) std::abort();
        if (reader.kept() > 8 * static_cast<size_t>(f.packetLength + 8)) std::abort();
    }
    if (raw[0] != -1 || raw[zl::kVariantValues + 1] != -1) std::abort();
    if (!f.variant && std::any_of(raw.begin() + zl::kWeatherBoxChannels + 1, raw.end(), [](long v) { return v != -1; }))
        std::abort();
    for (long v : raw)
        if (v < -1 || v > 65535) std::abort();
    const std::string command = bytes.substr(0, std::min<size_t>(bytes.size(), 16));
    (void)zl::EchoAccepted(command, bytes);
    (void)zl::IsRestartReply(bytes);
    return 0;
}
