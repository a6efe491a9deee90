/*
 * Runs the live readings of a serial sensor box and of a variant of it that uses other commands
 * and framing. start() must come first: it fixes the family and the channel markers, opens the
 * port and steps through the command exchange until the box streams. read() then collects bytes,
 * cuts them into packets and deals the values into LiveRawValues, keeping the raw replies as well
 * while recording. Commands share one reply buffer and one pair of failure counters, which decide
 * when to resend, start over or ask the user.
 */
#include "comms/WeatherBoxLive.h"

#include <algorithm>
#include <fstream>

#include "comms/CalibrationRead.h"
#include "comms/LiveEngine.h"
#include "comms/LiveRules.h"
#include "comms/WeatherBoxStream.h"
#include "comms/WeatherLink.h"
#include "core/LiveTake.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "specs/LoggerRates.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

constexpr int kSensorBoxFamily = 1;
constexpr int kVariantFamily = 4;
constexpr int kScanCount = 14;
constexpr int kFirstAnalog = 3;
constexpr int kStartRate = 5;
constexpr int kSlotRate = 5;
constexpr int kSlotRateDefault = 2;
// Compared after the increment, so five failures pass and the sixth goes over the limit.
constexpr int kRetryLimit = 5;
constexpr int kCycleLimit = 2;
constexpr int kCycleRestart = 3;
constexpr int kPollsBeforeResend = 6;
constexpr size_t kStreamingReply = 1001;
// The eleventh fault within one read gives up, so the port is opened again ten times at most.
constexpr int kBoxReopenings = 11;
constexpr int kMaxReadings = 10000;
constexpr double kStreamReplyWait = 2.0;
constexpr int kBoxSwitchFirst = 3;

// Returns a reference into the specs, so an assignment through it changes the stored logger
// setting.
std::string& boxLoggerSlot(ProgramState& s, int item) { return s.specs.SpecStrings[s.layout.slot(kSpecLogger, item)]; }

// Channels count from 1 and entry 0 stays false. A calChannel of 0 therefore adds no channel,
// while any other value in range is included even when it is not marked in use.
std::array<bool, kWeatherBoxChannels + 1> channelsInUse(const ProgramState& s, int calChannel)
{
    std::array<bool, kWeatherBoxChannels + 1> inUse{};
    for (int ch = 1; ch <= kWeatherBoxChannels; ++ch)
        inUse[static_cast<size_t>(ch)] = s.channels.ChannelInUse[static_cast<size_t>(ch)] == 1 || ch == calChannel;
    return inUse;
}

// A command as the questions show it: without its closing CR.
std::string commandShown(const std::string& command)
{
    return !command.empty() && command.back() == '\r' ? command.substr(0, command.size() - 1) : command;
}

class WeatherBoxBackend : public LiveBackend {
public:
    LiveStep start(LiveContext& c) override;
    LiveStep read(LiveContext& c) override;
    void afterPass(LiveContext& c) override;
    void finish(LiveContext& c) override
    {
        (void)c;
        dump_.close();
    }

private:
    // The command exchange (its steps below); Ok once the box streams.
    LiveStep exchange(LiveContext& c);
    // Sends `command` and waits for its reply (the echo wait): Ok with the
    // reply in reply_ (empty when none came), Stopped or Abort.
    LiveStep send(LiveContext& c, const std::string& command);
    LiveStep echoWait(LiveContext& c);
    // The "Try Again?" question: Yes true; No sets AbortRequest.
    bool askTryAgain(LiveContext& c, const std::string& text);
    // The rate of mode 0 from logger slot 5 (the check and its message).
    int checkedRate(LiveContext& c);
    void reopen(LiveContext& c);
    void dumpLine(const std::string& command, const std::string& reply);
    bool variant() const { return family_ == kVariantFamily; }
    const char* delimiter() const { return variant() ? kVariantDelimiter : kSensorBoxDelimiter; }

    int family_ = kSensorBoxFamily;
    WeatherBoxMarkers markers_;
    // current_ is the command just sent and previous_ the last one that got a whole reply,
    // accepted or not. An empty reply_ after an Ok means the command has to be sent again or the
    // exchange restarted.
    std::string current_, previous_, streamCommand_, reply_;
    // retries_ counts failures and is cleared when a setting is accepted. cycles_ counts how often
    // the retry limit was passed, and leads to the question to the user.
    int retries_ = 0, cycles_ = 0;
    std::ofstream dump_;
    // The live read.
    StreamPacketReader reader_;
    // Handed to DealVariantPacket with each packet, so it must last from one read to the next;
    // start() sets it back to 0.
    long lastCounter_ = 0;
};

void WeatherBoxBackend::dumpLine(const std::string& command, const std::string& reply)
{
    if (dump_.is_open()) {
        dump_ << commandShown(command) << " " << reply << "\r\n";
        // Flushed line by line, so the file already holds the last exchange if the program ends in
        // the middle of a start.
        dump_.flush();
    }
}

bool WeatherBoxBackend::askTryAgain(LiveContext& c, const std::string& text)
{
    if (c.dialogs().message(text, MsgButtons::YesNo, MsgIcon::Question, "Try Again?") == MsgAnswer::Yes) return true;
    // No sets the abort flag for the rest of the program; the callers turn the false into
    // LiveStep::Abort.
    c.s.flags.AbortRequest = 1;
    c.engine.closeDebug();
    return false;
}

void WeatherBoxBackend::reopen(LiveContext& c)
{
    OpenLivePort(c);
    if (c.s.prefs.Pref[kPrefOpticalIsolator] == 1) c.clock().Delay(0.1);
}

LiveStep WeatherBoxBackend::send(LiveContext& c, const std::string& command)
{
    SerialPort* p = c.engine.logPort(c);
    if (!p) return LiveStep::GiveUp;
    // An old fault is cleared before the command goes out, so that it is not taken for a result of
    // this one.
    p->clearFault();
    p->output(command);
    current_ = command;
    return echoWait(c);
}

// Collects input until the family's delimiter appears, the wait runs out or the user stops. Ok
// does not mean success: the caller must look at reply_, which is empty after a time-out or a
// rejected echo.
LiveStep WeatherBoxBackend::echoWait(LiveContext& c)
{
    ProgramState& s = c.s;
    Clock& clock = c.clock();
    SerialPort* p = c.engine.logPort(c);
    clock.Delay(0.1);
    reply_.clear();
    const double start = clock.secondsSinceMidnight();
    for (;;) {
        if (s.flags.StopReadings == 1) return LiveStep::Stopped;
        const std::string got = p ? p->input() : std::string();
        if (!got.empty()) {
            reply_ += got;
            if (reply_.find(delimiter()) != std::string::npos) break;
        }
        const double now = clock.secondsSinceMidnight();
        // The clock counts seconds since midnight, so a time before the start means midnight has
        // passed; the wait ends there instead of lasting nearly a day. With demo readings on, it
        // ends after one look at the port.
        if (now - start > kWeatherBoxEchoWait || now < start || s.comms.ShowDemoReadings == 1) {
            // No (whole) reply.
            dumpLine(current_, reply_);
            // With both counters at 0, time-outs one to five only count. The sixth, seventh and
            // eighth raise cycles_ to 3, and the ninth in a row asks the user. A Yes clears both
            // counters, and cycles_ then goes on to 1.
            if (++retries_ > kRetryLimit) {
                if (cycles_ > kCycleLimit) {
                    if (!askTryAgain(c, std::string(kNoResponseFromNimbulus) + "\r\rPrevious Command: " + previous_ +
                                            "\r\rCurrent Command: " + current_))
                        return LiveStep::Abort;
                    retries_ = 0;
                    cycles_ = 0;
                }
                ++cycles_;
            }
            // A partial reply is dropped as well, so that the caller sees no answer and does not
            // go on from half a line.
            reply_.clear();
            return LiveStep::Ok;
        }
        clock.Delay(0.005, [&s] { return s.flags.StopReadings == 1; });
    }
    dumpLine(current_, reply_);
    // Only the sensor box's echo is compared with the command; from the variant any reply with its
    // delimiter counts.
    if (!variant() && !EchoAccepted(current_, reply_)) {
        ++retries_;
        reply_.clear();
        if (retries_ > kRetryLimit) {
            // Rejections one to five leave reply_ empty, so the command is repeated. The sixth
            // clears retries_ and puts a character in reply_, so the exchange does not see a
            // missing reply. After three such rounds the user is asked.
            if (cycles_ < kCycleRestart) {
                retries_ = 0;
                reply_ = "@";
            } else {
                if (!askTryAgain(c, std::string(kWeatherSensorBoxNotResponding) + "\r\rPrevious Command: " + previous_ +
                                        "\r\rCurrent Command: " + current_ + "\r\rDo you want to try again?"))
                    return LiveStep::Abort;
                retries_ = 0;
                reply_ = "@";
            }
            ++cycles_;
        }
    }
    previous_ = current_;
    return LiveStep::Ok;
}

int WeatherBoxBackend::checkedRate(LiveContext& c)
{
    bool corrected = false;
    const int rate = LiveRateFromCode(WholeNumber(boxLoggerSlot(c.s, kSlotRate), 0), corrected);
    if (corrected) {
        c.dialogs().message(kNimbulusRateMessage);
        // The correction is written back to the specs and to the window's choice, so both show the
        // rate that really runs.
        boxLoggerSlot(c.s, kSlotRate) = std::to_string(kSlotRateDefault);
        if (c.windows.setLoggerSampleRateChoice) c.windows.setLoggerSampleRateChoice(kSlotRateDefault);
    }
    c.s.live.SampleRate = rate;
    return rate;
}

// A state machine in which a step sends a command and the next step judges its reply. The variant
// is done once its stream command is answered; the sensor box goes on through RPM channels, RPM
// scaling, analog channels and, for the screen, the rate, before the analogs are read.
LiveStep WeatherBoxBackend::exchange(LiveContext& c)
{
    ProgramState& s = c.s;
    Clock& clock = c.clock();
    SerialPort* p = c.engine.logPort(c);
    if (!p) return LiveStep::GiveUp;
    auto stopped = [&s] { return s.flags.StopReadings == 1; };
    enum class Step { Restart, Poll, AfterStream, AfterRpmChannels, AfterScaling, AfterAnalogs, AfterRate, ReadAnalogs };
    Step step = Step::Restart;
    LiveStep st = LiveStep::Ok;
    // The reply to a setting command: true for an answer to go on from. A
    // restart reply starts the exchange over; none sends `resend()` again.
    auto answered = [&](const auto& resend) {
        // On a resend the step stays as it is, so the same case judges the new reply. A failed
        // send is left in st, which is checked below the switch.
        if (IsRestartReply(reply_)) step = Step::Restart;
        else if (reply_.empty()) st = send(c, resend());
        else return true;
        return false;
    };
    const auto lastCommand = [this] { return current_; };
    for (;;) {
        if (stopped()) return LiveStep::Stopped;
        st = LiveStep::Ok;
        switch (step) {
        case Step::Restart:
            if (cycles_ > kCycleRestart) cycles_ = 0;
            if (variant()) {
                // After repeated failures the variant is first sent its command mode string, and
                // whatever it answers within 0.3 s is thrown away.
                if (retries_ > 1) {
                    p->output(kVariantCommandMode);
                    clock.Delay(0.3, stopped);
                    (void)p->input();
                    if (stopped()) return LiveStep::Stopped;
                }
                streamCommand_ = kVariantStreamMode;
            } else {
                // The setup runs at this fixed rate. Only the screen mode replaces it later with
                // the user's choice.
                s.live.SampleRate = kStartRate;
                streamCommand_ = StreamRateCommand(kStartRate);
            }
            current_ = streamCommand_;
            step = Step::Poll;
            break;
        case Step::Poll: {
            for (int polls = 1;; ++polls) {
                clock.Delay(0.1, stopped);
                if (stopped()) return LiveStep::Stopped;
                const std::string got = p->input();
                bool quiet = got.empty();
                // A variant that already streams never falls silent, so a long read containing its
                // marker counts as quiet too. Without this the loop would keep waiting for a
                // pause.
                if (variant() && got.size() >= kStreamingReply && got.find(kVariantMarker) != std::string::npos) quiet = true;
                if (variant() && got == kVariantBreak) {
                    (void)p->input();
                    quiet = true;
                }
                if (quiet) break;
                // The box sends something else.
                if (variant()) p->output(kVariantBreak);
                // From the sixth noisy poll on, the stream command is sent again each time. Its
                // reply is not judged here; only a stop or an abort leaves the loop.
                if (polls >= kPollsBeforeResend) {
                    st = send(c, streamCommand_);
                    if (st != LiveStep::Ok) return st;
                }
            }
            st = send(c, streamCommand_);
            step = Step::AfterStream;
            break;
        }
        case Step::AfterStream:
            if (IsRestartReply(reply_)) {
                step = Step::Restart;
            } else if (reply_.empty()) {
                // Silence after the very first command points at the port as much as the box, so
                // the port is opened again. The counters in echoWait keep this from going on
                // without a question to the user.
                reopen(c);
                step = Step::Restart;
            } else if (variant()) {
                return LiveStep::Ok;
            } else {
                st = send(c, RpmChannelsCommand(markers_.channelMask));
                step = Step::AfterRpmChannels;
            }
            break;
        case Step::AfterRpmChannels:
            if (reply_.empty()) {
                reopen(c);
                step = Step::Restart;
                break;
            }
            // An answer came, so the next command gets its full number of tries.
            retries_ = 0;
            {
                const RpmChannelSettings rpm = GetRpmChannelSettings(s);
                st = send(c, RpmScalingCommand(rpm.PulsesPerRev, rpm.Divisors[1]));
            }
            step = Step::AfterScaling;
            break;
        case Step::AfterScaling:
            if (answered(lastCommand)) {
                retries_ = 0;
                st = send(c, AnalogChannelsCommand(markers_.channelMask));
                step = Step::AfterAnalogs;
            }
            break;
        case Step::AfterAnalogs:
            if (answered(lastCommand)) {
                retries_ = 0;
                // Calibration modes skip the rate command and stay at the start rate.
                if (c.mode == kLiveModeScreen) {
                    st = send(c, StreamRateCommand(checkedRate(c)));
                    step = Step::AfterRate;
                } else {
                    step = Step::ReadAnalogs;
                }
            }
            break;
        case Step::AfterRate:
            // The rate is checked again for the resend, as for the first.
            if (answered([&] { return StreamRateCommand(checkedRate(c)); })) step = Step::ReadAnalogs;
            break;
        case Step::ReadAnalogs: {
            // Sent directly and not through send(), as no delimiter is awaited. Two reads are
            // thrown away, and input still arriving 0.2 s later proves that the box streams. If
            // none comes, the loop sends the command again.
            p->output(kReadAnalogsCommand);
            clock.Delay(0.3, stopped);
            (void)p->input();
            clock.Delay(0.2, stopped);
            (void)p->input();
            clock.Delay(0.2, stopped);
            if (stopped()) return LiveStep::Stopped;
            if (!p->input().empty()) return LiveStep::Ok;
            if (++retries_ > kRetryLimit &&
                !askTryAgain(c, std::string(kWeatherSensorBoxNotResponding) + "\r\rPrevious Command: " + commandShown(previous_) +
                                    "\r\rCurrent Command: RCRA\r\rDid you want to try to connect again?"))
                return LiveStep::Abort;
            break;
        }
        }
        if (st != LiveStep::Ok) return st;
    }
}

LiveStep WeatherBoxBackend::start(LiveContext& c)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    family_ = s.dat.LoggerFamily;
    // The box is told the channels of the run (the one calibrated included).
    const int calChannel = c.mode == kLiveModeScreen ? 0 : s.logger.CalChannel;
    // Outside the screen mode the program's shared channel mask and packet length are set too;
    // markers_ is this backend's own copy for the same channels.
    if (c.mode != kLiveModeScreen && family_ == kSensorBoxFamily) SetWeatherBoxMarkers(s, calChannel);
    markers_ = WeatherBoxMarkersFor(channelsInUse(s, calChannel));
    // Bytes left from an earlier run would otherwise be joined to the first packet of this one.
    reader_.clear();
    lastCounter_ = 0;
    // The recording switch: the first of channels 3 to 14 so named.
    e.switchChannel = 0;
    for (int ch = kBoxSwitchFirst; ch <= kWeatherBoxChannels; ++ch)
        if (s.channels.ChannelType[static_cast<size_t>(ch)] == "Recording Switch") {
            e.switchChannel = ch;
            break;
        }
    e.firstAnalog = kFirstAnalog;
    e.clock = kWeatherBoxClock;
    retries_ = 0;
    cycles_ = 0;
    previous_.clear();
    // Closed first because opening an ofstream that is still open fails. Binary mode keeps the
    // written CR LF as it is.
    dump_.close();
    if (s.edition.CommDebugMode == 1) dump_.open(s.path("\\DebugNMB2.txt"), std::ios::binary | std::ios::trunc);
    OpenLivePort(c);
    const LiveStep st = exchange(c);
    if (st != LiveStep::Ok) {
        dump_.close();
        return st;
    }
    // Streaming.
    SerialPort* p = e.logPort(c);
    c.clock().yield();
    e.scanCount = kScanCount;
    dump_.close();
    // Replies and data that piled up during the exchange are dropped, and the pause after it gives
    // fresh stream data time to arrive.
    for (int i = 0; i < 2; ++i) {
        (void)p->input();
        c.clock().yield();
    }
    c.clock().Delay(0.3);
    return LiveStep::Ok;
}

// Returns Ok only after at least one whole packet has been dealt. Faults, time-outs, complaints
// from the box and incomplete packets all go round the outer loop again, until a stop or one of
// the limits ends it.
LiveStep WeatherBoxBackend::read(LiveContext& c)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    Clock& clock = c.clock();
    SerialPort* p = e.logPort(c);
    if (!p) return LiveStep::GiveUp;
    StreamFraming f;
    f.variant = variant();
    f.packetLength = variant() ? kVariantPacketLength : markers_.packetLength;
    f.noAnalogs = markers_.noAnalogs;
    f.weatherStart = markers_.weatherStart;
    if (variant()) s.comms.LivePacketLength = kVariantPacketLength;
    // Taken once for the whole read and passed to the retry rule, while t0 below starts again with
    // each reply.
    const double readStart = clock.secondsSinceMidnight();
    int reopenings = 0;
    for (;;) {
        std::string reply;
        const double t0 = clock.secondsSinceMidnight();
        bool complete = false, faulted = false;
        for (;;) {
            clock.Delay(0.005, [&s] { return s.flags.StopReadings == 1; });
            if (s.flags.StopReadings == 1) return LiveStep::Stopped;
            // Cleared just before the input, so that the fault tested next belongs to this pass.
            p->clearFault();
            reply += p->input();
            if (p->fault() != 0) {
                faulted = true;
                break;
            }
            complete = StreamReplyComplete(reply, f);
            if (complete) break;
            const double now = clock.secondsSinceMidnight();
            if (now - t0 > kStreamReplyWait || now < t0 || s.comms.ShowDemoReadings == 1) break;
        }
        if (faulted) {
            // Re-open the port (the next one while no reading came).
            e.lastError = p->fault();
            e.lastErrorText = p->faultText();
            if (++reopenings >= kBoxReopenings) {
                c.dialogs().message("Lost (or never established) Communications.", MsgButtons::OK, MsgIcon::Exclamation);
                e.port = -1;
                return LiveStep::GiveUp;
            }
            // Without a reading so far, and unless the preference forbids it, the search moves
            // through ports 1 to 4: 3 leads to 4, and 4 back to 1. Once readings have come, the
            // same port is opened again.
            if (s.prefs.Pref[kPrefCheckOtherPorts] != 1 && s.live.ReadingsCount == 0) e.port = e.port >= 4 ? 1 : e.port + 1;
            OpenLivePort(c);
            continue;
        }
        if (!complete) {
            if (s.edition.CheckComPortMode == 1)
                e.debugLine("Time Out " + Str(static_cast<long long>(e.port)) + " " +
                            Str(clock.secondsSinceMidnight() - t0) + " " + reply + " " +
                            Str(static_cast<long long>(reply.size())));
            // The retry rule decides: 0 goes over to demo readings, 2 gives up, and any other
            // result reads again.
            const int r = RetryLivePort(c, e.attempts, s.live.ReadingsCount, reply, readStart);
            if (r == 0) return LiveStep::Demo;
            if (r == 2) return LiveStep::GiveUp;
            continue;
        }
        // An error text from the box is neither recorded nor handed to the packet reader.
        if (reply.find("Unknown") != std::string::npos || reply.find("Invalid") != std::string::npos) continue;
        if (s.comms.RecordingStarted == 1 && !LiveTakeFull(s)) {
            auto& lines = s.comms.StreamLines;
            // Entry 0 is never filled here and the count is the next free index. With a count of 1
            // the reply goes to entry 1, the list grows to two entries and the count becomes 2.
            if (s.comms.StreamLineCount < 1) s.comms.StreamLineCount = 1;
            const size_t at = static_cast<size_t>(s.comms.StreamLineCount);
            if (lines.size() <= at) lines.resize(at + 1);
            lines[at] = reply;
            ++s.comms.StreamLineCount;
            s.comms.StreamTakeBytes += static_cast<long long>(reply.size());
        }
        std::optional<std::string> packet = reader_.take(reply, f, s.live.LivePacketErrors);
        // The reader holds on to an unfinished packet, so the next reply can complete it.
        if (!packet) continue;
        // Every whole packet in turn: the newest values stand, and the
        // variant's counter steps from one frame to the next.
        auto& raw = s.live.LiveRawValues;
        do {
            if (variant()) DealVariantPacket(*packet, lastCounter_, raw.data());
            else DealSensorBoxPacket(*packet, markers_.channelMask, raw.data());
        } while ((packet = reader_.take(std::string(), f, s.live.LivePacketErrors)));
        // Counts reads and not packets, and stays at 10000 once it gets there.
        s.live.ReadingsCount = std::min(s.live.ReadingsCount + 1, kMaxReadings);
        return LiveStep::Ok;
    }
}

void WeatherBoxBackend::afterPass(LiveContext& c)
{
    // While recording, one more read keeps up with the box's stream.
    if (family_ == kSensorBoxFamily && c.s.comms.RecordingStarted == 1 && c.s.comms.DemoReadingsActive == 0 &&
        c.s.flags.StopReadings == 0) {
        // This read records its reply like any other. Only a give-up needs action here, and it is
        // passed on as a stop request; other results are left alone.
        const LiveStep st = read(c);
        if (st == LiveStep::GiveUp) c.s.flags.StopReadings = 1;
    }
}

} // namespace

// Publishes the packet layout for the channels in use plus the one being calibrated. The kept
// stream lines are reset to one empty entry with a count of 1, which is where read() starts
// filling; during a recording they are left untouched so that the take is not lost.
void SetWeatherBoxMarkers(ProgramState& s, int calChannel)
{
    const WeatherBoxMarkers m = WeatherBoxMarkersFor(channelsInUse(s, calChannel));
    s.live.ChannelMask = m.channelMask;
    s.live.LiveChannelCount = m.channelCount;
    s.comms.LivePacketLength = m.packetLength;
    if (s.comms.RecordingStarted != 1) {
        s.comms.StreamLines.assign(1, std::string());
        s.comms.StreamLineCount = 1;
        s.comms.StreamTakeBytes = 0;
    }
}

std::unique_ptr<LiveBackend> MakeWeatherBoxBackend() { return std::make_unique<WeatherBoxBackend>(); }

} // namespace zl
