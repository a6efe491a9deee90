#include "core/LiveTake.h"

#include <algorithm>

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
    switch (s.dat.LoggerFamily) {
    case kEzFamily: return false;
    // The first column only starts the time base.
    case kUsbBoxFamily: return s.usb.UsbSampleCount - 1 >= limit;
    // Records of LivePacketLength bytes, each after its two-byte marker.
    default: return s.comms.StreamTakeBytes / (std::max(s.comms.LivePacketLength, 0) + 2) >= limit;
    }
}

std::string TakeBoundText(int rate)
{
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
    s.comms.StreamLines.assign(1, std::string());
    s.comms.StreamLineCount = 1;
    s.comms.StreamTakeBytes = 0;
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
