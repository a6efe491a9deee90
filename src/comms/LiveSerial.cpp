/*
 * Starts and polls two kinds of serial box behind the LiveBackend interface. A backend's start()
 * opens the port and sets the engine's scan count; for the logger II it also asks which channels
 * the box has enabled and keeps them in the engine, because later replies are measured and decoded
 * against them. ReadLiveValues then runs one ask-and-collect cycle per call, deals with port
 * faults, time-outs and bad sums itself, and reports the outcome as a LiveStep. Port number,
 * enables and text fields are shared through the engine, so start() has to come before the first
 * read.
 */
#include "comms/LiveSerial.h"

#include <algorithm>

#include "comms/CalibrationRead.h"
#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "comms/RecordingControl.h"
#include "comms/SerialLink.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kLiveReplyWait = 2.0;
constexpr int kBadSumRepeats = 10;
// The count is raised before it is compared, so one read makes at most ten attempts to reopen and
// gives up on the eleventh pass.
constexpr int kReopenings = 11;
constexpr int kSerialMaxReadings = 10000;
constexpr int kLiveRead = 239;
constexpr int kStatus = 224;
constexpr int kRpmEnables = 226;
constexpr int kAnalogEnables = 227;
constexpr int kAnalogEnablesHigh = 230;
constexpr int kSwitchEnables = 229;
constexpr int kClockPacket = 222;
constexpr int kSwitchesOn = 235;
constexpr int kWriteSwitches = 236, kWriteRpm = 237, kWriteAnalogs = 238;
constexpr int kSilentStarts = 5;
constexpr int kScanLoggerII = 30;
constexpr int kScanVersion1 = 4;
constexpr int kSwitchFirst = 26, kSwitchLast = 29;

std::string serialNum(long long n) { return Str(n); }

std::string byteText(int b) { return std::string(1, static_cast<char>(b)); }

// The port to try after a fault when no reading came yet: 4 is followed by 1.
int nextFaultPort(int port) { return port >= 4 ? 1 : port + 1; }

// The port number is stored before the opening is tried. A failed try therefore still moves the
// engine on, and the next fault counts up from there.
bool reopen(LiveContext& c, int port)
{
    c.engine.port = port;
    return OpenLivePort(c);
}

} // namespace

LiveStep ReadLiveValues(LiveContext& c)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    Clock& clock = c.clock();
    SerialPort* p = e.logPort(c);
    if (!p) return LiveStep::GiveUp;
    const bool v2 = s.dat.DatIsV2 == 1;
    const double readStart = clock.secondsSinceMidnight();
    // Both counters belong to one call and run on over its repeated questions; the time-out
    // attempts in e.attempts outlast the call.
    int badSums = 0, reopenings = 0;
    std::string reply;

    // A fault of the port: reopen it (on the next port while no reading
    // came); false when communication is given up.
    auto portFault = [&]() -> bool {
        for (;;) {
            e.lastError = p->fault();
            e.lastErrorText = p->faultText();
            if (++reopenings >= kReopenings) {
                c.dialogs().message(kLostCommunications, MsgButtons::OK, MsgIcon::Exclamation);
                e.port = -1;
                return false;
            }
            // Once a reading has come, the box is known to be on this port and only that port is
            // reopened. Before that, and unless the preference is 1, the search goes round: from
            // port 3 to 4, then to 1.
            const bool move = s.prefs.Pref[kPrefCheckOtherPorts] != 1 && s.live.ReadingsCount == 0;
            const int port = move ? nextFaultPort(e.port) : e.port;
            // A port moved to is taken only when a known box answers there.
            if (reopen(c, port) && (!move || IdentifyClassicBox(c))) return true;
        }
    };

    for (;;) {
        // 1. Ask.
        p->clearFault();
        // Bytes left from an earlier reply are read and dropped before asking, or they would stand
        // at the front of the new reply.
        p->setInputLen(0);
        p->input();
        p->output(v2 ? byteText(kLiveRead) : std::string(" "));
        if (p->fault() != 0) {
            if (!portFault()) return LiveStep::GiveUp;
            continue;
        }
        // 2. Collect.
        reply.clear();
        const double t0 = clock.secondsSinceMidnight();
        bool complete = false, faulted = false;
        for (;;) {
            // The stop flag is given to the delay and tested right after it, so a stop ends the
            // cycle before a partial reply is used.
            clock.Delay(0.005, [&s] { return s.flags.StopReadings == 1; });
            if (s.flags.StopReadings == 1) return LiveStep::Stopped;
            reply += p->input();
            if (p->fault() != 0) {
                faulted = true;
                break;
            }
            // The binary reply has no end mark, so its completeness is judged from the enabled
            // channels; the text reply is complete at its first CR or LF.
            complete = v2 ? LoggerIIReplyComplete(reply, e.enables)
                          : reply.find_first_of("\r\n") != std::string::npos;
            if (complete) break;
            const double now = clock.secondsSinceMidnight();
            // The clock restarts at midnight, so a time earlier than t0 also counts as a time-out:
            // with t0 = 86399.5 and now = 0.3 the difference would never pass 2 seconds. With demo
            // readings on, one look at the port is enough.
            if (now - t0 > kLiveReplyWait || now < t0 || s.comms.ShowDemoReadings == 1) break;
        }
        if (faulted) {
            if (!portFault()) return LiveStep::GiveUp;
            continue;
        }
        if (!complete) {
            if (s.edition.CheckComPortMode == 1)
                e.debugLine("Time Out " + serialNum(e.port) + " " + Str(clock.secondsSinceMidnight() - t0) + " " + reply + " " +
                            serialNum(static_cast<long long>(reply.size())));
            // The retry gets the partial reply and the start of the whole call, not of this
            // question. Any result other than 0 or 2 means ask again.
            const int r = RetryLivePort(c, e.attempts, s.live.ReadingsCount, reply, readStart);
            if (r == 0) return LiveStep::Demo;
            if (r == 2) return LiveStep::GiveUp;
            continue;
        }
        // 4. The logger II's values; 5. the version-1 box's words.
        if (v2) {
            s.comms.CommErrorLog = reply;
            if (!DealLoggerIIReply(reply, e.enables, s.live.LiveRawValues.data(), kLiveChannels)) {
                if (s.edition.CheckComPortMode == 1) e.debugLine("CheckSum = " + reply);
                // Bad replies 1 to 10 ask again. The eleventh shows the message and falls through,
                // so the cycle still counts as a reading and returns Ok.
                if (++badSums <= kBadSumRepeats) continue;
                // The values of the last good reply stand.
                c.dialogs().message(kCheckSumErrors, MsgButtons::OK, MsgIcon::Exclamation);
            }
        } else {
            const size_t end = reply.find_first_of("\r\n");
            const std::vector<std::string> words = SplitVersion1Reply(reply.substr(0, end == std::string::npos ? reply.size() : end + 1));
            // The fields grow but do not shrink, so a shorter reply leaves the later fields as
            // they were. Word 0 is skipped, and word k lands in field k, which is where rawReading
            // looks for channel k.
            if (e.textFields.size() < words.size()) e.textFields.resize(words.size());
            for (size_t k = 1; k < words.size(); ++k) e.textFields[k] = words[k];
        }
        // 6. End of the cycle.
        s.live.ReadingsCount = std::min(s.live.ReadingsCount + 1, kSerialMaxReadings);
        return LiveStep::Ok;
    }
}

namespace {

// What both classic boxes share: the port, the recording control and the
// check after each read.
class ClassicLiveBackend : public LiveBackend {
public:
    LiveStep read(LiveContext& c) override { return ReadLiveValues(c); }

    void recordingControl(LiveContext& c, int command, int& step) override
    {
        if (SerialPort* p = c.engine.logPort(c)) RecordingControl(c, *p, command, step);
    }

    void afterRead(LiveContext& c) override
    {
        // The check runs only on the live screen with the recording label shown and LoggerFamily
        // 0; otherwise a read has no follow-up.
        if (c.mode != kLiveModeScreen || !c.engine.recordingLabelVisible || c.s.dat.LoggerFamily != 0) return;
        const std::string first = c.engine.textFields.size() > 1 ? c.engine.textFields[1] : std::string();
        if (ParseSetupReply(first)) {
            if (c.dialogs().message("Box appears to be in 'Setup Mode'.  Do you want it out of 'Setup Mode' and set to "
                                    "start Recording Data?",
                                    MsgButtons::YesNo, MsgIcon::Question, "Abort Out of Setup Mode?") == MsgAnswer::Yes) {
                // The request has to be set before the call, since the command and step passed on
                // do not say that setup mode is to be left.
                c.s.flags.LoggerCommandRequest = kCmdLeaveSetup;
                int step = 0;
                recordingControl(c, 1, step);
            }
            // Leaves on either answer: while the box replies with its setup text, the ordinary
            // recording check below is skipped.
            return;
        }
        int step = 2;
        recordingControl(c, 0, step);
    }

    void finish(LiveContext& c) override { (void)c; }
};

class Version1Backend : public ClassicLiveBackend {
public:
    // The result of the opening is not tested here; if there is no port, the first read finds that
    // out and returns GiveUp.
    LiveStep start(LiveContext& c) override
    {
        OpenLivePort(c);
        c.engine.scanCount = kScanVersion1;
        c.engine.recordingLabelVisible = c.mode == kLiveModeScreen;
        return LiveStep::Ok;
    }

    long rawReading(LiveContext& c, int channel) override
    {
        const auto& t = c.engine.textFields;
        // A channel without a word in the reply reads as 0 instead of indexing past the fields.
        if (channel < 1 || static_cast<size_t>(channel) >= t.size()) return 0;
        return CLng(Val(t[static_cast<size_t>(channel)]));
    }
};

class LoggerIIBackend : public ClassicLiveBackend {
public:
    LiveStep start(LiveContext& c) override;
};

// Asks in a fixed order: status, rpm enables, analog enables, timer clock, switch enables. A
// missing rpm reply or clock sends the loop back to the status question, while a missing status,
// analog or switch reply is replaced by a default.
LiveStep LoggerIIBackend::start(LiveContext& c)
{
    ProgramState& s = c.s;
    LiveEngine& e = c.engine;
    Clock& clock = c.clock();
    OpenLivePort(c);
    SerialPort* p = e.logPort(c);
    if (!p) return LiveStep::GiveUp;
    SerialLink link{s, c.dialogs(), clock, *p};
    e.recordingLabelVisible = c.mode == kLiveModeScreen;
    // The recording switch: the first switch channel in use so named.
    e.switchChannel = 0;
    for (int ch = kSwitchFirst; ch <= kSwitchLast; ++ch)
        if (s.channels.ChannelInUse[static_cast<size_t>(ch)] == 1 &&
            InStr(s.channels.ChannelType[static_cast<size_t>(ch)], "Recording Switch") > 0) {
            e.switchChannel = ch;
            break;
        }
    int attempts = 0;
    auto ask = [&](int command, int count, const char* debugName) {
        // Without this, a late answer to one question could be taken for the answer to the next.
        DiscardInput(*p);
        int code = command;
        std::string reply;
        SendCommandByte(link, code, reply, count);
        if (s.edition.CheckComPortMode == 1)
            e.debugLine(std::string(debugName) + serialNum(command) + " " + reply + " " + serialNum(count));
        return reply;
    };
    for (;;) {
        if (s.flags.StopReadings == 1) return LiveStep::Stopped;
        p->setInputLen(0);
        DiscardInput(*p);
        const std::string status = ask(kStatus, 4, "Preamble ");
        // The third byte gives the number of analog channels, and only 19 and 20 are accepted: 20
        // stays 20, 7 becomes 19. A shorter reply leaves the earlier value.
        if (status.size() >= 3) {
            const int maxAnalog = static_cast<uint8_t>(status[2]);
            s.comms.NumMaxAnalogChannels = maxAnalog == 19 || maxAnalog == 20 ? maxAnalog : 19;
        }
        const std::string rpm = ask(kRpmEnables, 1, "Preamble ");
        if (rpm.empty()) {
            // The rpm reply serves as the sign that a box is there. Silences 1 to 4 simply ask
            // again; from the fifth on, RetryLivePort decides.
            if (++attempts < kSilentStarts) continue;
            s.live.ReadingsCount = kSilentStarts;
            std::string reply;
            const int r = RetryLivePort(c, attempts, kSilentStarts, reply, clock.secondsSinceMidnight());
            if (r == 0) return LiveStep::Demo;
            if (r == 2) {
                s.flags.AbortRequest = 1;
                e.closeDebug();
                return LiveStep::Abort;
            }
            continue;
        }
        s.dat.DatHeader2.NumAnalogChannels = 21;
        const std::string a1 = ask(kAnalogEnables, 1, "Analogs ");
        const std::string a2 = ask(kAnalogEnablesHigh, 3, "Analogs 2 ");
        std::string analog = a1.substr(0, 1) + a2.substr(0, 3);
        // Pads short replies with zero bytes, so that the four index reads below are valid.
        analog.resize(4, '\0');
        const std::array<int, 4> analogBytes{static_cast<uint8_t>(analog[0]), static_cast<uint8_t>(analog[1]),
                                             static_cast<uint8_t>(analog[2]), static_cast<uint8_t>(analog[3])};
        const int rpmByte = static_cast<uint8_t>(rpm[0]);
        // The switch byte is not known yet and is passed as 0. This first result serves the
        // battery and mismatch messages; the enables are worked out again once the switches have
        // answered.
        LoggerIIEnables en = LoggerIIEnablesFrom(rpmByte, analogBytes, 0, s.comms.NumMaxAnalogChannels);
        if (en.batteryUnsupported) c.dialogs().message(kBatteryMessage, MsgButtons::OK, MsgIcon::Exclamation);
        const std::string list = EnableMismatchList(en, s.channels.ChannelInUse.data());
        if (!list.empty()) c.dialogs().message(EnableMismatchMessage(list), MsgButtons::OK, MsgIcon::Exclamation);

        // The timer clock.
        p->setInputLen(1);
        DiscardInput(*p);
        // Set again after the discard, so the length is 1 when the packet arrives, whatever the
        // discard left it at.
        p->setInputLen(1);
        p->output(byteText(kClockPacket));
        PacketBuffer buffer{};
        int count = 0;
        const int got = RcvPacket(link, buffer, count, 0);
        std::optional<long> clockHz;
        if (got == kRcvGood) {
            std::string text;
            // `count` is the index of the last byte, not the number of bytes, hence the <=; the
            // second test keeps the index inside the buffer.
            for (int i = 0; i <= count && i < static_cast<int>(buffer.size()); ++i) text += static_cast<char>(buffer[static_cast<size_t>(i)]);
            clockHz = ClockFromPacket(text);
        }
        // A packet that failed and a good one without a readable clock both resynchronise the
        // link, wait a second and start again from the status. Only a failed packet lets a pending
        // abort end the start.
        if (!clockHz) {
            ResyncLink(link);
            if (got != kRcvGood && s.flags.AbortRequest == 1) {
                e.closeDebug();
                return LiveStep::Abort;
            }
            clock.Delay(1, [&s] { return s.flags.StopReadings == 1; });
            if (s.flags.StopReadings == 1) return LiveStep::Stopped;
            continue;
        }
        e.clock = static_cast<double>(*clockHz);
        // Drains what follows the packet, until a read after three yields comes back empty.
        for (;;) {
            for (int i = 0; i < 3; ++i) clock.yield();
            if (p->input().empty()) break;
        }
        p->setInputLen(0);
        p->output(byteText(kSwitchesOn));
        p->output(byteText(0));
        s.dat.DatHeader2.NumSwitchChannels = 4;
        const std::string sw = ask(kSwitchEnables, 1, "Switches ");
        const int switchByte = sw.empty() ? 0 : static_cast<uint8_t>(sw[0]);
        en = LoggerIIEnablesFrom(rpmByte, analogBytes, switchByte, s.comms.NumMaxAnalogChannels);
        // Must be set before the first read, which measures and splits the logger II's reply by
        // it.
        e.enables = en;
        s.live.LiveRpmCount = en.rpmCount;
        s.live.LiveAnalogCount = en.analogCount;
        s.live.LiveSwitchCount = en.switchCount;
        // The enables written back.
        auto writeBack = [&](int command, const std::string& bytes) {
            // The box's answer to a write is read after one yield and dropped, so it cannot be
            // mixed into the first live reply.
            DiscardInput(*p);
            p->output(byteText(command) + bytes);
            clock.yield();
            p->input();
        };
        writeBack(kWriteSwitches, byteText(switchByte));
        writeBack(kWriteRpm, byteText(rpmByte));
        writeBack(kWriteAnalogs, analog);
        e.scanCount = kScanLoggerII;
        return LiveStep::Ok;
    }
}

} // namespace

std::unique_ptr<LiveBackend> MakeLoggerIIBackend() { return std::make_unique<LoggerIIBackend>(); }

std::unique_ptr<LiveBackend> MakeVersion1Backend() { return std::make_unique<Version1Backend>(); }

} // namespace zl
