/*
 * Tells whether a recording made on the PC holds anything, is full or is already saved, and words
 * the messages for those cases. LoggerFamily selects the data that count: sound blocks, sample
 * table columns or stream lines. For the table, CountUsbTake keeps running sums in TakeSpan, which
 * LiveTakeFull reads through UsbTakeSamples, so it has to run after columns are added and before
 * the question is asked. BeginLiveTake resets the stream and the saved name but does not touch the
 * table.
 */
#include "core/LiveTake.h"

#include <algorithm>
#include <cmath>

#include "core/DatHeader.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {
constexpr int kEzFamily = 2;
constexpr int kUsbBoxFamily = 3;
} // namespace

bool LiveTakeHasRecords(const ProgramState& s)
{
    switch (s.dat.LoggerFamily) {
    case kEzFamily: return s.sound.WaveBlockNo >= 1;
    case kUsbBoxFamily: return s.usb.UsbSampleCount >= 2;
    default: {
        // Held to the vector's real size, so a larger StreamLineCount cannot index past its end.
        const int last = std::min(s.comms.StreamLineCount, static_cast<int>(s.comms.StreamLines.size()));
        for (int i = 1; i < last; ++i)
            if (!s.comms.StreamLines[static_cast<size_t>(i)].empty()) return true;
        return false;
    }
    }
}

void NoTakeRecordedMessage(Dialogs& dialogs)
{
    dialogs.message("No data was recorded in the Current Readings screen, so there is nothing to download.  "
                    "Record the run there first (Start Recording), then start the new test.",
                    MsgButtons::OK, MsgIcon::Exclamation);
}

bool LiveTakeFull(const ProgramState& s)
{
    const long limit = s.comms.TakeSampleLimit;
    // In the stream's case the divisor is at least 2, even for a packet length of zero or less.
    // With a length of 10, 24 bytes count as 2 records.
    switch (s.dat.LoggerFamily) {
    case kEzFamily: return false;
    // Samples a channel, not records: a record after a jump of the box's
    // counter brings the samples it missed.
    case kUsbBoxFamily: return UsbTakeSamples(s.usb) >= limit;
    // Records of LivePacketLength bytes, each after its two-byte marker.
    default: return s.comms.StreamTakeBytes / (std::max(s.comms.LivePacketLength, 0) + 2) >= limit;
    }
}

long UsbColumnSamples(const UsbSampleTable& t, int k, bool timed, int rate, long* jump)
{
    if (rate < 1) rate = 50;
    long step = t.at(kUsbCounterRow, k) - t.at(kUsbCounterRow, k - 1);
    // The counter wraps at 256: from 250 to 3 is -247, which becomes a step of 9.
    if (step < 0) step += 256;
    if (jump) *jump = step;
    long allowed = 1;
    if (timed && step > 1) {
        long ms = t.at(kUsbTimerRow, k) - t.at(kUsbTimerRow, k - 1);
        // The timer is in milliseconds and wraps at 65536.
        if (ms < 0) ms += 65536;
        // At a rate of 50, 100 ms allow 5 samples, so a counter step of 9 in that time adds 5. The
        // floor of 1 keeps a very short interval from adding nothing.
        allowed = std::max(1L, std::lround(static_cast<double>(ms) * rate / 1000.0));
    }
    return std::min(step, allowed);
}

void CountUsbTake(UsbState& usb, int rate)
{
    UsbTakeSpan& span = usb.TakeSpan;
    if (usb.UsbSampleCount < span.columns) span = {};
    // `columns` is the next column to count, so columns already summed are not added twice.
    for (int k = span.columns; k <= usb.UsbSampleCount; ++k) {
        span.timerSeen = span.timerSeen || usb.UsbSamples.at(kUsbTimerRow, k) != 0;
        // Column 1 only sets the start.
        if (k >= 2) {
            // Both sums are kept because the first nonzero timer value may come in a later column;
            // UsbTakeSamples then switches to the timed sum, which must already cover the earlier
            // ones.
            span.timed += UsbColumnSamples(usb.UsbSamples, k, true, rate);
            span.untimed += UsbColumnSamples(usb.UsbSamples, k, false, rate);
        }
    }
    span.columns = usb.UsbSampleCount + 1;
}

long UsbTakeSamples(const UsbState& usb)
{
    return usb.TakeSpan.timerSeen ? usb.TakeSpan.timed : usb.TakeSpan.untimed;
}

std::string TakeBoundText(int rate)
{
    // The same fallback as in UsbColumnSamples; it also keeps the division below from meeting
    // zero.
    if (rate < 1) rate = 50;
    const double hours = static_cast<double>(kMostSamplesPerChannel) / rate / 3600.0;
    return "a test holds at most " + std::to_string(kMostSamplesPerChannel) + " samples a channel (" +
           Format(hours, "0.0") + " hours at " + std::to_string(rate) + " samples a second)";
}

void TakeFullMessage(Dialogs& dialogs, int rate)
{
    dialogs.message("Recording has stopped: " + TakeBoundText(rate) + ", and this recording has reached it.  "
                    "Everything recorded up to here is kept; start the new test to save it.",
                    MsgButtons::OK, MsgIcon::Exclamation, "Recording Stopped");
}

void BeginLiveTake(ProgramState& s)
{
    s.comms.RecordingStarted = 1;
    // Index 0 holds an empty placeholder, which LiveTakeHasRecords passes over.
    s.comms.StreamLines.assign(1, std::string());
    s.comms.StreamLineCount = 1;
    s.comms.StreamTakeBytes = 0;
    // An empty name is what makes LiveTakeAlreadySaved answer false for the new take.
    s.comms.TakeSavedAs.clear();
}

bool LiveTakeAlreadySaved(const ProgramState& s) { return !s.comms.TakeSavedAs.empty(); }

void TakeAlreadySavedMessage(const ProgramState& s, Dialogs& dialogs)
{
    dialogs.message("Nothing new was recorded in the Current Readings screen since the last download: this "
                    "recording is already saved as the test " + s.comms.TakeSavedAs +
                    ", so no new test was made.  Record the next run there first (Start Recording), then start "
                    "the new test.",
                    MsgButtons::OK, MsgIcon::Exclamation, "Nothing New Recorded");
}

} // namespace zl
