/*
 * Picks numbers out of channel texts by finding a keyword or mark and reading at a fixed distance
 * from it. Positions are 1-based and 0 means not found, in which case a default usually stands in.
 * GetRpmChannelSettings uses ParseChannelDesc for an engine text on channel 1 and also writes to
 * the program state, while the other parsers only return what they read. SetChannelCorrection
 * writes the suffix that SplitThermocoupleType takes apart again.
 */
#include "library/ChannelTexts.h"

#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

namespace {

// The whole number of a text as the program stores it in an Integer.
int wholeNumber(std::string_view text)
{
    return CInt(Val(text));
}

} // namespace

RpmChannelDesc ParseChannelDesc(std::string_view text)
{
    RpmChannelDesc d;
    d.FilterOff = InStr(UCase(text), "FILTERING OFF") > 0 ? 1 : 0;

    // Read before the branches below, since the engine branch divides by it.
    if (const long slash = InStr(text, "/"); slash > 0) {
        d.Divisor = wholeNumber(Trim(Mid(text, slash + 1)));
        // A divisor above 4 counts as 1, and so does one below 1 (it would
        // divide by zero or turn the count negative).
        if (d.Divisor > 4 || d.Divisor < 1)
            d.Divisor = 1;
    }

    if (InStr(text, "Dyno") == 0) {
        const long cyl = InStr(text, "Cyl");
        d.Cylinders = cyl > 0 ? wholeNumber(Left(text, cyl - 1)) : 1;
        const long stroke = InStr(text, "Stroke");
        // Takes the two characters that end one blank before "Stroke", so the spacing of the text
        // matters.
        d.Stroke = stroke > 0 ? wholeNumber(Mid(text, stroke - 3, 2)) : 4;
        // A stroke that reads as 0 or less (a damaged text) counts as the
        // usual 4 rather than dividing by zero.
        if (d.Stroke < 1)
            d.Stroke = 4;
        const long x = InStr(text, "x");
        d.Ratio = x > 0 ? Val(Mid(text, x + 2)) : 1;
        // "8 Cylinder,  4 Stroke" gives 8 * 2 / 4 / 1 = 4 pulses per revolution.
        d.PulsesPerRev = static_cast<float>(static_cast<double>(d.Cylinders) * 2.0 / d.Stroke / d.Divisor);
    } else {
        const long magnet = InStr(text, "Magnet");
        d.Cylinders = magnet > 0 ? wholeNumber(Trim(Mid(text, magnet - 3, 2))) : 1;
        d.Stroke = 2;
        // One pulse per magnet; a divisor read above does not enter into it here.
        d.PulsesPerRev = static_cast<float>(d.Cylinders);
        d.Ratio = 1;
        // Without a closing parenthesis after the opening one the ratio stays 1.
        if (const long open = InStr(text, "("); open > 0 && InStr(text, ")", open + 1) > 0)
            d.Ratio = Val(Mid(text, open + 1));
    }
    return d;
}

RpmChannelSettings GetRpmChannelSettings(ProgramState& s)
{
    RpmChannelSettings r;
    const std::string& ch1 = s.channels.ChannelType[1];
    // The halving preference acts on an engine text only; a dyno pick-up's magnet count is used as
    // it stands.
    if (InStr(ch1, "Dyno") == 0) {
        r.PulsesPerRev = ParseChannelDesc(ch1).PulsesPerRev;
        if (s.prefs.Pref[kPrefDivideBy2Ipu] == 1)
            r.PulsesPerRev /= 2;
    } else {
        const long magnet = InStr(ch1, "Magnet");
        r.PulsesPerRev = magnet > 0 ? static_cast<float>(Val(Trim(Mid(ch1, magnet - 3, 2)))) : 1.0f;
    }
    for (int ch = 2; ch <= 5; ++ch) {
        const std::string& t = s.channels.ChannelType[ch];
        int16_t divisor = 0;
        // The number is read after "RPM" and one separating character, so "RPM 2" gives 2; without
        // a number there the divisor is 0.
        if (const long rpm = InStrNoCase(t, "RPM"); rpm > 0)
            divisor = CInt(Val(Mid(t, rpm + 4)));
        r.Divisors[ch - 1] = divisor;
        s.channels.RpmDivisor[ch - 1] = divisor;
    }
    return r;
}

SensorDesc ParseSensorDesc(std::string_view text)
{
    SensorDesc d;
    const long eq = InStr(text, "=");
    if (eq == 0)
        return d;

    // Position where the signal range is read from, just behind the sensor name; it depends on how
    // long the name at the start is.
    long n = 7;
    const std::string upper = UCase(text);
    if (Left(upper, 3) == "CST")
        n = 5;
    else if (Mid(text, 3, 6) == " Shock" || Left(text, 8) == "Steering" || Left(text, 8) == "Throttle")
        n = 9;
    else if (Left(text, 5) == "Brake")
        n = 6;

    // The dash that ends the signal range, and where the second signal
    // value begins (just after that dash).
    const std::string before = Left(text, eq - 1);
    // A dash right after a blank is taken as the minus sign of the first value, so the search for
    // the range dash starts behind it. With no range dash, the first value runs up to "=" and
    // Signal2 comes out as 0.
    long dash = 0;
    if (const long blankDash = InStr(before, " -"); blankDash == 0)
        dash = InStr(text, "-");
    else
        dash = InStr(before, "-", blankDash + 2);
    const long afterDash = dash > 0 ? dash + 1 : eq;

    d.Signal1 = Val(Mid(text, n, afterDash - n));
    const std::string signalPart = Mid(text, afterDash, eq - afterDash + 1);
    d.Signal2 = Val(signalPart);
    if (const long open = InStr(signalPart, "("); open > 0) {
        const long close = InStr(signalPart, ")", open + 1);
        d.Reference = Val(close > 0 ? Mid(signalPart, open + 1, close - open - 1) : Mid(signalPart, open + 1));
    }

    // "Brake 1-5=0-100 psi" gives signals 1 and 5, values 0 and 100, and UnitStart 17.
    d.Value1 = Val(Mid(text, eq + 1));
    const std::string after = Mid(text, eq + 1);
    // Starting at eq + 3 steps over the blank and minus sign of a negative first value, as in "=
    // -40-120 F".
    const long valueDash = InStr(text, "-", InStr(after, " -") > 0 ? eq + 3 : eq + 1);
    // With a single value Value2 stays 0, and UnitStart points one past the end, so the unit is
    // empty.
    if (valueDash == 0) {
        d.UnitStart = static_cast<long>(text.size()) + 1;
        return d;
    }
    const long blank = InStr(text, " ", valueDash + 1);
    if (blank > 0) {
        d.Value2 = Val(Mid(text, valueDash + 1, blank - valueDash - 1));
        d.UnitStart = blank + 1;
    } else {
        d.Value2 = Val(Mid(text, valueDash + 1));
        d.UnitStart = static_cast<long>(text.size()) + 1;
    }
    return d;
}

void SetChannelCorrection(std::string& desc, const std::string& corr)
{
    // The old suffix is cut off before a new one is added, so repeated calls do not pile up
    // corrections.
    if (const long at = InStr(desc, "(corr:"); at > 0) {
        desc = Trim(Left(desc, at - 1));
        if (corr.empty())
            return;
    } else if (corr.empty()) {
        return;
    }
    desc += " (corr: " + corr + ")";
}

namespace {
bool beginsWith(const std::string& s, std::string_view what) { return s.compare(0, what.size(), what) == 0; }
} // namespace

SensorTextSplit SplitThermocoupleType(const std::string& text, double offset, bool allowCorrection)
{
    SensorTextSplit r;
    r.name = text;
    if (allowCorrection && !text.empty() && text.back() == ')') {
        const long corr = InStr(text, "(corr: ");
        if (corr > 0) {
            r.position = static_cast<int>(corr);
            // Skips the 7 characters of "(corr: " and leaves off the closing parenthesis.
            r.corrText = Trim(Mid(text, corr + 7, static_cast<long>(text.size()) - (corr + 7)));
            r.name = Trim(Left(text, corr - 1));
        } else if ((beginsWith(text, "Std Ther") || beginsWith(text, "Head The")) && InStr(text, "(") > 0) {
            const long open = InStr(text, "(");
            r.position = static_cast<int>(open);
            r.corrText = Mid(text, open + 1, static_cast<long>(text.size()) - open - 1);
            r.name = Trim(Left(text, open - 1));
        }
    }
    r.offset = offset + Val(r.corrText);
    const long open = InStr(r.name, "[");
    // Only a group of exactly one character counts. `open` is 1-based and the string index
    // 0-based, so name[open] is the character after "[": "Thermocouple [B]" gives letter 2 and the
    // name "Thermocouple".
    if (open > 0 && InStr(UCase(r.name), "THERMOCO") > 0 && InStr(r.name, "]") == open + 2) {
        r.letter = static_cast<unsigned char>(r.name[open]) - 64;
        const long keep = open > 1 ? open - 2 : 0;   // the character before "[" goes too
        r.name = Left(r.name, keep) + Mid(r.name, open + 3);
    }
    return r;
}


SensorTextSplit SplitThermocoupleType(const ProgramState& s, const std::string& sensorText, double offset)
{
    return SplitThermocoupleType(sensorText, offset, s.prefs.Pref[kPrefAllowCalCorrection] == 1);
}

} // namespace zl
