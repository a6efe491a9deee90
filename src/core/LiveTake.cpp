#include "core/LiveTake.h"

#include <algorithm>

#include "core/ProgramState.h"
#include "core/Services.h"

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

void BeginLiveTake(ProgramState& s)
{
    s.comms.RecordingStarted = 1;
    s.comms.StreamLines.assign(1, std::string());
    s.comms.StreamLineCount = 1;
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
