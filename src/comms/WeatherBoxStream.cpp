#include "comms/WeatherBoxStream.h"

#include <cstdint>

#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kBarometerChannel = 12;
constexpr long kNoReading = 65534;
// The weather tail: the last value 254, 255 before the next marker.
constexpr uint8_t kTailByte = 254;
constexpr uint8_t kMarkerByte = 255;
// The search step between two markers before the reader falls back to whole records.
constexpr size_t kMarkerStep = 3;
// Records of text kept between cycles.
constexpr size_t kKeptRecords = 6;
// The weather-start check: a barometer's high byte is never above 19.
constexpr uint8_t kHighByteLimit = 19;
constexpr uint8_t kLowByteAbove = 20;

uint8_t byteAt(const std::string& t, size_t i) { return static_cast<uint8_t>(t[i]); }

std::string wholeNumber(double v)
{
    const long n = CLng(v);
    return std::to_string(n < 1 ? 1 : n);
}

} // namespace

WeatherBoxMarkers WeatherBoxMarkersFor(const std::array<bool, kWeatherBoxChannels + 1>& inUse)
{
    WeatherBoxMarkers m;
    m.channelMask = "Y";
    m.channelCount = 1;
    int before12 = 1;   // channels used among 1 to 11 (channel 1 always is)
    for (int ch = 2; ch <= kWeatherBoxChannels; ++ch) {
        const bool used = inUse[static_cast<size_t>(ch)];
        m.channelMask += used ? "Y" : "N";
        if (!used) continue;
        ++m.channelCount;
        if (ch < kBarometerChannel) ++before12;
        if (ch >= 3) m.noAnalogs = false;
    }
    m.packetLength = m.channelCount * 2 + 2;
    m.weatherStart = inUse[kBarometerChannel] ? 2 + 2 * before12 + 2 : 0;
    return m;
}

std::string StreamRateCommand(int rate)
{
    std::string c = "SS";
    c += static_cast<char>(rate & 0xff);
    c += '\0';
    return c + "\r";
}

std::string RpmChannelsCommand(const std::string& mask) { return "CD" + mask.substr(0, 2) + "\r"; }

std::string RpmScalingCommand(double pulsesPerRev, int divisor)
{
    return "CP" + wholeNumber(pulsesPerRev) + wholeNumber(divisor) + "\r";
}

std::string AnalogChannelsCommand(const std::string& mask) { return "CA" + (mask.size() > 2 ? mask.substr(2) : "") + "\r"; }

size_t EchoLength(const std::string& command)
{
    const size_t cut = command.compare(0, 2, "SS") == 0 ? 3 : 1;
    return command.size() > cut ? command.size() - cut : 0;
}

bool EchoAccepted(const std::string& command, const std::string& reply)
{
    const size_t n = EchoLength(command);
    return reply.size() >= n && reply.compare(0, n, command, 0, n) == 0 && reply.find("Unknown") == std::string::npos;
}

bool IsRestartReply(const std::string& reply)
{
    if (reply == "@") return true;
    const size_t line = reply.find_first_of("\r\n");
    if (line == std::string::npos) return false;
    const size_t at = reply.find_first_not_of("\r\n ", line);
    return at != std::string::npos && reply[at] == '@';
}

bool StreamReplyComplete(const std::string& reply, const StreamFraming& f)
{
    if (f.variant) return reply.find(kVariantMarker) != std::string::npos;
    return reply.size() >= static_cast<size_t>(2 * f.packetLength + 4);
}

std::optional<std::string> StreamPacketReader::take(const std::string& reply, const StreamFraming& f, int& errors)
{
    text_ += reply;
    const std::string& t = text_;
    const std::string marker = f.variant ? kVariantMarker : kSensorBoxMarker;
    const size_t m = marker.size();
    const size_t length = static_cast<size_t>(f.packetLength > 0 ? f.packetLength : 1);
    // The marker that closes a weather tail (254, 255 | 255) stands one
    // byte early; once the errors reached their limit it is passed over.
    auto isTail = [&](size_t p) { return !f.variant && p >= 1 && byteAt(t, p - 1) == kTailByte; };
    auto find = [&](size_t from) -> size_t {
        for (size_t p = t.find(marker, from); p != std::string::npos; p = t.find(marker, p + 1))
            if (!(errors >= kMaxPacketErrors && isTail(p))) return p;
        return std::string::npos;
    };
    const size_t step = errors >= kMaxPacketErrors ? length : kMarkerStep;
    std::optional<std::string> packet;
    size_t keepFrom = 0;
    size_t a = find(0);
    while (a != std::string::npos) {
        const size_t b = find(a + step);
        if (b == std::string::npos) {
            keepFrom = a;
            break;
        }
        if (b - a != length + 2) {
            // Another distance: the next pair is tried; without analog
            // channels on the sensor box that is all, otherwise the pair
            // counts as a packet error.
            if (!(f.noAnalogs && !f.variant) && errors < kMaxPacketErrors) ++errors;
            a = b;
            continue;
        }
        size_t start = a + m;
        size_t next = b;
        if (!f.variant && a + 2 < t.size() && byteAt(t, a + 2) == kMarkerByte) {
            if (f.noAnalogs) {
                start = a + m + 1;
            } else {
                // The next marker must follow at the same distance; the
                // packet is the one after the marker at b.
                const size_t c = find(b + step);
                if (c == std::string::npos || c - b != length + 2) {
                    keepFrom = a;
                    break;
                }
                start = b + m;
                const size_t ws = static_cast<size_t>(f.weatherStart);
                if (ws > 0 && start + ws < t.size() && byteAt(t, start + ws - 1) > kLowByteAbove &&
                    byteAt(t, start + ws) <= kHighByteLimit)
                    ++start;
                next = c;
            }
        }
        if (start + length > t.size()) {
            keepFrom = a;
            break;
        }
        packet = t.substr(start, length);
        keepFrom = next;
        break;
    }
    if (a == std::string::npos) {
        // No marker yet: keep the end, where a marker may have begun.
        keepFrom = t.size() > m ? t.size() - m : 0;
    }
    text_.erase(0, keepFrom);
    const size_t limit = kKeptRecords * (length + 2 + m);
    if (text_.size() > limit) text_.erase(0, text_.size() - limit);
    return packet;
}

void DealSensorBoxPacket(const std::string& packet, const std::string& mask, long* raw)
{
    size_t at = 2;
    for (int ch = 1; ch <= kWeatherBoxChannels && static_cast<size_t>(ch) <= mask.size(); ++ch) {
        if (mask[static_cast<size_t>(ch - 1)] != 'Y') continue;
        if (at + 1 >= packet.size()) return;
        const long v = byteAt(packet, at) + 256L * byteAt(packet, at + 1);
        at += 2;
        if (v >= kNoReading) continue;
        raw[ch] = v;
    }
}

bool DealVariantPacket(const std::string& packet, long& lastCounter, long* raw)
{
    if (packet.size() < static_cast<size_t>(4 * kVariantValues)) return false;
    std::array<long, kVariantValues + 1> v{};
    for (int n = 1; n <= kVariantValues; ++n) {
        const size_t g = static_cast<size_t>(4 * (n - 1));
        v[static_cast<size_t>(n)] = byteAt(packet, g + 1) + 256L * byteAt(packet, g + 2);
    }
    long period = v[1] - lastCounter;
    if (period < 0) period += 65536;
    lastCounter = v[1];
    v[1] = period;
    v[4] = v[23];
    v[5] = v[24];
    for (int n = 1; n <= kVariantValues; ++n) raw[n] = v[static_cast<size_t>(n)];
    return true;
}

} // namespace zl
