/*
 * Turns switch readings, state bytes and text or binary replies from the loggers into requests,
 * display texts and channel values. Nothing is kept here between calls: switch history and
 * lock-out times live in the caller's SwitchState, and pending requests are changed through
 * references. The switch passes raise a start or stop request, which RouteRecordingRequest then
 * maps to the route for the logger family. For the logger II, LoggerIIEnablesFrom must run first,
 * because its flags and counts fix both the expected reply length and the order in which
 * DealLoggerIIReply reads the bytes.
 */
#include "comms/LiveRules.h"

#include <algorithm>

#include "core/VbText.h"

namespace zl {

namespace {

constexpr int kFamilyClassic = 0;
constexpr int kFamilyUsb = 3;
constexpr double kSwitchOn = 5;
constexpr double kClassicSwitchOn = 0.5;
constexpr double kUsbSwitchOn = 1;
constexpr double kLockOut = 5;
constexpr double kStuckWindow = 0.5;
constexpr char kAck = 6;
constexpr char kLf = 10;
constexpr long kClockMinimum = 9999;
// Stops at analog 16 (channel 21), so enables of channels 22 to 29 are never compared with the
// configuration.
constexpr int kMismatchChannels = 21;

} // namespace

// Leaves `at` on the first character of the number, so repeated calls walk the fields one by one.
// The min keeps substr in range when the comma is the last character; the result is then read from
// empty text.
double NumberAfterComma(const std::string& t, size_t& at)
{
    const size_t comma = t.find(',', at);
    if (comma == std::string::npos) {
        at = t.size();
        return 0;
    }
    at = std::min(t.size(), comma + 2);
    return Val(std::string_view(t).substr(at));
}

// A pending start is looked at before any command, so on a classic box it hides a stop that is
// pending too. Setup and erase commands are routed for the classic family only; elsewhere they
// give None.
RequestRoute RouteRecordingRequest(int family, int startRequest, int commandRequest, int recordingStarted)
{
    if (startRequest == 1) {
        if (family == kFamilyClassic) return RequestRoute::ClassicStart;
        if (recordingStarted == 0) return RequestRoute::PcStart;
        // Recording already: the start is done, and a stop asked since
        // goes on (it would wait behind it for ever).
    }
    const bool classicCommand = family == kFamilyClassic &&
                                (commandRequest == kCmdSetupMode || commandRequest == kCmdEraseMemory);
    if (commandRequest == kCmdStopRecording || classicCommand) {
        if (family == kFamilyClassic) return RequestRoute::ClassicCommand;
        return family == kFamilyUsb ? RequestRoute::StopPass : RequestRoute::StopNow;
    }
    return RequestRoute::None;
}

// A pending stop outweighs the recording state: while recording with a stop still waiting this
// returns false, so the next press of the button asks for a start.
bool RecordingAskedLast(int startRequest, int commandRequest, bool recording)
{
    if (commandRequest == kCmdStopRecording) return false;
    return startRequest == 1 || recording;
}

RecordingView PcRecordingView() { return {"Recording: Yes", "Stop", kColorLightGreen, "F2"}; }

RecordingView NotRecordingView() { return {"Not Recording", "", kColorBlack, ""}; }

RecordingView StoppedTakeView() { return {"Recording: No", "Start", kColorBlack, "F1"}; }

// Two readings in a row must agree, so a single spike does nothing. A held switch cannot start and
// then stop a recording: 6, 6 starts, further 6s are ignored, 0, 0 sets `released`, and only the
// next 6, 6 stops.
void SwitchPassOther(SwitchState& sw, double value, int recordingStarted, int& startRequest, int& commandRequest)
{
    sw.last[1] = sw.last[0];
    sw.last[0] = value;
    sw.count = std::min(sw.count + 1, 2);
    const bool full = sw.count == 2;
    const bool pressed = full && sw.last[0] >= kSwitchOn && sw.last[1] >= kSwitchOn;
    const bool releasedNow = full && sw.last[0] <= kSwitchOn && sw.last[1] <= kSwitchOn;
    if (recordingStarted == 0) {
        sw.released = false;
        if (pressed) startRequest = 1;
    } else if (sw.released) {
        if (pressed) commandRequest = kCmdStopRecording;
    } else if (releasedNow) {
        sw.released = true;
    }
}

// Start and stop lock each other out. A start at time 100 sets lockB to 105, so the same press
// cannot stop the recording before then; a stop sets lockA likewise against a new start.
void SwitchPassClassic(SwitchState& sw, double value, double now, int loggerRecording, int& startRequest,
                       int& commandRequest)
{
    if (loggerRecording != 0) {
        if (now > sw.lockB && value > kClassicSwitchOn) {
            commandRequest = kCmdStopRecording;
            // A start left pending would be routed ahead of the stop on a classic box.
            startRequest = 0;
            sw.lockA = now + kLockOut;
        }
    } else if (now > sw.lockA && value > kClassicSwitchOn) {
        startRequest = 1;
        sw.lockB = now + kLockOut;
    }
}

bool UsbStartSwitchPass(SwitchState& sw, double input, double now, int recordingStarted, double& streamStartTime,
                        int& startRequest, int& commandRequest)
{
    bool stuck = false;
    if (recordingStarted == 1) {
        if (now > sw.lockB && input > kUsbSwitchOn) {
            commandRequest = kCmdStopRecording;
            startRequest = 0;
            sw.lockA = now + kLockOut;
            // True when the switch was on within 0.5 of the stream's start and still on just as
            // the lock-out ended. Stream start 100, switch seen at 100.2: the time becomes 0.2 and
            // lockB 105.2; input still on at 105.3 gives 0.2 and 0.1, both below 0.5.
            stuck = streamStartTime > 0 && streamStartTime < kStuckWindow && now - sw.lockB < kStuckWindow;
        }
    } else if (now > sw.lockA && input > kUsbSwitchOn) {
        startRequest = 1;
        sw.lockB = now + kLockOut;
        // From here the variable holds the delay from stream start to switch-on, no longer a clock
        // time; the stuck test above relies on that. Zero is left alone.
        if (streamStartTime != 0) streamStartTime = now - streamStartTime;
    }
    return stuck;
}

bool ValidStateByte(int b)
{
    switch (b) {
    case 0: case 1: case 16: case 17: case 32: case 33: case 64: case 65: return true;
    default: return false;
    }
}

// The last character is returned even if it is not a valid state byte, so a caller that needs
// certainty must check it with ValidStateByte.
std::optional<int> StateByteOf(const std::string& reply)
{
    if (reply.empty()) return std::nullopt;
    size_t i = 0;
    while (i + 1 < reply.size() && !ValidStateByte(static_cast<uint8_t>(reply[i]))) ++i;
    return static_cast<uint8_t>(reply[i]);
}

RecordingView RecordingViewFor(int stateByte)
{
    if (stateByte & 1) return {"Recording: Yes", "Pause", kColorLightGreen, "F2"};
    return {"Recording: No", "Record", kColorBlack, "F1"};
}

MemoryView MemoryViewFor(int stateByte)
{
    // Clearing the recording bit lets one case serve both states: 33 becomes 32, Memory Full.
    switch (stateByte & ~1) {
    case 16: return {"Memory Low", kColorYellow};
    case 32: return {"Memory Full", kColorLightRed};
    case 64: return {"Memory Bad", kColorLightMagenta};
    default: return {"Memory OK", kColorBlack};
    }
}

// The box is only ever toggled, so the present state decides. State 33 (recording) with a stop
// request gives Toggle; with a start request it gives Nothing, as a toggle would end the
// recording.
RecordingAction RecordingActionFor(int stateByte, bool startRequest)
{
    const bool recording = (stateByte & 1) != 0;
    return recording == startRequest ? RecordingAction::Nothing : RecordingAction::Toggle;
}

std::optional<SetupChannel> ParseSetupReply(const std::string& reply)
{
    if (reply.size() != 3 || reply[2] != kLf) return std::nullopt;
    const int code = static_cast<uint8_t>(reply[0]);
    if (code < 64 || code > 71) return std::nullopt;
    // Codes come in pairs per channel: 69 gives (69 - 64) / 2 + 1 = 3 with input state 1.
    return SetupChannel{(code - 64) / 2 + 1, code % 2};
}

LoggerIIEnables LoggerIIEnablesFrom(int rpmByte, const std::array<int, 4>& analogBytes, int switchByte,
                                    int numMaxAnalog)
{
    LoggerIIEnables en;
    for (int i = 0; i < 5; ++i)
        if (rpmByte & (1 << i)) {
            en.on[static_cast<size_t>(i + 1)] = true;
            ++en.rpmCount;
        }
    uint32_t mask = 0;
    // The first byte holds analog 1 to 8, the next 9 to 16, and so on. The cast comes before the
    // shift so that a high bit in the fourth byte does not overflow a signed int.
    for (int k = 0; k < 4; ++k) mask |= static_cast<uint32_t>(analogBytes[static_cast<size_t>(k)] & 0xFF) << (8 * k);
    for (int i = 0; i < 20; ++i)
        if (mask & (1u << i)) {
            en.on[static_cast<size_t>(i + 6)] = true;
            ++en.analogCount;
        }
    // Channel 25 stays marked as on, but leaves the count because the reply carries no bytes for
    // it. DealLoggerIIReply must skip it for the same reason.
    if (numMaxAnalog != 20 && en.on[25]) {
        en.batteryUnsupported = true;
        --en.analogCount;
    }
    for (int j = 0; j < 4; ++j)
        if (switchByte & (1 << j)) {
            en.on[static_cast<size_t>(kFirstSwitchChannel + j)] = true;
            ++en.switchCount;
        }
    return en;
}

std::string EnableMismatchList(const LoggerIIEnables& en, const int16_t* channelInUse)
{
    std::string list;
    // `channelInUse` is indexed by channel number, so it needs at least 22 entries. Only the value
    // 1 counts as in use.
    for (int ch = 1; ch <= kMismatchChannels; ++ch)
        if ((channelInUse[ch] == 1) != en.enabled(ch)) list += Str(static_cast<long long>(ch)) + ", ";
    return list;
}

std::string EnableMismatchMessage(const std::string& list)
{
    return "Channels " + list +
           " status in the Zephlog II box are not matching status of the current configuration.\r\rTo correct this "
           "problem:\r\r  Power down and then power up the Zephlog II box.\r\r  Record a small data segment.\r\r  "
           "Try to display the Current Readings again to see if this problem has been corrected.";
}

int LoggerIIReplyLength(const LoggerIIEnables& en)
{
    // The extra 2 are the ACK and the checksum byte. Two RPM, three analog and one switch channel
    // give 2 x 5 + 1 + 2 = 13.
    return 2 * (en.rpmCount + en.analogCount) + en.switchCount + 2;
}

bool LoggerIIReplyComplete(const std::string& reply, const LoggerIIEnables& en)
{
    // Length is counted from the first ACK, so stray characters before it do not make a short
    // reply look complete.
    const size_t ack = reply.find(kAck);
    return ack != std::string::npos && reply.size() - ack >= static_cast<size_t>(LoggerIIReplyLength(en));
}

bool DealLoggerIIReply(const std::string& reply, const LoggerIIEnables& en, long* raw, int rawCount)
{
    const size_t ack = reply.find(kAck);
    const size_t length = static_cast<size_t>(LoggerIIReplyLength(en));
    if (ack == std::string::npos || reply.size() - ack < length) return false;
    // Drops the ACK but keeps the checksum byte, which brings the sum to 0 modulo 256. Bytes
    // beyond the expected length are ignored.
    const std::string_view body = std::string_view(reply).substr(ack + 1, length - 1);
    unsigned sum = 0;
    for (char c : body) sum += static_cast<uint8_t>(c);
    if (sum % 256 != 0) return false;
    auto put = [&](int channel, long value) {
        // `raw` is indexed from 1, so it needs rawCount + 1 entries. Values for higher channels
        // are dropped, though their bytes are still consumed.
        if (channel >= 1 && channel <= rawCount) raw[channel] = value;
    };
    size_t at = 0;
    std::vector<long> switches;
    // Switch bytes come first in the reply although their channel numbers are the highest, so they
    // are held back until the 16-bit values are dealt.
    for (int j = 0; j < en.switchCount; ++j) switches.push_back(static_cast<uint8_t>(body[at++]));
    for (int ch = 1; ch < kFirstSwitchChannel; ++ch) {
        if (!en.enabled(ch) || (ch == 25 && en.batteryUnsupported)) continue;
        // Low byte first: 0x34, 0x12 gives 4660.
        const long v = static_cast<uint8_t>(body[at]) | (static_cast<uint8_t>(body[at + 1]) << 8);
        at += 2;
        put(ch, v);
    }
    size_t k = 0;
    for (int ch = kFirstSwitchChannel; ch < kFirstSwitchChannel + 4 && k < switches.size(); ++ch)
        if (en.enabled(ch)) put(ch, switches[k++]);
    return true;
}

std::optional<long> ClockFromPacket(const std::string& text)
{
    const double n = CLng(Val(text));
    if (n <= kClockMinimum) return std::nullopt;
    size_t at = 0;
    const double a = NumberAfterComma(text, at);
    NumberAfterComma(text, at);   // b: not used
    const double c = NumberAfterComma(text, at);
    // Missing fields also read as 0, so a cut-off packet ends here instead of dividing by zero.
    // "1000000, 4, 7, 50" gives 1000000 / 4 / 50 = 5000.
    if (a == 0 || c == 0) return std::nullopt;
    return CLng(n / a / c);
}

std::vector<std::string> SplitVersion1Reply(const std::string& reply)
{
    std::vector<std::string> words{std::string()};
    size_t start = 0;
    for (;;) {
        const size_t blank = reply.find(' ', start);
        if (blank == std::string::npos) {
            words.push_back(Trim(reply.substr(start)));
            break;
        }
        // Two blanks in a row yield an empty word, which still takes up a position in the list.
        words.push_back(Trim(reply.substr(start, blank - start)));
        start = blank + 1;
    }
    return words;
}

int EzSoundRate(const std::string& text)
{
    if (InStr(text, "(30000") > 0) return 44100;
    if (InStr(text, "(15000") > 0) return 22050;
    if (InStr(text, "(4000") > 0) return 5512;
    if (InStr(text, "(2000") > 0) return 2756;
    return 11025;
}

UsbStreamPlan UsbStreamPlanFor(int engineMode, int sampleRate, int updatesPerSec)
{
    // Also keeps the division below from meeting a zero.
    if (updatesPerSec < 1) updatesPerSec = 10;
    int base;
    UsbStreamPlan plan;
    if (engineMode > 0 || sampleRate == 10) {
        plan.periodByte = 10;
        base = 1;
    } else if (sampleRate == 25) {
        plan.periodByte = 4;
        base = 4;
    } else if (sampleRate == 5) {
        plan.periodByte = 20;
        base = 4;
    } else if (sampleRate == 100) {
        plan.periodByte = 1;
        base = 10;
    } else {
        plan.periodByte = 2;
        base = 5;
    }
    // With the last branch's base of 5 and 10 updates per second this is 5 - 1 = 4, the default in
    // UsbStreamPlan.
    plan.packetsPerUpdate = CInt(static_cast<double>(base) * 10.0 / updatesPerSec) - 1;
    return plan;
}

} // namespace zl
