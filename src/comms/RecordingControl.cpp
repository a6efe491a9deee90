/*
 * Carries out one request on a serial logger box by sending a command byte with a carriage return,
 * then gathering the reply until a rule holds or time runs out. RecordingControl builds a
 * RecordingExchange for each call, and run picks the road: show the state, serve the logger II,
 * leave setup, or start, stop, erase and enter setup on the other box. The steps share one reply
 * buffer and the two request flags in ProgramState. A flag still set on return leaves its request
 * standing for a later call.
 */
#include "comms/RecordingControl.h"

#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "comms/LiveRules.h"
#include "comms/SerialLink.h"
#include "core/ProgramState.h"
#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kRecordingReplyWait = 2.0;
constexpr double kEraseExtraWait = 2.0;
constexpr double kStepPause = 0.1;
// The reply minimums are compared with a strict greater-than, so 3 asks for at least 4 characters
// and 83 for at least 84.
constexpr int kStateReplyMinimum = 3;
constexpr int kEraseReplyMinimum = 83;
constexpr int kSetupReplyMinimum = 2;
constexpr int kLastSetupChannel = 4;
constexpr char kRecordingCR = 13;

enum class ExchangeResult { Ok, Timeout, Stopped };

class RecordingExchange {
public:
    RecordingExchange(LiveContext& c, SerialPort& port) : c_(c), s_(c.s), port_(port) {}

    void run(int command, int& mode);

private:
    ExchangeResult exchange(int code, const char* expect, int minimum);
    // An empty `expect` is found in every text and a minimum of -1 lets even an empty reply pass,
    // so that pair ends an exchange at its first read. The reply is upper-cased before the search,
    // so a letter in `expect` must be a capital.
    bool ruleHolds(const char* expect, int minimum) const
    {
        return UCase(reply_).find(expect) != std::string::npos && static_cast<int>(reply_.size()) > minimum;
    }
    bool readState(int& mode, bool show);
    void setupLoop();
    void leaveSetup();
    void end()
    {
        s_.flags.StartRecordingRequest = 0;
        s_.flags.LoggerCommandRequest = 0;
    }
    LiveDisplay* display() { return c_.display(); }

    LiveContext& c_;
    ProgramState& s_;
    SerialPort& port_;
    // Holds the text of the latest exchange only; parse it before the next exchange clears it.
    std::string reply_;
};

// Empties the port first, so that a leftover reply cannot satisfy the rule for this command. The
// rule is tested before the stop flag, so a complete reply counts even when a stop is pending.
ExchangeResult RecordingExchange::exchange(int code, const char* expect, int minimum)
{
    port_.setInputLen(0);
    port_.input();
    port_.output(std::string{static_cast<char>(code), kRecordingCR});
    reply_.clear();
    Clock& clock = c_.clock();
    const double start = clock.secondsSinceMidnight();
    for (;;) {
        reply_ += port_.input();
        if (ruleHolds(expect, minimum)) return ExchangeResult::Ok;
        if (s_.flags.StopReadings == 1) return ExchangeResult::Stopped;
        const double now = clock.secondsSinceMidnight();
        // The clock restarts at midnight: from 86399 to 1 the difference is -86398, which would
        // never pass the limit, so a smaller reading also ends the wait.
        if (now - start > kRecordingReplyWait || now < start) break;
        clock.Delay(0.01, [this] { return s_.flags.StopReadings == 1; });
    }
    // With an erase request pending, the box gets 2 more seconds before the last read decides
    // between Ok and Timeout.
    if (s_.flags.LoggerCommandRequest == kCmdEraseMemory) clock.Delay(kEraseExtraWait);
    reply_ += port_.input();
    return ruleHolds(expect, minimum) ? ExchangeResult::Ok : ExchangeResult::Timeout;
}

// Bit 0 of the state byte is the recording state: an odd byte sets `mode` to 1, an even one to 0.
// Without a state byte in the reply nothing is changed.
bool RecordingExchange::readState(int& mode, bool show)
{
    const auto state = StateByteOf(reply_);
    if (!state) return false;
    s_.live.LoggerRecording = *state & 1;
    mode = *state & 1;
    if (show && display()) {
        display()->showRecording(RecordingViewFor(*state));
        const MemoryView mem = MemoryViewFor(*state);
        // Kept because a later start request searches this label for "Full" and "Bad" before it
        // contacts the box.
        c_.engine.memoryLabel = mem.label;
        display()->showMemory(mem);
    }
    c_.clock().yield();
    return true;
}

// Polls the box with a blank until a reply fails, a stop is asked for or a leave request arrives.
// Requests are read from LoggerCommandRequest on each pass, so they may be posted while the loop
// runs.
void RecordingExchange::setupLoop()
{
    for (;;) {
        if (exchange(' ', "\n", kSetupReplyMinimum) != ExchangeResult::Ok) return;
        if (const auto ch = ParseSetupReply(reply_)) {
            if (display()) display()->showSetupChannel(ch->channel, ch->inputState);
            if (s_.flags.LoggerCommandRequest == kCmdNextSetupChannel) {
                if (ch->channel == kLastSetupChannel) {
                    // Going on from channel 4 becomes a leave request, which the test further down
                    // serves in this same pass.
                    s_.flags.LoggerCommandRequest = kCmdLeaveSetup;
                } else {
                    // Cleared before the step is sent, so one request advances one channel only.
                    s_.flags.LoggerCommandRequest = 0;
                    if (exchange(kCmdToggleRecording, "", -1) == ExchangeResult::Stopped) return;
                    c_.clock().Delay(kStepPause);
                }
            }
        }
        if (s_.flags.LoggerCommandRequest == kCmdLeaveSetup) {
            leaveSetup();
            return;
        }
    }
}

// Sends the toggle command again and again until the blank no longer brings a setup reply. A
// time-out counts as having left, too.
void RecordingExchange::leaveSetup()
{
    if (display()) display()->showSetupPanel(false);
    for (;;) {
        port_.setInputLen(0);
        port_.input();
        port_.output(std::string{static_cast<char>(kCmdToggleRecording), kRecordingCR});
        c_.clock().Delay(kStepPause);
        const ExchangeResult r = exchange(' ', "\n", kSetupReplyMinimum);
        if (r == ExchangeResult::Stopped) return;
        if (r != ExchangeResult::Ok || !ParseSetupReply(reply_)) {
            s_.flags.LoggerCommandRequest = 0;
            return;
        }
    }
}

// Both flags are copied before any branch clears them, and the later decisions use the copies.
void RecordingExchange::run(int command, int& mode)
{
    (void)command;
    Dialogs& d = c_.dialogs();
    if (mode == 2) {
        if (exchange(kCmdReportState, ">", kStateReplyMinimum) != ExchangeResult::Ok) return;
        readState(mode, true);
        return;
    }
    const int request = s_.flags.LoggerCommandRequest;
    const bool start = s_.flags.StartRecordingRequest == 1;
    auto askErase = [&] {
        return d.message("Do you want to erase memory and start recording at the beginning of memory?\r\r(Any data "
                         "in the box you have not downloaded to the computer will be erased and lost.)",
                         MsgButtons::YesNo, MsgIcon::Question, "Erase Memory, Start Recording Again?") == MsgAnswer::Yes;
    };
    // The reply is only waited for, not judged: the wait ends on a full reply, a stop or the time
    // limit, and the caller goes on the same way in each case.
    auto erase = [&] {
        port_.setInputLen(0);
        port_.input();
        port_.output(std::string{static_cast<char>(kCmdEraseAndStart), kRecordingCR});
        c_.clock().Delay(1);
        reply_.clear();
        const double t0 = c_.clock().secondsSinceMidnight();
        for (;;) {
            reply_ += port_.input();
            if (ruleHolds(">", kEraseReplyMinimum) || s_.flags.StopReadings == 1) break;
            const double now = c_.clock().secondsSinceMidnight();
            if (now - t0 > kRecordingReplyWait || now < t0) break;
            c_.clock().Delay(0.01);
        }
    };

    if (s_.dat.DatIsV2 > 0) {
        // The logger II: a state change is sent only when the state must
        // change, the erase only after its question.
        end();
        if (request == kCmdEraseMemory) {
            if (askErase()) erase();
            return;
        }
        if (!start && request != kCmdStopRecording) return;
        if (exchange(kCmdReportState, ">", kStateReplyMinimum) != ExchangeResult::Ok) return;
        const auto state = StateByteOf(reply_);
        int ignored = 0;
        // Updates LoggerRecording but leaves the caller's `mode` and the display as they were.
        readState(ignored, false);
        if (state && RecordingActionFor(*state, start) == RecordingAction::Toggle)
            exchange(kCmdToggleRecording, ">", kStateReplyMinimum);
        return;
    }
    if (request == kCmdLeaveSetup) {
        leaveSetup();
        end();
        return;
    }
    if (start) {
        const std::string& memory = c_.engine.memoryLabel;
        if (memory.find("Full") != std::string::npos) {
            d.message("Memory is full of recorded data.  You must press <F3> or click on 'Clear Memory' to erase the "
                      "recorded data and start recording new data.");
            s_.flags.StartRecordingRequest = 0;
            return;
        }
        if (memory.find("Bad") != std::string::npos) {
            d.message("Memory does not 'check out'.  Power down the Zephlog box, then power it back up and see if "
                      "this 'Memory Bad' state is corrected.");
            s_.flags.StartRecordingRequest = 0;
            return;
        }
    }
    // Returning here keeps the request flags, so a box that was silent can be asked again on the
    // next call.
    if (exchange(kCmdReportState, ">", kStateReplyMinimum) != ExchangeResult::Ok) return;
    const auto state = StateByteOf(reply_);
    if (!state) return;
    // The question comes only after the box has answered with a state byte.
    if (request == kCmdSetupMode || request == kCmdEraseMemory) {
        bool yes;
        if (request == kCmdSetupMode)
            yes = d.message("Do you want to put the Zephlog box in Setup Mode to check the operation of the individual "
                            "channels?",
                            MsgButtons::YesNo, MsgIcon::Question, "Go to Setup Mode?") == MsgAnswer::Yes;
        else
            yes = askErase();
        if (!yes) {
            s_.flags.LoggerCommandRequest = 0;
            return;
        }
        if (request == kCmdEraseMemory) {
            erase();
            end();
            return;
        }
        s_.flags.LoggerCommandRequest = 0;
        if (display()) display()->showSetupPanel(true);
        port_.setInputLen(0);
        port_.input();
        port_.output(std::string{static_cast<char>(kCmdEnterSetup), kRecordingCR});
        c_.clock().Delay(kStepPause);
        setupLoop();
        end();
        return;
    }
    if (RecordingActionFor(*state, start) == RecordingAction::Nothing) {
        end();
        return;
    }
    // A time-out is let through, because the state read back afterwards shows whether the toggle
    // worked.
    if (exchange(kCmdToggleRecording, ">", kStateReplyMinimum) == ExchangeResult::Stopped) return;
    c_.clock().Delay(kStepPause);
    if (exchange(kCmdReportState, ">", kStateReplyMinimum) != ExchangeResult::Ok) return;
    const auto after = StateByteOf(reply_);
    // The whole state byte is compared, not just the recording bit.
    if (after && *after == *state)
        d.message("Since the Recording State of the Box did not change as you requested, try powering down the "
                  "Zephlog and then power it back up to Reset it.",
                  MsgButtons::OK, MsgIcon::Exclamation, "Cycle Power to Zephlog");
    end();
}

} // namespace

void RecordingControl(LiveContext& c, SerialPort& port, int command, int& mode)
{
    RecordingExchange(c, port).run(command, mode);
}

} // namespace zl
