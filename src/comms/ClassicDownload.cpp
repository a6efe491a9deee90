/*
 * Downloads the recordings of a logger box over a serial port and writes them to one data file.
 * Two state machines share the work: the exchange opens a port, identifies the box and decides
 * what to fetch, then starts a second machine for one channel at a time, which sends the upload
 * command and takes in the preamble, the byte count and the data packets. Both fill one session
 * that holds a version-1 and a logger II file, and its v2 flag selects between them.
 * DownloadFailed in the program state carries a channel's success or failure back to the exchange.
 * Writing comes last, after the port is closed.
 */
#include "comms/ClassicDownload.h"

#include <algorithm>
#include <cmath>

#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

// Seconds that identify() waits for a reply before it counts the attempt as unanswered.
constexpr double kIdWait = 1.4;
// identify() runs this often on a port before noAnswer() asks the user or moves on; the count
// starts again whenever openPort() runs.
constexpr int kIdAttemptsPerPort = 4;
// Serves both as the highest port number of the walk and as the limit on ports visited, see
// noAnswer().
constexpr int kPortsWalked = 4;
// A box that keeps answering SYN is given up after this many restarts.
constexpr int kMaxSynRestarts = 20;
constexpr int kLoggerSlotRateCode = 5;   // logger section: the recording-rate choice
constexpr int kQuitYields = 100;         // yields after leaving the box's text menu
constexpr int kInputReadsAway = 1000;    // reads of a port that keeps delivering

// Callers join this text straight onto words such as "Com" or "Packet number" without a space of
// their own, so any gap before the number has to come from Str.
std::string S(long long n) { return Str(n); }

void label(ClassicDownload& run, int index, const std::string& text)
{
    // The window's callbacks are optional: with none set, the status text is dropped and the
    // download runs on.
    if (run.window.setLabel) run.window.setLabel(index, text);
}

// Tells the user of a problem, with its one message.
MsgAnswer tell(ClassicDownload& run, DownloadProblem problem, const ProblemDetails& details)
{
    const ProblemMessage m = DescribeProblem(problem, details);
    return run.dialogs.message(m.text, m.buttons, m.icon, m.title);
}

// The count is the index of the last byte, as RcvPacket delivers it, so the loop includes it: a
// count of 5 gives 6 characters. The size check keeps a count beyond the buffer from reading past
// its end.
std::string bytesText(const PacketBuffer& b, int count)
{
    std::string t;
    for (int i = 0; i <= count && i < static_cast<int>(b.size()); ++i) t += static_cast<char>(b[static_cast<size_t>(i)]);
    return t;
}

} // namespace

// ---- one channel ---------------------------------------------------------------

namespace {

// What the preamble settled about the channel, read by packet() to choose a decoder. The kind is 1
// for engine RPM, 2 for axle or other RPM, 3 for wheel RPM or the version-1 lap timer, 4 for
// version-1 analog, 5 for logger II analog, switch and timer data, and stays 0 for an unknown
// channel.
struct ChannelKind {
    int kind = 0;
    bool lap = false;
    bool switchData = false;
    int mask = 1;
    long f = 0;
    int repeat = 0;
    std::string label;
};

// The storage of a channel in the file being built.
struct ChannelTarget {
    // Both pointers refer to vectors owned by the session or by the ChannelFetch itself.
    // keepValuesIn() sees to it that at least one is set before a packet is decoded.
    std::vector<int16_t>* ints = nullptr;
    std::vector<float>* singles = nullptr;
};

// Offers the user technical details of a stopped upload; nothing more is shown unless the answer
// is Yes. The first six buffer bytes are listed whatever the count says, so they may include bytes
// of an earlier packet.
void askDetails(ClassicDownload& run, DownloadSession& ses, int code, int count)
{
    if (tell(run, DownloadProblem::CommunicationsStopped, {}) != MsgAnswer::Yes) return;
    std::string first;
    for (int i = 0; i < 6; ++i) first += S(ses.buffer[static_cast<size_t>(i)]) + "  ";
    ProblemDetails d;
    d.text = "Upload Code=" + S(code) + " " + std::string(1, static_cast<char>(code)) +
             "  Err Count = " + S(run.s.comms.ErrCount) + "  ByteKeep =" + S(run.s.comms.ByteKeep) + "\rCnt=" +
             S(count) + "  " + first + "\r\r" + run.s.comms.CommErrorLog;
    tell(run, DownloadProblem::CommunicationsDetails, d);
}

// Notes the channel in the run's list as well as telling the user, so that the caller can still
// name it afterwards. DownloadFailed is left as it stands.
void skipChannel(ClassicDownload& run, const std::string& what, DownloadProblem why)
{
    run.skippedChannels.push_back(what);
    ProblemDetails d;
    d.channel = what;
    tell(run, why, d);
}

// The steps of one channel's upload.
enum class ChannelStep {
    Request,          // the upload command and the preamble
    VersionOneKind,   // the version-1 channel named by its preamble
    LoggerIIKind,     // the logger II channel and its header entries
    ByteCount,        // the channel's length in bytes
    Packet,           // one data packet, its values converted
    Finish,           // the channel complete
    End,
};

// Uploads a single channel and is then discarded: counters, preamble and value buffer start fresh
// because DownloadChannel() builds a new object for each call. The steps return their successor,
// so a step that gives up simply returns End, after setting DownloadFailed where the whole
// download has to stop.
class ChannelFetch {
public:
    ChannelFetch(ClassicDownload& run, DownloadSession& ses, int code, int channel)
        : run_(run), s_(run.s), ses_(ses), link_{run.s, run.dialogs, run.clock, run.port}, code_(code),
          channel_(channel)
    {
    }

    // Runs the steps until one returns End. The outcome is not returned; it is found in
    // DownloadFailed and in the session.
    void run()
    {
        ChannelStep step = ChannelStep::Request;
        while (step != ChannelStep::End) {
            switch (step) {
            case ChannelStep::Request: step = request(); break;
            case ChannelStep::VersionOneKind: step = versionOneKind(); break;
            case ChannelStep::LoggerIIKind: step = loggerIIKind(); break;
            case ChannelStep::ByteCount: step = byteCount(); break;
            case ChannelStep::Packet: step = packet(); break;
            case ChannelStep::Finish: step = finish(); break;
            case ChannelStep::End: break;
            }
        }
    }

private:
    ChannelStep request();
    ChannelStep versionOneKind();
    ChannelStep loggerIIKind();
    ChannelStep refuseNumbers();
    ChannelStep byteCount();
    ChannelStep packet();
    ChannelStep finish();
    void keepValuesIn();
    void emptyEntry();

    ClassicDownload& run_;
    ProgramState& s_;
    DownloadSession& ses_;
    SerialLink link_;
    const int code_;
    const int channel_;

    ChannelKind ck_;
    Preamble pre_;
    std::string preambleText_;
    int count_ = 0;
    int unexpectedPreambles_ = 0;
    std::string what_;   // the channel, as the status line and messages name it
    // Where the values go: the header slot and the file's series (a
    // channel not entered in the header is read and dropped).
    int analogSlot_ = 0, rpmSlot_ = 0;
    // Derived from the logger II preamble; it scales the RPM factor and the timer words. Version 1
    // leaves it 0 and works from the header clocks instead.
    double timeBase_ = 0;
    ChannelTarget target_;
    std::vector<int16_t> dropped_;
    // Version-1 values gather here and join the file in finish(), once the channel is complete, so
    // an upload broken off halfway adds no partial channel.
    std::vector<int16_t> v1values_;
    // Lengths of the target series before this channel's first value, which emptyEntry() cuts back
    // to.
    size_t startInts_ = 0, startSingles_ = 0;
    // The upload.
    long long total_ = 0;
    // Carried from packet to packet, because a lap or timer interval can run across the boundary
    // between two of them.
    double accumulator_ = 0;
    int packetNo_ = 0;
};

ChannelStep ChannelFetch::request()
{
    // Bytes left from an earlier exchange must be gone before the command goes out, or RcvPacket
    // would take them for the start of the preamble. The same applies when versionOneKind() sends
    // control back here for another try.
    DiscardInput(run_.port);
    run_.port.setInputLen(0);
    run_.port.input();
    run_.clock.yield();
    run_.port.setInputLen(1);
    run_.port.output(std::string(1, static_cast<char>(code_)));
    const int r = RcvPacket(link_, ses_.buffer, count_, 0);
    if (r != kRcvGood) {
        // A receive that gave up is reported as a missing preamble with channel and code; other
        // failures lead to the offer of communication details. Both end the download, not just
        // this channel.
        if (r == kRcvGaveUp) {
            ProblemDetails d;
            d.channelNumber = channel_;
            d.code = code_;
            tell(run_, DownloadProblem::PreambleMissing, d);
        } else {
            askDetails(run_, ses_, code_, count_);
        }
        s_.comms.DownloadFailed = -1;
        return ChannelStep::End;
    }
    preambleText_ = bytesText(ses_.buffer, count_);
    pre_ = ParsePreamble(preambleText_, ses_.v2);
    return ses_.v2 ? ChannelStep::LoggerIIKind : ChannelStep::VersionOneKind;
}

// A preamble whose numbers cannot be what they stand for
// (PreambleNumbersFit): the channel is not taken, and the download fails
// with the box's corrupted-preamble message.
ChannelStep ChannelFetch::refuseNumbers()
{
    ProblemDetails d;
    // The text after the first comma is the part shown. Without a comma, find() returns npos and
    // adding 1 wraps to 0, so the whole preamble is shown; with the comma at the very end the
    // result is empty.
    d.text = Trim(preambleText_.substr(std::min(preambleText_.size(), preambleText_.find(',') + 1)));
    d.more = preambleText_;
    tell(run_, DownloadProblem::PreambleCorrupted, d);
    // Keeps loggerIIKind() from raising its own corrupted-preamble message again during this
    // exchange; start() clears the flag.
    s_.comms.PreambleWarned = 1;
    s_.comms.DownloadFailed = -1;
    return ChannelStep::End;
}

// Version 1: the kind by the whole preamble; an unexpected one is asked
// for again twice.
ChannelStep ChannelFetch::versionOneKind()
{
    DatHeader1& h = ses_.file1.header;
    const V1Channel kind = ClassifyV1Preamble(preambleText_);
    // Unknown preambles pass this check so that they reach the retry below, and the lap timer
    // passes because its branch takes no frequency or clock from the preamble.
    if (kind != V1Channel::Unknown && kind != V1Channel::LapTimer && !PreambleNumbersFit(pre_, false))
        return refuseNumbers();
    switch (kind) {
    case V1Channel::LapTimer:
        ck_.lap = true;
        ck_.kind = 3;
        s_.comms.DownloadFlags |= kFlagLapTimer;
        label(run_, 1, "Getting lap timer data");
        run_.clock.yield();
        h.FreqHz3 = kDatMissing;
        ck_.f = 0;
        // Lap times collect in the session rather than in this object, so those of an earlier lap
        // channel have to be cleared first.
        ses_.lapTimes.clear();
        what_ = "Lap timer data";
        return ChannelStep::ByteCount;
    case V1Channel::AxleRpm:
        ck_.kind = 2;
        h.FreqHz2 = static_cast<int16_t>(pre_.n2nd);
        h.Clock2 = static_cast<int32_t>(pre_.n0);
        s_.comms.DownloadFlags |= kFlagAxleRpm;
        break;
    case V1Channel::WheelRpm:
        ck_.kind = 3;
        h.FreqHz3 = static_cast<int16_t>(pre_.n2nd);
        h.Clock3 = static_cast<int32_t>(pre_.n0);
        s_.comms.DownloadFlags |= kFlagWheelRpm;
        break;
    case V1Channel::EngineRpm:
        ck_.kind = 1;
        h.FreqHz1 = static_cast<int16_t>(pre_.n2nd);
        h.Clock1 = static_cast<int32_t>(pre_.n0);
        // Kept in the session because finish() needs the engine rate later, when it resamples the
        // lap times of another channel.
        ses_.freqHz1 = h.FreqHz1;
        s_.comms.DownloadFlags |= kFlagEngineRpm;
        break;
    case V1Channel::Analog:
        ck_.kind = 4;
        h.FreqHz2 = static_cast<int16_t>(pre_.n2nd);
        h.Clock2 = static_cast<int32_t>(pre_.n0);
        s_.comms.DownloadFlags |= kFlagAnalog;
        break;
    case V1Channel::Unknown:
        // The first and second unexpected preambles send the upload command again; the third
        // reports the channel and skips it without touching DownloadFailed.
        if (++unexpectedPreambles_ < 3) return ChannelStep::Request;
        {
            ProblemDetails d;
            d.number = ck_.kind;
            d.text = preambleText_;
            tell(run_, DownloadProblem::UnexpectedChannel, d);
        }
        run_.skippedChannels.push_back("Channel" + S(channel_));
        return ChannelStep::End;
    }
    // Kinds 2, 3 and 4 use ppr entries 1, 2 and 3, hence the minus 1; the engine has its own
    // value.
    const double ppr = ck_.kind == 1 ? ses_.enginePpr : ses_.ppr[static_cast<size_t>(ck_.kind - 1)];
    // Factor for turning stored counts into revolutions per minute: a clock of 1000 with 2 pulses
    // per revolution gives 1000 / 2 * 60 = 30000. A pulse count of 0 would divide by zero, so the
    // plain clock is used then; the other channels do the same for values below 1.
    if (ck_.kind == 1) ck_.f = ppr > 0 ? CLng(pre_.n0 / ppr * 60) : CLng(pre_.n0);
    else ck_.f = ppr < 1 ? CLng(pre_.n0) : CLng(pre_.n0 / ppr * 60);
    label(run_, 1, ck_.kind == 1 ? "Getting Engine RPM data" : "Getting Channel" + S(ck_.kind) + " data");
    run_.clock.yield();
    what_ = ck_.kind == 1 ? "Engine RPM data" : "Channel" + S(ck_.kind) + " data";
    return ChannelStep::ByteCount;
}

// The logger II: the kind by the preamble's description, and the
// channel's entries in the header.
ChannelStep ChannelFetch::loggerIIKind()
{
    DatHeader2& h2 = ses_.file2.header;
    // An incomplete preamble brings one warning per exchange and the channel is still tried;
    // refuseNumbers() below is what stops the download when the numbers do not fit.
    if (V2PreambleIncomplete(pre_) && s_.comms.PreambleWarned == 0) {
        ProblemDetails d;
        d.text = Trim(preambleText_.substr(std::min(preambleText_.size(), preambleText_.find(',') + 1)));
        d.more = preambleText_;
        tell(run_, DownloadProblem::PreambleCorrupted, d);
        s_.comms.PreambleWarned = 1;
    }
    const V2Channel kind = ClassifyV2Preamble(pre_, channel_);
    if (kind != V2Channel::Unknown && !PreambleNumbersFit(pre_, true)) return refuseNumbers();
    const double fv = pre_.n1 * pre_.n2 * pre_.n4;
    timeBase_ = V2TimeBase(pre_);
    switch (kind) {
    case V2Channel::EngineRpm:
    case V2Channel::Rpm: {
        const bool engine = kind == V2Channel::EngineRpm;
        ck_.kind = engine ? 1 : 2;
        ck_.label = engine ? "Engine RPM Data, Channel" : "RPM Data, Channel";
        // The clamp keeps a channel number outside 1 to 10 from indexing past the header and
        // series arrays.
        rpmSlot_ = std::clamp(channel_, 1, 10);
        h2.Rpm.Freq[static_cast<size_t>(rpmSlot_)] = static_cast<int32_t>(fv);
        h2.Rpm.Clock[static_cast<size_t>(rpmSlot_)] = static_cast<int32_t>(pre_.n0);
        // There are pulse counts for slots 1 to 5 only, so higher slots share the fifth.
        ck_.f = RpmFactor(timeBase_, ses_.ppr[static_cast<size_t>(std::min(rpmSlot_, 5))]);
        target_.ints = &ses_.file2.Rpm[static_cast<size_t>(rpmSlot_)];
        break;
    }
    case V2Channel::Analog:
    case V2Channel::Thermocouple: {
        ck_.kind = 5;
        const bool thermocouple = kind == V2Channel::Thermocouple;
        ck_.label = std::string("Analog Data") + (thermocouple ? " (T/C)" : "") + ", Channel";
        const int d = RateDivisorFromCode(
            WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kLoggerSlotRateCode)], 0));
        // Integer division decides the extra repeats: a divisor of 1 gives 8 / 1 - 1 = 7, 2 gives
        // 3, 3 gives 8 / 3 - 1 = 1, and 5 to 7 give 0. The lower bound on d also rules out a
        // division by zero.
        if (thermocouple && s_.edition.RateRuleFlag == 1 && pre_.n4 == 8 && d >= 1 && d <= 7) ck_.repeat = 8 / d - 1;
        analogSlot_ = std::clamp(channel_, 1, 50);
        ck_.f = 1;
        break;
    }
    case V2Channel::Switch:
        ck_.kind = 5;
        ck_.switchData = true;
        ck_.label = "Switch Data, Channel";
        // Switch channels are stored in the analog slots, so the shared code after the switch
        // statement enters their rate and clock as well.
        analogSlot_ = std::clamp(channel_, 1, 50);
        ck_.mask = SwitchMask(channel_);
        ck_.f = 1;
        break;
    case V2Channel::Timer:
        ck_.kind = 5;
        ck_.lap = true;
        ck_.label = "Timer Data, Channel";
        target_.singles = &ses_.file2.Timer[static_cast<size_t>(std::clamp(channel_, 1, 10))];
        ck_.f = 1;
        break;
    case V2Channel::Unknown:
        // An unknown channel is still uploaded, with no header slot and no target, so
        // keepValuesIn() points it at the vector that is thrown away. The warning comes once until
        // openPort() clears the flag.
        if (s_.comms.ConfigCorruptWarned == 0) {
            tell(run_, DownloadProblem::ConfigurationCorrupted, {});
            s_.comms.ConfigCorruptWarned = 1;
        }
        ck_.f = 0;
        ck_.label = "Channel";
        break;
    }
    // The slot stays 0 for RPM, timer and unknown channels, which therefore leave the analog
    // header alone.
    if (analogSlot_ > 0) {
        h2.Analog.Freq[static_cast<size_t>(analogSlot_)] = static_cast<int32_t>(fv);
        h2.Analog.Clock[static_cast<size_t>(analogSlot_)] = static_cast<int32_t>(pre_.n0);
        target_.ints = &ses_.file2.Analog[static_cast<size_t>(analogSlot_)];
    }
    what_ = ck_.label + S(channel_);
    label(run_, 1, what_);
    run_.clock.yield();
    // The logger II does not use the flags to tell channels apart; the 1 ends up as the nonzero
    // result that write() hands to the caller.
    s_.comms.DownloadFlags = 1;
    return ChannelStep::ByteCount;
}

// Settles where the values go and notes the present lengths. It has to run before the first
// emptyEntry(), which would otherwise cut the series to 0.
void ChannelFetch::keepValuesIn()
{
    if (!ses_.v2) target_.ints = &v1values_;
    if (!target_.ints && !target_.singles) target_.ints = &dropped_;
    startInts_ = target_.ints ? target_.ints->size() : 0;
    startSingles_ = target_.singles ? target_.singles->size() : 0;
}

// A skipped channel leaves its entry empty.
void ChannelFetch::emptyEntry()
{
    DatHeader2& h2 = ses_.file2.header;
    // Values of a broken-off channel are cut away and its rate and clock go back to 0, so the
    // header does not announce data that is missing. Version 1 has no slots set, so only its local
    // buffer is affected.
    if (target_.ints) target_.ints->resize(startInts_);
    if (target_.singles) target_.singles->resize(startSingles_);
    if (rpmSlot_ > 0) h2.Rpm.Freq[static_cast<size_t>(rpmSlot_)] = h2.Rpm.Clock[static_cast<size_t>(rpmSlot_)] = 0;
    if (analogSlot_ > 0)
        h2.Analog.Freq[static_cast<size_t>(analogSlot_)] = h2.Analog.Clock[static_cast<size_t>(analogSlot_)] = 0;
}

ChannelStep ChannelFetch::byteCount()
{
    keepValuesIn();
    const int r = RcvPacket(link_, ses_.buffer, count_, 0);
    // An abort ends the whole download, while another failure to get the byte count costs just
    // this channel.
    if (r == kRcvAborted) {
        emptyEntry();
        s_.comms.DownloadFailed = -1;
        return ChannelStep::End;
    }
    // The count needs its 4 bytes; a shorter packet would leave old bytes
    // in their place.
    if (r != kRcvGood || count_ < 3) {
        emptyEntry();
        skipChannel(run_, what_, DownloadProblem::TotalBytesFailed);
        return ChannelStep::End;
    }
    const PacketBuffer& b = ses_.buffer;
    // Four bytes, lowest first: 16, 39, 0, 0 gives 16 + 39 * 256 = 10000. The LL factors keep a
    // large top byte from overflowing a 32-bit int.
    total_ = b[0] + 256LL * b[1] + 65536LL * b[2] + 16777216LL * b[3];
    label(run_, 2, S(total_) + " bytes");
    run_.clock.yield();
    // Starting value for the lap and timer decoders. For version 1 it is minus Clock2, which the
    // lap timer's own preamble does not set, so it comes from a channel fetched earlier.
    accumulator_ = ses_.v2 ? 0 : -static_cast<double>(ses_.file1.header.Clock2);
    // A length of 0 goes straight to finish(): the channel counts as complete, with no values.
    return total_ > 0 ? ChannelStep::Packet : ChannelStep::Finish;
}

ChannelStep ChannelFetch::packet()
{
    // Tested before the first packet only, since the remainder of a good channel may well be
    // small. Lap data is exempt because a few laps need few bytes.
    if (packetNo_ == 0 && !ck_.lap && total_ < kMinFirstPacketBytes) {
        emptyEntry();
        skipChannel(run_, what_, DownloadProblem::NotEnoughData);
        return ChannelStep::End;
    }
    // The bytes still expected are capped at 2^30, because the count can exceed what a 32-bit long
    // holds.
    const int r = RcvPacket(link_, ses_.buffer, count_, static_cast<long>(std::min<long long>(total_, 1L << 30)));
    ++packetNo_;
    // Unlike a failed byte count, a lost packet fails the whole download. The values already
    // decoded from earlier packets are removed first.
    if (r != kRcvGood) {
        emptyEntry();
        ProblemDetails d;
        d.channel = what_;
        d.packet = packetNo_;
        tell(run_, r == kRcvGaveUp ? DownloadProblem::PacketLost : DownloadProblem::Interrupted, d);
        s_.comms.DownloadFailed = -1;
        return ChannelStep::End;
    }
    // The count is the index of the last byte, so one more is taken off: with 300 bytes left and a
    // count of 255, 300 - 256 = 44 remain and another packet follows. The channel is complete once
    // the total is 0 or below.
    total_ -= count_ + 1;
    label(run_, 3, "Packet number" + S(packetNo_));
    run_.clock.yield();

    const PacketBuffer& b = ses_.buffer;
    const bool first = packetNo_ == 1;
    // Version 1 passes its preamble's second number to the decoders as the threshold; the logger
    // II passes 0. The decoders are also told which packet is the first.
    const double threshold = ses_.v2 ? 0 : pre_.n2nd;
    DatHeader1& h1 = ses_.file1.header;
    if (ck_.lap && ses_.v2) {
        if (target_.singles)
            DecodeTimerWords(b.data(), count_, timeBase_, first, threshold, accumulator_, *target_.singles);
    } else if (ck_.lap) {
        // The decoder updates an int while the header field holds 16 bits, so the lap count goes
        // through a local variable and is stored back.
        int laps = h1.Laps;
        DecodeLapWords(b.data(), count_, h1.Clock2, first, threshold, accumulator_, ses_.lapTimes, laps);
        if (laps != h1.Laps) h1.FreqHz3 = kDatMissing;
        h1.Laps = static_cast<int16_t>(laps);
    } else if (ck_.switchData) {
        DecodeSwitchBytes(b.data(), count_, ck_.mask, first, threshold, *target_.ints);
    } else {
        DecodeReadings(b.data(), count_, ck_.kind, ck_.f, !ses_.v2, ck_.repeat, first, threshold, *target_.ints);
    }
    return total_ > 0 ? ChannelStep::Packet : ChannelStep::Finish;
}

ChannelStep ChannelFetch::finish()
{
    // This is the one place that reports success to ClassicExchange::fetch(), which stops the run
    // on a nonzero value.
    s_.comms.DownloadFailed = 0;
    ++ses_.completeChannels;
    if (ses_.v2) return ChannelStep::End;

    // Version 1: the channel joins the file, every channel EngPts values.
    DatFileV1& f1 = ses_.file1;
    if (ck_.lap) {
        // The lap times are spread over as many points as the engine channel has, with the file's
        // first channel as a further input; an empty vector stands in when no channel has joined
        // yet.
        f1.channels.push_back(ResampleLapTimes(ses_.lapTimes, ses_.engPts, ses_.freqHz1,
                                               f1.channels.empty() ? std::vector<int16_t>() : f1.channels[0]));
        return ChannelStep::End;
    }
    // The engine channel sets the common length and the others are fitted to it. A channel that
    // arrives before it finds engPts at 0 and keeps its own length, so the order of fetching
    // matters.
    if (ck_.kind == 1) ses_.engPts = static_cast<int>(v1values_.size());
    else if (ses_.engPts > 0) FitToEngineChannel(v1values_, ses_.engPts);
    f1.channels.push_back(std::move(v1values_));
    return ChannelStep::End;
}

} // namespace

// The caller reads the outcome from s.comms.DownloadFailed; the values are in the session's file.
void DownloadChannel(ClassicDownload& run, DownloadSession& ses, int code, int channel)
{
    ChannelFetch(run, ses, code, channel).run();
}

// ---- the whole exchange ------------------------------------------------------------

namespace {

std::string idText(const std::array<int, 8>& id)
{
    std::string t;
    for (int v : id) t += S(v) + "\r";
    return t;
}

// Keeps the port's fault for the closing message; a closed port's refusals
// only follow from an earlier fault.
void noteFault(ClassicDownload& run)
{
    const int fault = run.port.fault();
    // A real fault replaces the message kept so far, while a closed-port fault is kept only if
    // nothing was noted before it.
    if (fault && (fault != kCommFaultPortClosed || run.lastFault.empty())) {
        run.lastFault = "Com" + S(run.port.commPort()) + ": " + run.port.faultText();
    }
    if (fault) {
        // Each port keeps its first fault; a closed port's refusals only
        // follow from it.
        const int port = run.port.commPort();
        auto known = std::find_if(run.portFaults.begin(), run.portFaults.end(),
                                  [port](const auto& f) { return f.first == port; });
        // A port first noted as closed gets the text of a real fault that follows; in the reverse
        // order the real fault stays.
        if (known == run.portFaults.end()) run.portFaults.emplace_back(port, run.port.faultText());
        else if (fault != kCommFaultPortClosed && known->second == commFaultText(kCommFaultPortClosed))
            known->second = run.port.faultText();
    }
    // Cleared after noting, so that the next call does not take the same fault for a new one.
    run.port.clearFault();
}

// Reads what the port delivers until a read brings nothing.
void readInputAway(SerialPort& p)
{
    // The limit on reads ends the loop on a port that never falls silent, and the port check ends
    // it at once if the port did not open.
    for (int reads = 0; reads < kInputReadsAway && p.portOpen(); ++reads)
        if (p.input().empty()) return;
}

// The steps of one exchange with the box.
enum class ExchangeStep {
    OpenPort,         // (again) on the port tried now
    Identify,         // the identification bytes and the wait for the reply
    Answered,         // what the reply says: a known box, SYN, the text menu or a stranger
    NoAnswer,         // ask again, ask the user, or move to the next port
    BoxKnown,         // the data file's header for the box, the status lines
    LoggerIIStatus,   // segments and analog inputs; a configuration command is handed over here
    ChooseSegment,    // the user picks the segment to download
    FetchLoggerII,    // every channel the logger II recorded
    FetchVersion1,    // every channel of the version-1 box
    Write,            // the data file, once, complete
    Failed,           // the port closed, nothing written
    End,
};

// Holds one exchange from the first open to the written file. It keeps references to the caller's
// path, port, status and divisors, so it must not outlive the call; DownloadLoggerData() uses it
// as a temporary. The port and status are changed in place as the exchange goes on.
class ClassicExchange {
public:
    ClassicExchange(ClassicDownload& run, const std::string& datPath, int& port, int& status, float enginePpr,
                    const std::array<int16_t, 5>& divisors)
        : run_(run), s_(run.s), p_(run.port), link_{run.s, run.dialogs, run.clock, run.port}, datPath_(datPath),
          port_(port), status_(status), divisors_(divisors), command_(run.s.ui.BoxCommand)
    {
        ses_.enginePpr = enginePpr;
    }

    // Returns 0 unless a step sets a result: the download flags after a written file, or 1 after a
    // configuration command.
    int run()
    {
        start();
        ExchangeStep step = ExchangeStep::OpenPort;
        while (step != ExchangeStep::End) {
            switch (step) {
            case ExchangeStep::OpenPort: step = openPort(); break;
            case ExchangeStep::Identify: step = identify(); break;
            case ExchangeStep::Answered: step = answered(); break;
            case ExchangeStep::NoAnswer: step = noAnswer(); break;
            case ExchangeStep::BoxKnown: step = boxKnown(); break;
            case ExchangeStep::LoggerIIStatus: step = loggerIIStatus(); break;
            case ExchangeStep::ChooseSegment: step = chooseSegment(); break;
            case ExchangeStep::FetchLoggerII: step = fetchLoggerII(); break;
            case ExchangeStep::FetchVersion1: step = fetchVersion1(); break;
            case ExchangeStep::Write: step = write(); break;
            case ExchangeStep::Failed: step = failed(); break;
            case ExchangeStep::End: break;
            }
        }
        return result_;
    }

private:
    void start();
    ExchangeStep openPort();
    ExchangeStep identify();
    ExchangeStep answered();
    ExchangeStep noAnswer();
    ExchangeStep boxKnown();
    ExchangeStep loggerIIStatus();
    ExchangeStep chooseSegment();
    ExchangeStep fetchLoggerII();
    ExchangeStep fetchVersion1();
    ExchangeStep write();
    ExchangeStep failed();
    // One channel; false when the run must stop.
    bool fetch(int code, int channel)
    {
        DownloadChannel(run_, ses_, code, channel);
        return s_.comms.DownloadFailed == 0;
    }
    // A logger II mask command's reply of `n` bytes (missing bytes 0).
    std::string maskBytes(int command, int n);
    // Whether a channel the box recorded is fetched: one the program has
    // turned off asks once whether to match the box.
    bool wanted(int setupChannel);

    ClassicDownload& run_;
    ProgramState& s_;
    SerialPort& p_;
    SerialLink link_;
    const std::string& datPath_;
    int& port_;
    int& status_;
    const std::array<int16_t, 5>& divisors_;
    // Copied at construction, so the exchange keeps to one command even if the user interface
    // changes BoxCommand while the clock yields.
    const int command_;
    int result_ = 0;

    DownloadSession ses_;
    BoxIdentity box_;
    std::string reply_;
    // Cleared by openPort(), whereas the port moves and restarts below run on over the whole
    // exchange. Clearing those as well would let a box that keeps sending SYN reopen the port
    // without end.
    int attempts_ = 0;        // identifications without an answer on this port
    int portMoves_ = 0;
    bool keepTrying_ = false; // the user chose to stay on this port
    int synRestarts_ = 0;
    int segments_ = 0, lastSegment_ = 0, maxAnalog_ = 0;
    bool matchAsked_ = false, matchDeclined_ = false;
};

void ClassicExchange::start()
{
    s_.comms.PreambleWarned = 0;
    s_.comms.DemoReadingsActive = 0;
    // Failure is assumed from the start; only a completed channel turns it to 0, so an early exit
    // cannot pass for a success.
    s_.comms.DownloadFailed = -1;
    s_.comms.DownloadFlags = 0;
    status_ = 0;
    run_.skippedChannels.clear();
    run_.portsTried.clear();
    run_.portFaults.clear();
    run_.lastFault.clear();
    if (command_ == kBoxDownload) label(run_, 3, "");
}

ExchangeStep ClassicExchange::openPort()
{
    // Closed before the new number and settings are applied, since this step also runs again on a
    // port that is still open after a SYN or menu restart.
    p_.setPortOpen(false);
    p_.clearFault();
    p_.setCommPort(port_);
    p_.setBufferSizes(4096, 4096);
    p_.setSettings(s_.prefs.Pref[kPrefNmb2BaudRate] == 1 ? kSettings38400 : kSettings9600);
    p_.setPortOpen(true);
    p_.setInputLen(0);
    if (std::find(run_.portsTried.begin(), run_.portsTried.end(), port_) == run_.portsTried.end())
        run_.portsTried.push_back(port_);
    noteFault(run_);
    s_.comms.ConfigCorruptWarned = 0;
    if (s_.prefs.Pref[kPrefOpticalIsolator] == 1) {
        run_.clock.yield();
        p_.setRTSEnable(true);
        p_.setDTREnable(true);
    }
    run_.clock.yield();
    // Old input must be emptied here, because identify() accepts whatever reaches the reply length
    // as the answer to its own bytes.
    readInputAway(p_);
    noteFault(run_);
    attempts_ = 0;
    return ExchangeStep::Identify;
}

ExchangeStep ClassicExchange::identify()
{
    // The identification bytes go out one at a time with a yield after each, not as one string.
    for (int b : kIdBytes) {
        p_.output(std::string(1, static_cast<char>(b)));
        run_.clock.yield();
    }
    noteFault(run_);
    reply_.clear();
    const double t0 = run_.clock.secondsSinceMidnight();
    for (;;) {
        // An abort is confirmed by the user. Any answer but Yes clears the request and the wait
        // continues, with the time spent in the dialog counted as waiting because t0 is not
        // renewed.
        if (s_.flags.AbortRequest > 0) {
            ProblemDetails d;
            d.text = run_.window.abortCaption ? run_.window.abortCaption() : "Abort";
            if (tell(run_, DownloadProblem::Abort, d) == MsgAnswer::Yes) return ExchangeStep::Failed;
            s_.flags.AbortRequest = 0;
        }
        run_.clock.yield();
        // A reply shorter than the expected length is not read at all and ends up as no answer
        // once the wait runs out.
        if (p_.portOpen() && p_.inBufferCount() >= kIdReplyBytes) {
            p_.setInputLen(0);
            reply_ = p_.input();
            break;
        }
        const double waited = secondsSince(t0, run_.clock.secondsSinceMidnight());
        // A negative difference also ends the wait, so a clock that was set back cannot hold the
        // loop.
        if (waited < 0 || waited > kIdWait) break;
        run_.clock.Delay(0.005);
    }
    noteFault(run_);
    return reply_.empty() ? ExchangeStep::NoAnswer : ExchangeStep::Answered;
}

ExchangeStep ClassicExchange::answered()
{
    box_ = DecodeIdentity(reply_);
    // Seven values are copied for the later steps: entry 0 is shown as the model and entry 6 holds
    // the version-1 channel flags.
    for (int i = 0; i < 7; ++i) s_.comms.IDResponse[static_cast<size_t>(i)] = box_.id[static_cast<size_t>(i)];
    if (box_.known) return ExchangeStep::BoxKnown;
    if (box_.synSeen) {
        // SYN and menu answers share this counter. Twenty restarts are allowed; the next SYN ends
        // the exchange.
        if (++synRestarts_ > kMaxSynRestarts) {
            run_.lastFault = "Com" + S(port_) + ": the Zephlog only answered SYN";
            return ExchangeStep::Failed;
        }
        readInputAway(p_);
        ResyncLink(link_);
        return ExchangeStep::OpenPort;
    }
    // The box is told to leave its menu, is given time through the yields, and is then identified
    // afresh. Once the restarts are used up, the menu text falls through to the message about an
    // unknown box.
    if (box_.menuText && synRestarts_++ < kMaxSynRestarts) {
        SendQuitCommand(link_);
        for (int i = 0; i < kQuitYields; ++i) run_.clock.yield();
        ResyncLink(link_);
        return ExchangeStep::OpenPort;
    }
    run_.lastFault = "Com" + S(port_) + ": the box answered as model" + S(box_.model) +
                     ", which is not a Zephlog this program knows";
    return ExchangeStep::Failed;
}

ExchangeStep ClassicExchange::noAnswer()
{
    ++attempts_;
    // With a limit of 4, the first three silent attempts lead back to Identify and the fourth goes
    // on below. Once the user has chosen to stay, the limit no longer applies and an abort request
    // is the way out.
    if (attempts_ < kIdAttemptsPerPort || keepTrying_) {
        label(run_, 3, "Trying Com Port" + S(port_) + ", Attempt #" + S(attempts_));
        // DatIsV2 still holds a value from before this exchange, as boxKnown() has not run yet. It
        // is used as a hint that the silent box may need the quit command.
        if (s_.dat.DatIsV2 == 1) {
            SendQuitCommand(link_);
            ResyncLink(link_);
        }
        run_.clock.yield();
        return ExchangeStep::Identify;
    }
    // With this preference at 1 the port is kept and the user decides: Yes stops the exchange,
    // another answer goes on trying here. With other values the walk over the ports below is used.
    if (s_.prefs.Pref[kPrefCheckOtherPorts] == 1) {
        ProblemDetails d;
        d.port = port_;
        if (tell(run_, DownloadProblem::NotFoundOnPort, d) == MsgAnswer::Yes) {
            s_.flags.AbortRequest = 1;
            return ExchangeStep::Failed;
        }
        s_.flags.AbortRequest = 0;
        keepTrying_ = true;
        return ExchangeStep::Identify;
    }
    // The fourth move is refused, so at most four ports are tried: a start at 3 visits 3, 4, 1 and
    // 2. A start above 4 is brought into the range by the remainder, as 7 % 4 + 1 = 4. The
    // caller's port variable follows.
    if (++portMoves_ >= kPortsWalked) return ExchangeStep::Failed;
    port_ = port_ % kPortsWalked + 1;
    label(run_, 3, "Trying Com Port" + S(port_) + ", Attempt #" + S(1));
    return ExchangeStep::OpenPort;
}

ExchangeStep ClassicExchange::boxKnown()
{
    const std::array<int, 8>& id = s_.comms.IDResponse;
    s_.comms.LoggerBigMemory = box_.bigMemory ? 1 : 0;
    s_.comms.LoggerIdVariant = box_.fastClock ? 1 : 0;
    const std::string versionText = VersionText(box_);
    if (box_.version < 2) {
        s_.dat.DatIsV2 = 0;
        ses_.v2 = false;
        DatHeader1& h = ses_.file1.header;
        h.Product = "Zephy-log v1.1 ";
        h.Copyright = defaultDatCopyright(28);
        h.Laps = 0;
        h.EnginePPR = ses_.enginePpr;
        // Entry 0 of the divisors is not used. Version 1 takes divisors 1 to 3 into the same
        // entries, while the logger II further down puts the engine in entry 1 and moves the
        // divisors up by one.
        for (int i = 1; i <= 3; ++i) {
            h.PPR[static_cast<size_t>(i)] = divisors_[static_cast<size_t>(i)];
            ses_.ppr[static_cast<size_t>(i)] = divisors_[static_cast<size_t>(i)];
        }
    } else {
        const int loggerType = WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kLoggerTypeItem)], 0);
        // Only a download is refused for the wrong logger specs; a configuration command goes on
        // to the box.
        if (loggerType != kLoggerZephlog2 && command_ == kBoxDownload) {
            ProblemDetails d;
            d.text = versionText;
            d.number = loggerType;
            tell(run_, DownloadProblem::WrongLoggerSpecs, d);
            run_.lastFault = "Com" + S(port_) + ": a Zephlog II, but the logger specs name a smaller Zephlog";
            return ExchangeStep::Failed;
        }
        s_.dat.DatIsV2 = 1;
        ses_.v2 = true;
        DatHeader2& h = ses_.file2.header;
        std::string product = "Zephy-log v" + versionText;
        // The product field is brought to 15 characters, the length of the fixed version-1 text,
        // by padding or cutting.
        product.resize(15, ' ');
        h.Product = product;
        h.Copyright = defaultDatCopyright(31);
        ses_.ppr[1] = ses_.enginePpr;
        h.Rpm.PPR[1] = ses_.enginePpr;
        for (int i = 2; i <= 5; ++i) {
            ses_.ppr[static_cast<size_t>(i)] = divisors_[static_cast<size_t>(i - 1)];
            h.Rpm.PPR[static_cast<size_t>(i)] = divisors_[static_cast<size_t>(i - 1)];
        }
    }
    label(run_, 3, "");
    if (ses_.v2 && (s_.comms.LoggerIdVariant == 1 || s_.comms.LoggerBigMemory == 1))
        label(run_, 0,
              "Data from Zephlog V" + versionText + " Model" + S(id[0]) + (s_.comms.LoggerIdVariant == 1 ? " 22MHz" : "") +
                  (s_.comms.LoggerBigMemory == 1 ? " 4Meg" : ""));
    else
        label(run_, 0, "Getting data from Zephlog V" + versionText + " Model" + S(id[0]) + " ");
    run_.clock.yield();
    s_.comms.ShowDemoReadings = 0;

    // A configuration command needs both a logger II and a window able to configure it. Otherwise
    // the user is told, and the status lets the caller know that no further message is needed.
    if (command_ != kBoxDownload && (!ses_.v2 || !run_.window.configureLoggerII)) {
        ProblemDetails d;
        d.port = port_;
        d.version = box_.version;
        tell(run_, ses_.v2 ? DownloadProblem::ConfigurationNotOffered : DownloadProblem::ConfigurationNeedsLoggerII, d);
        p_.setPortOpen(false);
        status_ = kStatusToldUser;
        return ExchangeStep::End;
    }
    return ses_.v2 ? ExchangeStep::LoggerIIStatus : ExchangeStep::FetchVersion1;
}

ExchangeStep ClassicExchange::loggerIIStatus()
{
    DiscardInput(p_);
    run_.clock.yield();
    // A variable rather than the constant, because SendCommandByte reports failure by changing it
    // to -99.
    int code = kStatusCommand;
    std::string reply;
    SendCommandByte(link_, code, reply, 4);
    if (code == -99) return ExchangeStep::Failed;
    const BoxStatus status = DecodeStatus(reply);
    lastSegment_ = status.lastSegment;
    segments_ = status.segments;
    if (status.reportedAnalog != status.maxAnalog) {
        ProblemDetails d;
        d.number = status.reportedAnalog;
        tell(run_, DownloadProblem::AnalogCountFixed, d);
    }
    maxAnalog_ = status.maxAnalog;
    s_.comms.NumMaxAnalogChannels = maxAnalog_;
    if (command_ == kBoxDownload) return ExchangeStep::ChooseSegment;
    // The configuration runs while the port is still open; only after it returns is the link
    // resynchronised and the port closed.
    run_.window.configureLoggerII(segments_);
    ResyncLink(link_);
    p_.setPortOpen(false);
    result_ = 1;
    return ExchangeStep::End;
}

ExchangeStep ClassicExchange::chooseSegment()
{
    label(run_, 1, "Download this segment");
    label(run_, 2, "Segment" + S(lastSegment_) + " is last one recorded.");
    s_.comms.SegmentPromptState = kSegmentWaiting;
    if (run_.window.showSegments) run_.window.showSegments(segments_, lastSegment_);
    // The window changes the state while Delay runs. Without a segment window nothing could end
    // the wait, so the state is set to chosen on the first pass.
    while (s_.comms.SegmentPromptState != kSegmentChosen && s_.comms.SegmentPromptState != kSegmentCancelled) {
        if (!run_.window.showSegments) s_.comms.SegmentPromptState = kSegmentChosen;
        else run_.clock.Delay(0.01);
    }
    label(run_, 1, "");
    label(run_, 2, "");
    if (run_.window.hideSegments) run_.window.hideSegments();
    const bool cancelled = s_.comms.SegmentPromptState == kSegmentCancelled;
    s_.comms.SegmentPromptState = kSegmentNone;
    if (cancelled) {
        // The box is still waiting for a segment, so the link is resynchronised before failed()
        // closes the port.
        ResyncLink(link_);
        run_.lastFault = "the segment choice was cancelled";
        status_ = kStatusSegmentCancelled;
        return ExchangeStep::Failed;
    }
    // Without a window to ask, the last recorded segment is taken, and at least 1 even if the box
    // reported 0.
    const int segment = run_.window.chosenSegment ? run_.window.chosenSegment() : std::max(1, lastSegment_);
    DiscardInput(p_);
    // The braces build a string of exactly these two characters; round brackets would mean a
    // repeat count and a character.
    p_.output(std::string{static_cast<char>(kSelectSegment), static_cast<char>(segment)});
    return ExchangeStep::FetchLoggerII;
}

std::string ClassicExchange::maskBytes(int command, int n)
{
    int code = command;
    std::string reply;
    SendCommandByte(link_, code, reply, n);
    // Padding with zeros makes indexing the reply valid when the box sent too little, and a
    // missing byte then reads as no channels recorded.
    reply.resize(static_cast<size_t>(n), '\0');
    return reply;
}

// Returning true also marks the channel as in use, so the program's setup comes to match the box.
// The question is asked once per exchange and the answer covers the later channels; only No counts
// as a refusal.
bool ClassicExchange::wanted(int setupChannel)
{
    if (s_.channels.ChannelInUse[static_cast<size_t>(setupChannel)] != 1) {
        if (!matchAsked_) {
            matchAsked_ = true;
            matchDeclined_ = tell(run_, DownloadProblem::MatchConfigurations, {}) == MsgAnswer::No;
        }
        if (matchDeclined_) return false;
    }
    s_.channels.ChannelInUse[static_cast<size_t>(setupChannel)] = 1;
    return true;
}

ExchangeStep ClassicExchange::fetchLoggerII()
{
    DatHeader2& h = ses_.file2.header;
    h.NumRPMChannels = 5;
    // One bit per RPM channel, lowest first: a mask of 5 has bits 0 and 2 set and fetches channels
    // 1 and 3. A clear bit also turns the channel off in the setup.
    const uint32_t rpmMask = static_cast<uint8_t>(maskBytes(kRpmMaskCommand, 1)[0]);
    for (int i = 0; i < 5; ++i) {
        if (!(rpmMask & (1u << i))) {
            s_.channels.ChannelInUse[static_cast<size_t>(i + 1)] = 0;
            continue;
        }
        if (wanted(i + 1) && !fetch(kUploadRpm + i, i + 1)) return ExchangeStep::Failed;
    }
    h.NumAnalogChannels = 21;
    const std::string low = maskBytes(kAnalogMaskLowCommand, 1);
    const std::string high = maskBytes(kAnalogMaskHighCommand, 3);
    const uint32_t analogMask = AnalogMask(low, high);
    // Analog channels follow the five RPM channels in the setup, so bit 0 is setup channel 6 but
    // upload channel 1. The loop stops at the count decoded from the status, whatever higher bits
    // the mask has.
    for (int i = 0; i < maxAnalog_; ++i) {
        if (!(analogMask & (1u << i))) {
            s_.channels.ChannelInUse[static_cast<size_t>(i + 6)] = 0;
            continue;
        }
        if (wanted(i + 6) && !fetch(kUploadAnalog + i, i + 1)) return ExchangeStep::Failed;
    }
    h.NumSwitchChannels = 4;
    const uint32_t switchMask = static_cast<uint8_t>(maskBytes(kSwitchMaskCommand, 1)[0]);
    // Switch and timer channels are fetched by their mask bits alone, without the question about
    // matching the setup.
    for (int j = 0; j < 4; ++j)
        if ((switchMask & (1u << j)) && !fetch(kUploadSwitch + j, kFirstDownloadSwitchChannel + j))
            return ExchangeStep::Failed;
    h.NumTimerChannels = 2;
    const uint32_t timerMask = static_cast<uint8_t>(maskBytes(kTimerMaskCommand, 1)[0]);
    for (int j = 0; j < 2; ++j)
        if ((timerMask & (1u << j)) && !fetch(kUploadTimer + j, j + 1)) return ExchangeStep::Failed;
    // Reached when the masks were empty or the user declined the channels: with nothing complete
    // there is no file to write, and the status tells the caller why.
    if (ses_.completeChannels == 0) {
        status_ = kStatusNoValidData;
        return ExchangeStep::Failed;
    }
    return ExchangeStep::Write;
}

ExchangeStep ClassicExchange::fetchVersion1()
{
    const std::array<int, 8>& id = s_.comms.IDResponse;
    int fetched = 0;
    // The flag bits are taken from the lowest up, so 3 fetches channels 1 and 2. What a channel
    // holds is settled later by its preamble, not by its bit.
    for (int i = 0; i < 8; ++i) {
        if (!(id[6] & (1 << i))) continue;
        ++fetched;
        if (!fetch(kUploadRpm + i, i + 1)) return ExchangeStep::Failed;
    }
    // This comes before the extra analog upload, so a box without a single flag ends here whatever
    // its model.
    if (fetched == 0) {
        ProblemDetails d;
        d.number = id[6];
        d.text = idText(id);
        tell(run_, DownloadProblem::NoChannelFlags, d);
        return ExchangeStep::Failed;
    }
    // Models 66 and 67 have one more upload, an analog channel fetched after the flagged ones.
    if ((id[0] == 66 || id[0] == 67) && !fetch(kUploadAnalog, 1)) return ExchangeStep::Failed;
    return ExchangeStep::Write;
}

ExchangeStep ClassicExchange::write()
{
    // The box is no longer needed, and closing first frees the port even if writing fails.
    p_.setPortOpen(false);
    if (s_.comms.DownloadFailed != 0) return ExchangeStep::Failed;
    std::string error;
    bool written;
    if (ses_.v2) {
        // A writer set in the run replaces the standard one; both report success and an error text
        // in the same way.
        written = run_.writeV2 ? run_.writeV2(datPath_, ses_.file2, &error) : writeDatFile(datPath_, ses_.file2, &error);
    } else {
        DatFileV1& f1 = ses_.file1;
        const int channels = V1ChannelsFromFlags(s_.comms.DownloadFlags, static_cast<int>(f1.channels.size()));
        // The file may not hold more channels than the flags account for, so surplus series at the
        // end are dropped.
        if (channels < static_cast<int>(f1.channels.size())) f1.channels.resize(static_cast<size_t>(channels));
        written = run_.writeV1 ? run_.writeV1(datPath_, f1, &error) : writeDatFile(datPath_, f1, &error);
    }
    if (!written) {
        ProblemDetails d;
        d.text = datPath_;
        d.more = error;
        tell(run_, DownloadProblem::NotWritten, d);
        // The user has already seen the write error, and this status lets the caller hold back a
        // second message. The result stays 0.
        status_ = kStatusToldUser;
        s_.comms.DownloadFailed = -1;
        return ExchangeStep::End;
    }
    result_ = s_.comms.DownloadFlags;
    return ExchangeStep::End;
}

// The common exit for failures after the port was opened: it closes the port and sets the result
// to 0, leaving the status and lastFault as the failing step set them.
ExchangeStep ClassicExchange::failed()
{
    p_.setPortOpen(false);
    s_.comms.DownloadFailed = -1;
    result_ = 0;
    return ExchangeStep::End;
}

} // namespace

// Returns the download flags, or 1 for a configuration command, and 0 on failure, where status and
// run.lastFault may tell more. On return the port holds the number tried last, which can differ
// from the one passed in.
int DownloadLoggerData(ClassicDownload& run, const std::string& datPath, int& port, int& status, float enginePpr,
                       const std::array<int16_t, 5>& divisors)
{
    return ClassicExchange(run, datPath, port, status, enginePpr, divisors).run();
}

} // namespace zl
