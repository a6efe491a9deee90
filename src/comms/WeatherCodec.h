// The weather stations' replies and the arithmetic around them, without the
// port: the LOOP station's binary packet, the Mini weather box's counts, the
// weather-sensor box's "RA" reply, the corrected barometer, the pause count
// of the station search and the next port of the search.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zl {

// The code of a one-character text; the signed 16-bit value of a
// two-character text, first character the low byte; 0 for other lengths.
int WordFromBytes(std::string_view text);

// The pause of the station search, in units of 10 microseconds, from the
// processor-speed count: 5 x count, at least 100; above 10000 only 0.5 % of
// the excess is added.
double WeatherPauseCount(double cpuSpeedCount);

// ---- the LOOP station ---------------------------------------------------------

// The command that asks the LOOP station for one packet.
std::string LoopCommand();
// Bytes of a packet as the program reads it (CRC included).
constexpr int kLoopPacketBytes = 19;

struct LoopReading {
    double temperature = 0;   // inside temperature, degrees F
    double humidity = 0;      // inside humidity, %
    double barometer = 0;     // in Hg
};
enum class LoopStatus { Ok, Short, BadCrc, Implausible };
// Reads a packet (at least 19 bytes; bytes 1 and 2 not examined, the CRC in
// bytes 18 and 19, high byte first, so that the CRC-16/XMODEM of bytes 3 to
// 19 is 0 for a good packet). An inside temperature above 300 or below -100
// or a barometer outside 10 to 50 is implausible.
LoopStatus ParseLoopPacket(std::string_view packet, LoopReading& reading);
// The packet for a reading (for tests and the simulator): bytes 1 and 2 are
// the "LOOP" reply's acknowledgement and block start, the other fields 0.
std::string MakeLoopPacket(double temperature, int humidity, double barometer);

// ---- the Mini weather box -------------------------------------------------------

// The probe the Mini weather box answers with 6 characters ("!0RA2"), and
// the read of its four analog counts ("!0RA7", 16 characters).
std::string MiniProbeCommand();
std::string MiniReadCommand();
constexpr int kMiniReplyBytes = 16;

struct WeatherReading {
    double temperature = 0;   // degrees F
    double humidity = 0;      // %
    double barometer = 0;     // in Hg
};
// The four counts of a reply (two characters each, high byte first):
// c0 humidity, c1 temperature, c2 unused, c3 barometer.
std::array<long, 4> MiniCounts(std::string_view reply);
// The readings of the counts with the calibration offsets (barometer, air
// temperature, humidity; a barometer offset above 10 in magnitude changes
// the barometer formula).
WeatherReading ConvertMiniCounts(const std::array<long, 4>& counts, const std::array<double, 3>& calOffsets);
// "" when the readings are plausible (barometer 10 to 50, temperature -40 to
// 160, humidity 0 to 120), else the name and value of the first one that
// is not ("barometer 9.52").
std::string ImplausibleWeather(const WeatherReading& r);

// ---- the weather-sensor box -------------------------------------------------------

// The reply to "RA": the echo, the 6 data bytes (barometer, humidity and
// temperature counts, low byte first), 2 more characters and the box's
// "> ". The data bytes are taken at their place in front of the final 2
// characters and the closing delimiter, so that a data byte of 62 (">")
// does not cut the reply. nullopt while the reply is not complete: it must
// end with the delimiter and hold the echo, the data and the 2 characters.
std::optional<std::array<long, 3>> RaReplyCounts(std::string_view reply, std::string_view delimiter = "> ");

// ---- after a reading ---------------------------------------------------------------

// The barometer corrected for the elevation (feet) by the station's
// iteration; elevation 0 leaves it as it is.
double CorrectedBarometer(double barometer, double elevation);

// The port that follows in the station search: the next of slot 3 (1 to
// 20, after 20 port 1) as a slot value (port - 1), skipping the logger's
// port unless the search started on it.
int NextWeatherPortSlot(int weatherSlot, int loggerSlot, int firstPort);

// True when three readings of one kind disagree: a step of more than
// `limit` between the first and second or the second and third (a step of
// exactly `limit` agrees).
bool ReadingsDisagree(const std::array<double, 3>& r, double limit);

} // namespace zl
