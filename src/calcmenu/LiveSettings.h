// The Current Readings window's settings panels of the calculation menu:
// the gauge settings (which channel each display shows and its scale,
// mode 4) and the colour warnings (the warning levels of each channel,
// mode 26). Plain rules; the window steps are in calcmenu/ui.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zl {

// ---- gauge settings ----------------------------------------------------------------

// The channel list: "k <name>" for the N logger channels, then the six
// computed quantities numbered on from N + 1 ("28 Horsepower" ...).
std::vector<std::string> GaugeChannelEntries(const std::vector<std::string>& channelNames);

struct GaugeEnds {
    double low = 0, high = 0;
    bool operator==(const GaugeEnds&) const = default;
};

// The range entry "low - high" at its first dash (no dash gives 0 to 6000).
GaugeEnds RangeEntryEnds(const std::string& entry);
// The first entry from position 1 on whose ends are `low` and `high`; 0
// when none (the ends are then typed).
int MatchingRangeEntry(const std::vector<std::string>& entries, double low, double high);
// Typed ends, made usable: reversed ends exchanged, equal ends a span of 100.
GaugeEnds TypedGaugeEnds(double high, double low);
// A number as the inputs show it, without a leading blank.
std::string ScaleNumberText(double value);

// ---- colour warnings ----------------------------------------------------------------

// Entry k of the warning channel list: "k <name>" and " (not being used)",
// or a blank and the channel's sensor text.
std::string WarningChannelEntry(int channel, const std::string& name, bool inUse, const std::string& sensorText);
// The channels the warning list offers: 30 for a version-2 data file, else 3.
int WarningChannelCount(bool datIsV2);

// The inputs for a channel's levels: warnings on (0) or off (1), each
// level's direction (0 above, 1 below, -1 none) and magnitude ("" for 0).
struct WarningInputs {
    int onOff = 1;
    int lowDirection = -1;
    std::string lowLevel;
    int highDirection = -1;
    std::string highLevel;
};
WarningInputs WarningInputsFor(double low, double high);
// A level from its direction and typed magnitude (a minus sign typed counts
// by its magnitude; only the direction gives the sign).
double WarningLevel(int direction, const std::string& typed);

// Whether a channel's list entry is an exhaust thermocouple.
bool IsExhaustEntry(const std::string& entry);

// The Keep Changes question for the channels whose levels changed (their
// names, in channel order): at most nine named, then "And more...".
std::string KeepWarningChangesQuestion(const std::vector<std::string>& changedNames);
inline constexpr const char* kNoWarningChanges = "No changes were made.";

} // namespace zl
