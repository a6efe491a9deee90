/*
 * Builds the logger specs screen and carries its edits through to storage and print.
 * RefreshChannelGrid derives family, channel kinds, fixed names and visible rows from the logger
 * type, writes them into ProgramState and returns the view to draw. ClickChannelGrid depends on
 * that family and view, so a refresh must come first, and its result tells the caller what to
 * redraw. ScreenChannels and LoggerItem pick the test's store or the new test's by
 * NewTestInProgress. Filter and maximum edits go to the master arrays until StoreLoggerSpecs
 * copies them into the test.
 */
#include "specs/LoggerSpecs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/PrefIndex.h"
#include "core/Printer.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"
#include "library/WeatherCal.h"

namespace zl {

namespace {

constexpr int kLoggerUsbVariant = 6;     // the USB box variant of family 4
// These are input numbers counted within the analog kind, not grid rows. On the USB box analogs
// start at channel 4, so input n is channel n + 3: input 10 is row 13 and input 11 is row 14. On
// the classic layout analogs start at channel 6, so input 20 is row 25. ClickChannelGrid locks
// those same rows by number, so the two must change together.
constexpr int kBoardTempInput = 10;      // analog inputs of the USB box
constexpr int kPowerVoltsUsb = 11, kPowerVoltsClassic = 20;
constexpr int kGpsFirstInput = 22;
constexpr int kLastChannelRow = 31;      // rows past it are not available
// StoreLoggerSpecs switches off this same range, channels 22 to 27, for the USB families; keep
// both in step.
constexpr int kCollapsedFirst = 22, kCollapsedLast = 27;
constexpr double kMemory = 1047000, kBigMemory = 2094000;

// Only the text is raised to upper case, so the phrase passed in must already be upper case or it
// will not match.
bool contains(const std::string& text, std::string_view what) { return InStr(UCase(text), what) > 0; }

// Tests run from low channels to high, so each limit means "up to here and not caught above". On
// the classic layout channels 2 to 5 are frequency, 6 to 25 analog, 26 to 29 switches and 30 to 31
// timers. RefreshChannelGrid numbers the inputs from these kinds, so moving a limit also moves
// labels, fixed channels and the row numbers that ClickChannelGrid locks.
int kindOf(int type, int channel)
{
    if (channel == 1) return kKindEngineRpm;
    if (type == kLogger3Channel || type == kLogger4Channel)
        return channel <= 4 ? kKindFrequency : kKindEngineRpm;
    if (type == kLogger14Channel) {
        if (channel == 2) return kKindFrequency;
        if (channel <= 14) return kKindAnalog;
        if (channel <= 17) return kKindSwitch;
        if (channel <= 25) return kKindNoInput;
        return kKindEngineRpm;
    }
    if (type == kLoggerUsb || type == kLoggerUsbMini || type == kLoggerUsbVariant) {
        if (channel <= 3) return kKindFrequency;
        if (channel <= 28) return kKindAnalog;
        return kKindEngineRpm;
    }
    if (type == kLoggerEz) return kKindEngineRpm;
    if (channel <= 5) return kKindFrequency;
    if (channel <= 25) return kKindAnalog;
    if (channel <= 29) return kKindSwitch;
    if (channel <= 31) return kKindTimer;
    return kKindEngineRpm;
}

// The channels of the small USB box that are not wired: 3 and 6 to 28 but
// 13 to 16.
bool smallBoxUnwired(int channel)
{
    // Leaves 1, 2, 4, 5 and 13 to 16 usable within the first 28; for example 12 is unwired and 13
    // is not.
    return channel == 3 || (channel >= 6 && channel <= 28 && !(channel >= 13 && channel <= 16));
}

// Str leaves a leading blank before a number that is not negative, which the labels elsewhere rely
// on as a separator; this form drops it for places such as "(thermocouple 3)".
std::string Sn(long long n) { return Trim(Str(static_cast<double>(n))); }

} // namespace

// ---- identity ------------------------------------------------------------------

LoggerIdentity LoggerIdentityOf(int type)
{
    // The braces fill family, sub-model, family 4 flag and data version, in that order. Types
    // without a case keep the defaults of LoggerIdentity, and the Zephlog II differs from those
    // only in its data version.
    LoggerIdentity id;
    switch (type) {
    case kLoggerZephlog2: id.datIsV2 = 1; break;
    case kLogger14Channel: id = {kFamilyInternalWeather, 0, 0, 1}; break;
    case kLoggerUsb: id = {kFamilyUsb, 0, 0, 1}; break;
    case kLoggerUsbMini: id = {kFamilyUsb, 1, 0, 1}; break;
    case kLoggerUsbVariant: id = {kFamilyUsbVariant, 0, 1, 1}; break;
    case kLoggerEz: id = {kFamilyEz, 0, 0, 1}; break;
    default: break;
    }
    return id;
}

// Without withDataVersion the data version stays as it was. The grid refresh uses that form,
// because DatIsV2 also decides which header DataHeaderMessages reads, and merely showing another
// type must not change it; StoreLoggerSpecs passes true.
void ApplyLoggerIdentity(ProgramState& s, int type, bool withDataVersion)
{
    const LoggerIdentity id = LoggerIdentityOf(type);
    s.dat.LoggerFamily = id.family;
    s.dat.LoggerSubModel = id.subModel;
    s.dat.LoggerFamily4Flag = id.family4Flag;
    if (withDataVersion)
        s.dat.DatIsV2 = id.datIsV2;
}

// Every grid function gets its kind, used, name and type arrays from here, so a new test being set
// up does not disturb the current one. Filters and maximums are not part of the set: both modes
// edit the master arrays for those.
ChannelCopy ScreenChannels(ProgramState& s)
{
    auto& c = s.channels;
    if (s.ui.NewTestInProgress == 1)
        return {c.MasterChannelKind, c.MasterChannelInUse, c.MasterChannelName, c.MasterChannelType};
    return {c.ChannelKind, c.ChannelInUse, c.ChannelName, c.ChannelType};
}

// The returned reference is into the store itself, so assigning to it changes the spec.
// NewTestInProgress selects the store by the same rule as in ScreenChannels, which keeps items and
// channels of one screen together.
std::string& LoggerItem(ProgramState& s, int item)
{
    auto& store = s.ui.NewTestInProgress == 1 ? s.specs.OtherSpecStrings : s.specs.SpecStrings;
    return store[s.layout.slot(kSpecLogger, item)];
}

// ---- grid ------------------------------------------------------------------------

std::string ChannelRowLabel(int loggerType, int kind, int position, bool internalWeather)
{
    // The position counts within the kind from 1. Engine RPM and Timer return early and so never
    // take a colour or connector hint; an unknown kind gives an empty label.
    static const char* const kColours[4] = {"green", "red", "yellow", "blue"};
    std::string label;
    switch (kind) {
    case kKindEngineRpm: return "Engine RPM";
    // Engine RPM on channel 1 takes the first frequency number, so the first channel of this kind,
    // position 1, is shown as "Frequency 2".
    case kKindFrequency: label = "Frequency" + Str(position + 1.0); break;
    case kKindAnalog: label = "Analog" + Str(static_cast<double>(position)); break;
    case kKindSwitch: label = "Switch" + Str(static_cast<double>(position)); break;
    case kKindTimer: return "Timer" + Str(static_cast<double>(position));
    default: return {};
    }
    // The colours repeat every four positions, with green at index 0 serving the multiples of
    // four: 1 is red, 2 yellow, 3 blue, 4 green, 5 red again.
    if (loggerType == kLoggerZephlog2 && position >= 1 && position <= 16)
        return label + " ... " + kColours[position % 4];
    if (loggerType == kLoggerUsb && kind == kKindAnalog) {
        struct Hint { int input; const char* group; const char* connector; const char* colour; };
        // Inputs 10 and 11 have no entry because the refresh gives them fixed meanings, board
        // temperature and power volts. Inputs 12 and 13 are channels 15 and 16, which carry
        // barometer and humidity when the internal sensors are in use, so their connector hint is
        // then left out.
        static const Hint kHints[] = {
            {1, "Analogs ", "A", "green"}, {2, "Analogs ", "A", "white"}, {3, "RPMs ", "B", "green"},
            {4, "RPMs ", "B", "white"},    {5, "Analogs ", "B", "red"},   {6, "Analogs ", "B", "yellow"},
            {7, "Analogs ", "B", "blue"},  {8, "Analogs ", "B", "green"}, {9, "Analogs ", "B", "white"},
            {12, "Analogs ", "A", "yellow"}, {13, "Analogs ", "A", "red"}, {14, "Analogs ", "A", "blue"}};
        for (const Hint& h : kHints)
            if (h.input == position && !((position == 12 || position == 13) && internalWeather))
                return label + " (" + h.group + h.connector + " " + h.colour + ")";
        // Inputs 15 to 18 become thermocouples 1 to 4, so input 17 reads "(thermocouple 3)".
        if (position >= 15 && position <= 18)
            return label + " (thermocouple " + Sn(position - 14) + ")";
    }
    return label;
}

// Divides the memory size by the samples stored per second and by the segments, then cuts the
// result to whole minutes and seconds. A zero rate, segment count or channel count gives
// "unknown", which also keeps zero out of the divisions.
std::string RecordTimeText(double rate, double segments, int used, int thermocouples, bool bigMemory,
                           bool rateRule)
{
    std::string time;
    if (rate == 0 || segments == 0 || used == 0) {
        time = " unknown";
    } else {
        const double m = bigMemory ? kBigMemory : kMemory;
        double t;
        // With the rate rule on and a rate above 25, thermocouples count at the full rate;
        // otherwise they count at 25 per second. For rate 100, 10 used channels, 2 of them
        // thermocouples, 1 segment and the smaller memory, the rule gives 1047000 / 100 / 10 =
        // 1047 s, or 17 min 27 sec. Without it the divisor is 8 * 100 + 50 = 850, giving about
        // 1231 s, or 20 min 31 sec.
        if (rate > 25 && rateRule && thermocouples > 0)
            t = m / rate / used / segments;
        else
            t = m / ((used - thermocouples) * rate + 25.0 * thermocouples) / segments;
        const double minutes = std::floor(t / 60);
        const double seconds = std::floor(t - 60 * minutes);
        time = Str(minutes) + " min, " + Str(seconds) + " sec";
    }
    return "Approx. Record time/segment:" + time;
}

// More than a view builder: it also writes family, kinds, used flags and fixed names and types
// into the state. The order matters: the identity comes before the family switch, the kinds before
// the row loop, and the used flags are settled before the loop counts them.
ChannelGridView RefreshChannelGrid(ProgramState& s, const LoggerScreenInputs& in)
{
    ChannelGridView v;
    ChannelCopy ch = ScreenChannels(s);
    auto& test = s.channels;
    const int type = in.type;

    v.showItem3 = in.weather == 1 || in.weather == 2;
    v.showWeatherCal = in.weather >= 2;
    // Set before the branch because the 3 and 4 channel types do not go through
    // ApplyLoggerIdentity and would otherwise keep the family of the type shown before.
    s.dat.LoggerFamily = kFamilyClassic;
    const int dynoType = CInt(Val(s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoTypeItem)]));
    // Channel 1 is forced on here under the same condition that makes ClickChannelGrid refuse to
    // turn it off. It happens before the rows are built so that the channel is shown as used and
    // counted.
    if (dynoType != kDynoDirectDrive)
        ch.inUse[1] = 1;

    // The row count includes the heading row 0, so 32 rows show channels 1 to 31 and the 4 rows of
    // the 3 channel type show channels 1 to 3.
    int rows = 32;
    if (type == kLogger3Channel || type == kLogger4Channel) {
        rows = type == kLogger3Channel ? 4 : 5;
        v.windowTwips = 5525;
        v.showItem4 = true;
    } else {
        v.channelColumnTwips = 2200;
        ApplyLoggerIdentity(s, type, false);
        if (type == kLoggerUsb || type == kLoggerUsbMini)
            v.channelColumnTwips = 2700;
        switch (s.dat.LoggerFamily) {
        case kFamilyEz:
            // The EZ has a single channel, and its calibration must be a dyno magnet type with a
            // value in brackets. Any text lacking one of the three parts is replaced by the
            // default; a matching one is kept as the user set it.
            if (!(contains(ch.type[1], "DYNO") && contains(ch.type[1], " MAGNET") && contains(ch.type[1], "(")))
                ch.type[1] = "Dyno, 1 Magnets (7000)";
            rows = 2;
            v.windowTwips = 5060;
            break;
        case kFamilyInternalWeather: rows = 15; break;
        case kFamilyUsb:
        case kFamilyUsbVariant:
            rows = 28;
            // Clearing these before the row loop keeps unwired channels out of the used and
            // thermocouple counts.
            if (s.dat.LoggerSubModel == 1)
                for (int c = 3; c <= 28; ++c)
                    if (smallBoxUnwired(c)) ch.inUse[c] = 0;
            break;
        default: rows = 32; break;
        }
    }
    // All 31 channels get a kind, not just the visible ones, so no kind from a previously selected
    // type is left behind in the hidden rows.
    for (int c = 1; c <= 31; ++c)
        ch.kind[c] = static_cast<int16_t>(kindOf(type, c));
    // Items 5 and 6 by type.
    v.showItem5 = type >= kLoggerZephlog2 && type != kLoggerEz;
    v.showItem6 = v.showItem5 && type != kLogger14Channel && type != kLoggerUsb && type != kLoggerUsbMini;
    v.showZephlog2Menus = type == kLoggerZephlog2;
    v.showUsbMenus = type == kLoggerUsb;
    const int family = s.dat.LoggerFamily;
    v.showTestWeatherCal = family == kFamilyInternalWeather || family == kFamilyUsb || family == kFamilyUsbVariant;
    v.usbInternalSensors = (family == kFamilyUsb || family == kFamilyUsbVariant) && in.weather == kWeatherInternal;

    // The rows.
    v.rows.resize(static_cast<size_t>(rows));
    v.rows[0].cells = {"#", "Channel", "Used?", "Data Name", "Sensor and Calibration", "Filtering", "Max Expected"};
    // One running number per kind, indexed by the kind. On the USB box channels 2 and 3 take
    // frequency positions 1 and 2, then channel 4 starts the analogs at 1 again. Kinds outside
    // frequency to timer keep position 0.
    int counters[5] = {1, 1, 1, 1, 1};
    const std::string tempUnit = s.prefs.TempUnit;
    for (int n = 1; n < rows; ++n) {
        GridRow& r = v.rows[static_cast<size_t>(n)];
        const int kind = ch.kind[n];
        int position = 0;
        if (kind >= kKindFrequency && kind <= kKindTimer)
            position = counters[kind]++;
        r.cells[kColNumber] = Sn(n);
        r.cells[kColChannel] = ChannelRowLabel(type, kind, position, v.usbInternalSensors);
        // The channels whose meaning the hardware fixes, in the copy the
        // screen works on (while a new test is set up that is the masters':
        // the current test is not the new one).
        if (kind == kKindAnalog) {
            auto fix = [&](const std::string& name, const std::string& text) {
                ch.name[n] = name;
                ch.type[n] = text;
            };
            if (family == kFamilyUsb && position == kBoardTempInput) {
                std::string text = ch.type[n];
                // A text that already names the board temperature is left alone, so its own
                // variant and correction survive repeated refreshes. Any other text is replaced,
                // but its correction is carried over.
                if (!contains(text, "BOARD TEMP")) {
                    std::string fixed = "Board Temp (.01) Deg " + tempUnit;
                    const long corr = InStr(text, "(corr");
                    if (corr > 0) {
                        fixed += " " + Mid(text, corr);
                        const long first = InStr(fixed, "(corr");
                        // Looks for a second correction after the first and cuts it off. A tail of
                        // "(corr: 2) (corr: 3)" therefore ends as "(corr: 2)", and Trim removes
                        // the blank left before the cut.
                        const long second = InStr(fixed, "(corr", first + 1);
                        if (second > 0) fixed = Trim(Left(fixed, second - 1));
                    }
                    text = fixed;
                }
                fix("Board Temp", text);
            } else if ((family == kFamilyClassic && position == kPowerVoltsClassic) ||
                       (family == kFamilyUsb && position == kPowerVoltsUsb)) {
                // The name and type are rewritten on each refresh, so whatever the store held for
                // this input is replaced.
                fix("Power Volts", "Box Power Volts");
            } else if (family == kFamilyUsb && position >= kGpsFirstInput && position <= kGpsFirstInput + 2) {
                static const char* const kNames[3] = {"GPS Lat.", "GPS Long.", "GPS Speed"};
                static const char* const kTexts[3] = {"GPS Latitude", "GPS Longitude", "GPS Speed"};
                fix(kNames[position - kGpsFirstInput], kTexts[position - kGpsFirstInput]);
            }
        }
        const bool used = ch.inUse[n] != 0;
        r.cells[kColUsed] = used ? "Yes" : "";
        r.cells[kColName] = ch.name[n];
        r.cells[kColSensor] = ch.type[n];
        // Read from the master arrays in both modes, since they hold the screen's pending edits
        // until StoreLoggerSpecs runs. A level outside 0 to 3 shows as blank instead of indexing
        // past the names.
        const int level = test.MasterChannelFilter[n];
        r.cells[kColFilter] = level >= 0 && level <= 3 ? s.edition.FilterLevelNames[static_cast<size_t>(level)]
                                                       : std::string();
        r.cells[kColMaxExpected] = test.MasterChannelMaxExpected[n];
        if (used) {
            ++v.usedChannels;
            if (contains(ch.type[n], "STD THERMOCOUPLE"))
                ++v.thermocoupleChannels;
        }
    }
    // Has to follow the row loop, which produces the two channel counts used here.
    if (type == kLoggerZephlog2)
        v.label5 = RecordTimeText(Val(in.rateText), Val(in.segmentsText), v.usedChannels, v.thermocoupleChannels,
                                  s.comms.LoggerBigMemory == 1, s.edition.RateRuleFlag == 1);
    // The weather-station list.
    if (family == kFamilyUsb) {
        // The entry count tells whether the internal station is already in the list: 3 means it is
        // missing, 4 means it is there. Testing it keeps repeated refreshes from adding the entry
        // twice.
        if (in.weatherEntries == 3)
            v.addWeatherEntry = "Internal Sensors";
    } else if (family == kFamilyInternalWeather) {
        if (in.weatherEntries == 3)
            v.addWeatherEntry = "Nimbulus Internal";
        v.showStreaming = true;
    } else if (family != kFamilyUsbVariant && in.weatherEntries == 4) {
        // This type has no internal station, so the fourth entry goes. If it was the one selected,
        // index 3 would point at nothing and the selection falls back to the first entry.
        v.dropWeatherEntry = true;
        if (in.weather == 3)
            v.weatherSelect = 0;
    }
    // Collapsed rows remain in the view, so a row index still equals its channel number;
    // PrintLoggerSpecs skips them.
    for (int n = kCollapsedFirst; n <= kCollapsedLast && n < rows; ++n)
        v.rows[static_cast<size_t>(n)].collapsed = family == kFamilyUsb;
    if (s.dat.LoggerSubModel == 1)
        for (int n = 3; n <= 27 && n < rows; ++n)
            if (smallBoxUnwired(n)) {
                ch.inUse[n] = 0;
                v.rows[static_cast<size_t>(n)].cells[kColUsed] = "";
                v.rows[static_cast<size_t>(n)].collapsed = true;
            }
    return v;
}

// ---- orientation --------------------------------------------------------------------

const std::array<const char*, 16>& UsbBoxOrientations()
{
    // The index is the orientation number shared with the table in AccelAxisNames and the letters
    // in OrientationPicture, so reordering one means reordering all three.
    static const std::array<const char*, 16> k = {
        "Flat, SD card to rear",          "Flat, SD card to front",         "Flat, SD card to left",
        "Flat, SD card to right",         "Top to left, SD card on top",    "Top to right, SD card on top",
        "Top to rear, SD card to left",   "Top to rear, SD card to right",  "Top to front, SD card to left",
        "Top to front, SD card to right", "Top to left, SD card to front",  "Top to left, SD card to back",
        "Top to right, SD card to front", "Top to right, SD card to back",  "Top to rear, SD card to top",
        "Top to front, SD card to top"};
    return k;
}

// An orientation outside 0 to 15 leaves both arrays as the caller passed them.
void AccelAxisNames(int orientation, std::array<std::string, 3>& names, std::array<std::string, 3>& shortNames)
{
    if (orientation < 0 || orientation > 15)
        return;
    // L, F, U; a negative entry is the inverse.
    constexpr int L = 1, F = 2, U = 3;
    // Each row gives, for the box's three accelerometer channels in turn, the vehicle axis it
    // measures. Orientation 0 is {L, -F, U}: the first reads "L/R (lat) Accel", the second "F/B
    // (long) Accel (inverse)" and the third "U/D (vert) Accel".
    static const int kTable[16][3] = {{L, -F, U},  {-L, F, U},   {F, L, U},    {-F, -L, U},
                                      {-F, U, L},  {F, U, -L},   {U, L, -F},   {-U, -L, -F},
                                      {-U, L, F},  {U, -L, F},   {U, F, L},    {-U, -F, L},
                                      {-U, F, -L}, {U, -F, -L},  {-L, U, -F},  {L, U, F}};
    static const char* const kNames[4] = {"", "L/R (lat) Accel", "F/B (long) Accel", "U/D (vert) Accel"};
    for (int k = 0; k < 3; ++k) {
        const int e = kTable[orientation][k];
        names[static_cast<size_t>(k)] = std::string(kNames[std::abs(e)]) + (e < 0 ? " (inverse)" : "");
        // The first three characters are the axis pair, so "F/B (long) Accel (inverse)" shortens
        // to "F/B Accel"; the short form does not show the inversion.
        shortNames[static_cast<size_t>(k)] = names[static_cast<size_t>(k)].substr(0, 3) + " Accel";
    }
}

std::string OrientationPicture(int orientation, bool large)
{
    // Maps 0 to 15 onto A to P, so orientation 2 in the large size gives "USB Mount C L.jpg".
    // Values out of range use the nearest end, unlike AccelAxisNames, which ignores them.
    const char letter = static_cast<char>('A' + std::clamp(orientation, 0, 15));
    return std::string("\\TEXT\\USB Mount ") + letter + (large ? " L.jpg" : " S.jpg");
}

// ---- grid edits ---------------------------------------------------------------------

GridClickResult ClickChannelGrid(ProgramState& s, Dialogs& dialogs, const ChannelGridView& view, int loggerType,
                                 int weather, int row, int col, int& changed)
{
    GridClickResult out;
    ChannelCopy ch = ScreenChannels(s);
    auto say = [&](const std::string& text) { dialogs.message(text); };
    const std::string CR = "\r";
    // Reset by every click, even one on the heading row or on a channel that is then refused.
    s.logger.RezeroState = 0;
    if (row < 1)
        return out;
    if (row > kLastChannelRow) {
        say("This channel not yet available.");
        return out;
    }
    const int family = s.dat.LoggerFamily;
    // These rows carry the built-in weather sensors: 12 to 14 on the internal weather family, and
    // 15 and 16 on the USB families while the internal station is selected. Only the calibration
    // column is blocked here.
    if (col == kColSensor && ((family == kFamilyInternalWeather && row >= 12) ||
                              ((family == kFamilyUsb || family == kFamilyUsbVariant) && (row == 15 || row == 16) &&
                               weather == kWeatherInternal))) {
        say("You can not change the calibration for the Weather Station sensors for the Nimbulus II.  You can shift "
            "the calibrations slightly by clicking on Weather Station Cal at the top of this screen.");
        return out;
    }
    // Row 25 of the Zephlog II is its power volts channel, where only the used flag may change.
    // Rows 13 and 14 of the USB box are board temperature and power volts, where only the
    // calibration is locked.
    if ((loggerType == kLoggerZephlog2 && row == 25 && col != kColUsed) ||
        (loggerType == kLoggerUsb && (row == 13 || row == 14) && col == kColSensor)) {
        say("You can not change the calibration for this channel.");
        return out;
    }
    // Takes the text as drawn, so the rule below judges what the user sees; a row beyond the view
    // falls back to the store.
    const std::string text = row < static_cast<int>(view.rows.size()) ? view.rows[static_cast<size_t>(row)].cells[kColSensor]
                                                                       : ch.type[row];
    switch (col) {
    case kColName: {
        if (row > 5 && contains(text, "STD THERMOCOUPLE") && !contains(text, ", MISC")) {
            say("This Data Name is set by the program for this thermocouple channel and can not be changed.  This "
                "name is used by the program to idintify this channel for special types of graphs and analysis." +
                CR + CR + "If you want to change the name, set the 'Sensor and Calibration' to 'Std Thermocouple, Misc'.");
            return out;
        }
        // A refused name or a "No" to the shortened one loops back with the stored name offered
        // again, not the rejected entry. Cancel or an empty entry leaves the name and the changed
        // flag untouched.
        std::string offered = ch.name[row];
        for (;;) {
            auto entry = dialogs.input("Edit this Data Title (16 characters max).", "Edit Test Title", offered);
            if (!entry || entry->empty())
                return out;
            std::string name = *entry;
            // The match ignores case and finds the phrase anywhere in the name, so "Left exh #2"
            // is refused as well.
            if (contains(name, "EXH #") || contains(name, "HEAD TEMP") || contains(name, "ENG INTAKE AIR")) {
                say("You can not use the phrases 'Exh #', 'Head Temp', or 'Eng Intake Air' for names as these are "
                    "reserved by the program for special analysis.  Please change your Data Name.");
                continue;
            }
            // The limit is in characters as counted by CharacterCount, and LeftChars cuts by the
            // same measure, so both have to stay paired.
            if (CharacterCount(name) > 16) {
                name = LeftChars(name, 16);
                if (dialogs.message("The Data Title had to be shortened to:" + CR + CR + "   " + name + CR + CR +
                                        "Is this name OK?",
                                    MsgButtons::YesNo, MsgIcon::Question, "16 Characters Max") != MsgAnswer::Yes)
                    continue;
            }
            ch.name[row] = name;
            changed = 1;
            // A name affects no other cell, so the caller gets the new text for this one cell and
            // no full refresh is requested.
            out.edit = GridEdit::Cell;
            out.cellText = name;
            return out;
        }
    }
    case kColUsed: {
        const int dynoType = CInt(Val(s.specs.SpecStrings[s.layout.slot(kSpecDyno, kDynoTypeItem)]));
        if (row == 1 && dynoType != kDynoDirectDrive) {
            say("The first channel of Engine RPM is always Used (except for direct drive engine dynos, where Dyno "
                "Wheel RPM will be used if Engine RPM is set to 'Not Being Used').");
            return out;
        }
        ch.inUse[row] = ch.inUse[row] != 0 ? 0 : 1;
        break;
    }
    case kColSensor: {
        static const int kModes[5] = {6, 7, 20, 21, 22};
        const int kind = std::clamp<int>(ch.kind[row], 0, 4);
        // Picks the calibration panel by channel kind, with one special panel for engine RPM on
        // the USB variant. The clamp keeps a kind outside 0 to 4 from reading past the table.
        out.calcMode = kind == kKindEngineRpm && loggerType == kLoggerUsbVariant ? 39 : kModes[kind];
        s.ui.ChildFormOpen = 1;
        s.logger.CalChannel = row;
        s.ui.CalcMode = out.calcMode;
        // The panel says whether the user kept a change (LoggerSpecsChanged).
        out.edit = GridEdit::Calibration;
        return out;
    }
    case kColFilter: {
        const auto& names = s.edition.FilterLevelNames;
        // The prompt shows the pending master value, which is also the one the grid displays.
        const int now = s.channels.MasterChannelFilter[row];
        std::string prompt = "Enter the amount of filtering you want the program to use for this channel (currently '" +
                             (now >= 0 && now <= 3 ? names[static_cast<size_t>(now)] : std::string()) +
                             "'), a number from 0 to 3:\r\n";
        for (int i = 0; i <= 3; ++i)
            prompt += "   " + Str(static_cast<double>(i)) + " = " + names[static_cast<size_t>(i)] + "\r\n";
        for (;;) {
            auto entry = dialogs.input(prompt, "Filtering Level", " ");
            if (!entry || entry->empty())
                return out;
            const double v = Val(*entry);
            if (v < 0 || v > 3) {
                say("The value must be between 0 and 3.  Try again (or click on Cancel).");
                continue;
            }
            // The range test above sees the value before rounding, so 3.4 is refused rather than
            // becoming 3. Halves go to the even neighbour: 1.5 and 2.5 both store 2.
            s.channels.MasterChannelFilter[row] = static_cast<int16_t>(RoundHalfEven(v));
            break;
        }
        break;
    }
    case kColMaxExpected: {
        for (;;) {
            auto entry = dialogs.input("Enter what you think will be the highest reading this channel will ever see "
                                       "(currently " + s.channels.MasterChannelMaxExpected[row] + ").",
                                       "Expected Maximum Value", " ");
            if (!entry || entry->empty())
                return out;
            const std::string t = Trim(*entry);
            const double v = Val(t);
            // IsNumeric is needed because Val reads only a leading number and would accept text
            // such as "500 lb".
            if (!IsNumeric(t) || v < 1 || v > 100000) {
                say("The value must be between 1 and 100000.  Try again (or click on Cancel).");
                continue;
            }
            // Kept as the trimmed text the user typed, not as a converted number.
            s.channels.MasterChannelMaxExpected[row] = t;
            break;
        }
        break;
    }
    default: return out;
    }
    // Reached only by the used, filter and maximum edits that went through. They can alter counts
    // or record time, so the whole grid is rebuilt.
    changed = 1;
    out.edit = GridEdit::Refresh;
    return out;
}

// ---- storing ---------------------------------------------------------------------------

std::array<int, 3> TestWeatherChannels(int loggerType)
{
    // The order is barometer, humidity, temperature, the same as in steps 3 and 4 of
    // StoreLoggerSpecs.
    if (loggerType == kLoggerUsb)
        return {15, 16, 13};
    return {12, 13, 14};
}

// Clears the used flag of channels whose type still says they are not being used, and reports
// whether it changed any. The rows argument counts the heading, as in the grid view, hence the
// strict comparison.
bool SwitchOffUncalibratedChannels(ProgramState& s, int rows)
{
    ChannelCopy ch = ScreenChannels(s);
    bool any = false;
    for (int n = 1; n < rows && n <= kMaxChannels; ++n)
        if (ch.inUse[n] != 0 && contains(ch.type[n], "NOT BEING USED")) {
            ch.inUse[n] = 0;
            any = true;
        }
    return any;
}

// Takes its inputs by value because the steps correct them on the way: step 1 may change the type
// and item 0, and step 3 the weather choice, and later steps rely on the corrected values. Returns
// true when a test was updated and false for a new test, whose values are already in the master
// store.
bool StoreLoggerSpecs(ProgramState& s, Dialogs& dialogs, LoggerStoreInputs in)
{
    const bool newTest = s.ui.NewTestInProgress == 1;
    const std::string CR = "\r";
    // 1. The logger type against the recorded data.
    if (!newTest && in.recordingKnown) {
        const std::string q = "If you intentionally made this change because you just got your Zephlog system, "
                              "choose 'Yes' below." + CR + CR +
                              "If this test data file is very inportant to you, and you do not want to possibly "
                              "corrupt this test, then choose 'No' below." + CR + CR +
                              "Do you want to keep this potential conflict between the recorded data and the "
                              "program's configuration?";
        auto ask = [&] {
            return dialogs.message(q, MsgButtons::YesNo, MsgIcon::None, "Keep This Possible Conflict in the Data ?");
        };
        const int t = in.type;
        // The EZ writes version-2 files too.
        const bool v2Type = (t >= kLoggerZephlog2 && t <= kLoggerUsbVariant) || t == kLoggerEz;
        int to = -1;
        if (in.recordedV2 && !v2Type) {
            dialogs.message("This file was recorded with a Zephlog II (or Nimbulus II or Zephlog EZ), but the Zephlog "
                            "specs say it is something other than a Zephlog II.");
            if (ask() == MsgAnswer::No) {
                dialogs.message("The program will now convert the Zephlog specs to say 'Zephlog II' as the Zephlog "
                                "type.");
                to = kLoggerZephlog2;
            }
        } else if (!in.recordedV2 && ((t >= kLoggerZephlog2 && t <= kLoggerUsbMini) || t == kLoggerEz)) {
            dialogs.message("This file was recorded with a standard Zephlog, but the Zephlog specs say it is a "
                            "Zephlog II.");
            if (ask() == MsgAnswer::No) {
                dialogs.message("The program will now convert the Zephlog specs to say '4 Channel Zephlog' as the "
                                "Zephlog type.");
                to = kLogger4Channel;
            }
        }
        // The type, its item text and the list on the screen change together, and before step 2,
        // so that the stored item agrees with the identity applied after it.
        if (to >= 0) {
            in.type = to;
            in.items[0] = Str(static_cast<double>(to));
            if (in.selectType)
                in.selectType(to);
        }
    }
    // 2. The eight items.
    for (int i = 0; i < 8; ++i)
        LoggerItem(s, i) = in.items[static_cast<size_t>(i)];
    // Must precede step 3, which works from the family set here.
    ApplyLoggerIdentity(s, in.type, true);
    // 3. The weather channels of the loggers with internal sensors.
    const int family = s.dat.LoggerFamily;
    ChannelCopy ch = ScreenChannels(s);
    if (family == kFamilyInternalWeather || family == kFamilyUsb || family == kFamilyUsbVariant) {
        LoadWeatherCal(s, dialogs);
        const bool f1 = family == kFamilyInternalWeather;
        const std::string owner = f1 ? "Nimbulus" : "Zephlog";
        // Channel numbers by family. The internal weather family uses 12, 13 and 14; the USB box
        // uses 15 and 16, with its temperature on 13; the variant has its temperature on 17.
        const int baro = f1 ? 12 : 15, humidity = f1 ? 13 : 16;
        const int temp = f1 ? 14 : family == kFamilyUsb ? 13 : 17;
        const std::string tempName = family == kFamilyUsb ? "Board Temp (.01)" : "Box Temp";
        if (in.weather != kWeatherInternal) {
            // The temperature channel counts only for the internal weather family. The variant is
            // never asked at all.
            bool used = ch.inUse[baro] != 0 || ch.inUse[humidity] != 0 || (f1 && ch.inUse[temp] != 0);
            if (family == kFamilyUsbVariant) used = false;
            // The flag is set before asking, so the question does not come back on each store,
            // whatever the answer.
            if (used && s.logger.InternalWeatherAsked == 0) {
                s.logger.InternalWeatherAsked = 1;
                const MsgAnswer a = dialogs.message(
                    "You have requested to record a Weather Station Channel, but have not requested to use the " +
                        owner + "'s Internal Weather Station." + CR + CR +
                        "Do you want to use the Internal Weather Station channels for your Correction Factors?",
                    MsgButtons::YesNo, MsgIcon::Exclamation, "Use Internal Weather Station?", 1);
                if (a == MsgAnswer::Yes) {
                    // The store the screen works on (the master during a new test).
                    LoggerItem(s, 1) = Str(static_cast<double>(kWeatherInternal));
                    // Step 2 has already written the items, so the stored one is corrected above,
                    // and this copy is changed too so that the channels are switched on further
                    // down.
                    in.weather = kWeatherInternal;
                } else if (!f1) {
                    const MsgAnswer off = dialogs.message(
                        "If you are using the weather channels for things OTHER than Barometer and Humidity, you "
                        "should change these channel Calibrations to match these other sensors." + CR + CR +
                            "If you are NOT using these channels, you should turn these channels Off by clicking on "
                            "the 'Yes' in the 'Used?' column to blank it out." + CR + CR +
                            "Do you want to turn Off these channels now?",
                        MsgButtons::YesNo, MsgIcon::Exclamation, "Turn Off Weather Channels?", 1);
                    if (off == MsgAnswer::Yes) {
                        ch.inUse[baro] = 0;
                        ch.inUse[humidity] = 0;
                    }
                }
            }
        }
        const std::array<std::pair<int, std::string>, 3> channels{
            {{baro, "Baro Pres"}, {humidity, "Humidity"}, {temp, tempName}}};
        // The offsets are held as barometer, temperature, humidity, while the channels here run
        // barometer, humidity, temperature; hence 0, 2, 1.
        const double corrections[3] = {s.calc.WeatherCalOffsets[0], s.calc.WeatherCalOffsets[2],
                                       s.calc.WeatherCalOffsets[1]};
        for (size_t k = 0; k < 3; ++k) {
            const int c = channels[k].first;
            std::string name = channels[k].second;
            const bool boardTemp = name == "Board Temp (.01)";
            const std::string standard = boardTemp ? name : "Std. " + name + " Calibration";
            if (newTest) {
                // The name a test's store gives the channel, so that a new
                // test takes it as its own screen keeps it.
                ch.name[c] = boardTemp ? "Board Temp" : name;
                // A new test gets its type written from scratch, with the correction taken from
                // the weather calibration. An offset of 2.5 for humidity gives "Std. Humidity
                // Calibration (corr: 2.5)", and a zero offset adds nothing.
                ch.type[c] = standard;
                if (corrections[k] != 0)
                    ch.type[c] += " (corr: " + Trim(Str(corrections[k])) + ")";
                continue;
            }
            std::string base = standard;
            if (boardTemp) {
                name = "Board Temp";
                // Read before the type is overwritten below: an existing test keeps the variant of
                // board temperature it was stored with, so the "(.01)" is not added to one that
                // lacks it.
                base = InStr(ch.type[c], " (.01)") > 0 ? "Board Temp (.01)" : "Board Temp";
            }
            ch.name[c] = name;
            // An existing test keeps its own correction instead of the current calibration's. The
            // search finds the blank before the bracket, so the copy starts one further on and the
            // blank is put back by hand.
            const long corr = InStr(ch.type[c], " (corr:");
            ch.type[c] = corr > 0 ? base + " " + Mid(ch.type[c], corr + 1) : base;
        }
        if (in.weather == kWeatherInternal)
            for (const auto& c : channels)
                ch.inUse[c.first] = 1;
        if (family == kFamilyUsb || family == kFamilyUsbVariant)
            for (int c = 22; c <= 27; ++c)
                ch.inUse[c] = 0;
    }
    // The remaining steps change the current test only, which must stay untouched while a new one
    // is being set up.
    if (newTest)
        return false;
    // 4. The test-only weather calibration shifts the recorded weather.
    if (!in.weatherKept[0].empty() || !in.weatherKept[1].empty() || !in.weatherKept[2].empty()) {
        static const int kConditionItem[3] = {1, 3, 2};
        for (size_t j = 0; j < 3; ++j) {
            const int c = in.weatherChannels[j];
            // Compares the correction kept from before the edit with the present one and moves the
            // recorded reading by the difference. With 0.10 before, 0.25 now and 29.92 recorded,
            // the result is 30.07. It has to follow step 3, which rewrites these channel types but
            // carries their corrections over.
            const double was = SplitThermocoupleType(in.weatherKept[j], 0, true).offset;
            const double now = SplitThermocoupleType(s.channels.ChannelType[c], 0, true).offset;
            std::string& v = s.specs.SpecStrings[s.layout.slot(kSpecConditions, kConditionItem[j])];
            v = Format(Val(v) + now - was, "####.###");
        }
    }
    // 5. The filtering buffers back into the test.
    for (int n = 0; n <= kEditionChannels; ++n) {
        // The counterpart of editing in the master arrays: until this copy runs, the test still
        // holds its old filters and maximums.
        s.channels.ChannelFilter[n] = s.channels.MasterChannelFilter[n];
        s.channels.ChannelMaxExpected[n] = s.channels.MasterChannelMaxExpected[n];
    }
    return true;
}

// ---- header display -------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> DataHeaderMessages(const ProgramState& s)
{
    // Each pair is a title and a text for one message. Version-2 data gives three of them, while
    // the older header fits in one with an empty title.
    const std::string CR = "\r";
    auto S = [](double v) { return Str(v); };
    std::vector<std::pair<std::string, std::string>> out;
    if (s.dat.DatIsV2 == 1) {
        const DatHeader2& h = s.dat.DatHeader2;
        // Generic so that the RPM and the analog tables can share it; both are indexed from 1,
        // matching the number printed at the start of the line.
        auto line = [&](int i, const auto& t) {
            const auto k = static_cast<size_t>(i);
            return S(i) + " Strt: " + S(t.Strt[k]) + "   Freq: " + S(t.Freq[k]) + "   # Pts: " + S(t.Pts[k]) +
                   "   PPR: " + S(t.PPR[k]) + CR;
        };
        std::string rpm = "Zephlog II Header Info:" + CR + "Product: " + h.Product + CR + "Copyright: " +
                          h.Copyright + CR + "NumRPMChannels: " + S(h.NumRPMChannels) + CR;
        for (int i = 1; i <= 10; ++i)
            rpm += line(i, h.Rpm);
        out.emplace_back("RPM Channels", rpm);
        // Splits the analog table into two messages of ten lines, 1 to 10 and then 11 to 20. The
        // number of lines is fixed and does not follow NumAnalogChannels.
        for (int part = 0; part < 2; ++part) {
            std::string a = "Zephlog II Header Info:" + CR + "NumAnalogChannels: " + S(h.NumAnalogChannels) + CR;
            for (int i = 1 + 10 * part; i <= 10 + 10 * part; ++i)
                a += line(i, h.Analog);
            out.emplace_back(part == 0 ? "Analog Channels" : "Analog Channels, cont", a);
        }
        return out;
    }
    const DatHeader1& h = s.dat.DatHeader1;
    std::string t = "Zephlog Header Info:" + CR + "Product: " + h.Product + CR + "Copyright: " + h.Copyright + CR +
                    "Laps: " + S(h.Laps) + CR + "Channels: " + S(h.Channels) + CR + "FreqHz1: " + S(h.FreqHz1) +
                    CR + "FreqHz2: " + S(h.FreqHz2) + CR + "FreqHz3: " + S(h.FreqHz3) + CR + "Clock1: " +
                    S(h.Clock1) + CR + "Clock2: " + S(h.Clock2) + CR + "Clock3: " + S(h.Clock3) + CR +
                    "DataStartByteCh1: " + S(h.DataStartByteCh1) + CR + "EngPts: " + S(h.EngPts) + CR +
                    "AxlePts: " + S(h.AxlePts) + CR + "WheelPts: " + S(h.WheelPts) + CR + "EnginePPR: " +
                    S(h.EnginePPR) + CR + "PPR(1): " + S(h.PPR[1]) + CR + "PPR(2): " + S(h.PPR[2]) + CR +
                    "PPR(3): " + S(h.PPR[3]) + CR;
    out.emplace_back("", t);
    return out;
}

// ---- printout -----------------------------------------------------------------------------

void PrintLoggerSpecs(PrintJob& job, const LoggerPrintout& p, int fontChoice)
{
    const double W = job.pageWidth();
    // A text that would run into the one before it on the line starts a
    // space after it instead.
    double lineEnd = 0;
    // Positions are fractions of the page width. The end of the last visible text is remembered
    // without its trailing blanks, and blank texts neither move it nor get pushed. If a text ends
    // at 3.10, a blank is 0.05 wide and the next column starts at 2.96, that column is printed
    // from 3.15.
    auto at = [&](double fraction, const std::string& text) {
        job.CurrentX = fraction * W;
        if (lineEnd > 0 && !Trim(text).empty())
            job.CurrentX = std::max(job.CurrentX, lineEnd + job.textWidth(" "));
        job.printText(text);
        if (!Trim(text).empty())
            lineEnd = job.CurrentX - (job.textWidth(text) - job.textWidth(RTrim(text)));
    };
    // Lines are ended through here rather than by printLine directly, because a remembered end
    // from the previous line would push the first text of the next one to the right.
    auto endLine = [&] {
        job.printLine("");
        lineEnd = 0;
    };
    SelectPrinterFont(job, fontChoice);
    job.setFontSize(12);
    endLine();
    at(0.03, "Zephlog Specs:");
    at(0.48, "Printed: " + p.printed);
    endLine();
    job.setFontSize(10);
    at(0.03, p.captions[0]);
    at(0.18, p.texts[0]);
    at(0.37, p.texts[2]);
    at(0.48, p.captions[1]);
    at(0.63, p.texts[1]);
    at(0.82, p.texts[3]);
    endLine();
    if (p.type == kLoggerUsb) {
        at(0.03, p.captions[5]);
        at(0.37, p.texts[5]);
        endLine();
    } else if (p.type == kLoggerZephlog2) {
        at(0.03, p.captions[5]);
        at(0.37, p.texts[5]);
        at(0.48, p.captions[6]);
        at(0.82, p.texts[6]);
        endLine();
        at(0.48, p.label5);
        endLine();
    } else {
        at(0.03, p.captions[4]);
        at(0.37, p.texts[4]);
        endLine();
        endLine();
    }
    if (!Trim(p.comment).empty()) {
        at(0.03, "Comment: " + p.comment);
        endLine();
    }
    job.setFontSize(9);
    // The channel column is widened for the types whose labels carry colour or connector hints,
    // and the columns after it shift along. For the USB box, 0.20 puts "Used?" at 0.26, the name
    // at 0.31, the sensor at 0.42, the filter at 0.68 and the maximum at 0.74.
    const double channelWidth = p.type == kLoggerZephlog2 ? 0.17 : p.type == kLoggerUsb ? 0.20 : 0.14;
    const double starts[kGridColumns] = {0.03,
                                         0.06,
                                         0.06 + channelWidth,
                                         0.06 + channelWidth + 0.05,
                                         0.06 + channelWidth + 0.16,
                                         0.06 + channelWidth + 0.42,
                                         0.06 + channelWidth + 0.48};
    for (size_t r = 0; r < p.rows.size(); ++r) {
        if (p.rows[r].collapsed)
            continue;
        for (int c = 0; c < kGridColumns; ++c)
            at(starts[c], p.rows[r].cells[static_cast<size_t>(c)]);
        endLine();
        // Leaves a blank line between the headings and the first channel.
        if (r == 0)
            endLine();
    }
}

} // namespace zl
