/*
 * Composes the description texts of engine RPM, dyno pick-up, frequency and switch channels and
 * reads them back. The loaders turn a stored text into list entries, through ParseChannelDesc or
 * keyword searches, and the composers turn entries and typed values into text again. Choice lists
 * count from 0 while the texts hold real counts, so paired functions convert between the two.
 * Nothing is kept between calls, and a word or blank changed in a composer must be matched in the
 * code that reads it.
 */
#include "calcmenu/ChannelDescriptions.h"

#include <array>
#include <cctype>

#include "core/VbText.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

constexpr std::array<int, 10> kEngineCounts = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16};

// InStr counts positions from 1 and gives 0 for no match, hence the test against 0.
bool containsText(std::string_view s, std::string_view what) { return InStr(s, what) > 0; }

} // namespace

std::string CutChannelName(std::string_view name)
{
    return LeftChars(name, static_cast<long>(kChannelNameMax));
}

// ---- engine RPM ----------------------------------------------------------------

int EngineCountOfEntry(int entry)
{
    return entry >= 0 && entry < static_cast<int>(kEngineCounts.size()) ? kEngineCounts[static_cast<size_t>(entry)]
                                                                        : 0;
}

// A count of 0 gives entry -1, which EngineCountOfEntry turns back into 0.
int EngineCountEntry(int count)
{
    if (count > 12)
        return 9;
    // From 7 up the list goes in steps of two, so halving finds the entry: 8 gives 4 + 2 = 6 and
    // 12 gives 8. Counts missing from the list land on a neighbour: 7 gives 5.5, rounded to 6, the
    // entry of 8 cylinders.
    if (count >= 7)
        return static_cast<int>(RoundHalfEven(count / 2.0 + 2));
    return count - 1;
}

int EngineStrokeOfEntry(int entry) { return entry == 0 ? 2 : entry == 1 ? 4 : 0; }
// Two strokes give entry 0 and four give 1; a stroke of 0 gives -1, no entry.
int EngineStrokeEntry(int stroke) { return static_cast<int>(RoundHalfEven(stroke / 2.0 - 1)); }

EngineRpmInputs LoadEngineRpm(const std::string& desc, bool dynoShown, RpmPulseRow row)
{
    const RpmChannelDesc d = ParseChannelDesc(desc);
    EngineRpmInputs in;
    in.row = row;
    // The entry is the divisor less one, so "( /2 )" opens at entry 1 and ComposeEngineRpm adds
    // the 1 again. Divisors below 2 mean no division and share entry 0, which writes no suffix.
    if (row == RpmPulseRow::UsbPulses)
        in.rowEntry = d.Divisor < 2 ? 0 : d.Divisor - 1;
    else if (row == RpmPulseRow::ClassicFilter)
        in.rowEntry = d.FilterOff;
    in.countEntry = EngineCountEntry(d.Cylinders);
    in.strokeEntry = EngineStrokeEntry(d.Stroke);
    in.dynoShown = dynoShown;
    in.dyno = dynoShown && containsText(desc, "Dyno");
    return in;
}

std::string ComposeEngineRpm(const EngineRpmInputs& in)
{
    const std::string c = std::to_string(EngineCountOfEntry(in.countEntry));
    std::string out;
    if (in.dynoShown && in.dyno) {
        out = "Dyno,  " + c + " Magnets";
    } else {
        // Trim takes off only the closing blanks, so the comma after "Stroke" is removed
        // separately before a suffix brings its own.
        out = Trim(c + " Cylinder,  " + std::to_string(EngineStrokeOfEntry(in.strokeEntry)) + " Stroke,  ");
        if (!out.empty() && out.back() == ',')
            out.pop_back();
    }
    if (in.row == RpmPulseRow::UsbPulses && in.rowEntry >= 1)
        out += ", ( /" + std::to_string(in.rowEntry + 1) + " )";
    else if (in.row == RpmPulseRow::ClassicFilter && in.rowEntry == 1)
        out += ", Filtering OFF";
    return out;
}

// ---- dyno pick-up ----------------------------------------------------------------

EzDynoInputs LoadEzDyno(const std::string& desc)
{
    const RpmChannelDesc d = ParseChannelDesc(desc);
    int p = static_cast<int>(d.PulsesPerRev);
    if (p < 1 || p > 6)
        p = 1;
    // Without a parenthesis the text holds no rate, and 1 selects the lowest rate entry. A stored
    // 20000 selects entry 1.
    const double r = containsText(desc, "(") ? d.Ratio : 1;
    return {p - 1, r > 25000 ? 2 : r > 12000 ? 1 : 0};
}

std::string ComposeEzDyno(int magnets, long rate)
{
    if (magnets == 0 || rate == 0)
        return {};
    return "Dyno, " + std::to_string(magnets) + " Magnets (" + std::to_string(rate) + ")";
}

// ---- frequency channels ------------------------------------------------------------

FreqClass ClassifyFreqChannel(std::string_view desc)
{
    FreqClass c;
    if (containsText(desc, "Dyno"))
        c.kind = 0;
    else if (containsText(desc, "Fuel Flow"))
        c.kind = 3;
    else if (!containsText(desc, "Air Flow"))
        c.kind = 1;
    else
        c.kind = 4;
    if (const long m = InStr(UCase(desc), "MAGNET"); m > 0) {
        // The count is written just before " Magnet"; a description that
        // starts with it has fewer than three characters in front.
        c.magnets = m > 3 ? CInt(Val(Mid(desc, m - 3, 2))) : CInt(Val(Left(desc, m - 1)));
    }
    // Two characters on from the "x" stands the number, and Val stops at the closing parenthesis:
    // "(x 2.5)" gives 2.5. Without an "x" the ratio stays 1.
    if (const long x = InStr(desc, "x"); x > 0)
        c.ratio = Val(Mid(desc, x + 2));
    return c;
}

std::string TwoPointPrefix(const std::string& type, const std::string& powerTag)
{
    if (containsText(type, "Dyno"))
        return "DynoTq " + powerTag;
    if (containsText(type, "Shock"))
        return Left(type, 9);
    if (containsText(type, "Steering"))
        return "Steering ";
    if (containsText(type, "Throttle"))
        return "Throttle ";
    if (containsText(type, "Brake"))
        return "Brake ";
    return "Cstm ";
}

std::string ComposeTwoPoint(const std::string& prefix, const std::string& signal1, const std::string& signal2,
                            const std::string& signalUnit, const std::string& value1, const std::string& value2,
                            const std::string& name)
{
    return prefix + signal1 + "-" + signal2 + " " + signalUnit + " = " + value1 + "-" + value2 + " " + name;
}

// Puts back the zero that CStr may leave out before the decimal point: ".5" becomes "0.5" and
// "-.5" becomes "-0.5".
std::string PlainNumber(double value)
{
    std::string s = CStr(value);
    if (s.starts_with("."))
        s.insert(0, "0");
    else if (s.starts_with("-."))
        s.insert(1, "0");
    return s;
}

// The suffix is built from the parsed number, not from the typed text, so "2.50" is written as
// 2.5.
std::string CorrectionSuffix(const std::string& typed)
{
    const double v = Val(typed);
    return v == 0 ? std::string() : " (corr: " + CStr(v) + ")";
}

// ---- switch and timer channels ---------------------------------------------------

int FunctionEntryOf(const std::string& desc, int entries)
{
    // Two characters are enough for entries up to 99: "3 Brake Switch" gives "3 " and so 3. The
    // digit test keeps a text with a leading blank or letter at entry 0.
    const std::string head = Left(desc, 2);
    if (head.empty() || !std::isdigit(static_cast<unsigned char>(head[0])))
        return 0;
    const int n = CInt(Val(head));
    return n >= 0 && n < entries ? n : 0;
}

std::string ComposeFunction(int entry, const std::string& text) { return std::to_string(entry) + " " + text; }

} // namespace zl
