/*
 * Turns the numbers typed into a drivetrain calculator into result texts, captions and enabled
 * inputs, and reads the example transmissions. Both gear calculators run through gearRatio and
 * differ just in the method table they pass. TireRadius picks its formula in a switch, then
 * applies shared scaling and formatting. The transmission functions form a chain: bytes or a file
 * become records, a record becomes list entries, and an entry is cut back to its ratio text. No
 * state is kept between calls.
 */
#include "calcmenu/Drivetrain.h"

#include <algorithm>
#include <initializer_list>

#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr const char* kRatioFormat = "##.00";
constexpr double kKnownRatioUpper = 10, kKnownRatioLower = 0.25;

// Bit n stands for input n, so bitsOf({2, 3}) is 4 + 8 = 12; gearRatio tests the mask with the
// same shift.
constexpr unsigned bitsOf(std::initializer_list<int> inputs)
{
    unsigned bits = 0;
    for (int i : inputs)
        bits |= 1u << i;
    return bits;
}

// One method of a gear calculator: the captions it gives inputs 2..5
// (nullptr keeps the layout's), the inputs it uses (each must be non-zero),
// whether input 2 is a known ratio, and the ratio from the inputs.
struct GearMethod {
    // Indexed by input number, so entries 0 and 1 stay nullptr in both tables. An empty string is
    // not nullptr: it blanks the caption.
    std::array<const char*, 6> caption;
    unsigned used;   // a bit for each input
    bool knownRatio;
    // gearRatio calls this after the used inputs have proved non-zero, so the divisors need no
    // check of their own.
    double (*ratio)(const CalcNumbers& a);
};

double teeth23(const CalcNumbers& a) { return a[3] / a[2]; }
double teeth45(const CalcNumbers& a) { return a[5] / a[4]; }
double teeth23And45(const CalcNumbers& a) { return (a[3] / a[2]) * (a[5] / a[4]); }
double known2Teeth45(const CalcNumbers& a) { return a[2] * a[5] / a[4]; }
// The spur pair is divided the other way round from known2Teeth45: a known 4.10 with 30 top and 25
// bottom teeth gives 4.10 * 30 / 25 = 4.92.
double known2Spurs(const CalcNumbers& a) { return a[2] * a[4] / a[5]; }
double teeth23Spurs(const CalcNumbers& a) { return (a[3] / a[2]) * a[4] / a[5]; }

constexpr const char* kEngineGear = "# Teeth, Engine Gear";
constexpr const char* kDynoGear = "# Teeth, Dyno Gear";
constexpr const char* kPinion = "# Teeth, Pinion Gear";
constexpr const char* kRing = "# Teeth, Ring Gear";
constexpr const char* kTopSpur = "# Teeth, Top Spur Gear";
constexpr const char* kBottomSpur = "# Teeth, Bottom Spur Gear";
constexpr const char* kDriveSprocket = "# Teeth, Drive Sprocket";
constexpr const char* kWheelSprocket = "# Teeth, Wheel Sprocket";

// Mode 3 by method position; the last entry serves every other position.
const GearMethod kDynoMethods[] = {
    {{nullptr, nullptr, kEngineGear, kDynoGear, nullptr, nullptr}, bitsOf({2, 3}), false, teeth23},
    {{nullptr, nullptr, "#Teeth, Engine Gear", "#Teeth, JShft Driven Gear", nullptr, nullptr}, bitsOf({2, 3, 4, 5}), false,
     teeth23And45},
    {{nullptr, nullptr, "Known Gear Ratio", "", nullptr, nullptr}, bitsOf({2, 4, 5}), true, known2Teeth45},
    {{nullptr, nullptr, "Known Gear Ratio", "", nullptr, nullptr}, bitsOf({2, 4, 5}), true, known2Teeth45},
    {{nullptr, nullptr, "Known Gear Ratio", "", nullptr, nullptr}, bitsOf({2, 4, 5}), true, known2Teeth45},
    {{nullptr, nullptr, kEngineGear, kDynoGear, nullptr, nullptr}, bitsOf({4, 5}), false, teeth45},
    {{nullptr, nullptr, "Known Gear Ratio", "", nullptr, nullptr}, bitsOf({2, 4, 5}), true, known2Teeth45},
};

// Mode 14 by method position (4 and 5 the motorcycle methods); the last
// entry serves every other position.
const GearMethod kFinalDriveMethods[] = {
    {{nullptr, nullptr, kPinion, kRing, nullptr, nullptr}, bitsOf({2, 3}), false, teeth23},
    {{nullptr, nullptr, "Ring and Pinion Ratio", nullptr, kTopSpur, kBottomSpur}, bitsOf({2, 4, 5}), true, known2Spurs},
    {{nullptr, nullptr, kPinion, kRing, kTopSpur, kBottomSpur}, bitsOf({2, 3, 4, 5}), false, teeth23Spurs},
    {{nullptr, nullptr, nullptr, nullptr, kDriveSprocket, kWheelSprocket}, bitsOf({4, 5}), false, teeth45},
    {{nullptr, nullptr, "Primary Gear Ratio", "", kDriveSprocket, kWheelSprocket}, bitsOf({2, 4, 5}), true, known2Teeth45},
    {{nullptr, nullptr, "#Teeth, Engine Primary Gear", "#Teeth, Clutch Primary Gear", kDriveSprocket,
      kWheelSprocket},
     bitsOf({2, 3, 4, 5}),
     false,
     teeth23And45},
    {{nullptr, nullptr, "Primary Gear Ratio", "", kDriveSprocket, kWheelSprocket}, bitsOf({2, 4, 5}), true, known2Teeth45},
};

template <size_t N>
GearMethodView gearRatio(const GearMethod (&methods)[N], int method, const CalcNumbers& a)
{
    GearMethodView v;
    if (method < 0)
        return v;
    // A position past the end takes the last row: method 9 in a table of seven uses row 6.
    // Negative values must be gone by now, because the cast would make them huge and select that
    // row too.
    const GearMethod& m = methods[std::min<size_t>(static_cast<size_t>(method), N - 1)];
    for (size_t i = 2; i <= 5; ++i)
        if (m.caption[i])
            v.caption[i] = m.caption[i];
    // Enabling does not wait for validity: a used input opens while it is still 0, so it can be
    // filled in, and one such zero leaves the result blank.
    bool valid = true;
    for (size_t i = 2; i <= 5; ++i)
        if (m.used & (1u << i)) {
            v.enabled[i] = true;
            valid = valid && a[i] != 0;
        }
    // A typed ratio needs another range than a tooth count, so the view's default limits of 5 to
    // 300 give way to 0.25 to 10.
    if (m.knownRatio) {
        v.input2Upper = kKnownRatioUpper;
        v.input2Lower = kKnownRatioLower;
    }
    if (valid)
        v.result = Format(m.ratio(a), kRatioFormat);
    return v;
}

} // namespace

GearMethodView DynoGearRatio(int method, const CalcNumbers& a) { return gearRatio(kDynoMethods, method, a); }

GearMethodView FinalDriveRatio(int method, const CalcNumbers& a) { return gearRatio(kFinalDriveMethods, method, a); }

// A question is asked when the higher-numbered input of a pair is the smaller; equal counts ask
// nothing. Method 0 with a[2] = 41 and a[3] = 10 yields one question, and method 3 can yield two.
std::vector<std::string> GearCheckQuestions(int method, const CalcNumbers& a,
                                            const std::array<std::string, 6>& caption)
{
    auto ask = [&caption](int i, int j, bool suffix) {
        std::string m = "For most situations, " + caption[static_cast<size_t>(i)] + " will be less than " +
                        caption[static_cast<size_t>(j)];
        if (suffix)
            m += ".  (Check page xx in the manual.)";
        return m + "\r\r" + "Use calculated value anyway?";
    };
    std::vector<std::string> questions;
    switch (method) {
    case 0:
        if (a[3] < a[2]) questions.push_back(ask(2, 3, true));
        break;
    case 1:
    case 2:
        if (a[5] < a[4]) questions.push_back(ask(4, 5, true));
        break;
    case 3:
        if (a[3] < a[2]) questions.push_back(ask(2, 3, true));
        if (a[5] < a[4]) questions.push_back(ask(4, 5, false));
        break;
    default:
        break;
    }
    return questions;
}

TireRadiusView TireRadius(int method, const CalcNumbers& a, int sizeLetter, bool metric)
{
    TireRadiusView v;
    const double w = a[2] / 25.4;
    // No letter chosen is -1, which makes n 0 and fails method 1's validity test.
    const double n = sizeLetter + 1;
    const double A = a[4], D = a[5];
    double R = 0, S = 0;
    bool valid = false, second = false;
    switch (method) {
    // With no method chosen, changed stays true and both outputs go blank; the default case
    // instead leaves them alone.
    case -1:
        return v;
    case 0:
        v.enabled[2] = v.enabled[4] = v.enabled[5] = true;
        valid = w != 0 && A != 0 && D != 0;
        if (valid) {
            // One sidewall is w * A / 100, so two add w * A / 50 to the rim. Width 254 mm, aspect
            // 50 and rim 15 give (15 + 10) / 2 = 12.5, shown as 12.1 after the 0.97 factor.
            R = (D + w * A / 50) / 2;
            S = w;
            second = true;
        }
        break;
    case 1:
        v.enabled[3] = v.enabled[4] = v.enabled[5] = true;
        valid = n != 0 && A != 0 && D != 0;
        if (valid) {
            R = 0.66 + 0.278 * n + 0.1513 * A + 0.333 * D - 0.006 * n * n - 8.74e-4 * A * A;
            // Method 0's geometry backwards: sidewall height over aspect ratio gives the width. R
            // must still be in inches, so this stays ahead of the metric conversion.
            S = ((2 * R - D) / 2) / (0.01 * A);
            second = true;
        }
        break;
    case 2:
        v.enabled[6] = true;
        valid = a[6] != 0;
        if (valid) R = a[6] / 2;
        break;
    case 3:
        v.enabled[7] = true;
        valid = a[7] != 0;
        if (valid) R = a[7] / (2 * 3.14159);
        break;
    default:
        v.changed = false;
        return v;
    }
    if (!valid)
        return v;
    // Methods 2 and 3 start from a measured tire, so their radius is already in the unit that was
    // typed.
    if ((method == 0 || method == 1) && metric)
        R *= 25.4;
    R *= 0.97;
    v.radius = Format(R, "###.0");
    // The factor is capped at 1, which it reaches at an aspect ratio of about 33; at 60 it is
    // 0.79.
    if (second)
        v.second = Format(S * std::min(1.0, 1.26 - 0.00782 * A), "###.0");
    return v;
}

// ---- example transmissions -------------------------------------------------------------

namespace {

// Reads by position alone, so one extra line would shift the fields after it. Of 45 lines, 34 are
// header, 8 make the first record and 3 make a second with a name, an efficiency and one gear.
std::vector<ExampleTransmissionRecord> readTransmissions(TextReader& reader)
{
    std::vector<ExampleTransmissionRecord> records;
    std::string line;
    for (int i = 0; i < kTransmissionHeaderLines; ++i)
        if (!reader.readLine(line))
            return records;
    while (reader.readLine(line)) {
        ExampleTransmissionRecord r;
        r.name = line;
        if (reader.readLine(line))
            r.efficiency = line;
        for (std::string& gear : r.gears)
            if (!reader.readLine(gear))
                break;
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace

std::vector<ExampleTransmissionRecord> ParseExampleTransmissions(std::string_view bytes)
{
    TextReader reader = TextReader::fromBytes(std::string(bytes));
    return readTransmissions(reader);
}

std::vector<ExampleTransmissionRecord> ReadExampleTransmissions(const std::string& path, std::string* problem)
{
    FileLook look;
    // A list of transmissions, a few lines each.
    auto reader = TextReader::open(path, look, kListFileLimit);
    // When look does not report the file unusable, problem keeps its old text, so a caller that
    // tests it must clear it first.
    if (!reader) {
        if (problem && look.unusable())
            *problem = FileProblemText(path, look, "No example transmissions are offered from it.");
        return {};
    }
    return readTransmissions(*reader);
}

std::vector<std::string> TransmissionGearEntries(const ExampleTransmissionRecord& record)
{
    std::vector<std::string> entries;
    // Gears keep their own number when one is skipped: with the third text 0, the list goes from
    // gear 2 to gear 4. The two spaces are the separator GearRatioOfEntry searches for.
    for (int g = 0; g < kTransmissionGears; ++g) {
        const std::string& text = record.gears[static_cast<size_t>(g)];
        if (Val(text) > 0)
            entries.push_back("Gear #" + Str(static_cast<long long>(g + 1)) + "  " + text);
    }
    return entries;
}

std::string GearRatioOfEntry(std::string_view entry)
{
    const size_t at = entry.find("  ");
    // Adding 2 to npos would wrap round to 1 and return the entry from its second character.
    if (at == std::string_view::npos)
        return {};
    return Trim(entry.substr(at + 2));
}

} // namespace zl
