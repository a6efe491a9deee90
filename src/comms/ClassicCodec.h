// The classic logger boxes' codec: what the bytes of the version-1 box and
// the logger II mean, with no port in sight. The identification and status
// replies, the channel masks, a channel's preamble, the readings packed in
// its packets (engine and other RPM, analog, switch bytes, timer and lap
// words), the version-1 lap channel re-sampled onto the engine channel's
// samples; and the problems a download can meet, each with its status code
// and its message, in one table. The driver (ClassicDownload) holds the
// exchange over the serial port and uses these.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Services.h"

namespace zl {

// ---- commands and replies -----------------------------------------------------------

// Identification: three command bytes, answered by seven bytes.
constexpr int kIdBytes[] = {224, 225, 226};
constexpr int kIdReplyBytes = 7;
// Logger II commands.
constexpr int kStatusCommand = 224;
constexpr int kSelectSegment = 228;
constexpr int kRpmMaskCommand = 226;
constexpr int kAnalogMaskLowCommand = 227;
constexpr int kAnalogMaskHighCommand = 230;
constexpr int kSwitchMaskCommand = 229;
constexpr int kTimerMaskCommand = 231;
// Upload command bytes.
constexpr int kUploadRpm = 160;      // + channel - 1
constexpr int kUploadAnalog = 176;   // + channel - 1; the version-1 lap timer
constexpr int kUploadSwitch = 200;   // + switch (0 to 3)
constexpr int kUploadTimer = 208;    // + timer (0 or 1)
// Version-2 channel-table slots of the switch inputs in the analog table.
constexpr int kFirstDownloadSwitchChannel = 21;
// A first data packet shorter than this holds no recording.
constexpr int kMinFirstPacketBytes = 80;

// Channel-kind bits of DownloadFlags.
constexpr int kFlagEngineRpm = 1;
constexpr int kFlagAxleRpm = 2;
constexpr int kFlagWheelRpm = 4;
constexpr int kFlagAnalog = 8;
constexpr int kFlagLapTimer = 128;

// The seven identification bytes.
struct BoxIdentity {
    std::array<int, 8> id{};     // the bytes as received (IDResponse)
    int model = 0;
    double version = 0;          // major + minor / 100
    bool known = false;          // a model this program knows
    bool synSeen = false;        // SYN among the first three bytes: the link wants resynchronising
    bool menuText = false;       // the box is in its text menu ("...ain #")
    bool bigMemory = false;      // models 41 and 42
    bool fastClock = false;      // models 34 and 42 (22 MHz)
};
BoxIdentity DecodeIdentity(const std::string& reply);
// The version as the box's name shows it ("2.3").
std::string VersionText(const BoxIdentity& box);

// The logger II's status reply (four bytes; missing bytes read as 0).
struct BoxStatus {
    int segments = 0;
    int lastSegment = 0;
    int maxAnalog = 19;
    int reportedAnalog = 19;     // as the box said (19 or 20 are kept)
};
BoxStatus DecodeStatus(std::string reply);

// The analog mask: one low byte, then three bytes of the higher channels.
uint32_t AnalogMask(std::string low, std::string high);

// DatHeader1.Channels from DownloadFlags (other values: `current`).
int V1ChannelsFromFlags(int flags, int current);

// ---- one channel ----------------------------------------------------------------------

// The parsed preamble of a channel.
struct Preamble {
    double n0 = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    double n2nd = 0;          // version 1: the number before the tail's first comma
    std::string fromN4;       // version 2: the text from N4 on
};
Preamble ParsePreamble(const std::string& text, bool v2);

// What a version-1 preamble announces (by the words in it).
enum class V1Channel { Unknown, LapTimer, AxleRpm, WheelRpm, EngineRpm, Analog };
V1Channel ClassifyV1Preamble(const std::string& text);

// What a logger II preamble announces for channel `channel`.
enum class V2Channel { Unknown, EngineRpm, Rpm, Analog, Thermocouple, Switch, Timer };
V2Channel ClassifyV2Preamble(const Preamble& p, int channel);
// True when a logger II preamble misses one of its numbers.
bool V2PreambleIncomplete(const Preamble& p);
// True when the numbers a preamble gives the data file's header can be what
// they stand for: the clock count N0 a Long, and the frequency (for a
// logger II N1 x N2 x N4, a Long; for a version-1 box the number before the
// tail's first comma, an Integer), each a whole count from 0 up. A reply
// that holds anything else cannot be true, and is refused.
bool PreambleNumbersFit(const Preamble& p, bool v2);
// The sample clock of a logger II channel (Clock / N1 / N3 ticks a second).
double V2TimeBase(const Preamble& p);
// Which bit of the switch byte switch channel `channel` (21 to 24) reads.
int SwitchMask(int channel);

// The stored value of one 2-byte raw reading (high byte first) of channel
// kind `kind` (1 to 4 RPM kinds, 5 analog) with factor `f`; `last` is the
// value stored before it in the same packet.
int16_t ConvertRawValue(uint16_t raw, int kind, long f, bool v1, int16_t last);

// The factor of an RPM reading: clock ticks a second over pulses per turn,
// times 60 (the clock alone without pulses).
long RpmFactor(double ticksPerSecond, double pulsesPerTurn);

// Which positions of a packet are kept: all of them, except in the first
// packet those up to the preamble's threshold (the box's own readings).
inline bool KeepPosition(bool firstPacket, double threshold, int position)
{
    return !firstPacket || position / 2.0 > threshold;
}

// One packet's 2-byte readings, converted, each stored `repeat` + 1 times.
void DecodeReadings(const uint8_t* bytes, int count, int kind, long f, bool v1, int repeat, bool firstPacket,
                    double threshold, std::vector<int16_t>& out);
// One packet's switch bytes: 1 where the switch's bit is set.
void DecodeSwitchBytes(const uint8_t* bytes, int count, int mask, bool firstPacket, double threshold,
                       std::vector<int16_t>& out);
// One packet of a logger II timer: 4-byte increments (low byte first)
// added up; each kept one is a time in seconds.
void DecodeTimerWords(const uint8_t* bytes, int count, double timeBase, bool firstPacket, double threshold,
                      double& accumulator, std::vector<float>& out);
// One packet of the version-1 lap timer: words of high and low 16 bits
// (high byte first) counting clock ticks from the last restart (both
// zero); an odd low word marks a lap time as negative. The first packet's
// words up to the threshold (the restart word) only set the count going;
// each later word is a lap (`laps` counts them); its time joins `times`
// unless the count is still below zero (before the first restart).
void DecodeLapWords(const uint8_t* bytes, int count, double clock2, bool firstPacket, double threshold,
                    double& accumulator, std::vector<double>& times, int& laps);
// The version-1 lap channel: the lap times re-sampled onto the engine
// channel's `engPts` samples at `freqHz1` a second; a lap marks the sample
// it falls in with its offset in 0.1 ms. A time of 0 starts a new run,
// counted from the engine channel's next gap.
std::vector<int16_t> ResampleLapTimes(const std::vector<double>& times, int engPts, int freqHz1,
                                      const std::vector<int16_t>& engine);
// A version-1 channel after the engine channel: padded with its last value
// or cut back to the engine channel's length.
void FitToEngineChannel(std::vector<int16_t>& values, int engPts);

// ---- problems ---------------------------------------------------------------------------

// The status codes of a download's problems.
enum class DownloadStatus {
    Timeout,       // the box did not answer
    Protocol,      // bytes did not arrive intact
    DataFormat,    // good bytes, content that makes no sense
    Cancelled,     // the user stopped it
    Unsupported,   // not offered for this box or these specs
    NotWritten,    // the data file could not be written
};

// Every problem the download tells the user of.
enum class DownloadProblem {
    PreambleMissing,         // the channel's description did not come
    CommunicationsStopped,   // "more details?" after a failed preamble
    CommunicationsDetails,   // the details themselves
    UnexpectedChannel,       // a version-1 preamble of no known kind
    PreambleCorrupted,
    ConfigurationCorrupted,
    TotalBytesFailed,        // the channel's byte count did not come
    NotEnoughData,
    PacketLost,              // a packet did not arrive intact
    Interrupted,             // the link stopped (aborted)
    WrongLoggerSpecs,        // a logger II, but the specs name a smaller box
    ConfigurationNotOffered, // compare, send or check on a logger II without its window
    ConfigurationNeedsLoggerII,
    AnalogCountFixed,        // the box reported an analog count other than 19 or 20
    NoChannelFlags,          // a version-1 box announced no channel
    NotWritten,
    NotFoundOnPort,          // the question whether to stop looking
    Abort,                   // the abort question
    MatchConfigurations,     // the box records channels the program has off
};

// What the message of a problem needs.
struct ProblemDetails {
    std::string channel;     // "Analog Data, Channel 1"
    int channelNumber = 0;
    int code = 0;            // upload code
    int port = 0;
    int packet = 0;
    int number = 0;          // a count or model the message names
    double version = 0;
    std::string text;        // a preamble, reply bytes, a path, an error or the abort caption
    std::string more;        // a second text (the preamble's buffer, an error)
};

struct ProblemMessage {
    DownloadStatus status;
    std::string text;
    std::string title;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
};
// The message of a problem: every text the download shows comes from here.
ProblemMessage DescribeProblem(DownloadProblem problem, const ProblemDetails& d);

} // namespace zl
