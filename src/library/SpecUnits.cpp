#include "library/SpecUnits.h"

#include "core/ConditionsQuantity.h"
#include "core/PrefIndex.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zl {

namespace {

constexpr double kFoot = 0.3048;
constexpr double kFootInverse = 3.280839895013124;
constexpr double kPoundsPerKilogram = 2.2046;
constexpr double kMillibarPerInHg = 33.86388;
constexpr double kFootPoundPerNewtonMetre = 0.7375;

struct Factors {
    double length;     // inch <-> millimetre
    double foot;       // foot <-> metre
    double area;
    double mass;
    double pressure;
    double volume;
    double torque;
    double inertia;
    double tempDiff;
    const char* lengthPattern;
    const char* massPattern;
    const char* volumePattern;
};

Factors factorsFor(int direction)
{
    Factors f{};
    if (direction == 1) {
        f.length = 25.4;
        f.foot = kFoot;
        f.mass = 1.0 / kPoundsPerKilogram;
        f.pressure = kMillibarPerInHg;
        f.volume = 2.54 * 2.54 * 2.54;
        f.torque = 1.0 / kFootPoundPerNewtonMetre;
        f.tempDiff = 5.0 / 9.0;
        f.lengthPattern = "####.0#";
        f.massPattern = "####.0###";
        f.volumePattern = "######0.#";
    } else {
        f.length = 1.0 / 25.4;
        f.foot = kFootInverse;
        f.mass = kPoundsPerKilogram;
        f.pressure = 1.0 / kMillibarPerInHg;
        f.volume = 1.0 / (2.54 * 2.54 * 2.54);
        f.torque = kFootPoundPerNewtonMetre;
        f.tempDiff = 1.8;
        f.lengthPattern = "####.000";
        f.massPattern = "####.0###";
        f.volumePattern = "######.0#";
    }
    f.area = f.foot * f.foot;
    f.inertia = f.mass * f.foot * f.foot;
    return f;
}

// How a converted item is written: its pattern, and for an item the torque
// and power calculation reads (directly, or through the dyno screen's total
// inertia) its value to a millionth (at most kCalculationDigits significant
// digits), so that a test converted to the other units computes the very
// results it did before. The pattern alone would round such an item (180 lb
// x ft^2 to 7.59 kg x m^2, 29.92 inHg to 1013.2 mbar): a slightly different
// dyno, other peaks. Decimals are shown only as far as needed, so an exact
// value keeps the pattern's look (3 inches stay 76.2 mm).
class ItemFormat {
public:
    ItemFormat(std::string pattern, bool calculated)
        : pattern_(std::move(pattern)), format_(pattern_), calculated_(calculated)
    {
    }
    std::string operator()(double value) const
    {
        std::string text = format_(value);
        if (!calculated_ || value == 0 || !std::isfinite(value))
            return text;
        const int wanted = kCalculationDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const size_t point = pattern_.find('.');
        const std::string whole = pattern_.substr(0, point);
        const int shown = point == std::string::npos ? 0 : static_cast<int>(pattern_.size() - point - 1);
        const int zeros = point == std::string::npos ? 0 : static_cast<int>(std::count(pattern_.begin() + static_cast<std::ptrdiff_t>(point), pattern_.end(), '0'));
        // The fewest decimals, no fewer than the pattern always shows, that
        // keep the value to a millionth of itself: 7.585298 kg x m^2 keeps
        // its digits, while 29.92 inHg through millibars and back (29.91999)
        // and 360 lb through kilograms and back (359.9999) read as the user
        // typed them again.
        const double close = std::fabs(value) * 1e-6;
        const int most = std::max(wanted, shown);
        for (int d = zeros; d <= most; ++d) {
            if (d == 0 && point == std::string::npos) {
                if (std::fabs(Val(text) - value) <= close)
                    return text;
                continue;
            }
            std::string shorter = Format(value, whole + "." + std::string(static_cast<size_t>(zeros), '0') +
                                                    std::string(static_cast<size_t>(d - zeros), '#'));
            if (std::fabs(Val(shorter) - value) <= close)
                return shorter;
        }
        return Format(value, whole + "." + std::string(static_cast<size_t>(zeros), '0') +
                                 std::string(static_cast<size_t>(most - zeros), '#'));
    }

private:
    static constexpr int kCalculationDigits = 7;
    std::string pattern_;
    NumberFormat format_;
    bool calculated_;
};

// The pattern for a rewritten correction value: "#######0.#" and one more
// "#" for every decimal the old value had.
std::string correctionPattern(const std::string& corrText)
{
    std::string pattern = "#######0.#";
    if (const long point = InStr(corrText, "."); point > 0) {
        for (size_t i = static_cast<size_t>(point); i < corrText.size(); ++i) {
            if (corrText[i] < '0' || corrText[i] > '9')
                break;
            pattern += '#';
        }
    }
    return pattern;
}

// Rewrites the correction at the end of a sensor text: the text ends at
// "(corr: ", the new value and ")".
std::string withCorrection(const std::string& text, long corrPos, const std::string& value)
{
    return Left(text, corrPos - 1) + "(corr: " + value + ")";
}

void convertChannelTexts(ProgramState& s, const Factors& f)
{
    for (int ch = 1; ch <= kEditionChannels; ++ch) {
        std::string& text = s.channels.ChannelType[ch];
        if (Left(UCase(text), 6) == "DYNOTQ") {
            const SensorDesc d = ParseSensorDesc(text);
            const long eq = InStr(text, "=");
            if (eq == 0)
                continue;
            const std::string head = Left(text, eq + 1);
            const long blank = InStr(text, " ", eq + 2);
            const std::string tail = blank > 0 ? Mid(text, blank) : std::string();
            const ItemFormat value("######0.####", true);
            std::string rebuilt = head + value(d.Value1 * f.torque) + "-" + value(d.Value2 * f.torque) + tail;
            const SensorTextSplit split = SplitThermocoupleType(s, rebuilt, 0);
            if (!split.corrText.empty()) {
                const long corr = InStr(rebuilt, "(corr: ");
                if (corr > 0)
                    rebuilt = withCorrection(rebuilt, corr,
                                             ItemFormat(correctionPattern(split.corrText), true)(Val(split.corrText) * f.torque));
            }
            text = rebuilt;
        } else if (InStr(text, "(corr:") > 0 && InStr(text, "Thermocou") > 0) {
            const SensorTextSplit split = SplitThermocoupleType(s, text, 0);
            const long corr = InStr(text, "(corr: ");
            if (!split.corrText.empty() && corr > 0)
                text = withCorrection(text, corr,
                                      ItemFormat(correctionPattern(split.corrText), true)(Val(split.corrText) * f.tempDiff));
        }
    }
}

bool isBlankItem(const std::string& item) { return item.find_first_not_of(' ') == std::string::npos; }

void scaleItem(std::string& item, double factor, const ItemFormat& format)
{
    if (isBlankItem(item))
        return;
    item = format(Val(item) * factor);
}

void temperatureItem(std::string& item, int direction, const ItemFormat& format)
{
    if (isBlankItem(item))
        return;
    item = format(ConvertTemperature(Val(item), direction));
}

} // namespace

double ConvertTemperature(double value, int Direction)
{
    if (Direction == 1)
        return (value - 32.0) * 5.0 / 9.0;
    return value * 9.0 / 5.0 + 32.0;
}

std::string ConvertedLength(const std::string& text, int direction)
{
    const Factors f = factorsFor(direction);
    std::string item = text;
    scaleItem(item, f.length, ItemFormat(f.lengthPattern, true));
    return item;
}

namespace {

const char* magnitudePattern(double value)
{
    if (value > 0 && value < 0.01)
        return "####.00000";
    if (value > 0 && value < 0.1)
        return "####.0000";
    if (value > 0 && value < 1)
        return "####.000";
    return "####.00";
}

} // namespace

std::string FormatByMagnitude(double value) { return Format(value, magnitudePattern(value)); }

void ConvertSpecUnits(ProgramState& s, Dialogs& dialogs, int Direction, int Kind, const std::string& FileName)
{
    const Factors f = factorsFor(Direction);
    const std::string fromWord = Direction == 1 ? "English" : "Metric";
    const std::string toWord = Direction == 1 ? "Metric" : "English";

    if (Kind == 0) {
        // The file being converted: the name the caller gives (an open
        // passes the file it is reading), else the current test.
        const std::string path = !FileName.empty() ? FileName : s.test.CurrentTestPath;
        dialogs.message("This File:\r\r    " + ShownPath(path) + "\r\rWas saved with " + fromWord
                            + " units but the program is set to " + toWord
                            + " units in the Preferences menu.  All the numbers in this file will be converted to "
                            + toWord + " units.",
                        MsgButtons::OK, MsgIcon::None, "");
        convertChannelTexts(s, f);
    }

    auto& spec = s.specs.SpecStrings;
    auto item = [&](int section, int i) -> std::string& { return spec[s.layout.slot(section, i)]; };
    // Each pattern is parsed once for all the items it formats; the second
    // of a pair keeps the digits the calculation needs.
    const ItemFormat length(f.lengthPattern, false), calcLength(f.lengthPattern, true);
    const ItemFormat mass(f.massPattern, false), calcMass(f.massPattern, true);
    const ItemFormat volume(f.volumePattern, false);
    const ItemFormat tenths("###0.#", false), calcTenths("###0.#", true);
    const ItemFormat wideTenths("#######0.#", false), calcWideTenths("#######0.#", true);
    const ItemFormat area("#####0.###", false);

    if (Kind == 0) {
        // Dyno section: the sizes and weights of the rollers and wheels (the
        // dyno screen's total inertia comes from them), and that inertia.
        for (int i = 0; i <= 29; ++i)
            scaleItem(item(6, i), f.length, calcLength);
        for (int i = 30; i <= 39; ++i)
            scaleItem(item(6, i), f.mass, calcMass);
        const double inertia = Val(item(6, 51)) * f.inertia;
        item(6, 51) = ItemFormat(magnitudePattern(inertia), true)(inertia);
    }

    if (Kind == 0 || Kind == 1) {
        std::string& mark = item(kSpecEngine, kEngineUnitMarkItem);
        const bool markMetric = InStr(UCase(mark), "METRIC") > 0;
        if ((Direction == 1 && !markMetric) || (Direction != 1 && markMetric)) {
            // Bore, stroke, crank and flywheel weights and the flywheel's
            // diameter give the engine's inertia.
            for (int i : {1, 3, 11})
                scaleItem(item(2, i), f.length, calcLength);
            for (int i : {4, 16, 23, 26, 27, 30})
                scaleItem(item(2, i), f.length, length);
            for (int i : {8, 10})
                scaleItem(item(2, i), f.mass, calcMass);
            mark = Direction == 1 ? "METRIC" : "ENGLISH";
        }
    }

    if (Kind == 0) {
        // Test conditions: each item by what it holds in this test. The
        // weather the results are corrected for, the elevation and the tire
        // radius of a chassis dyno's ratio keep the digits the calculation
        // needs, so a round trip gives them back too.
        const int weatherKind = CInt(Val(item(kSpecConditions, kWeatherInputItem)));
        const int runType = CInt(Val(item(kSpecConditions, kRunTypeItem)));
        for (int i = 0; i <= kConditionsLastScreenItem; ++i) {
            std::string& value = item(kSpecConditions, i);
            const bool calculated = i == 1 || i == 2 || i == 3 || i == 4 || i == 15;
            switch (ConditionsItemQuantity(i, weatherKind, runType)) {
            case ConditionsQuantity::Pressure: scaleItem(value, f.pressure, calculated ? calcTenths : tenths); break;
            case ConditionsQuantity::Temperature:
                temperatureItem(value, Direction, calculated ? calcTenths : tenths);
                break;
            case ConditionsQuantity::Feet: scaleItem(value, f.foot, calculated ? calcWideTenths : wideTenths); break;
            case ConditionsQuantity::Inches: scaleItem(value, f.length, calculated ? calcLength : length); break;
            case ConditionsQuantity::None: break;
            }
        }
    }

    if (Kind == 0 || Kind == 3) {
        scaleItem(item(4, 0), f.mass, wideTenths);
        for (int i : {2, 3})
            scaleItem(item(4, i), f.length, length);
        scaleItem(item(4, 7), f.area, area);
        scaleItem(item(4, 17), f.volume, volume);
    }
}

namespace {

// The texts a units switch converts: every spec slot, then the sensor text
// of every channel.
std::vector<std::string> unitTexts(const ProgramState& s)
{
    std::vector<std::string> t(s.specs.SpecStrings.begin(), s.specs.SpecStrings.end());
    t.insert(t.end(), s.channels.ChannelType.begin(), s.channels.ChannelType.end());
    return t;
}

void setUnitTexts(ProgramState& s, const std::vector<std::string>& t)
{
    const size_t slots = s.specs.SpecStrings.size();
    for (size_t i = 0; i < t.size(); ++i)
        (i < slots ? s.specs.SpecStrings[i] : s.channels.ChannelType[i - slots]) = t[i];
}

} // namespace

void SwitchCurrentTestUnits(ProgramState& s, Dialogs& dialogs, bool toMetric, bool metricEngine)
{
    CurrentTest& t = s.test;
    const int direction = toMetric ? 1 : 0;
    const std::vector<std::string> before = unitTexts(s);
    ConvertSpecUnits(s, dialogs, direction, 0, t.CurrentTestName);
    if (!toMetric && metricEngine)
        ConvertSpecUnits(s, dialogs, 1, 1, t.CurrentTestName);
    std::vector<std::string> after = unitTexts(s);
    const bool back = t.UnitsSwitchPath == t.CurrentTestPath && t.UnitsSwitchDirection == 1 - direction &&
                      t.UnitsSwitchAfter.size() == before.size() && t.UnitsSwitchBefore.size() == before.size();
    if (back) {
        for (size_t i = 0; i < after.size(); ++i)
            if (before[i] == t.UnitsSwitchAfter[i])
                after[i] = t.UnitsSwitchBefore[i];
        setUnitTexts(s, after);
        t.UnitsSwitchPath.clear();
        t.UnitsSwitchDirection = -1;
        t.UnitsSwitchBefore.clear();
        t.UnitsSwitchAfter.clear();
        return;
    }
    t.UnitsSwitchPath = t.CurrentTestPath;
    t.UnitsSwitchDirection = direction;
    t.UnitsSwitchBefore = before;
    t.UnitsSwitchAfter = std::move(after);
}

} // namespace zl
