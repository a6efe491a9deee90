// Values fixed once at start-up: the edition, the file magic, the title and
// the settings of the special files of the program folder.
#pragma once

#include <array>
#include <string>

namespace zl {

struct EditionState {
    int DynoEdition = 1;
    int RoadRaceEdition = 0;
    std::string TestFileMagic = "ZLG-KVO*2.00";
    std::string ProgramTitle = " Dyno Zephlog v3.7   Vantorell";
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

} // namespace zl
