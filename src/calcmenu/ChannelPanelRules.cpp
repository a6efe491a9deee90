/*
 * Holds the rules of the frequency and analog channel panels without touching a window. A load
 * function picks a stored description apart into list entries, search keys and input texts; a
 * compose function builds the description from the current inputs and tells which controls apply.
 * On "Keep" further functions refuse an incomplete calibration, repair the text or plan changes to
 * neighbouring channels. All of them work on their arguments alone, so the caller carries state
 * such as the power tag seen at opening from one call to the next. The two "Details" questions
 * have their prompts and answer checks at the end.
 */
#include "calcmenu/ChannelPanelRules.h"

#include <cctype>

#include "calc/AnalogCalibration.h"
#include "calcmenu/ChannelDescriptions.h"
#include "calcmenu/SensorLists.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

bool panelHolds(std::string_view s, std::string_view what) { return InStr(s, what) > 0; }

// Gives the first entry that starts with the text, or -1, which the loaders pass on as "no
// category".
int entryBeginning(const std::vector<std::string>& list, std::string_view head)
{
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].starts_with(head))
            return static_cast<int>(k);
    return -1;
}

// The empty text is static because a reference is returned; a local string would be gone by the
// time the caller reads it.
const std::string& entryText(const std::vector<std::string>& list, int entry)
{
    static const std::string none;
    return entry >= 0 && entry < static_cast<int>(list.size()) ? list[static_cast<size_t>(entry)] : none;
}

// The two points of a two-point description, as the inputs show them.
struct TwoPointTexts {
    std::string value1, signal1, value2, signal2;
};
TwoPointTexts twoPointOf(const std::string& desc)
{
    const SensorDesc d = ParseSensorDesc(desc);
    return {PlainNumber(d.Value1), PlainNumber(d.Signal1), PlainNumber(d.Value2), PlainNumber(d.Signal2)};
}

// Two equal values or two equal signals give no slope to calibrate with. Val reads a blank as 0,
// so a pair of blank inputs counts as equal too.
bool twoPointUnusable(const std::string& name, const std::string& v1, const std::string& v2, const std::string& s1,
                      const std::string& s2)
{
    return Trim(name).empty() || Val(v1) == Val(v2) || Val(s1) == Val(s2);
}

bool allFilled(std::initializer_list<const std::string*> texts)
{
    for (const std::string* t : texts)
        if (Trim(*t).empty())
            return false;
    return true;
}

// Both tags are five characters long with their blank, so the text goes on at position at + 5:
// "DynoTq {HP} 0.5-4.5" becomes "DynoTq 0.5-4.5", which twoPointOf can then read like an untagged
// description.
std::string withoutPowerTag(std::string text)
{
    for (const char* tag : {"{HP} ", "{KW} "})
        if (const long at = InStr(text, tag); at > 0)
            text = Left(text, at - 1) + Mid(text, at + 5);
    return text;
}

constexpr const char* kPanelCR = "\r";

} // namespace

// ---- frequency channel -------------------------------------------------------------

FreqCategory FreqCategoryOf(const std::vector<std::string>& categories, int entry)
{
    const std::string& t = entryText(categories, entry);
    if (entry < 0 || entry >= static_cast<int>(categories.size()))
        return FreqCategory::NoSensor;
    // Position and text both count, and the order of the tests decides: entry 0 is rotating
    // whatever its text, while entry 2 is analog only when its text names neither a speed nor a
    // flow.
    if (entry == 0 || panelHolds(t, "RPM"))
        return FreqCategory::Rotating;
    if (t.starts_with("Fuel Flow") || t.starts_with("Air Flow"))
        return FreqCategory::Flow;
    if (entry == 2 || panelHolds(t, "Analog"))
        return FreqCategory::Analog;
    return FreqCategory::NoSensor;
}

// Tests keywords from top to bottom and the first match wins, so the order of the branches is part
// of the rule. "Cstm" comes before the sensor words because a custom calibration's name may
// contain one: "Cstm 10-200 Hz = 0-50 Brake Temp" must open as custom, not as a brake sensor.
FreqPanelLoad LoadFreqPanel(const std::string& d, const std::vector<std::string>& categories, int channel,
                            bool allowCorrection)
{
    FreqPanelLoad out;
    const SensorTextSplit split = SplitThermocoupleType(d, 0, allowCorrection);
    // Reads from split.name, the text with the parts SplitThermocoupleType recognises taken off,
    // and hands the correction to its own input.
    auto twoPoint = [&] {
        const TwoPointTexts t = twoPointOf(split.name);
        out.value1 = t.value1;
        out.freq1 = t.signal1;
        out.value2 = t.value2;
        out.freq2 = t.signal2;
        out.correction = split.corrText;
    };
    if (panelHolds(d, "RPM") || d.starts_with("Fuel Flow") || d.starts_with("Air Flow")) {
        const FreqClass c = ClassifyFreqChannel(d);
        // The dyno wheel and the other speeds have fixed entries 0 and 1, but the flows are looked
        // up by text and give -1 when the list lacks them.
        out.category = c.kind == 0   ? 0
                       : c.kind == 3 ? entryBeginning(categories, "Fuel Flow")
                       : c.kind == 4 ? entryBeginning(categories, "Air Flow")
                                     : 1;
        // "Other RPM, 2 Magnets (x 2.5)" opens at category 1 with magnet entry 1. A flow text
        // names no magnets, so the default count of 1 gives entry 0.
        out.magnetEntry = c.magnets - 1;
        out.ratio = Format(c.ratio, "###.000###");
    } else if (panelHolds(d, "Analog")) {
        out.category = 2;
        // Position 8 follows "Analog " with its blank, so "Analog Std RTD Air Temp" leaves "Std
        // RTD Air Temp" as the key. The rest is split anew to get the sensor's own name.
        out.sensorKey = SplitThermocoupleType(Trim(Mid(d, 8)), 0, allowCorrection).name;
        out.storedSensor = Trim(out.sensorKey);
        out.correction = split.corrText;
    } else if (panelHolds(d, "Cstm")) {
        out.category = 2;
        if (panelHolds(d, " Table")) {
            out.sensorKey = " table";
            // "Cstm Table" takes ten characters, so the text from position 11 starts just after it
            // with the signal range and the cells.
            out.cells = CalCellsFromText(Mid(split.name, 11));
        } else {
            out.sensorKey = " (user";
            twoPoint();
        }
    } else if (panelHolds(d, "DynoTq") || panelHolds(d, "Shock") || panelHolds(d, "Steering") || panelHolds(d, "Throttle") ||
               panelHolds(d, "Brake")) {
        out.category = 2;
        out.sensorKey = panelHolds(d, "DynoTq")     ? "Dyno T"
                        : panelHolds(d, "Steering") ? "Steering"
                        : panelHolds(d, "Throttle") ? "Throttle"
                        : panelHolds(d, "Brake")    ? "Brake"
                                               : Left(d, 9);
        twoPoint();
    } else if (panelHolds(d, "Not Being")) {
        out.category = entryBeginning(categories, kNotUsedCategory);
        out.ratio = "1";
    } else if (Trim(d).empty()) {
        // A blank description opens at the same category as "Not Being Used" but leaves the ratio
        // input empty.
        out.category = entryBeginning(categories, kNotUsedCategory);
    } else if (channel == 3 && panelHolds(d, "On/Off")) {
        out.category = entryBeginning(categories, kOnOffCategory);
        out.ratio = "1";
    } else {
        // The category stays -1, so nothing is chosen for the user and the stored text is not
        // silently replaced by another.
        out.unknown = true;
    }
    return out;
}

std::string UnreadFreqDescriptionMessage(const std::string& desc)
{
    return "This channel's description \"" + desc +
           "\" is not one of a frequency channel's (it may have been set for another logger type), so no "
           "category is chosen.\r\rPick the category and the sensor to describe the channel anew, or Cancel to "
           "keep the description as it stands.";
}

// Starts from an empty description with every control off, and each category switches on what it
// needs. An empty description in the result means that the inputs do not yet make a usable
// calibration.
FreqPanelResult ComposeFreqPanel(const FreqPanelInputs& in)
{
    FreqPanelResult r;
    r.category = FreqCategoryOf(in.categories, in.category);
    const std::string& categoryText = entryText(in.categories, in.category);
    switch (r.category) {
    case FreqCategory::Rotating:
    case FreqCategory::Flow: {
        // The dyno wheel takes no ratio: the input is hidden, and a ratio left over from another
        // category is not written.
        const bool dynoWheel = in.category == 0;
        r.ratioShown = !dynoWheel;
        const std::string location = dynoWheel                               ? "Dyno Wheel"
                                     : categoryText.starts_with("Fuel Flow") ? "Fuel Flow"
                                     : categoryText.starts_with("Air Flow")  ? "Air Flow"
                                                                             : "Other";
        // The number only decides whether a ratio is written; the text goes in as typed. Ratios of
        // 1 and 0 add nothing.
        const double ratio = Val(in.ratio);
        const std::string ratioPart =
            !dynoWheel && ratio != 1 && ratio != 0 ? " (x " + in.ratio + ")" : std::string();
        if (r.category == FreqCategory::Flow) {
            r.description = location + ratioPart;
        } else {
            // With no magnet entry chosen, -1 gives "0 Magnets", which FreqKeepText turns into "1
            // Magnet" on "Keep".
            const int count = in.magnetEntry + 1;
            r.description = location + " RPM, " + Format(count, "#0") + " Magnet" + (count == 1 ? "" : "s") + ratioPart;
        }
        break;
    }
    case FreqCategory::Analog: {
        const SensorKind kind = KindOfSensorType(in.sensor);
        if (kind == SensorKind::Table) {
            r.tableShown = true;
            r.description = CalTableDescription(in.cells, 3);
        } else if (kind == SensorKind::TwoPoint) {
            r.twoPointEnabled = true;
            // While the points are unusable the description stays empty, yet the correction input
            // can already be allowed, since that asks only for four filled inputs.
            if (!twoPointUnusable(in.name, in.value1, in.value2, in.freq1, in.freq2))
                r.description = ComposeTwoPoint(TwoPointPrefix(in.sensor), in.freq1, in.freq2, "Hz", in.value1,
                                                in.value2, Trim(in.name));
            r.correctionAllowed =
                in.allowCorrection && allFilled({&in.value1, &in.freq1, &in.value2, &in.freq2});
        } else {
            // The word "Analog" is what LoadFreqPanel looks for on opening, and it cuts the word
            // off again by its length.
            r.description = "Analog " + in.sensor;
            r.correctionAllowed = in.allowCorrection && (panelHolds(in.sensor, "Std Accel") || panelHolds(in.sensor, "Std RTD") ||
                                                         panelHolds(in.sensor, "Thermocouple"));
        }
        // An empty description must stay empty; a suffix alone would look like a calibration.
        if (r.correctionAllowed && !r.description.empty())
            r.description += CorrectionSuffix(in.correction);
        break;
    }
    case FreqCategory::NoSensor:
        r.description = categoryText;
        break;
    }
    return r;
}

std::string FreqKeepText(const std::string& description)
{
    const std::string upper = UCase(description);
    // "0 MAGNET" is also found inside "10 Magnets", so the search goes on until the 0 has no digit
    // before it. Positions count from 1, so the character before the match has index at - 2.
    for (long at = InStr(upper, "0 MAGNET"); at > 0; at = InStr(upper, "0 MAGNET", at + 1)) {
        const bool countStart = at == 1 || !std::isdigit(static_cast<unsigned char>(upper[static_cast<size_t>(at - 2)]));
        if (countStart)
            return Left(description, at - 1) + "1 Magnet";
    }
    return description;
}

// ---- analog channel -----------------------------------------------------------------

AnalogPanelLoad LoadAnalogPanel(const std::string& d, bool allowCorrection)
{
    AnalogPanelLoad out;
    if (!d.starts_with("Std Ther")) {
        const ChannelRange range = ParseChannelRange(panelHolds(d, "(") ? Mid(d, 10) : Mid(d, 11), false, false);
        // Range values of 5 and 10 select entries 1 and 2, and other values entry 0. A negative
        // code or the value 1000 leaves -1, as does a thermocouple, which skips this block.
        if (range.RangeCode >= 0 && range.RangeValue != 1000)
            out.range = range.RangeValue == 5 ? 1 : range.RangeValue == 10 ? 2 : 0;
    }
    const SensorTextSplit split = SplitThermocoupleType(d, 0, allowCorrection);
    const std::string& b = split.name;
    const long eq = InStr(b, "=");
    // Keywords count only up to the equals sign, because the channel name stands after it: "Cstm
    // 0.5-4.5 (5v) = 0-100 Brake Temp" is a custom calibration, not a brake one. Texts without the
    // sign are searched whole.
    const std::string part = eq > 0 ? Left(b, eq) : b;
    bool keyed = true;
    if (panelHolds(part, "DynoTq")) {
        out.typeKey = "Dyno T";
        out.powerTag = panelHolds(b, "{KW}") ? "{KW} " : panelHolds(b, "{HP}") ? "{HP} " : "";
    } else if (panelHolds(part, "Shock")) {
        out.typeKey = Left(part, 9);
    } else if (panelHolds(part, "Steering") || panelHolds(part, "Throttle")) {
        out.typeKey = Left(part, 8);
    } else if (panelHolds(part, "Brake")) {
        out.typeKey = Left(part, 5);
    } else if (panelHolds(part, "Cstm ")) {
        out.typeKey = panelHolds(part, "Table") ? "supplies table" : "supplies specs";
    } else {
        // No keyword matched, so the whole sensor text is the key, and there are neither points
        // nor cells to read from it.
        out.typeKey = b;
        out.keyIsStoredText = true;
        keyed = false;
    }
    out.keyIsCorrected = panelHolds(out.typeKey, "(corr:");
    if (keyed) {
        if (panelHolds(b, "Table")) {
            out.cells = CalCellsFromText(Mid(b, 11));
        } else {
            // The power tag stands between the prefix and the first reading.
            const TwoPointTexts t = twoPointOf(withoutPowerTag(b));
            out.value1 = t.value1;
            out.reading1 = t.signal1;
            out.value2 = t.value2;
            out.reading2 = t.signal2;
        }
    }
    out.correction = split.corrText;
    out.letter = split.letter;
    return out;
}

int AnalogTypeEntry(const AnalogPanelLoad& load, const std::vector<std::string>& types)
{
    if (Trim(load.typeKey).empty())
        return -1;
    // The first row containing the key wins, so the order of the list matters when several rows
    // would do.
    for (size_t k = 0; k < types.size(); ++k)
        if (panelHolds(types[k], load.typeKey))
            return static_cast<int>(k);
    // A key that still carries its correction is longer than its row, so the test is turned round:
    // "25 PSI MSI600 Sensor (corr: 2.5)" contains the row "25 PSI MSI600 Sensor".
    if (load.keyIsCorrected)
        for (size_t k = 0; k < types.size(); ++k)
            if (panelHolds(load.typeKey, types[k]))
                return static_cast<int>(k);
    return -1;
}

std::string AddedTypeEntry(const AnalogPanelLoad& load)
{
    const std::string& key = load.typeKey;
    // The shock key is nine characters and normally ends in its blank, so "LF Shock " becomes "LF
    // Shock Travel".
    if (panelHolds(key, "Shock"))
        return key + "Travel";
    if (key == "Steering" || key == "Throttle" || key == "Brake")
        return key;
    if (load.keyIsStoredText)
        return Trim(key);
    return {};
}

int RowShowingStored(std::vector<std::string>& entries, int found, const std::string& stored)
{
    if (found >= 0 && found < static_cast<int>(entries.size()))
        return found;
    if (Trim(stored).empty())
        return -1;
    // Adding at the end leaves the row numbers of the existing entries as they were.
    entries.push_back(stored);
    return static_cast<int>(entries.size()) - 1;
}

// Channels above 21 take the type text as their description; the others go by the kind of sensor.
// The correction suffix is added in one place at the end, so each branch only has to say whether
// it is allowed.
AnalogPanelResult ComposeAnalogPanel(const AnalogPanelInputs& in)
{
    AnalogPanelResult r;
    const std::string& t = entryText(in.types, in.type);
    if (in.channel > 21) {
        r.axisOrSwitch = true;
        r.description = t;
        // A blank name, or one equal to any of the first three types, is replaced by the name of
        // the chosen type. A name the user made up stays, because r.name is then left unset.
        bool generic = Trim(in.name).empty();
        for (int k = 0; k < 3 && k < static_cast<int>(in.types.size()); ++k)
            generic = generic || in.name == in.types[static_cast<size_t>(k)];
        if (generic)
            r.name = CutChannelName(t);
        r.correctionAllowed = in.allowCorrection && panelHolds(t, "Accel");
    } else {
        switch (KindOfSensorType(t)) {
        case SensorKind::Table:
            r.table = true;
            r.description = CalTableDescription(in.cells, in.range == 1 ? 1 : in.range == 2 ? 2 : 0);
            r.correctionAllowed = in.allowCorrection;
            break;
        case SensorKind::TwoPoint: {
            r.twoPoint = true;
            r.twoPointEnabled = true;
            // The tag is written only while the signal list is offered. When it is not,
            // RestorePowerTag can put back the one from opening.
            const std::string tag = in.signalShown && panelHolds(t, "Dyno") ? (in.signal == 1   ? "{HP} "
                                                                          : in.signal == 2 ? "{KW} "
                                                                                           : "")
                                                                       : "";
            if (!twoPointUnusable(in.name, in.value1, in.value2, in.reading1, in.reading2))
                r.description = ComposeTwoPoint(TwoPointPrefix(t, tag), in.reading1, in.reading2,
                                                in.range == 1 ? "(5v)" : in.range == 2 ? "(10v)" : "(4096)",
                                                in.value1, in.value2, Trim(in.name));
            r.correctionAllowed =
                in.allowCorrection && allFilled({&in.value1, &in.reading1, &in.value2, &in.reading2});
            break;
        }
        case SensorKind::Standard:
            r.description = t;
            // A correction is offered for standard sensors other than the MSI600 ones and the
            // plain "Std 0-" voltage types.
            r.correctionAllowed = in.allowCorrection && !panelHolds(t, "MSI600") && !panelHolds(t, "Std 0-");
            if (panelHolds(t, "Thermocouple")) {
                r.thermocouple = true;
                const long comma = InStr(t, ",");
                // The name of a thermocouple comes from its type and is locked, so "Std
                // Thermocouple, Exh #1" gives "Exh #1". The ", Misc" type leaves the name to the
                // user.
                if (!panelHolds(t, ", Misc")) {
                    r.nameEnabled = false;
                    r.name = CutChannelName(comma > 0 ? Trim(Mid(t, comma + 1)) : std::string());
                }
                // Entry 0 is letter A. The letter goes in before the comma: entry 1 turns "Std
                // Thermocouple, Exh #1" into "Std Thermocouple [B], Exh #1". With no entry chosen
                // the type is written without a letter.
                if (in.thermocouple >= 0 && in.thermocouple < 26) {
                    const std::string letter = " [" + std::string(1, static_cast<char>('A' + in.thermocouple)) + "]";
                    r.description = comma > 0 ? Left(t, comma - 1) + letter + Mid(t, comma) : t + letter;
                }
            }
            break;
        }
    }
    if (r.correctionAllowed && !r.description.empty())
        r.description += CorrectionSuffix(in.correction);
    return r;
}

std::string DynoTorqueChannelMessage(int channel, int loggerFamily)
{
    // Ends in "Channel" without a blank so that both endings fit: "s 4, 5 or 6" for several
    // channels and " 6" for one.
    const std::string head = "The Zephlog software is set up for the Dyno Torque channel to be on Channel";
    const std::string advice = "It is strongly recommended you 'Cancel' out of this screen and assign Dyno Torque to ";
    if (loggerFamily == 3) {
        if (channel <= 6)
            return {};
        return head + "s 4, 5 or 6 (the 1st, 2nd or 3rd analog channels)" + "." + kPanelCR + kPanelCR + advice +
               "one of those channels.";
    }
    if (channel == 6)
        return {};
    return head + " 6 (the " + (loggerFamily == 1 ? "4th" : "1st") + " analog channel)" + "." + kPanelCR + kPanelCR + advice +
           "that channel.";
}

// ---- "Keep" ---------------------------------------------------------------------------

std::string AnalogKeepRefusal(const std::string& description, const std::string& name, int loggerFamily,
                              bool thermocoupleShown, int thermocouple)
{
    if (Trim(name).empty())
        return "You must enter a Data Name before you can use this calibration.";
    if (InStrNoCase(description, "STD THERMOCOUPLE") > 0) {
        // Entry 0 is the one ComposeAnalogPanel writes as [A].
        if (loggerFamily == 1 && thermocouple == 0)
            return "Your data logger does not have an Internal Thermocouple available.  You must choose a different "
                   "Thermocouple 'Type'.";
        if (thermocoupleShown && thermocouple < 0)
            return "You must choose one of the Thermocouple Types before you can use this Thermocouple calibration.";
    }
    return {};
}

bool IsThermocoupleName(const std::string& name)
{
    return panelHolds(name, "Exh #") || panelHolds(name, "Head Temp") || panelHolds(name, "Eng Intake Air");
}

bool IsThermocoupleType(const std::string& description) { return InStrNoCase(description, "THERMOCOUPLE") > 0; }

// Returns nothing when the set can stay as it is; otherwise it gives the channels, their new type
// and the question. It changes no channel itself, so the caller applies the plan after a Yes.
std::optional<SetOfFourChange> PlanSetOfFour(int channel, const std::string& description, int loggerFamily,
                                             int thermocouple, std::span<const std::string> types)
{
    if (loggerFamily != 0 || channel < 6 || channel > 21)
        return std::nullopt;
    // Whole-number division finds the start of the set: for channel 12, (12 - 6) / 4 is 1 and the
    // set starts at 10. The others are then 10, 11 and 13, shown to the user as analog channels 5,
    // 6 and 8.
    const int first = 6 + 4 * ((channel - 6) / 4);
    std::string list;
    std::vector<int> others;
    for (int c = first; c < first + 4; ++c) {
        if (c == channel)
            continue;
        others.push_back(c);
        list += (list.empty() ? "" : ",") + std::to_string(c - 5);
    }
    auto typeOf = [&](int c) -> std::string {
        // A channel beyond the given types reads as blank and so counts as no thermocouple.
        return c >= 0 && c < static_cast<int>(types.size()) ? types[static_cast<size_t>(c)] : std::string();
    };
    SetOfFourChange change;
    std::string loss;
    if (!IsThermocoupleType(description)) {
        // Only neighbours that hold a thermocouple need a new type; generic ones keep their
        // calibrations.
        for (int c : others)
            if (IsThermocoupleType(typeOf(c)))
                change.channels.push_back(c);
        if (change.channels.empty())
            return std::nullopt;
        change.newType = "Std 0-5 Volts";
        change.clearThermocoupleNames = true;
        change.title = "A Generic (non-thermocouple) Calibration";
    } else {
        // Thermocouple entries 1 to 4, written as letters B to E, need no change to the set.
        if (thermocouple >= 1 && thermocouple <= 4)
            return std::nullopt;
        bool mixed = false;
        for (int c : others)
            mixed = mixed || !IsThermocoupleType(typeOf(c));
        if (!mixed)
            return std::nullopt;
        // One neighbour of another kind is enough to rewrite the whole set, and the kept channel
        // itself is in the list too.
        for (int c = first; c < first + 4; ++c)
            change.channels.push_back(c);
        change.newType = "Std Thermocouple [A], Misc";
        change.title = "Std Thermocouple Calibration";
        loss = std::string(kPanelCR) + kPanelCR + "You will loose any calibration data currently set for channels " + list + " .";
    }
    // The title so far holds only the calibration's name; it is copied because the next line
    // overwrites it and the question still needs it.
    const std::string T = change.title;
    change.title = "Change Rows " + list + " to " + T;
    change.question = T + " must be assigned in sets of 4, Analog Channels 1-4, 5-8, 9-12 or 13-16.  The other " +
                      "channels in this set (" + list + ") will now be assigned as " + T + "s." + loss + kPanelCR + kPanelCR +
                      "Do you still want to make this change?" + kPanelCR + kPanelCR + "(Choose No for no changes.)";
    return change;
}

// Keeps a tag the user could not see or choose from being lost. An offered signal list has the
// last word, even when it gives no tag, and a text that already has a tag is left alone.
std::string RestorePowerTag(const std::string& description, const std::string& tagAtOpening, bool signalShown)
{
    if (tagAtOpening.empty() || signalShown || !UCase(description).starts_with("DYNOTQ") ||
        panelHolds(description, "{KW}") || panelHolds(description, "{HP}"))
        return description;
    // "DynoTq " is seven characters and the tag brings its own blank: "DynoTq 0.5-4.5" with "{KW}
    // " gives "DynoTq {KW} 0.5-4.5".
    return Left(description, 7) + tagAtOpening + Mid(description, 8);
}

// ---- "Details" ----------------------------------------------------------------------------

namespace {
const char* const kFilterLevelNames[] = {"None", "Light", "Medium", "Heavy"};
}

std::string FilterPrompt(int level)
{
    // A level outside 0 to 3 shows as an empty name, which also keeps the index within the table.
    const char* present = level >= 0 && level <= 3 ? kFilterLevelNames[level] : "";
    std::string p = std::string("Enter the amount of filtering you want the program to use for this channel "
                                "(currently '") +
                    present + "'), a number from 0 to 3:\r\n";
    for (int i = 0; i <= 3; ++i)
        p += "   " + std::to_string(i) + " = " + kFilterLevelNames[i] + "\r\n";
    return p;
}

std::optional<int> FilterLevelOf(const std::string& answer)
{
    const double v = Val(answer);
    // The range is tested before rounding, so 3.2 is refused rather than taken as 3. Halves go to
    // the even level: 1.5 and 2.5 both give 2.
    if (v < 0 || v > 3)
        return std::nullopt;
    return static_cast<int>(RoundHalfEven(v));
}

std::string MaxExpectedPrompt(const std::string& present)
{
    return "Enter what you think will be the highest reading this channel will ever see (currently = " + present +
           ").";
}

std::optional<std::string> MaxExpectedOf(const std::string& answer)
{
    const std::string t = Trim(answer);
    // IsNumeric is needed besides Val, which would read "100 psi" as 100. Both limits, 1 and
    // 100000, are accepted themselves.
    if (!IsNumeric(t) || Val(t) < 1 || Val(t) > 100000)
        return std::nullopt;
    return t;
}

} // namespace zl
