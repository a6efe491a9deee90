// Values fixed once at start-up: the edition, the file magic, the title and
// the settings of the special files of the program folder.
#pragma once

#include <array>
#include <string>

#include "core/Services.h"

namespace zl {

// The title of this edition (title bars, message boxes without a title).
inline constexpr const char* kProgramTitle = " Dyno Zephlog v3.7   Vantorell";

struct EditionState {
    int DynoEdition = 1;
    int RoadRaceEdition = 0;
    std::string TestFileMagic = "ZLG-KVO*2.00";
    std::string ProgramTitle = kProgramTitle;
    int RateRuleFlag = 1;
    std::array<std::string, 4> FilterLevelNames{"None", "Light", "Medium", "Heavy"};
    std::string SdCardErrorText;
    std::string WindowsVersion;
    int WinHeightAdjust = 0;
    long DynoRpmLimit = 999999;
    int DebugMode = 0;
    int CommDebugMode = 0;
    int CheckComPortMode = 0;
    int CertifiedDyno = 0;
    std::string DynoModelName;
    int DynoModelKind = 0;
    std::array<std::string, 64> CertifiedDynoSpecs{};
    std::string MsgBeginnerNoSave;
    std::string MsgPrintComment;
    std::string NewTestHint;
    std::array<std::string, 5> ButtonTips{};
    std::string BeginnerLevelPrompt;
    // Busy-loop passes in 0.6 s; measured only when a device link first
    // needs it (0 until then).
    double CpuSpeedCount = 0;
};

// CpuSpeedCount, measured the first time a device link asks for it: how many
// passes a loop that reads the clock makes in 0.6 seconds (the count ends
// early when the clock goes back, at midnight). The start-up does not spin
// for it; nothing but the wait loops of the device links needs it.
inline double EnsureCpuSpeedCount(EditionState& e, Clock& clock)
{
    if (e.CpuSpeedCount > 0)
        return e.CpuSpeedCount;
    const double start = clock.secondsSinceMidnight();
    double count = 0;
    for (;;) {
        const double now = clock.secondsSinceMidnight();
        count += 1;
        if (now - start > 0.6 || now < start)
            break;
    }
    e.CpuSpeedCount = count;
    return count;
}

} // namespace zl
