// The user's preferences (files "pref" and "pref2") and the values derived
// from them. A new program state holds the default choices and colours, so a
// program folder without preference files starts with the defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/GraphColors.h"
#include "core/InputFile.h"
#include "core/PrefIndex.h"

namespace zl {

constexpr int kPrefEntries = 60;

// The choices that Restore Defaults sets: entry 3 is 2; entries 7, 9, 10, 11
// and 38 are 1; every other entry is 0.
constexpr std::array<int16_t, kPrefEntries> DefaultPrefEntries()
{
    std::array<int16_t, kPrefEntries> p{};
    p[kPrefTqHpDecimals] = 2;
    p[kPrefRequireEngineNumber] = p[kPrefMainGraphThick] = p[kPrefMainRpmIncrement] = p[kPrefMainFilterLevel] =
        p[kPrefEmailProgram] = 1;
    return p;
}

struct Preferences {
    // Entry i is the list index chosen in choice list i of the Preferences
    // window (see PrefFiles.h for the table).
    std::array<int16_t, kPrefEntries> Pref = DefaultPrefEntries();
    // The text each entry was read from (trimmed), so that a value the
    // program can not use is named as the file holds it, not as the
    // whole number it was taken for ("1e300", not 32767). Not written.
    std::array<std::string, kPrefEntries> PrefTextRead{};
    std::array<std::string, 2> PrintoutHeading{};
    std::string PrefReservedText;              // kept in "pref" and written back unchanged
    std::string TestFolderWord = "Customer";   // the word for the test-folder level
    int UseUserColors = 0;                     // 1 = graphs use LineColor
    LineColorTable LineColor = DefaultLineColorTable();   // [set 1..50][background column 1..3]
    // 0 local IP address, 1 SMTP server, 2 sender's address, 3 folder of the
    // paint program, 4 kept unchanged.
    std::array<std::string, 5> EmailSettings{"", "", "", "C:\\WINDOWS\\SYSTEM32", ""};
    std::string LogoFilePath;
    // 0 vehicle weight, 1 driveline efficiency %, 2 starting RPM, 3 shift
    // RPM; 4..9 kept unchanged.
    std::array<std::string, 10> DragEstimateInputs{};

    // Derived values.
    int HistoryLogSize = 25;
    std::string TqHpFormat = "######.00";
    std::string TorqueUnit = "Tq", PowerUnit = "HP";
    int BackupReminderRuns = 50;
    // Unit labels, English or metric by entry 36.
    std::string TempUnit = "F";
    std::string BaroUnit = "Hg\"";
    std::string BaroUnitName = "inches of mercury";
    std::string VolumeUnit = "cid";
    std::string LengthUnit = "\"";
    std::string AltitudeUnit = "Feet";

    // What the last read found of "pref" and "pref2". A file that is there
    // but was not read whole holds the user's settings, not these values:
    // nothing writes over it until a read finds it whole (or gone).
    std::array<FileLook, 2> PrefFilesRead{};

    // Set when a write of the files failed: the file that was not written
    // (native) and why. The preferences in use (or a change the Preferences
    // window still holds) are then not in the files; the program does not
    // end over them without asking. Cleared by a write that succeeds.
    std::string NotSavedFile, NotSavedReason;
};

} // namespace zl
