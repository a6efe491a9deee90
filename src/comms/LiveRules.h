// The pure rules of the live readings' recording control and link starts:
// who carries out a recording request, the recording switch, what a
// classic box's state byte means and what to send for a request, the setup
// channel reply, the logger II's enables, reply and clock packet, the
// version-1 box's text reply, and the per-family start rules (the EZ sound
// rate, the USB box's rate and packets per update).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "comms/LiveDisplay.h"

namespace zl {

// ---- recording requests in the live loop ------------------------------------

// LoggerCommandRequest values.
constexpr int kCmdStopRecording = 1;
constexpr int kCmdNextSetupChannel = 96;
constexpr int kCmdLeaveSetup = 97;
constexpr int kCmdSetupMode = 98;
constexpr int kCmdEraseMemory = 99;

enum class RequestRoute {
    None,            // nothing pending for this family
    ClassicStart,    // recording control, command 0 (start recording)
    ClassicCommand,  // recording control, command 1 (the pending logger command)
    PcStart,         // the PC marks the recording started
    StopPass,        // StopReadings = 1, the pass completes (USB box)
    StopNow,         // StopReadings = 1 and straight to the end sequence
};
// What the top of a pass does with the requests. `family`: LoggerFamily. A
// start while the PC records already is done; the engine clears it.
RequestRoute RouteRecordingRequest(int family, int startRequest, int commandRequest, int recordingStarted);

// The recording button asks for what the user did not ask last: true when
// the last request was a start (still pending, or carried out with no stop
// pending since; `recording` is the box's or the PC's recording state),
// so that the button now asks to stop.
bool RecordingAskedLast(int startRequest, int commandRequest, bool recording);

// The recording controls when the PC marks the recording started.
RecordingView PcRecordingView();
// "Not Recording", shown at the family start of mode 0.
RecordingView NotRecordingView();
// A take the PC recorded, ended with the readings: kept, recording no more.
RecordingView StoppedTakeView();

// The recording switch of families other than 0: a two-value history and
// the released flag.
struct SwitchState {
    std::array<double, 2> last{};
    int count = 0;
    bool released = false;
    double lockA = 0, lockB = 0;   // lock-out times (family 0 and the USB switch)
};
// Families other than 0 (values of the switch channel).
void SwitchPassOther(SwitchState& sw, double value, int recordingStarted, int& startRequest, int& commandRequest);
// Classic and logger II boxes: the lock-out rule while LoggerRecording
// holds the box's state.
void SwitchPassClassic(SwitchState& sw, double value, double now, int loggerRecording, int& startRequest,
                       int& commandRequest);
// The USB box's start switch (its switch input). Returns true when the
// "stuck ON" message is to be shown. `streamStartTime` may change.
bool UsbStartSwitchPass(SwitchState& sw, double input, double now, int recordingStarted, double& streamStartTime,
                        int& startRequest, int& commandRequest);
inline constexpr const char* kSwitchStuckMessage =
    "It appears that you have requested to use a 'Start Recording Switch' with your Zephlog III, but the switch is "
    "either not plugged in or stuck ON.\r\rTo correct this, either get the switch working, or turn this Off in "
    "Zephlog specs by clicking on Zephlog III Options, then Dyno Recording Switch, then 'Do NOT Allow...'";

// ---- recording control of a classic box -----------------------------------

constexpr int kCmdReportState = 151;
constexpr int kCmdToggleRecording = 150;   // in setup mode: the next setup channel
constexpr int kCmdEraseAndStart = 149;
constexpr int kCmdEnterSetup = 153;

// A state byte: 0/1 memory OK, 16/17 low, 32/33 full, 64/65 bad; the
// lowest bit is the recording state.
bool ValidStateByte(int b);
// The state byte of a reply: leading characters are dropped until the
// first is a valid state byte (or one character is left); nullopt for an
// empty reply.
std::optional<int> StateByteOf(const std::string& reply);
RecordingView RecordingViewFor(int stateByte);
MemoryView MemoryViewFor(int stateByte);

// What a start or stop request does on a box in state `stateByte`.
enum class RecordingAction { Nothing, Toggle };
// Only a change of the recording bit (state AND 1) is ever sent: a start
// while recording and a stop while not recording do nothing, whatever the
// memory state.
RecordingAction RecordingActionFor(int stateByte, bool startRequest);

// A setup-channel reply: three characters, the first a code 64 to 71, the
// last LF: channel (code - 64) div 2 + 1, input state code mod 2.
struct SetupChannel {
    int channel = 0;
    int inputState = 0;
};
std::optional<SetupChannel> ParseSetupReply(const std::string& reply);

// ---- logger II link ----------------------------------------------------------

// The channels a logger II box has enabled (from its replies to 226, 227
// with 230, 229), by the program's channel numbers: RPM 1 to 5, analog 6
// to 25 (analog k is k + 5), switches 26 to 29.
struct LoggerIIEnables {
    std::array<bool, 30> on{};      // by channel number (entry 0 unused)
    int rpmCount = 0, analogCount = 0, switchCount = 0;
    bool batteryUnsupported = false;   // analog 20 on a box without it: not in the reply
    bool enabled(int channel) const { return channel >= 1 && channel < 30 && on[static_cast<size_t>(channel)]; }
};
constexpr int kFirstSwitchChannel = 26;
LoggerIIEnables LoggerIIEnablesFrom(int rpmByte, const std::array<int, 4>& analogBytes, int switchByte,
                                    int numMaxAnalog);
// Channels 1 to 21 whose in-use flag differs from the box's enable, as
// Str(channel) & ", " each; empty when all match.
std::string EnableMismatchList(const LoggerIIEnables& en, const int16_t* channelInUse);
inline constexpr const char* kBatteryMessage =
    "This version of Firmware does not support Battery Voltage.  Data being displayed can be in error until you "
    "turn Off 'Analog Channel 20, Battery Voltage - Used' and save this change to the Zephlog II box's "
    "configuration.\r\rYou may also be able to update the Zephlog II box firmware to a later version which can "
    "record Batter Voltage.";
std::string EnableMismatchMessage(const std::string& list);

// The reply to 239 is complete: holds an ACK and at least the expected
// length 2 x (RPM + analog) + switches + 2.
int LoggerIIReplyLength(const LoggerIIEnables& en);
bool LoggerIIReplyComplete(const std::string& reply, const LoggerIIEnables& en);
// Deals a complete reply's values to the channels the box has enabled:
// the 16-bit values (low byte first) to the enabled RPM and analog channels
// in order, the single bytes to the enabled switch channels. False (and
// nothing dealt) when the bytes after the ACK do not add up to 0 modulo 256.
bool DealLoggerIIReply(const std::string& reply, const LoggerIIEnables& en, long* rawValues, int rawCount);

// The number after the next comma at or after `at` in a box's text reply,
// the character after the comma skipped ("N, a, b, c"); `at` moves past it.
// 0 (and `at` at the end) when no comma follows.
double NumberAfterComma(const std::string& text, size_t& at);

// The clock packet's text "N, a, b, c": the timer clock CLng(N / a / c);
// nullopt when N is 9999 or less (the packet is asked for again).
std::optional<long> ClockFromPacket(const std::string& text);

// The version-1 box's text reply split at blanks, words from 1 (entry 0
// empty), blanks trimmed.
std::vector<std::string> SplitVersion1Reply(const std::string& reply);

// ---- other families' start rules ---------------------------------------------

// The EZ box's sound rate from channel 1's text: "(30000" 44100, "(15000"
// 22050, "(4000" 5512, "(2000" 2756, else 11025.
int EzSoundRate(const std::string& channel1Text);
// The stream request's period byte and UsbPacketsPerUpdate.
struct UsbStreamPlan {
    int periodByte = 2;
    int packetsPerUpdate = 4;
};
UsbStreamPlan UsbStreamPlanFor(int engineMode, int sampleRate, int screenUpdatesPerSec);

} // namespace zl
