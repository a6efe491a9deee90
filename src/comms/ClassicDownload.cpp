#include "comms/ClassicDownload.h"

#include <algorithm>
#include <cmath>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kIdWait = 1.4;
constexpr int kIdAttemptsPerPort = 4;
constexpr int kPortsWalked = 4;
// A box that keeps answering SYN is given up after this many restarts.
constexpr int kMaxSynRestarts = 20;
constexpr int kLoggerSlotRateCode = 5;   // logger section: the recording-rate choice

std::string S(long long n) { return Str(n); }

void label(ClassicDownload& run, int index, const std::string& text)
{
    if (run.window.setLabel) run.window.setLabel(index, text);
}

// Tells the user of a problem, with its one message.
MsgAnswer tell(ClassicDownload& run, DownloadProblem problem, const ProblemDetails& details)
{
    const ProblemMessage m = DescribeProblem(problem, details);
    return run.dialogs.message(m.text, m.buttons, m.icon, m.title);
}

std::string bytesText(const PacketBuffer& b, int count)
{
    std::string t;
    for (int i = 0; i <= count && i < static_cast<int>(b.size()); ++i) t += static_cast<char>(b[static_cast<size_t>(i)]);
    return t;
}

} // namespace

// ---- one channel ---------------------------------------------------------------

namespace {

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
    std::vector<int16_t>* ints = nullptr;
    std::vector<float>* singles = nullptr;
};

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

void skipChannel(ClassicDownload& run, const std::string& what, DownloadProblem why)
{
    run.skippedChannels.push_back(what);
    ProblemDetails d;
    d.channel = what;
    tell(run, why, d);
}

} // namespace

void DownloadChannel(ClassicDownload& run, DownloadSession& ses, int code, int channel)
{
    ProgramState& s = run.s;
    SerialLink link{s, run.dialogs, run.clock, run.port};
    const bool v2 = ses.v2;
    ChannelKind ck;
    Preamble pre;
    std::string preambleText;
    int count = 0;

    for (int tries = 0;; ++tries) {
        // Request and preamble.
        DiscardInput(run.port);
        run.port.setInputLen(0);
        run.port.input();
        run.clock.yield();
        run.port.setInputLen(1);
        run.port.output(std::string(1, static_cast<char>(code)));
        const int r = RcvPacket(link, ses.buffer, count, 0);
        if (r != kRcvGood) {
            if (r == kRcvGaveUp) {
                ProblemDetails d;
                d.channelNumber = channel;
                d.code = code;
                tell(run, DownloadProblem::PreambleMissing, d);
            } else {
                askDetails(run, ses, code, count);
            }
            s.comms.DownloadFailed = -1;
            return;
        }
        preambleText = bytesText(ses.buffer, count);
        pre = ParsePreamble(preambleText, v2);
        if (v2) break;

        // Version 1: the kind by the whole preamble.
        DatHeader1& h = ses.file1.header;
        switch (ClassifyV1Preamble(preambleText)) {
        case V1Channel::LapTimer:
            ck.lap = true;
            ck.kind = 3;
            s.comms.DownloadFlags |= kFlagLapTimer;
            label(run, 1, "Getting lap timer data");
            run.clock.yield();
            h.FreqHz3 = kDatMissing;
            ck.f = 0;
            ses.lapTimes.clear();
            break;
        case V1Channel::AxleRpm:
            ck.kind = 2;
            h.FreqHz2 = static_cast<int16_t>(pre.n2nd);
            h.Clock2 = static_cast<int32_t>(pre.n0);
            s.comms.DownloadFlags |= kFlagAxleRpm;
            break;
        case V1Channel::WheelRpm:
            ck.kind = 3;
            h.FreqHz3 = static_cast<int16_t>(pre.n2nd);
            h.Clock3 = static_cast<int32_t>(pre.n0);
            s.comms.DownloadFlags |= kFlagWheelRpm;
            break;
        case V1Channel::EngineRpm:
            ck.kind = 1;
            h.FreqHz1 = static_cast<int16_t>(pre.n2nd);
            h.Clock1 = static_cast<int32_t>(pre.n0);
            ses.freqHz1 = h.FreqHz1;
            s.comms.DownloadFlags |= kFlagEngineRpm;
            break;
        case V1Channel::Analog:
            ck.kind = 4;
            h.FreqHz2 = static_cast<int16_t>(pre.n2nd);
            h.Clock2 = static_cast<int32_t>(pre.n0);
            s.comms.DownloadFlags |= kFlagAnalog;
            break;
        case V1Channel::Unknown: break;
        }
        if (ck.lap) break;
        if (ck.kind == 0) {
            if (tries < 2) continue;
            ProblemDetails d;
            d.number = ck.kind;
            d.text = preambleText;
            tell(run, DownloadProblem::UnexpectedChannel, d);
            run.skippedChannels.push_back("Channel" + S(channel));
            return;
        }
        const double ppr = ck.kind == 1 ? ses.enginePpr : ses.ppr[static_cast<size_t>(ck.kind - 1)];
        if (ck.kind == 1) ck.f = ppr > 0 ? CLng(pre.n0 / ppr * 60) : CLng(pre.n0);
        else ck.f = ppr < 1 ? CLng(pre.n0) : CLng(pre.n0 / ppr * 60);
        label(run, 1, ck.kind == 1 ? "Getting Engine RPM data" : "Getting Channel" + S(ck.kind) + " data");
        run.clock.yield();
        break;
    }

    ChannelTarget target;
    std::string what;   // the channel, as the status line and messages name it
    DatHeader2& h2 = ses.file2.header;
    int analogSlot = 0, rpmSlot = 0, timerSlot = 0;
    double timeBase = 0;
    if (v2) {
        if (V2PreambleIncomplete(pre) && s.comms.PreambleWarned == 0) {
            ProblemDetails d;
            d.text = Trim(preambleText.substr(std::min(preambleText.size(), preambleText.find(',') + 1)));
            d.more = preambleText;
            tell(run, DownloadProblem::PreambleCorrupted, d);
            s.comms.PreambleWarned = 1;
        }
        const double fv = pre.n1 * pre.n2 * pre.n4;
        timeBase = V2TimeBase(pre);
        switch (const V2Channel kind = ClassifyV2Preamble(pre, channel)) {
        case V2Channel::EngineRpm:
        case V2Channel::Rpm: {
            const bool engine = kind == V2Channel::EngineRpm;
            ck.kind = engine ? 1 : 2;
            ck.label = engine ? "Engine RPM Data, Channel" : "RPM Data, Channel";
            rpmSlot = std::clamp(channel, 1, 10);
            h2.Rpm.Freq[static_cast<size_t>(rpmSlot)] = static_cast<int32_t>(fv);
            h2.Rpm.Clock[static_cast<size_t>(rpmSlot)] = static_cast<int32_t>(pre.n0);
            ck.f = RpmFactor(timeBase, ses.ppr[static_cast<size_t>(std::min(rpmSlot, 5))]);
            target.ints = &ses.file2.Rpm[static_cast<size_t>(rpmSlot)];
            break;
        }
        case V2Channel::Analog:
        case V2Channel::Thermocouple: {
            ck.kind = 5;
            const bool thermocouple = kind == V2Channel::Thermocouple;
            ck.label = std::string("Analog Data") + (thermocouple ? " (T/C)" : "") + ", Channel";
            const int d = RateDivisorFromCode(static_cast<int>(Val(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerSlotRateCode)])));
            if (thermocouple && s.edition.RateRuleFlag == 1 && pre.n4 == 8 && d >= 1 && d <= 7) ck.repeat = 8 / d - 1;
            analogSlot = std::clamp(channel, 1, 50);
            ck.f = 1;
            break;
        }
        case V2Channel::Switch:
            ck.kind = 5;
            ck.switchData = true;
            ck.label = "Switch Data, Channel";
            analogSlot = std::clamp(channel, 1, 50);
            ck.mask = SwitchMask(channel);
            ck.f = 1;
            break;
        case V2Channel::Timer:
            ck.kind = 5;
            ck.lap = true;
            ck.label = "Timer Data, Channel";
            timerSlot = std::clamp(channel, 1, 10);
            target.singles = &ses.file2.Timer[static_cast<size_t>(timerSlot)];
            ck.f = 1;
            break;
        case V2Channel::Unknown:
            if (s.comms.ConfigCorruptWarned == 0) {
                tell(run, DownloadProblem::ConfigurationCorrupted, {});
                s.comms.ConfigCorruptWarned = 1;
            }
            ck.f = 0;
            ck.label = "Channel";
            break;
        }
        if (analogSlot > 0) {
            h2.Analog.Freq[static_cast<size_t>(analogSlot)] = static_cast<int32_t>(fv);
            h2.Analog.Clock[static_cast<size_t>(analogSlot)] = static_cast<int32_t>(pre.n0);
            target.ints = &ses.file2.Analog[static_cast<size_t>(analogSlot)];
        }
        what = ck.label + S(channel);
        label(run, 1, what);
        run.clock.yield();
        s.comms.DownloadFlags = 1;
    } else {
        what = ck.lap ? "Lap timer data" : ck.kind == 1 ? "Engine RPM data" : "Channel" + S(ck.kind) + " data";
    }
    // Values of a channel not entered in the header are read and dropped.
    std::vector<int16_t> dropped;
    std::vector<int16_t> v1values;
    if (!v2) target.ints = &v1values;
    if (!target.ints && !target.singles) target.ints = &dropped;
    const size_t startInts = target.ints ? target.ints->size() : 0;
    const size_t startSingles = target.singles ? target.singles->size() : 0;
    auto emptyEntry = [&] {
        // A skipped channel leaves its entry empty.
        if (target.ints) target.ints->resize(startInts);
        if (target.singles) target.singles->resize(startSingles);
        if (rpmSlot > 0) h2.Rpm.Freq[static_cast<size_t>(rpmSlot)] = h2.Rpm.Clock[static_cast<size_t>(rpmSlot)] = 0;
        if (analogSlot > 0)
            h2.Analog.Freq[static_cast<size_t>(analogSlot)] = h2.Analog.Clock[static_cast<size_t>(analogSlot)] = 0;
    };

    // The byte count.
    {
        const int r = RcvPacket(link, ses.buffer, count, 0);
        if (r == kRcvAborted) {
            emptyEntry();
            s.comms.DownloadFailed = -1;
            return;
        }
        // The count needs its 4 bytes; a shorter packet would leave old
        // bytes in their place.
        if (r != kRcvGood || count < 3) {
            emptyEntry();
            skipChannel(run, what, DownloadProblem::TotalBytesFailed);
            return;
        }
    }
    const PacketBuffer& b = ses.buffer;
    long long total = b[0] + 256LL * b[1] + 65536LL * b[2] + 16777216LL * b[3];
    label(run, 2, S(total) + " bytes");
    run.clock.yield();

    double accumulator = v2 ? 0 : -static_cast<double>(ses.file1.header.Clock2);
    int packetNo = 0;
    while (total > 0) {
        if (packetNo == 0 && !ck.lap && total < kMinFirstPacketBytes) {
            emptyEntry();
            skipChannel(run, what, DownloadProblem::NotEnoughData);
            return;
        }
        const int r = RcvPacket(link, ses.buffer, count, static_cast<long>(std::min<long long>(total, 1L << 30)));
        ++packetNo;
        if (r != kRcvGood) {
            emptyEntry();
            ProblemDetails d;
            d.channel = what;
            d.packet = packetNo;
            tell(run, r == kRcvGaveUp ? DownloadProblem::PacketLost : DownloadProblem::Interrupted, d);
            s.comms.DownloadFailed = -1;
            return;
        }
        total -= count + 1;
        label(run, 3, "Packet number" + S(packetNo));
        run.clock.yield();

        const bool first = packetNo == 1;
        const double threshold = v2 ? 0 : pre.n2nd;
        if (ck.lap && v2) {
            if (target.singles)
                DecodeTimerWords(b.data(), count, timeBase, first, threshold, accumulator, *target.singles);
        } else if (ck.lap) {
            int laps = ses.file1.header.Laps;
            DecodeLapWords(b.data(), count, ses.file1.header.Clock2, first, threshold, accumulator, ses.lapTimes, laps);
            if (laps != ses.file1.header.Laps) ses.file1.header.FreqHz3 = kDatMissing;
            ses.file1.header.Laps = static_cast<int16_t>(laps);
        } else if (ck.switchData) {
            DecodeSwitchBytes(b.data(), count, ck.mask, first, threshold, *target.ints);
        } else {
            DecodeReadings(b.data(), count, ck.kind, ck.f, !v2, ck.repeat, first, threshold, *target.ints);
        }
    }
    s.comms.DownloadFailed = 0;
    ++ses.completeChannels;

    if (v2) return;

    // Version 1: the channel joins the file, every channel EngPts values.
    DatFileV1& f1 = ses.file1;
    if (ck.lap) {
        f1.channels.push_back(ResampleLapTimes(ses.lapTimes, ses.engPts, ses.freqHz1,
                                               f1.channels.empty() ? std::vector<int16_t>() : f1.channels[0]));
        return;
    }
    if (ck.kind == 1) ses.engPts = static_cast<int>(v1values.size());
    else if (ses.engPts > 0) FitToEngineChannel(v1values, ses.engPts);
    f1.channels.push_back(std::move(v1values));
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
    if (fault && (fault != kCommFaultPortClosed || run.lastFault.empty())) {
        run.lastFault = "Com" + S(run.port.commPort()) + ": " + run.port.faultText();
    }
    if (fault) {
        // Each port keeps its first fault; a closed port's refusals only
        // follow from it.
        const int port = run.port.commPort();
        auto known = std::find_if(run.portFaults.begin(), run.portFaults.end(),
                                  [port](const auto& f) { return f.first == port; });
        if (known == run.portFaults.end()) run.portFaults.emplace_back(port, run.port.faultText());
        else if (fault != kCommFaultPortClosed && known->second == commFaultText(kCommFaultPortClosed))
            known->second = run.port.faultText();
    }
    run.port.clearFault();
}

} // namespace

int DownloadLoggerData(ClassicDownload& run, const std::string& datPath, int& port, int& status, float enginePpr,
                       const std::array<int16_t, 5>& divisors)
{
    ProgramState& s = run.s;
    SerialPort& p = run.port;
    SerialLink link{s, run.dialogs, run.clock, p};
    const int command = s.ui.BoxCommand;
    s.comms.PreambleWarned = 0;
    s.comms.DemoReadingsActive = 0;
    s.comms.DownloadFailed = -1;
    s.comms.DownloadFlags = 0;
    status = 0;
    run.skippedChannels.clear();
    run.portsTried.clear();
    run.portFaults.clear();
    run.lastFault.clear();
    if (command == kBoxDownload) label(run, 3, "");

    DownloadSession ses;
    ses.enginePpr = enginePpr;
    auto fail = [&]() {
        p.setPortOpen(false);
        s.comms.DownloadFailed = -1;
        return 0;
    };

    BoxIdentity box;
    int portMoves = 0;
    bool keepTrying = false;
    int synRestarts = 0;
    const bool yieldWhileWaiting = true;   // waits always yield (no busy counts)

open_port:
    p.setPortOpen(false);
    p.clearFault();
    p.setCommPort(port);
    p.setBufferSizes(4096, 4096);
    if (p.fault()) {
        p.clearFault();
        p.setPortOpen(false);
        p.setCommPort(port);
    }
    {
        const std::string settings = s.prefs.Pref[kPrefNmb2BaudRate] == 1 ? kSettings38400 : kSettings9600;
        p.setSettings(settings);
        p.setPortOpen(true);
        p.setSettings(settings);
        p.setInputLen(0);
    }
    if (std::find(run.portsTried.begin(), run.portsTried.end(), port) == run.portsTried.end())
        run.portsTried.push_back(port);
    noteFault(run);
    s.comms.ConfigCorruptWarned = 0;
    if (s.prefs.Pref[kPrefOpticalIsolator] == 1) {
        run.clock.yield();
        p.setRTSEnable(true);
        p.setDTREnable(true);
    }
    run.clock.yield();
    for (int i = 0; i < 1000 && p.portOpen() && !p.input().empty(); ++i) {}
    noteFault(run);
    int attempts = 0;

    for (;;) {
        // Identify the box.
        for (int b : kIdBytes) {
            p.output(std::string(1, static_cast<char>(b)));
            if (yieldWhileWaiting) run.clock.yield();
        }
        noteFault(run);
        const double t0 = run.clock.secondsSinceMidnight();
        std::string reply;
        for (;;) {
            if (s.flags.AbortRequest > 0) {
                ProblemDetails d;
                d.text = run.window.abortCaption ? run.window.abortCaption() : "Abort";
                if (tell(run, DownloadProblem::Abort, d) == MsgAnswer::Yes) return fail();
                s.flags.AbortRequest = 0;
            }
            run.clock.yield();
            if (p.portOpen() && p.inBufferCount() >= kIdReplyBytes) {
                p.setInputLen(0);
                reply = p.input();
                break;
            }
            const double d = secondsSince(t0, run.clock.secondsSinceMidnight());
            if (d < 0 || d > kIdWait) break;
            run.clock.Delay(0.005);
        }
        noteFault(run);
        if (!reply.empty()) {
            box = DecodeIdentity(reply);
            for (int i = 0; i < 7; ++i) s.comms.IDResponse[static_cast<size_t>(i)] = box.id[static_cast<size_t>(i)];
            const int model = box.model;
            if (box.known) break;
            if (box.synSeen) {
                if (++synRestarts > kMaxSynRestarts) {
                    run.lastFault = "Com" + S(port) + ": the Zephlog only answered SYN";
                    return fail();
                }
                for (int i = 0; i < 1000 && !p.input().empty(); ++i) {}
                ResyncLink(link);
                goto open_port;
            }
            if (box.menuText && synRestarts++ < kMaxSynRestarts) {
                SendQuitCommand(link);
                for (int i = 0; i < 100; ++i) run.clock.yield();
                ResyncLink(link);
                goto open_port;
            }
            run.lastFault = "Com" + S(port) + ": the box answered as model" + S(model) +
                            ", which is not a Zephlog this program knows";
            return fail();
        }
        // No answer.
        ++attempts;
        if (attempts < kIdAttemptsPerPort || keepTrying) {
            label(run, 3, "Trying Com Port" + S(port) + ", Attempt #" + S(attempts));
            if (s.dat.DatIsV2 == 1) {
                SendQuitCommand(link);
                ResyncLink(link);
            }
            run.clock.yield();
            continue;
        }
        if (s.prefs.Pref[kPrefCheckOtherPorts] == 1) {
            ProblemDetails d;
            d.port = port;
            if (tell(run, DownloadProblem::NotFoundOnPort, d) == MsgAnswer::Yes) {
                s.flags.AbortRequest = 1;
                return fail();
            }
            s.flags.AbortRequest = 0;
            keepTrying = true;
            continue;
        }
        if (++portMoves >= kPortsWalked) return fail();
        port = port % kPortsWalked + 1;
        label(run, 3, "Trying Com Port" + S(port) + ", Attempt #" + S(1));
        goto open_port;
    }

    // The box answered.
    const std::array<int, 8>& id = s.comms.IDResponse;
    s.comms.LoggerBigMemory = box.bigMemory ? 1 : 0;
    s.comms.LoggerIdVariant = box.fastClock ? 1 : 0;
    const double version = box.version;
    const std::string versionText = VersionText(box);
    if (version < 2) {
        s.dat.DatIsV2 = 0;
        ses.v2 = false;
        DatHeader1& h = ses.file1.header;
        h.Product = "Zephy-log v1.1 ";
        h.Copyright = defaultDatCopyright(28);
        h.Laps = 0;
        h.EnginePPR = enginePpr;
        for (int i = 1; i <= 3; ++i) {
            h.PPR[static_cast<size_t>(i)] = divisors[static_cast<size_t>(i)];
            ses.ppr[static_cast<size_t>(i)] = divisors[static_cast<size_t>(i)];
        }
    } else {
        const int loggerType = static_cast<int>(Val(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerTypeItem)]));
        if (loggerType != kLoggerZephlog2 && command == kBoxDownload) {
            ProblemDetails d;
            d.text = versionText;
            d.number = loggerType;
            tell(run, DownloadProblem::WrongLoggerSpecs, d);
            run.lastFault = "Com" + S(port) + ": a Zephlog II, but the logger specs name a smaller Zephlog";
            return fail();
        }
        s.dat.DatIsV2 = 1;
        ses.v2 = true;
        DatHeader2& h = ses.file2.header;
        std::string product = "Zephy-log v" + versionText;
        product.resize(15, ' ');
        h.Product = product;
        h.Copyright = defaultDatCopyright(31);
        ses.ppr[1] = enginePpr;
        h.Rpm.PPR[1] = enginePpr;
        for (int i = 2; i <= 5; ++i) {
            ses.ppr[static_cast<size_t>(i)] = divisors[static_cast<size_t>(i - 1)];
            h.Rpm.PPR[static_cast<size_t>(i)] = divisors[static_cast<size_t>(i - 1)];
        }
    }
    label(run, 3, "");
    if (ses.v2 && (s.comms.LoggerIdVariant == 1 || s.comms.LoggerBigMemory == 1))
        label(run, 0, "Data from Zephlog V" + versionText + " Model" + S(id[0]) +
                          (s.comms.LoggerIdVariant == 1 ? " 22MHz" : "") + (s.comms.LoggerBigMemory == 1 ? " 4Meg" : ""));
    else
        label(run, 0, "Getting data from Zephlog V" + versionText + " Model" + S(id[0]) + " ");
    run.clock.yield();
    s.comms.ShowDemoReadings = 0;

    if (command != kBoxDownload && (!ses.v2 || !run.window.configureLoggerII)) {
        ProblemDetails d;
        d.port = port;
        d.version = version;
        tell(run, ses.v2 ? DownloadProblem::ConfigurationNotOffered : DownloadProblem::ConfigurationNeedsLoggerII, d);
        p.setPortOpen(false);
        status = kStatusToldUser;
        return 0;
    }

    auto fetch = [&](int code, int channel) {
        DownloadChannel(run, ses, code, channel);
        return s.comms.DownloadFailed == 0;
    };

    if (ses.v2) {
        DiscardInput(p);
        run.clock.yield();
        int code = kStatusCommand;
        std::string reply;
        SendCommandByte(link, code, reply, 4);
        if (code == -99) return fail();
        const BoxStatus status2 = DecodeStatus(reply);
        const int lastSegment = status2.lastSegment, segments = status2.segments;
        const int maxAnalog = status2.maxAnalog;
        if (status2.reportedAnalog != maxAnalog) {
            ProblemDetails d;
            d.number = status2.reportedAnalog;
            tell(run, DownloadProblem::AnalogCountFixed, d);
        }
        s.comms.NumMaxAnalogChannels = maxAnalog;
        if (command != kBoxDownload) {
            run.window.configureLoggerII(segments);
            ResyncLink(link);
            p.setPortOpen(false);
            return 1;
        }
        label(run, 1, "Download this segment");
        label(run, 2, "Segment" + S(lastSegment) + " is last one recorded.");
        s.comms.SegmentPromptState = kSegmentWaiting;
        if (run.window.showSegments) run.window.showSegments(segments, lastSegment);
        while (s.comms.SegmentPromptState != kSegmentChosen && s.comms.SegmentPromptState != kSegmentCancelled) {
            if (!run.window.showSegments) s.comms.SegmentPromptState = kSegmentChosen;
            else run.clock.Delay(0.01);
        }
        label(run, 1, "");
        label(run, 2, "");
        if (run.window.hideSegments) run.window.hideSegments();
        const bool cancelled = s.comms.SegmentPromptState == kSegmentCancelled;
        s.comms.SegmentPromptState = kSegmentNone;
        if (cancelled) {
            ResyncLink(link);
            run.lastFault = "the segment choice was cancelled";
            status = kStatusSegmentCancelled;
            return fail();
        }
        const int segment = run.window.chosenSegment ? run.window.chosenSegment() : std::max(1, lastSegment);
        DiscardInput(p);
        p.output(std::string{static_cast<char>(kSelectSegment), static_cast<char>(segment)});

        DatHeader2& h = ses.file2.header;
        h.NumRPMChannels = 5;
        bool matchAsked = false, matchDeclined = false;
        auto wanted = [&](int setupChannel) {
            if (s.channels.ChannelInUse[static_cast<size_t>(setupChannel)] != 1) {
                if (!matchAsked) {
                    matchAsked = true;
                    matchDeclined = tell(run, DownloadProblem::MatchConfigurations, {}) == MsgAnswer::No;
                }
                if (matchDeclined) return false;
            }
            s.channels.ChannelInUse[static_cast<size_t>(setupChannel)] = 1;
            return true;
        };
        auto maskByte = [&](int cmd, int n) -> std::string {
            int c = cmd;
            std::string r;
            SendCommandByte(link, c, r, n);
            r.resize(static_cast<size_t>(n), '\0');
            return r;
        };
        const uint32_t rpmMask = static_cast<uint8_t>(maskByte(kRpmMaskCommand, 1)[0]);
        for (int i = 0; i < 5; ++i) {
            if (!(rpmMask & (1u << i))) {
                s.channels.ChannelInUse[static_cast<size_t>(i + 1)] = 0;
                continue;
            }
            if (wanted(i + 1) && !fetch(kUploadRpm + i, i + 1)) return fail();
        }
        h.NumAnalogChannels = 21;
        const std::string low = maskByte(kAnalogMaskLowCommand, 1);
        const std::string high = maskByte(kAnalogMaskHighCommand, 3);
        const uint32_t analogMask = AnalogMask(low, high);
        for (int i = 0; i < maxAnalog; ++i) {
            if (!(analogMask & (1u << i))) {
                s.channels.ChannelInUse[static_cast<size_t>(i + 6)] = 0;
                continue;
            }
            if (wanted(i + 6) && !fetch(kUploadAnalog + i, i + 1)) return fail();
        }
        h.NumSwitchChannels = 4;
        const uint32_t switchMask = static_cast<uint8_t>(maskByte(kSwitchMaskCommand, 1)[0]);
        for (int j = 0; j < 4; ++j)
            if ((switchMask & (1u << j)) && !fetch(kUploadSwitch + j, kFirstDownloadSwitchChannel + j)) return fail();
        h.NumTimerChannels = 2;
        const uint32_t timerMask = static_cast<uint8_t>(maskByte(kTimerMaskCommand, 1)[0]);
        for (int j = 0; j < 2; ++j)
            if ((timerMask & (1u << j)) && !fetch(kUploadTimer + j, j + 1)) return fail();
        if (ses.completeChannels == 0) {
            status = kStatusNoValidData;
            return fail();
        }
    } else {
        int fetched = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(id[6] & (1 << i))) continue;
            ++fetched;
            if (!fetch(kUploadRpm + i, i + 1)) return fail();
        }
        if (fetched == 0) {
            ProblemDetails d;
            d.number = id[6];
            d.text = idText(id);
            tell(run, DownloadProblem::NoChannelFlags, d);
            return fail();
        }
        if (id[0] == 66 || id[0] == 67)
            if (!fetch(kUploadAnalog, 1)) return fail();
    }

    p.setPortOpen(false);
    if (s.comms.DownloadFailed != 0) return fail();

    // Written once, complete.
    std::string error;
    bool written;
    if (ses.v2) {
        written = run.writeV2 ? run.writeV2(datPath, ses.file2, &error) : writeDatFile(datPath, ses.file2, &error);
    } else {
        DatFileV1& f1 = ses.file1;
        const int channels = V1ChannelsFromFlags(s.comms.DownloadFlags, static_cast<int>(f1.channels.size()));
        if (channels < static_cast<int>(f1.channels.size())) f1.channels.resize(static_cast<size_t>(channels));
        written = run.writeV1 ? run.writeV1(datPath, f1, &error) : writeDatFile(datPath, f1, &error);
    }
    if (!written) {
        ProblemDetails d;
        d.text = datPath;
        d.more = error;
        tell(run, DownloadProblem::NotWritten, d);
        status = kStatusToldUser;
        s.comms.DownloadFailed = -1;
        return 0;
    }
    return s.comms.DownloadFlags;
}

} // namespace zl
