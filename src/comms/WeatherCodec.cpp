/*
 * Builds the commands sent to weather sensors and turns their byte replies into readings, keeping
 * no state between calls. Three reply layouts are decoded: a packet guarded by a CRC, four counts
 * with the high byte first, and a reply closed by a delimiter with the low byte first. MiniCounts
 * feeds ConvertMiniCounts, whose reading ImplausibleWeather can then judge. The remaining helpers
 * correct pressure for elevation, step through port slots and compare repeated readings.
 */
#include "comms/WeatherCodec.h"

#include <cmath>
#include <cstdint>

#include "comms/UsbSupport.h"
#include "core/VbText.h"

namespace zl {

namespace {

int weatherByte(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

std::string weatherValueText(double v) { return Trim(Format(v, "0.00")); }

} // namespace

// Two bytes form a signed word, low byte first, so FF FF gives -1; a single byte stays unsigned,
// and any other length gives 0.
int WordFromBytes(std::string_view text)
{
    if (text.size() == 1) return weatherByte(text, 0);
    if (text.size() != 2) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(weatherByte(text, 0) | (weatherByte(text, 1) << 8)));
}

double WeatherPauseCount(double cpuSpeedCount)
{
    double p = 5 * cpuSpeedCount;
    if (p < 100) p = 100;
    // Above 10000 only 0.5% of the excess counts: a speed count of 4000 gives 20000, then 10050.
    if (p > 10000) p = 10000 + (p - 10000) * 0.005;
    return p;
}

std::string LoopCommand() { return std::string("LOOP") + '\xff' + '\xff' + '\r'; }

// `reading` is written only after the length, CRC and range checks pass, so a refused packet
// leaves the previous values standing.
LoopStatus ParseLoopPacket(std::string_view packet, LoopReading& reading)
{
    if (packet.size() < static_cast<size_t>(kLoopPacketBytes)) return LoopStatus::Short;
    // Bytes 3 to 19 (1-based) with the CRC high byte first leave 0.
    if (Crc16Xmodem(packet.substr(2, kLoopPacketBytes - 2)) != 0) return LoopStatus::BadCrc;
    const double inside = WordFromBytes(packet.substr(2, 2)) * 0.1;
    const double baro = WordFromBytes(packet.substr(9, 2)) * 0.001;
    if (inside > 300 || inside < -100 || baro > 50 || baro < 10) return LoopStatus::Implausible;
    reading.temperature = inside;
    reading.barometer = baro;
    reading.humidity = weatherByte(packet, 11);
    return LoopStatus::Ok;
}

std::string MakeLoopPacket(double temperature, int humidity, double barometer)
{
    std::string p(kLoopPacketBytes, '\0');
    p[0] = 6;
    p[1] = 1;
    auto put16 = [&p](size_t at, long v) {
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        p[at] = static_cast<char>(u & 0xff);
        p[at + 1] = static_cast<char>(u >> 8);
    };
    put16(2, std::lround(temperature * 10));
    put16(9, std::lround(barometer * 1000));
    p[11] = static_cast<char>(humidity & 0xff);
    // The CRC covers the bytes from index 2 to 16 and is stored high byte first, which is what
    // makes the check in ParseLoopPacket come out at 0.
    const uint16_t crc = Crc16Xmodem(std::string_view(p).substr(2, kLoopPacketBytes - 4));
    p[17] = static_cast<char>(crc >> 8);
    p[18] = static_cast<char>(crc & 0xff);
    return p;
}

std::string MiniProbeCommand() { return "!0RA2"; }
std::string MiniReadCommand() { return "!0RA7"; }

// A short reply leaves the counts it does not reach at 0; five bytes fill only the first two.
std::array<long, 4> MiniCounts(std::string_view reply)
{
    std::array<long, 4> c{};
    for (size_t k = 0; k < 4 && 2 * k + 1 < reply.size(); ++k)
        c[k] = 256L * weatherByte(reply, 2 * k) + weatherByte(reply, 2 * k + 1);
    return c;
}

WeatherReading ConvertMiniCounts(const std::array<long, 4>& c, const std::array<double, 3>& cal)
{
    double baro = ((c[3] / 4096.0 * 5) - 0.25) * 15 / 4.5 * 2.036 + 0.25;
    double t = (c[1] / 4096.0 * 5000) / 20 * 9 / 5 + 32;
    double h = ((c[0] / 4096.0 * 5) / 5 - 0.16) / 0.0062;
    // Humidity needs the temperature before the shift and stretch below, so this step must stay
    // ahead of them.
    h = h / (1.093 - 0.0012 * t);
    t = t - 6;
    t = 70 + (t - 70) * 1.23;
    if (h > 20) h = 20 + (h - 20) * 1.15;
    // Works on the already stretched value: 90 becomes 100.5 above, then 90.25 here.
    if (h > 80) h = 80 + (h - 80) * 0.5;
    WeatherReading r;
    // An offset beyond 10 either way also selects doubled scaling: with baro 29, an offset of -14
    // gives -14 + 58 - 15 = 29, while 0.5 gives 29.5.
    r.barometer = std::fabs(cal[0]) > 10 ? cal[0] + 2 * baro - 15 : baro + cal[0];
    r.temperature = t + cal[1];
    r.humidity = h + cal[2];
    return r;
}

// Names the first value out of range, or returns empty text. The negated tests also catch NaN.
std::string ImplausibleWeather(const WeatherReading& r)
{
    if (!(r.barometer >= 10 && r.barometer <= 50)) return "barometer " + weatherValueText(r.barometer);
    if (!(r.temperature >= -40 && r.temperature <= 160)) return "temperature " + weatherValueText(r.temperature);
    if (!(r.humidity >= 0 && r.humidity <= 120)) return "humidity " + weatherValueText(r.humidity);
    return {};
}

std::optional<std::array<long, 3>> RaReplyCounts(std::string_view reply, std::string_view delimiter)
{
    constexpr size_t kEcho = 2, kData = 6, kTail = 2;
    if (delimiter.empty() || reply.size() < kEcho + kData + kTail + delimiter.size()) return std::nullopt;
    if (reply.substr(reply.size() - delimiter.size()) != delimiter) return std::nullopt;
    // Counted back from the end, so extra characters ahead of the echo do no harm.
    const std::string_view data = reply.substr(reply.size() - delimiter.size() - kTail - kData, kData);
    std::array<long, 3> counts{};
    for (size_t k = 0; k < 3; ++k)
        counts[k] = 256L * weatherByte(data, 2 * k + 1) + weatherByte(data, 2 * k);
    return counts;
}

// Searches for the c whose reduced value b lies within 0.01 of `barometer`. For 29 at elevation
// 1000, c starts at 30, b is about 28.93, and the next c of about 30.07 is accepted.
double CorrectedBarometer(double barometer, double elevation)
{
    const double x = 0.0354 * elevation - 0.004296 * elevation;
    double c = barometer + 0.001 * elevation;
    // The iteration settles within a few steps for any real site; the bound
    // only keeps a nonsense input from looping.
    for (int i = 0; i < 100; ++i) {
        const double b = (c - 0.0141 * x) / (1 + 0.000704 * x);
        if (!(std::fabs(b - barometer) >= 0.01)) break;
        c = c - (b - barometer);
    }
    return c;
}

// Slots run from 0 to 19 and wrap. The logger's slot is skipped unless `firstPort` equals
// `loggerSlot` + 1: from 4 with the logger at 5, the result is 6.
int NextWeatherPortSlot(int weatherSlot, int loggerSlot, int firstPort)
{
    auto step = [](int c) { return c + 1 > 19 ? 0 : c + 1; };
    int c = step(weatherSlot);
    if (firstPort != loggerSlot + 1 && c == loggerSlot) c = step(c);
    return c;
}

// Only neighbours are compared, so the first and third may differ by up to twice the limit.
bool ReadingsDisagree(const std::array<double, 3>& r, double limit)
{
    // The readings come from decimal texts: a step of exactly the limit must
    // not fail on the last binary digit.
    const double edge = limit + 1e-9;
    return std::fabs(r[1] - r[0]) > edge || std::fabs(r[2] - r[1]) > edge;
}

} // namespace zl
