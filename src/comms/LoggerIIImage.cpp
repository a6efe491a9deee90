/*
 * Carries the program's logger setup into the bytes of a configuration image, and puts into words
 * how an image differs from that setup. ProgramConfigFrom gathers the setup from the program state
 * once; CompareImage and BuildImage then work on that copy and an image, with no port or file
 * involved. Both use the byte positions below and the same pulse, thermocouple and timer rules, so
 * a rule changed on one side has to change on the other. The compare reads the first section and
 * expects an image that ImageUsable accepts, as it does not test size or sum itself.
 */
#include "comms/LoggerIIImage.h"

#include <algorithm>

#include "comms/SerialLink.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

constexpr int kActiveSection = 129, kOtherSection = 128;
// Present in the type byte of RPM channel 1 when the box's filtering is off; CompareImage takes it
// out before it judges the type.
constexpr int kFilterBit = 64;
constexpr int kStdThermocoupleKind = 19;
constexpr int kGenericKind = 1;
// The kind BuildImage writes, 19, has to stay inside this range, or a freshly sent thermocouple
// channel would compare as a standard analog one.
constexpr int kThermocoupleKindLow = 15, kThermocoupleKindHigh = 24;
// 200 / 8 = 25 samples per second, the fastest a thermocouple channel is set to while the rate
// rule is on.
constexpr int kThermocoupleDivisor = 8;
constexpr int kListedLines = 16;
constexpr int kImageSlotRate = 5, kImageSlotSegments = 6;
constexpr int kMaxPulses = 8;
constexpr int kMaxType = 16;

// Byte positions (from 1) within a section.
constexpr int kPosTimerMask = 2, kPosSwitchMask = 3, kPosSwitchRate = 4, kPosRpmMask = 5;
constexpr int kPosAnalog24 = 6, kPosAnalog16 = 7, kPosAnalog8 = 8, kPosAnalog0 = 9;
constexpr int kPosTimer1 = 14, kPosTimer2 = 20;
constexpr int kPosRpm = 26, kPosAnalog = 41;

std::string imageNum(long long n) { return Str(n); }

// Reads one section by the positions of the layout. It refers to the image instead of copying it,
// so the image must outlive it. A position past the end of the image reads as 0, so the compare
// needs no bounds tests of its own.
struct ImageSection {
    const ConfigImage& img;
    size_t base;
    int at(int pos) const
    {
        const size_t i = base + static_cast<size_t>(pos - 1);
        return i < img.size() ? img[i] : 0;
    }
};

int sectionSize(const ConfigImage& image) { return static_cast<int>(image.size()) / kImageSections; }

int timerMode(const std::string& sensor) { return WholeNumber(Left(sensor, 2), 0); }

// Divisor 8 gives 25 samples per second; a divisor of 0 from the box is shown as rate 0 instead of
// dividing by it.
std::string rateText(int divisor) { return Format(divisor != 0 ? 200.0 / divisor : 0.0, "####.#"); }

} // namespace

// All lines are split off first, so that the empty ones at the end can go before any value is
// judged; an empty line between values still fails with its number. Text without any line left
// gives an empty image, not nullopt, so the caller has to check the size.
std::optional<ConfigImage> ParseImageTemplate(const std::string& text, std::string* error)
{
    ConfigImage image;
    size_t start = 0;
    int lineNo = 0;
    std::vector<std::string> lines;
    // With <= a last line without a line feed is read too; after a final line feed it adds one
    // empty line, which is dropped below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(Trim(line));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const std::string& line : lines) {
        ++lineNo;
        // The limit of three digits keeps stoi from overflowing; 256 to 999 are then refused by
        // the range test.
        const bool digits = !line.empty() && line.size() <= 3 &&
                            std::all_of(line.begin(), line.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        const int v = digits ? std::stoi(line) : -1;
        if (v < 0 || v > 255) {
            if (error) *error = "line " + std::to_string(lineNo) + " is not a byte value";
            return std::nullopt;
        }
        image.push_back(static_cast<uint8_t>(v));
        if (static_cast<int>(image.size()) > kImageMaximum) {
            if (error) *error = "more than " + std::to_string(kImageMaximum) + " bytes";
            return std::nullopt;
        }
    }
    return image;
}

std::string ImageTemplatePath(int size) { return "\\TEXT\\ZLGIIConfig." + std::to_string(size); }

bool IsStandardImageSize(int size)
{
    return std::find(std::begin(kStandardImageSizes), std::end(kStandardImageSizes), size) != std::end(kStandardImageSizes);
}

// Four sections that each add up to 0 make the whole add up to 0, but not the other way round: two
// sections can be off by amounts that cancel. SectionSum tells which section is wrong.
bool ImageSumIsZero(const ConfigImage& image)
{
    unsigned sum = 0;
    for (uint8_t b : image) sum += b;
    return sum % 256 == 0;
}

bool ImageUsable(const ConfigImage& image)
{
    return static_cast<int>(image.size()) >= kImageMinimum && image.size() % kImageSections == 0 && ImageSumIsZero(image);
}

// Sections count from 0 here. One that lies past the end adds nothing and gives 0 as well, so a
// result of 0 does not prove that the section exists.
int SectionSum(const ConfigImage& image, int section)
{
    const size_t q = static_cast<size_t>(sectionSize(image));
    unsigned sum = 0;
    for (size_t i = q * static_cast<size_t>(section); i < q * static_cast<size_t>(section + 1) && i < image.size(); ++i)
        sum += image[i];
    return static_cast<int>(sum % 256);
}

ProgramConfig ProgramConfigFrom(ProgramState& s)
{
    ProgramConfig p;
    for (int ch = 1; ch <= 31; ++ch) {
        p.inUse[static_cast<size_t>(ch)] = s.channels.ChannelInUse[static_cast<size_t>(ch)] == 1;
        p.sensor[static_cast<size_t>(ch)] = s.channels.ChannelType[static_cast<size_t>(ch)];
    }
    p.rateDivisor = RateDivisorFromCode(WholeNumber(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kImageSlotRate)], 0));
    p.segments = SegmentsFromCode(WholeNumber(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kImageSlotSegments)], 0));
    p.rateRule = s.edition.RateRuleFlag == 1;
    p.dynoMagnets = s.prefs.Pref[kPrefHighResDynoRpm] == 1;
    if (s.prefs.Pref[kPrefConfigEnginePpr] == 1) {
        const RpmChannelSettings rpm = GetRpmChannelSettings(s);
        // At least 1, because ExpectedPulses takes 0 to mean that the preference is off.
        p.enginePpr = std::max(1, static_cast<int>(rpm.PulsesPerRev));
    }
    p.numMaxAnalog = s.comms.NumMaxAnalogChannels == 19 ? 19 : 20;
    return p;
}

bool StdThermocoupleText(const std::string& sensor)
{
    const std::string u = UCase(sensor);
    if (u.find("STD THERMOCOUPLE") == std::string::npos) return false;
    // A text without a bracket passes and so does one with "[A]"; "Std Thermocouple [B]" does not.
    return !(u.find('[') != std::string::npos && u.find("[A]") == std::string::npos);
}

// The dyno channel's magnets come first, then the engine's setting for channel 1, and 1 for the
// rest. CompareImage and BuildImage both ask here, so they can't disagree about the pulses.
int ExpectedPulses(const ProgramConfig& p, int channel)
{
    if (p.dynoMagnets) {
        // The dyno channel: the first RPM channel in use whose text begins
        // "Dyno", holds "RPM" and has "Magnet" at position 4 or later.
        for (int ch = 1; ch <= 5; ++ch) {
            const std::string& t = p.sensor[static_cast<size_t>(ch)];
            const long m = InStr(t, "Magnet");
            // Position 4 is the least that leaves three characters before "Magnet" for the count:
            // in "Dyno RPM 4 Magnets" the word starts at 12 and " 4 " is read from 9.
            if (!p.inUse[static_cast<size_t>(ch)] || Left(t, 4) != "Dyno" || InStr(t, "RPM") == 0 || m < 4) continue;
            const int magnets = WholeNumber(Mid(t, m - 3, 3), 0);
            // A count of 7 or more is not used, and the channel falls back to the rules below. The
            // break that follows ends the search at the first dyno channel, whichever channel was
            // asked for.
            if (ch == channel && magnets < 7) return std::max(1, magnets);
            break;
        }
    }
    if (channel == 1 && p.enginePpr > 0) return p.enginePpr;
    return 1;
}

std::string CompareResult::message(bool silentMatch) const
{
    const std::string fix = "You may need to click on Zephlog II Options and then 'Force a ReConfiguration'.";
    if (!lines.empty()) {
        std::string m = "Zephlog II box has these differences with this configuration.\r\r";
        for (const std::string& l : lines) m += l + "\r";
        if (more) m += "And possibly more...\r";
        if (!corrections.empty())
            m += "\rAlso, additional details about this configuration appears corrupt.  " + fix + "\r\r" + corrections;
        return m;
    }
    // Without difference lines a silent check returns nothing even when there are corrections.
    if (silentMatch) return {};
    std::string m = "Zephlog II box matches this configuration.";
    if (!corrections.empty())
        m += "\r\rNote:  However, additional details about this configuration appears corrupt.  " + fix + "\r\r" +
             corrections;
    return m;
}

CompareResult CompareImage(const ConfigImage& image, const ProgramConfig& p, int boxSegments)
{
    CompareResult r;
    const ImageSection sec{image, 0};
    // Counting goes on past the limit, so a 17th line is dropped but still sets `more`. The filter
    // and pulse lines bypass this and go straight into `lines`, which can therefore hold more than
    // 16.
    auto listed = [&](const std::string& line) {
        if (r.counted < kListedLines) r.lines.push_back(line);
        ++r.counted;
    };
    // 1. Segments.
    if (boxSegments != p.segments) listed("Zephlog II Number of Segments is set to" + imageNum(boxSegments));
    // Corrections of the RPM channel bytes (read for the compare only).
    std::array<int, 6> pulses{}, types{};
    bool filterOff = false;
    for (int i = 1; i <= 5; ++i) {
        const int pos = kPosRpm + 3 * (i - 1);
        int ppr = sec.at(pos + 1);
        int type = sec.at(pos + 2);
        // Step 3 compares the corrected value, not the byte: a byte of 0 yields a correction but
        // no difference line when the program expects 1.
        if (ppr < 1 || ppr > kMaxPulses) {
            ppr = 1;
            r.corrections += "\rFreq " + imageNum(i) + " PPR changed to 1";
        }
        // A byte of 65 is the filter bit plus type 1. For channels 2 to 5 the bit is not taken
        // out, so 65 counts as a type out of range.
        if (i == 1 && type > 63) {
            type -= kFilterBit;
            filterOff = true;
        }
        if (type < 0 || type > kMaxType) {
            type = 1;
            r.corrections += "Freq " + imageNum(i) + " Channel Type changed to 1";
        }
        pulses[static_cast<size_t>(i)] = ppr;
        types[static_cast<size_t>(i)] = type;
    }
    // 2. The filter (the program always filters).
    if (filterOff) r.lines.push_back("Zephlog II: Engine RPM filtering OFF");
    // 3. Pulses per revolution.
    for (int i = 1; i <= 5; ++i) {
        const int expected = ExpectedPulses(p, i);
        if (pulses[static_cast<size_t>(i)] != expected)
            r.lines.push_back("Zephlog II, Channel" + imageNum(i) + " Pulse/Rev = " + imageNum(pulses[static_cast<size_t>(i)]) +
                              "  ,  Program = " + imageNum(expected));
    }
    // 4. Channels by kind.
    const uint32_t analogMask = static_cast<uint32_t>(sec.at(kPosAnalog0)) | (static_cast<uint32_t>(sec.at(kPosAnalog8)) << 8) |
                                (static_cast<uint32_t>(sec.at(kPosAnalog16)) << 16) |
                                (static_cast<uint32_t>(sec.at(kPosAnalog24)) << 24);
    struct Kind { const char* word; int count; int firstChannel; };
    // firstChannel is the program's channel number of the kind's first input: analog 3 of the box
    // is program channel 6 + 3 - 1 = 8.
    const Kind kinds[] = {{"RPM", 5, 1}, {"Analog", p.numMaxAnalog, 6}, {"Switch", 4, 26}, {"Timer", 2, 30}};
    for (const Kind& k : kinds) {
        for (int n = 1; n <= k.count; ++n) {
            bool box = false;
            const std::string w = k.word;
            if (w == "RPM") box = sec.at(kPosRpmMask) & (1 << (n - 1));
            else if (w == "Analog") box = analogMask & (1u << (n - 1));
            else if (w == "Switch") box = sec.at(kPosSwitchMask) & (1 << (n - 1));
            else box = sec.at(kPosTimerMask) & (1 << (n - 1));
            const int ch = k.firstChannel + n - 1;
            const bool program = p.inUse[static_cast<size_t>(ch)];
            const std::string head = "Zephlog II " + w + " Channel" + imageNum(n);
            if (box && !program) {
                listed(head + " is enabled.");
                continue;
            }
            if (!box && program) {
                listed(head + " is disabled.");
                continue;
            }
            if (!box) continue;
            if (w == "RPM") {
                const int div = sec.at(kPosRpm + 3 * (n - 1));
                if (div != p.rateDivisor) listed(head + " 'samples/sec' is " + rateText(div));
            } else if (w == "Analog") {
                const int pos = kPosAnalog + 2 * (n - 1);
                const int div = sec.at(pos), kind = sec.at(pos + 1);
                const bool boxTc = kind >= kThermocoupleKindLow && kind <= kThermocoupleKindHigh;
                const std::string& t = p.sensor[static_cast<size_t>(ch)];
                // The two tests differ on purpose of the bracket: a text such as "Std Thermocouple
                // [B]" holds the words but fails StdThermocoupleText, so it is accepted with
                // either kind in the box.
                if (boxTc && UCase(t).find("STD THERMOCOUPLE") == std::string::npos) {
                    listed(head + " is a Std Internal Thermocouple channel.");
                } else if (!boxTc && StdThermocoupleText(t)) {
                    listed(head + " is a Std Analog channel.");
                } else {
                    // With the rule on, a program divisor of 4 (50 per second) is expected as 8
                    // (25 per second) on a thermocouple channel; a divisor of 20 is already slower
                    // and stays.
                    const int expected = boxTc && p.rateRule && p.rateDivisor < kThermocoupleDivisor ? kThermocoupleDivisor
                                                                                                      : p.rateDivisor;
                    if (div != expected) listed(head + " 'samples/sec' is " + rateText(div));
                }
            } else if (w == "Switch" && n == 1) {
                // The four switches share one rate byte, so it is compared once, with switch 1.
                const int div = sec.at(kPosSwitchRate);
                if (div != p.rateDivisor) listed("Zephlog II Switch Channels 'samples/sec' are " + rateText(div));
            }
        }
    }
    // 5. Timers enabled in the box.
    for (int j = 1; j <= 2; ++j) {
        const int mask = sec.at(kPosTimerMask);
        // Bit 0 is timer 1 and bit 1 is timer 2: a mask of 1 or 3 has the first on, 2 or 3 the
        // second.
        const bool on = j == 1 ? (mask == 1 || mask == 3) : mask > 1;
        if (!on) continue;
        const std::string& t = p.sensor[static_cast<size_t>(29 + j)];
        const int pos = j == 1 ? kPosTimer1 : kPosTimer2;
        const int second = sec.at(pos + 1);
        const int value2 = sec.at(pos + 4) * 256 + sec.at(pos + 5);
        // The values BuildImage writes, 1 with 1400 for mode 2 and 3 with 100 otherwise, have to
        // pass this test.
        const bool ok = timerMode(t) == 2 ? (second == 1 && value2 > 999) : (second == 3 && value2 < 901);
        if (!ok) listed("Zephlog II Timer Channel" + imageNum(j) + " not configured as " + t);
    }
    r.more = r.counted > kListedLines;
    return r;
}

// Starts from a copy of `base`, so bytes that are not written here, such as 10 to 13 and the types
// of RPM channels 2 to 5, go back to the box as they were.
ConfigImage BuildImage(const ConfigImage& base, const ProgramConfig& p)
{
    ConfigImage img = base;
    const int q = sectionSize(img);
    // A section too short to reach the analog channels is not filled in part; the image is
    // returned unchanged.
    if (q < kPosAnalog) return img;
    auto on = [&](int ch) { return p.inUse[static_cast<size_t>(ch)]; };
    int rpmMask = 0, switchMask = 0, timerMask = 0;
    uint32_t analogMask = 0;
    for (int i = 1; i <= 5; ++i) rpmMask |= on(i) ? 1 << (i - 1) : 0;
    // Analog 1 is program channel 6. With just channels 6 and 14 in use the mask is 0x101, which
    // puts 1 at position 9 and 1 at position 8.
    for (int k = 1; k <= 20; ++k) analogMask |= on(k + 5) ? 1u << (k - 1) : 0;
    for (int j = 1; j <= 4; ++j) switchMask |= on(25 + j) ? 1 << (j - 1) : 0;
    for (int j = 1; j <= 2; ++j) timerMask |= on(29 + j) ? 1 << (j - 1) : 0;
    // Leaves out the checksum byte: 316 bytes make sections of 79 with room for (79 - 41) / 2 = 19
    // channels, 324 bytes make sections of 81 with room for 20.
    const int analogCount = std::min(p.numMaxAnalog, (q - kPosAnalog) / 2);
    for (int s = 0; s < kImageSections; ++s) {
        const size_t base0 = static_cast<size_t>(q) * static_cast<size_t>(s);
        auto put = [&](int pos, int v) {
            // Position q holds the checksum and is refused here; it is set last, on its own.
            if (pos >= 1 && pos < q) img[base0 + static_cast<size_t>(pos - 1)] = static_cast<uint8_t>(v & 0xFF);
        };
        put(1, s == 0 ? kActiveSection : kOtherSection);
        put(kPosRpmMask, rpmMask);
        for (int i = 1; i <= 5; ++i) {
            const int pos = kPosRpm + 3 * (i - 1);
            put(pos, p.rateDivisor);
            put(pos + 1, ExpectedPulses(p, i));
            // Writing 1 also clears the filter bit, which turns the filtering on.
            if (i == 1) put(pos + 2, 1);
        }
        put(kPosAnalog0, static_cast<int>(analogMask & 0xFF));
        put(kPosAnalog8, static_cast<int>((analogMask >> 8) & 0xFF));
        put(kPosAnalog16, static_cast<int>((analogMask >> 16) & 0xFF));
        put(kPosAnalog24, 0);
        put(kPosSwitchMask, switchMask);
        put(kPosTimerMask, timerMask);
        for (int j = 1; j <= 2; ++j) {
            const int pos = j == 1 ? kPosTimer1 : kPosTimer2;
            const bool two = timerMode(p.sensor[static_cast<size_t>(29 + j)]) == 2;
            // Sent high byte first: 1000 goes out as 3 and 232, 1400 as 5 and 120.
            const int v1 = 1000, v2 = two ? 1400 : 100;
            put(pos, two ? 2 : 1);
            put(pos + 1, two ? 1 : 3);
            put(pos + 2, v1 >> 8);
            put(pos + 3, v1 & 0xFF);
            put(pos + 4, v2 >> 8);
            put(pos + 5, v2 & 0xFF);
        }
        put(kPosSwitchRate, p.rateDivisor);
        for (int k = 1; k <= analogCount; ++k) {
            const int pos = kPosAnalog + 2 * (k - 1);
            const bool tc = StdThermocoupleText(p.sensor[static_cast<size_t>(k + 5)]);
            put(pos, tc && p.rateRule && p.rateDivisor < kThermocoupleDivisor ? kThermocoupleDivisor : p.rateDivisor);
            put(pos + 1, tc ? kStdThermocoupleKind : kGenericKind);
        }
        // The checksum.
        unsigned sum = 0;
        // Has to follow every put of the section. A sum of 1000 leaves 232, so the checksum is 24;
        // the outer modulo turns 256 into 0 when the sum is already a multiple.
        for (int i = 0; i < q - 1; ++i) sum += img[base0 + static_cast<size_t>(i)];
        img[base0 + static_cast<size_t>(q - 1)] = static_cast<uint8_t>((256 - sum % 256) % 256);
    }
    return img;
}

} // namespace zl
