// The weather-sensor box (and its USB variant) as a live logger: the ASCII
// commands that set it up, the echo rule of its replies, the packet markers
// of its record stream, and the reader that finds one packet in the stream
// and deals its values to the channels. Pure: bytes in, values out.
//
// The box streams records of `packetLength` bytes, each after the marker
// 255, 255: a 16-bit time stamp, then one 16-bit value (low byte first) per
// channel whose mask letter is "Y". With the weather channels in use the
// last value of a record is 254, 255 while the box has no new reading (the
// weather tail), so the marker that follows may show as 254, 255, 255, 255.
// The variant frames its text every 196 characters with ":::" and sends 24
// four-character groups first, each value in the group's second and third
// characters.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace zl {

// Channels the weather-sensor box records (1 and 2 RPM, 3 to 14 analog).
constexpr int kWeatherBoxChannels = 14;
// Values of the variant's packet.
constexpr int kVariantValues = 24;
// The variant's packet length and marker.
constexpr int kVariantPacketLength = 194;
inline constexpr const char* kVariantMarker = ":::";
inline constexpr const char* kSensorBoxMarker = "\xff\xff";
// The reply delimiters of the two boxes.
inline constexpr const char* kSensorBoxDelimiter = "> ";
inline constexpr const char* kVariantDelimiter = ":::";
// Packet errors after which the reader searches by whole records.
constexpr int kMaxPacketErrors = 4;

// The markers the live read works with, from the channels in use (entries
// 1 to 14; the channel being calibrated counts as in use).
struct WeatherBoxMarkers {
    std::string channelMask;    // "Y" for channel 1, then "Y"/"N" for 2 to 14
    int channelCount = 1;       // the "Y" letters
    int packetLength = 4;       // channelCount x 2 + 2
    int weatherStart = 0;       // 1-based position of the barometer's high byte in a packet (0: not in use)
    bool noAnalogs = true;      // no "Y" among channels 3 to 14
};
WeatherBoxMarkers WeatherBoxMarkersFor(const std::array<bool, kWeatherBoxChannels + 1>& inUse);

// The set-up commands, each ending with CR.
std::string StreamRateCommand(int rate);                       // "SS" rate 0
std::string RpmChannelsCommand(const std::string& mask);       // "CD" and channels 1, 2
std::string RpmScalingCommand(double pulsesPerRev, int divisor);  // "CP" ppr divisor
std::string AnalogChannelsCommand(const std::string& mask);    // "CA" and channels 3 to 14
inline constexpr const char* kReadAnalogsCommand = "RCRA\r";
inline constexpr const char* kVariantCommandMode = "analog\r";
inline constexpr const char* kVariantStreamMode = "stream\r";
inline constexpr const char* kVariantBreak = "\x1a";

// The characters of `command` its echo must repeat: the command's length
// less 3 for "SS" commands, less 1 for the others.
size_t EchoLength(const std::string& command);
// The reply echoes the command and does not hold "Unknown".
bool EchoAccepted(const std::string& command, const std::string& reply);
// The box asks for the set-up to start again: a reply of "@", or "@" as the
// first answer after the echo line.
bool IsRestartReply(const std::string& reply);

// How the stream is framed for the packet reader.
struct StreamFraming {
    bool variant = false;       // the ":::" frames of the variant
    int packetLength = 4;       // LivePacketLength
    bool noAnalogs = false;     // LiveNoAnalogs
    int weatherStart = 0;       // LiveWeatherStart
};

// A read cycle's reply is complete: the variant's marker arrived, or at
// least 2 x packetLength + 4 characters of the sensor box.
bool StreamReplyComplete(const std::string& reply, const StreamFraming& f);

// Finds the first packet in the text kept from earlier cycles plus `reply`
// (an empty reply takes the next packet of the text kept). `errors` counts
// packet errors (LivePacketErrors, at most 4); a pair of markers at the
// wrong distance is passed over for the next pair. Without a packet the
// text is kept for the next cycle (its newest part only, so a stream that
// never frames cannot grow it without end).
class StreamPacketReader {
public:
    std::optional<std::string> take(const std::string& reply, const StreamFraming& f, int& errors);
    void clear() { text_.clear(); }
    size_t kept() const { return text_.size(); }

private:
    std::string text_;
};

// The sensor box's values: for each "Y" channel of `mask` from 1, two bytes
// from the packet's third character on. A value of 65534 or 65535 (no
// reading yet) leaves the channel's previous value. `raw` has room for
// channels 1 to 14.
void DealSensorBoxPacket(const std::string& packet, const std::string& mask, long* raw);

// The variant's 24 values into raw[1..24]: value 1 becomes its difference
// from the previous value 1 (`lastCounter`, kept by the caller), values 4
// and 5 are taken from values 23 and 24. False when the packet is too short.
bool DealVariantPacket(const std::string& packet, long& lastCounter, long* raw);

} // namespace zl
