/*
 * Holds the rules behind the gauge and colour warning panels: building list entries, reading scale
 * ranges, and converting warning levels between stored and typed form. A stored level is one
 * signed number, where the sign means the direction and 0 means no warning; WarningInputsFor
 * splits it for the inputs and WarningLevel joins it again. The functions work only on their
 * arguments and keep no state.
 */
#include "calcmenu/LiveSettings.h"

#include <cmath>

#include "core/VbText.h"

namespace zl {

namespace {
// The order fixes the numbers these entries get after the logger channels, so moving one renumbers
// the list.
constexpr const char* kComputedQuantities[6] = {"Horsepower", "Kilowatts", "Rolls MPH",
                                                "Rolls KPH",  "GPM Fuel",  "Clutch Slip%"};
constexpr size_t kMostChangesNamed = 9;
}

std::vector<std::string> GaugeChannelEntries(const std::vector<std::string>& channelNames)
{
    std::vector<std::string> out;
    int k = 0;
    for (const std::string& name : channelNames)
        out.push_back(std::to_string(++k) + " " + name);
    for (const char* q : kComputedQuantities)
        out.push_back(std::to_string(++k) + " " + q);
    return out;
}

GaugeEnds RangeEntryEnds(const std::string& entry)
{
    const size_t dash = entry.find('-');
    if (dash == std::string::npos)
        return {0, 6000};
    return {Val(Trim(entry.substr(0, dash))), Val(Trim(entry.substr(dash + 1)))};
}

int MatchingRangeEntry(const std::vector<std::string>& entries, double low, double high)
{
    // Position 0 is skipped because 0 is also the answer for no match. The dash test keeps an
    // entry without a range from matching through the 0 to 6000 default.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].find('-') != std::string::npos && RangeEntryEnds(entries[i]) == GaugeEnds{low, high})
            return static_cast<int>(i);
    return 0;
}

GaugeEnds TypedGaugeEnds(double high, double low)
{
    // The exchange comes first, so the equal case is all that remains: 500 and 500 become 500 to
    // 600.
    if (high < low)
        std::swap(high, low);
    if (high == low)
        high = low + 100;
    return {low, high};
}

std::string ScaleNumberText(double value) { return Trim(Str(value)); }

std::string WarningChannelEntry(int channel, const std::string& name, bool inUse, const std::string& sensorText)
{
    return std::to_string(channel) + " " + name + (inUse ? " " + sensorText : std::string(" (not being used)"));
}

int WarningChannelCount(bool datIsV2) { return datIsV2 ? 30 : 3; }

WarningInputs WarningInputsFor(double low, double high)
{
    WarningInputs in;
    // Two zero levels mean the warnings are off, and the defaults of WarningInputs already say so.
    if (low == 0 && high == 0)
        return in;
    in.onOff = 0;
    auto side = [](double level, int& direction, std::string& text) {
        // A level of -50 gives direction 1 with "50", 200 gives direction 0 with "200", and 0
        // gives -1 with an empty text.
        direction = level < 0 ? 1 : level > 0 ? 0 : -1;
        text = level == 0 ? std::string() : ScaleNumberText(std::fabs(level));
    };
    side(low, in.lowDirection, in.lowLevel);
    side(high, in.highDirection, in.highLevel);
    return in;
}

double WarningLevel(int direction, const std::string& typed)
{
    const double magnitude = std::fabs(Val(typed));
    // Each direction other than 1, including -1 for none, gives a level of zero or above.
    return direction == 1 ? -magnitude : magnitude;
}

bool IsExhaustEntry(const std::string& entry) { return entry.find("Std Thermocouple, Exh") != std::string::npos; }

std::string KeepWarningChangesQuestion(const std::vector<std::string>& changedNames)
{
    std::string list;
    for (size_t i = 0; i < changedNames.size() && i < kMostChangesNamed; ++i)
        list += "   " + changedNames[i] + "\r";
    if (changedNames.size() > kMostChangesNamed)
        list += "And more...\r";
    const size_t n = changedNames.size();
    // Str puts a blank before a number that is not negative, which is why the text before it ends
    // without one.
    return "You have made changes to" + Str(static_cast<long long>(n)) + " channel" + (n == 1 ? "" : "s") +
           ", as listed here:\r" + list + "\rDo you want to keep these changes ?\r\r"
           "(Click on 'Cancel' to return to Edit Warnings screen.)";
}

} // namespace zl
