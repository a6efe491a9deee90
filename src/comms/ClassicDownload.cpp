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

// Identification: the three bytes, the 7-byte answer, the wait for it.
constexpr int kIdBytes[] = {224, 225, 226};
constexpr int kIdReplyBytes = 7;
constexpr double kIdWait = 1.4;
constexpr int kStatusCommand = 224;
constexpr int kSelectSegment = 228;
constexpr int kRpmMaskCommand = 226;
constexpr int kAnalogMaskLowCommand = 227;
constexpr int kAnalogMaskHighCommand = 230;
constexpr int kSwitchMaskCommand = 229;
constexpr int kTimerMaskCommand = 231;
constexpr int kIdAttemptsPerPort = 4;
constexpr int kPortsWalked = 4;
// A box that keeps answering SYN is given up after this many restarts.
constexpr int kMaxSynRestarts = 20;
constexpr int kKnownModels[] = {33, 34, 1, 2, 64, 65, 66, 67, 41, 42};
constexpr int kLoggerSlotRateCode = 5;   // logger section: the recording-rate choice
// Version-2 channel-table slots of the switch inputs in the analog table.
constexpr int kFirstSwitchChannel = 21;
constexpr int kMinFirstPacketBytes = 80;

std::string S(long long n) { return Str(n); }

void label(ClassicDownload& run, int index, const std::string& text)
{
    if (run.window.setLabel) run.window.setLabel(index, text);
}

std::string bytesText(const PacketBuffer& b, int count)
{
    std::string t;
    for (int i = 0; i <= count && i < static_cast<int>(b.size()); ++i) t += static_cast<char>(b[static_cast<size_t>(i)]);
    return t;
}

double numberAfterComma(const std::string& t, size_t& at)
{
    // The character after the comma is skipped.
    const size_t comma = t.find(',', at);
    if (comma == std::string::npos) {
        at = t.size();
        return 0;
    }
    at = std::min(t.size(), comma + 2);
    return Val(std::string_view(t).substr(at));
}

} // namespace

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

int16_t ConvertRawValue(uint16_t raw, int kind, long f, bool v1, int16_t last)
{
    const int v = static_cast<int16_t>(raw);
    double value;
    if (v == -2 || v == -1) return 0;
    if (v == 0) return v1 ? kDatMissing : 0;
    const int unsignedValue = v < 0 ? v + 65536 : v;
    if (kind >= 1 && kind <= 4) value = RoundHalfEven(static_cast<double>(f) / unsignedValue);
    else value = unsignedValue;
    if (value < -32768 || value > 32767) return last;
    return static_cast<int16_t>(value);
}

Preamble ParsePreamble(const std::string& text, bool v2)
{
    Preamble p;
    p.n0 = Val(text);
    const size_t comma = text.find(',');
    const std::string tail = comma == std::string::npos ? std::string() : Trim(text.substr(comma + 1));
    if (v2) {
        p.n1 = Val(tail);
        size_t at = 0;
        p.n2 = numberAfterComma(tail, at);
        p.n3 = numberAfterComma(tail, at);
        p.n4 = numberAfterComma(tail, at);
        p.fromN4 = at < tail.size() ? tail.substr(at) : std::string();
    } else {
        const size_t c = tail.find(',');
        if (c != std::string::npos) {
            const size_t from = c >= 4 ? c - 4 : 0;
            p.n2nd = Val(Trim(tail.substr(from, c - from)));
        }
    }
    return p;
}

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
    if (run.dialogs.message("Communications failed or Aborted by user.\r\rDo you want more details?",
                            MsgButtons::YesNo, MsgIcon::Question,
                            "Communications Stopped.  More Details ?") != MsgAnswer::Yes)
        return;
    std::string first;
    for (int i = 0; i < 6; ++i) first += S(ses.buffer[static_cast<size_t>(i)]) + "  ";
    run.dialogs.message("Upload Code=" + S(code) + " " + std::string(1, static_cast<char>(code)) +
                        "  Err Count = " + S(run.s.comms.ErrCount) + "  ByteKeep =" + S(run.s.comms.ByteKeep) +
                        "\rCnt=" + S(count) + "  " + first + "\r\r" + run.s.comms.CommErrorLog);
}

void skipChannel(ClassicDownload& run, const std::string& what, const std::string& why)
{
    run.skippedChannels.push_back(what);
    run.dialogs.message(why + "  " + Trim(what) + " was skipped; the download goes on with the next channel.",
                        MsgButtons::OK, MsgIcon::Exclamation);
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
            if (r == kRcvGaveUp)
                run.dialogs.message("The Zephlog did not send the description of channel" + S(channel) +
                                        " (upload code" + S(code) + ").  The download was stopped.",
                                    MsgButtons::OK, MsgIcon::Exclamation);
            else
                askDetails(run, ses, code, count);
            s.comms.DownloadFailed = -1;
            return;
        }
        preambleText = bytesText(ses.buffer, count);
        pre = ParsePreamble(preambleText, v2);
        if (v2) break;

        // Version 1: the kind by the whole preamble.
        if (preambleText.find("LAP32") != std::string::npos) {
            ck.lap = true;
            ck.kind = 3;
            s.comms.DownloadFlags |= kFlagLapTimer;
            label(run, 1, "Getting lap timer data");
            run.clock.yield();
            ses.file1.header.FreqHz3 = kDatMissing;
            ck.f = 0;
            ses.lapTimes.clear();
            break;
        }
        DatHeader1& h = ses.file1.header;
        if (preambleText.find("AXLE_RPM") != std::string::npos) {
            ck.kind = 2;
            h.FreqHz2 = static_cast<int16_t>(pre.n2nd);
            h.Clock2 = static_cast<int32_t>(pre.n0);
            s.comms.DownloadFlags |= kFlagAxleRpm;
        } else if (preambleText.find("WHEEL_RPM") != std::string::npos) {
            ck.kind = 3;
            h.FreqHz3 = static_cast<int16_t>(pre.n2nd);
            h.Clock3 = static_cast<int32_t>(pre.n0);
            s.comms.DownloadFlags |= kFlagWheelRpm;
        } else if (preambleText.find("CYL") != std::string::npos) {
            ck.kind = 1;
            h.FreqHz1 = static_cast<int16_t>(pre.n2nd);
            h.Clock1 = static_cast<int32_t>(pre.n0);
            ses.freqHz1 = h.FreqHz1;
            s.comms.DownloadFlags |= kFlagEngineRpm;
        } else if (preambleText.find("ANALOG_FREQ") != std::string::npos ||
                   preambleText.find("ANALOG_A/D") != std::string::npos) {
            ck.kind = 4;
            h.FreqHz2 = static_cast<int16_t>(pre.n2nd);
            h.Clock2 = static_cast<int32_t>(pre.n0);
            s.comms.DownloadFlags |= kFlagAnalog;
        }
        if (ck.kind == 0) {
            if (tries < 2) continue;
            run.dialogs.message("Unexpected result from Channel" + S(ck.kind) + "  Buffer = " + preambleText +
                                "\r\rThis channel's data may not be correct.  After downloading data, it is "
                                "recommended you power down the Zephlog, then power it back up.  Then download "
                                "from the Zephlog again to get a good test.");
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
        if ((pre.n1 == 0 || pre.n2 == 0 || pre.n3 == 0 || pre.n4 == 0) && s.comms.PreambleWarned == 0) {
            run.dialogs.message("Preamble to this channel looks corrupted.  You may have to Force a Reconfiguration "
                                "of the Zephlog II box.\r\rSample:  " +
                                Trim(preambleText.substr(std::min(preambleText.size(), preambleText.find(',') + 1))) +
                                "\r\rBuffer:  " + preambleText);
            s.comms.PreambleWarned = 1;
        }
        const double fv = pre.n1 * pre.n2 * pre.n4;
        timeBase = (pre.n1 != 0 && pre.n3 != 0) ? pre.n0 / pre.n1 / pre.n3 : 0;
        const std::string& t = pre.fromN4;
        const bool hasRpm = t.find("RPM") != std::string::npos, hasCyl = t.find("CYL") != std::string::npos;
        if ((hasRpm && channel > 1) || (hasCyl && channel == 1)) {
            ck.kind = hasCyl ? 1 : 2;
            ck.label = hasCyl ? "Engine RPM Data, Channel" : "RPM Data, Channel";
            rpmSlot = std::clamp(channel, 1, 10);
            h2.Rpm.Freq[static_cast<size_t>(rpmSlot)] = static_cast<int32_t>(fv);
            h2.Rpm.Clock[static_cast<size_t>(rpmSlot)] = static_cast<int32_t>(pre.n0);
            const double ppr = ses.ppr[static_cast<size_t>(std::min(rpmSlot, 5))];
            ck.f = ppr != 0 ? CLng(timeBase / ppr * 60) : CLng(timeBase);
            target.ints = &ses.file2.Rpm[static_cast<size_t>(rpmSlot)];
        } else if (t.find("ANALOG_A/D") != std::string::npos) {
            ck.kind = 5;
            const bool thermocouple = t.find("EGT CYL #") != std::string::npos;
            ck.label = std::string("Analog Data") + (thermocouple ? " (T/C)" : "") + ", Channel";
            const int d = RateDivisorFromCode(static_cast<int>(Val(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerSlotRateCode)])));
            if (thermocouple && s.edition.RateRuleFlag == 1 && pre.n4 == 8 && d >= 1 && d <= 7) ck.repeat = 8 / d - 1;
            analogSlot = std::clamp(channel, 1, 50);
            ck.f = 1;
        } else if (t.find("SWITCH") != std::string::npos) {
            ck.kind = 5;
            ck.switchData = true;
            ck.label = "Switch Data, Channel";
            analogSlot = std::clamp(channel, 1, 50);
            const int k = channel - 20;
            ck.mask = k == 2 ? 2 : k == 3 ? 4 : k == 4 ? 8 : 1;
            ck.f = 1;
        } else if (UCase(t).find("TIMER") != std::string::npos) {
            ck.kind = 5;
            ck.lap = true;
            ck.label = "Timer Data, Channel";
            timerSlot = std::clamp(channel, 1, 10);
            target.singles = &ses.file2.Timer[static_cast<size_t>(timerSlot)];
            ck.f = 1;
        } else {
            if (s.comms.ConfigCorruptWarned == 0) {
                run.dialogs.message("The configuration of your Zephlog II box appears to be corrupted.  The program "
                                    "will continue downloading this data set, but it is likely to be unusable.\r\r"
                                    "To correct this problem, go into the Zephlog specs (at top of the main screen), "
                                    "click on Zephlog II Options, then click on Force a Reconfiguration of the "
                                    "Zephlog II.");
                s.comms.ConfigCorruptWarned = 1;
            }
            ck.f = 0;
            ck.label = "Channel";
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
            skipChannel(run, what, "Communication failure. Total bytes Abort.");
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
            skipChannel(run, what, "Not enough data.");
            return;
        }
        const int r = RcvPacket(link, ses.buffer, count, static_cast<long>(std::min<long long>(total, 1L << 30)));
        ++packetNo;
        if (r != kRcvGood) {
            emptyEntry();
            if (r == kRcvGaveUp)
                run.dialogs.message("Communications interupted.  Aborting download.\r\r" + Trim(what) +
                                        ": packet" + S(packetNo) + " did not arrive intact.",
                                    MsgButtons::OK, MsgIcon::Exclamation);
            else
                run.dialogs.message("Communications interupted.  Aborting download.", MsgButtons::OK,
                                    MsgIcon::Exclamation);
            s.comms.DownloadFailed = -1;
            return;
        }
        total -= count + 1;
        label(run, 3, "Packet number" + S(packetNo));
        run.clock.yield();

        const bool first = packetNo == 1;
        const double threshold = v2 ? 0 : pre.n2nd;
        auto keep = [&](int position) { return !first || position / 2.0 > threshold; };
        int16_t last = 0;
        if (ck.lap) {
            for (int p = 0; p + 3 <= count; p += 4) {
                const uint8_t b0 = b[static_cast<size_t>(p)], b1 = b[static_cast<size_t>(p + 1)],
                              b2 = b[static_cast<size_t>(p + 2)], b3 = b[static_cast<size_t>(p + 3)];
                if (v2) {
                    accumulator += b0 + 256.0 * b1 + 65536.0 * (b2 + 256.0 * b3);
                    if (keep(p) && target.singles)
                        target.singles->push_back(static_cast<float>(timeBase != 0 ? accumulator / timeBase : 0));
                } else {
                    const double high = 256.0 * b0 + b1, low = 256.0 * b2 + b3;
                    accumulator += 65536.0 * high;
                    if (high == 0 && low == 0) accumulator = 0;
                    accumulator += low;
                    // The first packet's leading words (the restart word)
                    // set the count going but are no lap.
                    if (!keep(p)) continue;
                    const double clock2 = ses.file1.header.Clock2;
                    double time = clock2 != 0 ? accumulator / clock2 : 0;
                    if (std::fmod(low, 2.0) == 1) time = -time;
                    if (accumulator >= 0) ses.lapTimes.push_back(time);
                    ++ses.file1.header.Laps;
                    ses.file1.header.FreqHz3 = kDatMissing;
                }
            }
        } else if (ck.switchData) {
            for (int p = 0; p <= count; ++p)
                if (keep(p)) target.ints->push_back((b[static_cast<size_t>(p)] & ck.mask) != 0 ? 1 : 0);
        } else {
            for (int p = 0; p + 1 <= count; p += 2) {
                const uint16_t raw =
                    static_cast<uint16_t>(b[static_cast<size_t>(p)] * 256 + b[static_cast<size_t>(p + 1)]);
                const int16_t v = ck.f == 0 ? 0 : ConvertRawValue(raw, ck.kind, ck.f, !v2, last);
                last = v;
                if (!keep(p)) continue;
                for (int k = 0; k <= ck.repeat; ++k) target.ints->push_back(v);
            }
        }
    }
    s.comms.DownloadFailed = 0;
    ++ses.completeChannels;

    if (v2) return;

    // Version 1: the channel joins the file, every channel EngPts values.
    DatFileV1& f1 = ses.file1;
    if (ck.lap) {
        // Lap times re-sampled onto the engine RPM time base.
        std::vector<int16_t> lapChannel;
        const int engPts = ses.engPts;
        const double period = ses.freqHz1 > 0 ? 1.0 / ses.freqHz1 : 0;
        const std::vector<double>& times = ses.lapTimes;
        size_t nextTime = 0;
        auto take = [&]() { return nextTime < times.size() ? times[nextTime++] : engPts * period + 100; };
        double t1 = take(), t2 = take();
        if ((t1 < 0) == (t2 < 0)) t1 = -t1;
        int base = 0;
        double previous = -1;
        const std::vector<int16_t> engine = f1.channels.empty() ? std::vector<int16_t>() : f1.channels[0];
        int lastEvent = 0;
        for (int i = 1; i <= engPts; ++i) {
            if ((i - base + 1) * period <= std::fabs(t1)) {
                lapChannel.push_back(0);
                continue;
            }
            int16_t v;
            if (previous == 0) {
                v = kDatMissing;
            } else {
                const double x = RoundHalfEven((std::fabs(t1) - (i - base) * period) * 10000 * (t1 < 0 ? -1 : 1));
                v = static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
                if (v == kDatMissing) v = -100;
            }
            lapChannel.push_back(v);
            previous = t1;
            t1 = t2;
            t2 = take();
            if (t1 == 0) {
                // A new run: the next lap counts from the next gap of the
                // engine RPM channel.
                base = engPts + 1;
                for (int k = std::max(0, lastEvent - 1); k < static_cast<int>(engine.size()); ++k)
                    if (engine[static_cast<size_t>(k)] == kDatMissing) {
                        base = k;
                        break;
                    }
            }
            lastEvent = i;
        }
        f1.channels.push_back(std::move(lapChannel));
        return;
    }
    if (ck.kind == 1) {
        ses.engPts = static_cast<int>(v1values.size());
    } else if (ses.engPts > 0) {
        // Padded with its last value or cut back to EngPts values.
        const int16_t lastValue = v1values.empty() ? 0 : v1values.back();
        v1values.resize(static_cast<size_t>(ses.engPts), lastValue);
    }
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

bool knownModel(int code)
{
    return std::find(std::begin(kKnownModels), std::end(kKnownModels), code) != std::end(kKnownModels);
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
                const std::string caption = run.window.abortCaption ? run.window.abortCaption() : "Abort";
                if (run.dialogs.message(caption + " ?", MsgButtons::YesNo, MsgIcon::Question, caption) ==
                    MsgAnswer::Yes)
                    return fail();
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
            for (int i = 0; i < 7; ++i)
                s.comms.IDResponse[static_cast<size_t>(i)] = static_cast<uint8_t>(reply[static_cast<size_t>(i)]);
            const int model = s.comms.IDResponse[0];
            if (knownModel(model)) break;
            if (s.comms.IDResponse[0] == kSYN || s.comms.IDResponse[1] == kSYN || s.comms.IDResponse[2] == kSYN) {
                if (++synRestarts > kMaxSynRestarts) {
                    run.lastFault = "Com" + S(port) + ": the Zephlog only answered SYN";
                    return fail();
                }
                for (int i = 0; i < 1000 && !p.input().empty(); ++i) {}
                ResyncLink(link);
                goto open_port;
            }
            if (reply.find("ain #") != std::string::npos && synRestarts++ < kMaxSynRestarts) {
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
            if (run.dialogs.message("Zephlog not found on Com" + S(port) + "\r\rDo you want to Cancel (recommend answering Yes)?",
                                    MsgButtons::YesNo, MsgIcon::Question,
                                    "Cancel Checking on Com Port" + S(port) + " ?") == MsgAnswer::Yes) {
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
    s.comms.LoggerBigMemory = id[0] == 41 || id[0] == 42 ? 1 : 0;
    s.comms.LoggerIdVariant = id[0] == 34 || id[0] == 42 ? 1 : 0;
    const double version = id[4] + id[5] / 100.0;
    const std::string versionText = Trim(Str(version));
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
            run.dialogs.message("This appears to be a 30 channel Zephlog, but the Zephlog configuration is for a "
                                "smaller Zephlog.  When this screen clears, select No at the next screen.  Then "
                                "change the Zephlog configuration by clicking on Zephlog at the top of the Main "
                                "Screen and try again.",
                                MsgButtons::OK, MsgIcon::Exclamation, versionText + " not " + S(loggerType));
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
        run.dialogs.message(ses.v2 ? "Comparing, sending and checking the Zephlog II configuration are not offered "
                                     "by this program yet."
                                   : "Comparing, sending and checking the configuration need a Zephlog II.  The "
                                     "Zephlog on Com" + S(port) + " is a version" + S(static_cast<long long>(version)) +
                                         " box.",
                            MsgButtons::OK, MsgIcon::Exclamation);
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
        reply.resize(4, '\0');
        const int segByte = static_cast<uint8_t>(reply[3]);
        const int lastSegment = segByte / 16, segments = segByte % 16;
        int maxAnalog = static_cast<uint8_t>(reply[2]);
        if (maxAnalog != 19 && maxAnalog != 20) {
            run.dialogs.message("NumMaxAnalogChannels% = " + S(maxAnalog) + ", but was set to 19.");
            maxAnalog = 19;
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
                    matchDeclined =
                        run.dialogs.message(
                            "The Zephlog II's configuration has 1 or more channels turned On for recording while the "
                            "program's configuration has these channels turned Off.  Do you want the program's "
                            "configuration changed to match the Zephlog II's configuration ?\r\rIt is recommended "
                            "you answer Yes or you will loose data which has been recorded.",
                            MsgButtons::YesNo, MsgIcon::Question, "Match Configurations ?") == MsgAnswer::No;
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
        const uint32_t analogMask = static_cast<uint8_t>(low[0]) | static_cast<uint32_t>(static_cast<uint8_t>(high[0])) << 8 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(high[1])) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(high[2])) << 24;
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
            if ((switchMask & (1u << j)) && !fetch(kUploadSwitch + j, kFirstSwitchChannel + j)) return fail();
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
            run.dialogs.message("IDResponse%(6) invalid = " + S(id[6]) + "\r\r" + idText(id));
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
        run.dialogs.message("The downloaded data could not be written to " + datPath + ":\r\r" + error,
                            MsgButtons::OK, MsgIcon::Critical);
        status = kStatusToldUser;
        s.comms.DownloadFailed = -1;
        return 0;
    }
    return s.comms.DownloadFlags;
}

} // namespace zl
