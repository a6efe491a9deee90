/*
 * Turns the raw bytes and text a logger box sends into typed values, and turns download problems
 * into messages. The functions keep no state of their own: whatever must survive from one packet
 * to the next, such as the timer and lap accumulators, is passed in by reference and belongs to
 * the caller. A preamble is parsed first, then classified and checked, and its numbers give the
 * factors and clocks the packet decoders need. Those decoders append to the caller's vectors, and
 * the lap times they collect are later laid onto the engine channel's samples, which therefore has
 * to be decoded before them.
 */
#include "comms/ClassicCodec.h"

#include <algorithm>
#include <cmath>

#include "comms/LiveRules.h"
#include "core/DatHeader.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kKnownModels[] = {33, 34, 1, 2, 64, 65, 66, 67, 41, 42};
constexpr uint8_t kSynByte = 22;

// Str puts a blank before a number that is not negative, which is why the messages below join
// words and numbers without a space of their own.
std::string codecNumber(long long n) { return Str(n); }

bool mentions(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

} // namespace

// ---- commands and replies -----------------------------------------------------------

BoxIdentity DecodeIdentity(const std::string& reply)
{
    BoxIdentity b;
    // Stops at the shorter of seven bytes and the reply, so bytes that did not come stay 0. The
    // cast to uint8_t keeps values from 128 up from turning negative.
    for (size_t i = 0; i < 7 && i < reply.size(); ++i) b.id[i] = static_cast<uint8_t>(reply[i]);
    b.model = b.id[0];
    b.known = std::find(std::begin(kKnownModels), std::end(kKnownModels), b.model) != std::end(kKnownModels);
    b.synSeen = b.id[0] == kSynByte || b.id[1] == kSynByte || b.id[2] == kSynByte;
    b.menuText = mentions(reply, "ain #");
    b.bigMemory = b.model == 41 || b.model == 42;
    b.fastClock = b.model == 34 || b.model == 42;
    // The fifth byte is the whole part and the sixth the hundredths: 2 and 30 give 2.3.
    b.version = b.id[4] + b.id[5] / 100.0;
    return b;
}

// Trim takes off the blank Str leaves in front of a positive number.
std::string VersionText(const BoxIdentity& box) { return Trim(Str(box.version)); }

BoxStatus DecodeStatus(std::string reply)
{
    // The reply is taken by value so that it can be padded here; after this the fixed indexes
    // below are valid even for an empty reply.
    reply.resize(4, '\0');
    BoxStatus st;
    // One byte carries two counts, the last segment in its high half and the number of segments in
    // its low half: 56 (hex 38) gives last segment 3 and 8 segments.
    const int segByte = static_cast<uint8_t>(reply[3]);
    st.lastSegment = segByte / 16;
    st.segments = segByte % 16;
    st.reportedAnalog = static_cast<uint8_t>(reply[2]);
    // Any count but 19 or 20 is replaced by 19, while reportedAnalog keeps what the box said so
    // that the difference can still be told to the user.
    st.maxAnalog = st.reportedAnalog == 19 || st.reportedAnalog == 20 ? st.reportedAnalog : 19;
    return st;
}

uint32_t AnalogMask(std::string low, std::string high)
{
    low.resize(1, '\0');
    high.resize(3, '\0');
    // Each char goes through uint8_t before it is widened; a plain char of 128 or more could be
    // negative and would fill the higher bits with ones. A low byte of 1 and a first high byte of
    // 2 give 513.
    return static_cast<uint8_t>(low[0]) | static_cast<uint32_t>(static_cast<uint8_t>(high[0])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(high[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(high[2])) << 24;
}

// Below 16 the highest set bit decides, so 5 gives 3 channels just as 4 does. Values outside the
// listed ranges, such as 0, 16 or 128, leave the count at `current`.
int V1ChannelsFromFlags(int flags, int current)
{
    if (flags == 1) return 1;
    if (flags == 2 || flags == 3) return 2;
    if (flags >= 4 && flags <= 7) return 3;
    if (flags >= 8 && flags <= 15) return 4;
    if (flags == 129) return 2;
    if (flags == 130 || flags == 131) return 3;
    if (flags >= 132 && flags <= 143) return 4;
    if (flags >= 144 && flags <= 159) return 5;
    return current;
}

// ---- one channel ----------------------------------------------------------------------

Preamble ParsePreamble(const std::string& text, bool v2)
{
    Preamble p;
    p.n0 = Val(text);
    const size_t comma = text.find(',');
    // Without a comma the tail is empty, and the numbers after N0 come out as 0.
    const std::string tail = comma == std::string::npos ? std::string() : Trim(text.substr(comma + 1));
    if (v2) {
        p.n1 = Val(tail);
        // The three calls share this position and go through the tail from left to right, so their
        // order matters. Where it ends up, fromN4 begins, the text ClassifyV2Preamble searches for
        // its words.
        size_t at = 0;
        p.n2 = NumberAfterComma(tail, at);
        p.n3 = NumberAfterComma(tail, at);
        p.n4 = NumberAfterComma(tail, at);
        p.fromN4 = at < tail.size() ? tail.substr(at) : std::string();
    } else {
        const size_t c = tail.find(',');
        if (c != std::string::npos) {
            // Takes at most the four characters before the comma. With the comma at index 6 these
            // are indexes 2 to 5; with it at index 3 the start is held at 0, since an unsigned
            // subtraction would wrap round. Without a second comma n2nd stays 0.
            const size_t from = c >= 4 ? c - 4 : 0;
            p.n2nd = Val(Trim(tail.substr(from, c - from)));
        }
    }
    return p;
}

// The first word found wins, so the order of the tests counts: a text with both CYL and ANALOG_A/D
// is an engine RPM channel.
V1Channel ClassifyV1Preamble(const std::string& text)
{
    if (mentions(text, "LAP32")) return V1Channel::LapTimer;
    if (mentions(text, "AXLE_RPM")) return V1Channel::AxleRpm;
    if (mentions(text, "WHEEL_RPM")) return V1Channel::WheelRpm;
    if (mentions(text, "CYL")) return V1Channel::EngineRpm;
    if (mentions(text, "ANALOG_FREQ") || mentions(text, "ANALOG_A/D")) return V1Channel::Analog;
    return V1Channel::Unknown;
}

V2Channel ClassifyV2Preamble(const Preamble& p, int channel)
{
    const std::string& t = p.fromN4;
    const bool hasRpm = mentions(t, "RPM"), hasCyl = mentions(t, "CYL");
    // Channel 1 needs CYL and the later channels need RPM. On a later channel CYL alone is not
    // enough, so a text with "EGT CYL #" but no RPM goes on to the analog test and becomes a
    // thermocouple.
    if ((hasRpm && channel > 1) || (hasCyl && channel == 1)) return hasCyl ? V2Channel::EngineRpm : V2Channel::Rpm;
    if (mentions(t, "ANALOG_A/D")) return mentions(t, "EGT CYL #") ? V2Channel::Thermocouple : V2Channel::Analog;
    if (mentions(t, "SWITCH")) return V2Channel::Switch;
    // Only this word is matched without regard to case; the others must appear exactly as written.
    if (mentions(UCase(t), "TIMER")) return V2Channel::Timer;
    return V2Channel::Unknown;
}

// Zero is what an absent number leaves behind, so a number sent as 0 counts as missing too. N0 is
// not looked at here.
bool V2PreambleIncomplete(const Preamble& p) { return p.n1 == 0 || p.n2 == 0 || p.n3 == 0 || p.n4 == 0; }

bool PreambleNumbersFit(const Preamble& p, bool v2)
{
    // The finite test and the limits come before any narrowing to an integer type, where a value
    // out of range would have no defined result. The product below is formed in double, so it can
    // exceed 32 bits and still be compared correctly.
    const auto within = [](double v, double most) { return std::isfinite(v) && v >= 0 && v <= most; };
    if (!within(p.n0, 2147483647.0)) return false;
    return v2 ? within(p.n1 * p.n2 * p.n4, 2147483647.0) : within(p.n2nd, 32767.0);
}

// N0 = 1000000, N1 = 10 and N3 = 100 give 1000 ticks a second. A zero divisor gives 0, which
// DecodeTimerWords takes as no clock.
double V2TimeBase(const Preamble& p) { return (p.n1 != 0 && p.n3 != 0) ? p.n0 / p.n1 / p.n3 : 0; }

int SwitchMask(int channel)
{
    // Channels 21 to 24 become k = 1 to 4 and so masks 1, 2, 4 and 8; any other channel falls back
    // to mask 1.
    const int k = channel - (kFirstDownloadSwitchChannel - 1);
    return k == 2 ? 2 : k == 3 ? 4 : k == 4 ? 8 : 1;
}

int16_t ConvertRawValue(uint16_t raw, int kind, long f, bool v1, int16_t last)
{
    const int v = static_cast<int16_t>(raw);
    double value;
    // Raw 65535 and 65534 are stored as 0 for every kind, before any scaling.
    if (v == -2 || v == -1) return 0;
    // This return also keeps a zero from reaching the division below. Only version 1 stores it as
    // a gap; ResampleLapTimes looks for such gaps in the engine channel.
    if (v == 0) return v1 ? kDatMissing : 0;
    const int unsignedValue = v < 0 ? v + 65536 : v;
    // An RPM reading is a tick count, so the value falls as the raw number grows: f = 600000 and
    // raw 200 give 3000. Other kinds are stored unscaled.
    if (kind >= 1 && kind <= 4) value = RoundHalfEven(static_cast<double>(f) / unsignedValue);
    else value = unsignedValue;
    // A result that does not fit 16 bits repeats the value before it instead of wrapping; an
    // analog raw value of 40000 does this.
    if (value < -32768 || value > 32767) return last;
    return static_cast<int16_t>(value);
}

// At 1000000 ticks a second and 2 pulses a turn the factor is 30000000, and a reading of 10000
// ticks then converts to 3000 turns a minute.
long RpmFactor(double ticksPerSecond, double pulsesPerTurn)
{
    return pulsesPerTurn != 0 ? CLng(ticksPerSecond / pulsesPerTurn * 60) : CLng(ticksPerSecond);
}

void DecodeReadings(const uint8_t* b, int count, int kind, long f, bool v1, int repeat, bool firstPacket,
                    double threshold, std::vector<int16_t>& out)
{
    int16_t last = 0;
    // The bound lets the byte at index `count` be read, so the buffer has to reach that far. The
    // switch, timer and lap loops use the same bound.
    for (int p = 0; p + 1 <= count; p += 2) {
        const uint16_t raw = static_cast<uint16_t>(b[p] * 256 + b[p + 1]);
        // A factor of 0 stores 0 for every kind, analog included, so analog channels need a
        // nonzero factor even though it does not scale them.
        const int16_t v = f == 0 ? 0 : ConvertRawValue(raw, kind, f, v1, last);
        // Set before the position test, so the first kept reading can fall back on one that was
        // dropped. It starts at 0 again with each packet.
        last = v;
        // Positions are bytes and the threshold counts 2-byte units: with a threshold of 3 the
        // first packet drops positions 0 to 6 and keeps from 8 on.
        if (!KeepPosition(firstPacket, threshold, p)) continue;
        for (int k = 0; k <= repeat; ++k) out.push_back(v);
    }
}

void DecodeSwitchBytes(const uint8_t* b, int count, int mask, bool firstPacket, double threshold,
                       std::vector<int16_t>& out)
{
    for (int p = 0; p <= count; ++p)
        if (KeepPosition(firstPacket, threshold, p)) out.push_back((b[p] & mask) != 0 ? 1 : 0);
}

void DecodeTimerWords(const uint8_t* b, int count, double timeBase, bool firstPacket, double threshold,
                      double& accumulator, std::vector<float>& out)
{
    for (int p = 0; p + 3 <= count; p += 4) {
        // Added for dropped positions too, since each word is an increment and leaving one out
        // would shift all later times. Bytes 16, 39, 0, 0 add 10000 ticks, or 10 seconds at a time
        // base of 1000.
        accumulator += b[p] + 256.0 * b[p + 1] + 65536.0 * (b[p + 2] + 256.0 * b[p + 3]);
        if (KeepPosition(firstPacket, threshold, p))
            out.push_back(static_cast<float>(timeBase != 0 ? accumulator / timeBase : 0));
    }
}

void DecodeLapWords(const uint8_t* b, int count, double clock2, bool firstPacket, double threshold,
                    double& accumulator, std::vector<double>& times, int& laps)
{
    for (int p = 0; p + 3 <= count; p += 4) {
        const double high = 256.0 * b[p] + b[p + 1], low = 256.0 * b[p + 2] + b[p + 3];
        accumulator += 65536.0 * high;
        // The order matters: the high part is added, a word of all zeros then clears the count,
        // and the low part comes last. The accumulator carries over between packets, so a lap may
        // span several.
        if (high == 0 && low == 0) accumulator = 0;
        accumulator += low;
        // The first packet's leading words (the restart word) set the count
        // going but are no lap.
        if (!KeepPosition(firstPacket, threshold, p)) continue;
        double time = clock2 != 0 ? accumulator / clock2 : 0;
        // The odd bit is a flag but stays in the count: at 1000 ticks a second a first word of
        // 2000 gives 2.0 seconds, and 2001 gives -2.001.
        if (std::fmod(low, 2.0) == 1) time = -time;
        if (accumulator >= 0) times.push_back(time);
        // Counted even when no time was stored, so `laps` can be larger than the number of times.
        ++laps;
    }
}

// Walks the engine samples once with the current lap time t1 and the following one t2, and adds
// one value per sample, so the result has engPts entries. Most are 0; a lap puts its offset into
// one sample.
std::vector<int16_t> ResampleLapTimes(const std::vector<double>& times, int engPts, int freqHz1,
                                      const std::vector<int16_t>& engine)
{
    std::vector<int16_t> lapChannel;
    const double period = freqHz1 > 0 ? 1.0 / freqHz1 : 0;
    size_t nextTime = 0;
    // When the times run out this gives one beyond the last sample, so the remaining samples get 0
    // and no separate end test is needed.
    auto take = [&]() { return nextTime < times.size() ? times[nextTime++] : engPts * period + 100; };
    double t1 = take(), t2 = take();
    // Makes the first two times differ in sign. Only the sign of the stored offset changes; the
    // sample a lap falls in depends on its absolute value.
    if ((t1 < 0) == (t2 < 0)) t1 = -t1;
    // Samples are counted from 1; `base` is the sample the laps count from.
    int base = 0;
    int lastEvent = 0;
    for (int i = 1; i <= engPts; ++i) {
        // True while the lap lies at or beyond the end of sample i. At 100 samples a second a lap
        // at 0.0234 seconds passes sample 1 (0.02) and stops at sample 2 (0.03). A rate of 0 makes
        // the period 0, and every sample gets 0.
        if ((i - base + 1) * period <= std::fabs(t1)) {
            lapChannel.push_back(0);
            continue;
        }
        int16_t v;
        if (t1 == 0) {
            // The restart itself, on the engine channel's gap.
            v = kDatMissing;
        } else {
            // The offset is measured from the sample's start: 0.0234 less 0.02 seconds is stored
            // as 34, or as -34 for a negative time. The clamp keeps the cast within 16 bits.
            const double x = RoundHalfEven((std::fabs(t1) - (i - base) * period) * 10000 * (t1 < 0 ? -1 : 1));
            v = static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
            // A real offset equal to the gap marker would read as a restart, so it is moved to
            // -100.
            if (v == kDatMissing) v = -100;
        }
        lapChannel.push_back(v);
        t1 = t2;
        t2 = take();
        if (t1 == 0) {
            // A new run: the next lap counts from the next gap of the
            // engine RPM channel.
            base = engPts + 1;
            // If no gap is found, base stays past the last sample, the test at the top of the loop
            // holds for every later sample, and the rest of the channel is 0.
            for (int k = std::max(0, lastEvent - 1); k < static_cast<int>(engine.size()); ++k)
                if (engine[static_cast<size_t>(k)] == kDatMissing) {
                    // k counts from 0 and samples from 1, so a gap at engine[499] makes base 500.
                    base = k + 1;
                    break;
                }
        }
        lastEvent = i;
    }
    return lapChannel;
}

void FitToEngineChannel(std::vector<int16_t>& values, int engPts)
{
    // Read before the resize, which may cut it off. An empty channel is filled with 0, and a
    // negative engPts empties the channel instead of becoming a huge unsigned size.
    const int16_t lastValue = values.empty() ? 0 : values.back();
    values.resize(static_cast<size_t>(std::max(engPts, 0)), lastValue);
}

// ---- problems ---------------------------------------------------------------------------

ProblemMessage DescribeProblem(DownloadProblem problem, const ProblemDetails& d)
{
    using P = DownloadProblem;
    using St = DownloadStatus;
    const std::string CR = "\r";
    switch (problem) {
    case P::PreambleMissing:
        return {St::Timeout,
                "The Zephlog did not send the description of channel" + codecNumber(d.channelNumber) + " (upload code" +
                    codecNumber(d.code) + ").  The download was stopped.",
                {}, MsgButtons::OK, MsgIcon::Exclamation};
    case P::CommunicationsStopped:
        return {St::Protocol, "Communications failed or Aborted by user.\r\rDo you want more details?",
                "Communications Stopped.  More Details ?", MsgButtons::YesNo, MsgIcon::Question};
    case P::CommunicationsDetails:
        return {St::Protocol, d.text, {}, MsgButtons::OK, MsgIcon::None};
    case P::UnexpectedChannel:
        return {St::DataFormat,
                "Unexpected result from Channel" + codecNumber(d.number) + "  Buffer = " + d.text +
                    "\r\rThis channel's data may not be correct.  After downloading data, it is recommended you "
                    "power down the Zephlog, then power it back up.  Then download from the Zephlog again to get a "
                    "good test.",
                {}, MsgButtons::OK, MsgIcon::None};
    case P::PreambleCorrupted:
        return {St::DataFormat,
                "Preamble to this channel looks corrupted.  You may have to Force a Reconfiguration of the Zephlog "
                "II box.\r\rSample:  " + d.text + "\r\rBuffer:  " + d.more,
                {}, MsgButtons::OK, MsgIcon::None};
    case P::ConfigurationCorrupted:
        return {St::DataFormat,
                "The configuration of your Zephlog II box appears to be corrupted.  The program will continue "
                "downloading this data set, but it is likely to be unusable.\r\rTo correct this problem, go into "
                "the Zephlog specs (at top of the main screen), click on Zephlog II Options, then click on Force a "
                "Reconfiguration of the Zephlog II.",
                {}, MsgButtons::OK, MsgIcon::None};
    case P::TotalBytesFailed:
        return {St::Protocol,
                "Communication failure. Total bytes Abort.  " + Trim(d.channel) +
                    " was skipped; the download goes on with the next channel.",
                {}, MsgButtons::OK, MsgIcon::Exclamation};
    case P::NotEnoughData:
        return {St::DataFormat,
                "Not enough data.  " + Trim(d.channel) + " was skipped; the download goes on with the next channel.",
                {}, MsgButtons::OK, MsgIcon::Exclamation};
    case P::PacketLost:
        return {St::Protocol,
                "Communications interupted.  Aborting download.\r\r" + Trim(d.channel) + ": packet" + codecNumber(d.packet) +
                    " did not arrive intact.",
                {}, MsgButtons::OK, MsgIcon::Exclamation};
    // Opens with the same words as PacketLost but carries Cancelled rather than Protocol, so
    // callers should tell the two apart by status, not by text.
    case P::Interrupted:
        return {St::Cancelled, "Communications interupted.  Aborting download.", {}, MsgButtons::OK,
                MsgIcon::Exclamation};
    case P::WrongLoggerSpecs:
        return {St::Unsupported,
                "This appears to be a 30 channel Zephlog, but the Zephlog configuration is for a smaller Zephlog.  "
                "When this screen clears, select No at the next screen.  Then change the Zephlog configuration by "
                "clicking on Zephlog at the top of the Main Screen and try again.",
                d.text + " not " + codecNumber(d.number), MsgButtons::OK, MsgIcon::Exclamation};
    case P::ConfigurationNotOffered:
        return {St::Unsupported,
                "Comparing, sending and checking the Zephlog II configuration are not offered by this program yet.",
                {}, MsgButtons::OK, MsgIcon::Exclamation};
    case P::ConfigurationNeedsLoggerII:
        // The cast drops the fraction, so a version of 1.5 is shown as 1.
        return {St::Unsupported,
                "Comparing, sending and checking the configuration need a Zephlog II.  The Zephlog on Com" +
                    codecNumber(d.port) + " is a version" + codecNumber(static_cast<long long>(d.version)) + " box.",
                {}, MsgButtons::OK, MsgIcon::Exclamation};
    case P::AnalogCountFixed:
        return {St::DataFormat, "NumMaxAnalogChannels% = " + codecNumber(d.number) + ", but was set to 19.", {},
                MsgButtons::OK, MsgIcon::None};
    case P::NoChannelFlags:
        return {St::DataFormat, "IDResponse%(6) invalid = " + codecNumber(d.number) + "\r\r" + d.text, {}, MsgButtons::OK,
                MsgIcon::None};
    case P::NotWritten:
        return {St::NotWritten, "The downloaded data could not be written to " + d.text + ":\r\r" + d.more, {},
                MsgButtons::OK, MsgIcon::Critical};
    case P::NotFoundOnPort:
        return {St::Timeout,
                "Zephlog not found on Com" + codecNumber(d.port) + "\r\rDo you want to Cancel (recommend answering Yes)?",
                "Cancel Checking on Com Port" + codecNumber(d.port) + " ?", MsgButtons::YesNo, MsgIcon::Question};
    // The same text serves as the title and, with a question mark added, as the question.
    case P::Abort:
        return {St::Cancelled, d.text + " ?", d.text, MsgButtons::YesNo, MsgIcon::Question};
    case P::MatchConfigurations:
        return {St::DataFormat,
                "The Zephlog II's configuration has 1 or more channels turned On for recording while the program's "
                "configuration has these channels turned Off.  Do you want the program's configuration changed to "
                "match the Zephlog II's configuration ?\r\rIt is recommended you answer Yes or you will loose data "
                "which has been recorded.",
                "Match Configurations ?", MsgButtons::YesNo, MsgIcon::Question};
    }
    // Reached only with a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new problem is added without a message.
    return {St::Protocol, {}, {}, MsgButtons::OK, MsgIcon::None};
}

} // namespace zl
