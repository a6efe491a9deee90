/*
 * Picks a font from the names a printer offers and breaks text into lines that fit a width.
 * Measuring goes through a TextMeasure callback, so BreakToWidth and WrapTextLines need no print
 * job; both rely on breakOne for each cut. WrapTextForPrinter joins the parts: it measures in the
 * job's current font, wraps, and then either reports the rows needed or prints them in one or two
 * columns. The font must therefore be selected before wrapping, and the same one used for counting
 * and printing.
 */
#include "core/PrinterFonts.h"

#include <algorithm>
#include <functional>

#include "core/Printer.h"
#include "core/VbText.h"

namespace zl {

namespace {

enum class Family { Arial, MsSansSerif, Univers, TimesNewRoman };

// Mostly compares the start of the name, so "Arial Narrow" counts as Arial too. The Liberation and
// DejaVu names stand in where the Windows fonts are not installed; DejaVu Sans serves two
// families.
bool matches(Family f, const std::string& name)
{
    const std::string up = UCase(name);
    switch (f) {
    case Family::Arial:
        return Left(up, 5) == "ARIAL" || EqualsNoCase(name, "Liberation Sans");
    case Family::Univers:
        return Left(up, 5) == "UNIVE" || EqualsNoCase(name, "DejaVu Sans");
    case Family::MsSansSerif:
        return Left(up, 6) == "MSSANS" || Left(up, 7) == "MS SANS" || EqualsNoCase(name, "DejaVu Sans");
    case Family::TimesNewRoman:
        return up.find("TIMES NEW ROMAN") != std::string::npos || EqualsNoCase(name, "Liberation Serif");
    }
    return false;
}

// Font preference choices.
constexpr int kFontArial = 0;
constexpr int kFontUnivers = 3;
constexpr int kFontTimes = 4;

// The cast matters: where char is signed, the bytes of a multi-byte character are negative and
// would pass as controls.
bool isControl(char c) { return static_cast<unsigned char>(c) <= 28; }

std::string dropLeadingControls(std::string s)
{
    size_t i = 0;
    while (i < s.size() && isControl(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

std::optional<std::string> ChoosePrinterFont(const std::vector<std::string>& fonts, int fontChoice)
{
    std::vector<Family> order;
    switch (fontChoice) {
    case kFontArial: order = {Family::Arial, Family::MsSansSerif, Family::Univers, Family::TimesNewRoman}; break;
    case kFontUnivers: order = {Family::Univers, Family::Arial, Family::MsSansSerif, Family::TimesNewRoman}; break;
    case kFontTimes: order = {Family::TimesNewRoman, Family::Arial, Family::MsSansSerif, Family::Univers}; break;
    default: order = {Family::MsSansSerif, Family::Arial, Family::Univers, Family::TimesNewRoman}; break;
    }
    // The family is the outer loop, so a preferred family wins wherever it stands in the list;
    // within a family the printer's own order decides.
    for (Family f : order)
        for (const std::string& name : fonts)
            if (matches(f, name))
                return name;
    return std::nullopt;
}

std::optional<std::string> ChooseFixedPrinterFont(const std::vector<std::string>& fonts)
{
    const auto courier = [](const std::string& n) { return n.compare(0, 7, "Courier") == 0 || n == "Liberation Mono"; };
    const auto holds = [](const char* what) {
        return [what](const std::string& n) { return n.find(what) != std::string::npos; };
    };
    const std::function<bool(const std::string&)> steps[] = {courier, holds("Fixedsys"), holds("Terminal"),
                                                             holds("System")};
    // As above, an earlier step beats an earlier place in the list. These tests are
    // case-sensitive.
    for (const auto& step : steps)
        for (const std::string& name : fonts)
            if (step(name))
                return name;
    return std::nullopt;
}

void SelectPrinterFont(PrintJob& printer, int fontChoice)
{
    // Without a match the job keeps the font it has.
    if (auto f = ChoosePrinterFont(printer.fonts(), fontChoice))
        printer.setFontName(*f);
}

void SelectFixedPrinterFont(PrintJob& printer, std::string& FontName)
{
    if (auto f = ChooseFixedPrinterFont(printer.fonts())) {
        printer.setFontName(*f);
        FontName = *f;
    }
}

namespace {

struct Break {
    size_t lineEnd = 0;   // the line is text[0, lineEnd)
    size_t next = 0;      // the next line starts here
};

// Where the first printed line of `text` (no line breaks, wider than
// `width`) ends.
Break breakOne(std::string_view text, double width, const TextMeasure& measure)
{
    // The ends of the characters, so that no character is cut in half.
    std::vector<size_t> ends;
    // `text` must not be empty, or the search below would read an entry that does not exist; both
    // callers check this.
    for (size_t i = 0; i < text.size(); i += CharacterBytes(text, i))
        ends.push_back(i + CharacterBytes(text, i));
    // The most characters that fit (at least one): widths grow with the
    // characters taken.
    size_t lo = 1, hi = ends.size();
    // Rounding `mid` up keeps the search moving when lo + 1 == hi. With 5 characters of which 3
    // fit: mid 3 fits, mid 4 does not, and lo = hi = 3. One character is taken even if it is too
    // wide, so every cut makes progress.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(std::string(text.substr(0, ends[mid - 1]))) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    const size_t fit = ends[lo - 1];
    // The last blank after the indent, at or just after the fitting part.
    const size_t firstWord = text.find_first_not_of(' ');
    // In "one two three" with 5 characters fitting, the blank at 3 is found: the line is "one" and
    // the next starts at 4. A blank just after the fitting part is taken first, so a word that
    // fits exactly stays whole.
    size_t blank = fit < text.size() && text[fit] == ' ' ? fit : text.rfind(' ', fit - 1);
    if (blank == std::string_view::npos || firstWord == std::string_view::npos || blank < firstWord)
        return {fit, fit};   // a word wider than the line: broken at its edge
    size_t end = blank;
    while (end > firstWord && text[end - 1] == ' ')
        --end;
    size_t next = blank;
    while (next < text.size() && text[next] == ' ')
        ++next;
    return {end, next};
}

} // namespace

std::vector<std::string> BreakToWidth(std::string_view text, double width, const TextMeasure& measure)
{
    std::vector<std::string> lines;
    while (!text.empty() && measure(std::string(text)) > width) {
        const Break b = breakOne(text, width, measure);
        lines.emplace_back(text.substr(0, b.lineEnd));
        text.remove_prefix(b.next);
    }
    // Empty text still gives one empty line, but blanks used up by the last cut add none.
    if (!text.empty() || lines.empty())
        lines.emplace_back(text);
    return lines;
}

std::vector<std::string> WrapTextLines(const std::string& text, double width, const TextMeasure& measure,
                                       std::string* left)
{
    const auto isBlankOrControl = [](char c) { return c == ' ' || isControl(c); };
    // Control characters other than a carriage return (which ends a line).
    const auto isOtherControl = [](char c) { return c != '\r' && isControl(c); };
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size() && isBlankOrControl(text[at]))
        ++at;
    while (at < text.size() && lines.size() < static_cast<size_t>(kWrapMaxLines)) {
        size_t cr = text.find('\r', at);
        if (cr == std::string::npos)
            cr = text.size();
        // The line as typed, less its leading control characters and the
        // blanks around it.
        size_t from = at;
        while (from < cr && (isOtherControl(text[from]) || text[from] == ' '))
            ++from;
        size_t to = cr;
        while (to > from && text[to - 1] == ' ')
            --to;
        std::string_view rest(text.data() + from, to - from);
        if (rest.empty())
            lines.emplace_back();
        while (!rest.empty() && lines.size() < static_cast<size_t>(kWrapMaxLines)) {
            if (measure(std::string(rest)) <= width) {
                lines.emplace_back(rest);
                rest = {};
                break;
            }
            const Break b = breakOne(rest, width, measure);
            lines.emplace_back(rest.substr(0, b.lineEnd));
            rest.remove_prefix(b.next);
        }
        if (!rest.empty()) {
            // The line limit was reached within a typed line. `rest` is a view into `text`, so its
            // address gives the place where the unprinted text starts.
            at = static_cast<size_t>(rest.data() - text.data());
            break;
        }
        // After the carriage return, its line feed goes.
        at = cr < text.size() ? cr + 1 : cr;
        if (at < text.size() && text[at] == '\n')
            ++at;
        // When only blanks and controls follow, the text counts as finished; otherwise they could
        // use up lines.
        if (at < text.size() && std::all_of(text.begin() + static_cast<long>(at), text.end(), isBlankOrControl))
            at = text.size();
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string rest = Trim(dropLeadingControls(text.substr(std::min(at, text.size()))));
    // Text that does not fit is not printed; the last line says so, and
    // gives up what no longer fits beside the mark.
    if (!rest.empty() && !lines.empty()) {
        // Whole characters move from the end of the line to the front of `cut` until the mark
        // fits. If "alpha beta" has to lose two, the line becomes "alpha be ..." and the text
        // handed back starts with "ta".
        std::string& last = lines.back();
        std::string cut;
        while (!last.empty() && measure(last + " ...") > width) {
            size_t start = 0;
            for (size_t i = 0; i < last.size(); i += CharacterBytes(last, i))
                start = i;
            cut.insert(0, last.substr(start));
            last.erase(start);
        }
        last = RTrim(last) + " ...";
        if (!cut.empty())
            rest = cut + " " + rest;
    }
    if (left)
        *left = rest;
    return lines;
}

// LineCount comes in as the number of the first line and leaves as that of the last: 5 with three
// lines gives 7, even when they share rows in two columns. Mode 1 prints nothing and returns the
// number of rows in Mode. Text is replaced by what did not fit in either case, so a caller that
// counts first must keep its own copy for printing.
void WrapTextForPrinter(PrintJob& printer, int commentSize, std::string& Text, double Width, int& LineCount,
                        int& Mode)
{
    const int first = LineCount;
    const bool countOnly = Mode == 1;
    if (Trim(Text).empty()) {
        LineCount = first - 1;
        if (countOnly)
            Mode = 0;
        return;
    }
    const TextMeasure measure = [&printer](const std::string& t) { return printer.textWidth(t); };
    const double room = (kWrapRight - kWrapLeft) * Width;
    // Size 3 gives 0.8 of the room and 7 all of it; the minimum below stops larger sizes from
    // passing the right edge.
    const double share = commentSize != 0 ? 0.65 + 0.05 * commentSize : 1.0;
    std::string left;
    const std::vector<std::string> lines = WrapTextLines(Text, std::min(room, room * share), measure, &left);
    Text = left;
    const int count = static_cast<int>(lines.size());
    LineCount = first - 1 + count;

    // Two columns when every line fits its column.
    const int n = static_cast<int>(Int(count / 2.0 + 0.9));
    double widest1 = 0, widest2 = 0;
    for (int i = 0; i < count; ++i)
        (i < n ? widest1 : widest2) = std::max(i < n ? widest1 : widest2, measure(lines[static_cast<size_t>(i)]));
    // The lines were wrapped for a single column and are not wrapped again, so one line too wide
    // for its column keeps them all in one.
    const bool twoColumns = count > 1 && widest1 <= (kWrapSecondColumn - kWrapColumnGap - kWrapLeft) * Width &&
                            widest2 <= (kWrapRight - kWrapSecondColumn) * Width;
    if (countOnly) {
        Mode = twoColumns ? n : count;
        return;
    }
    const int rows = twoColumns ? n : count;
    for (int r = 0; r < rows; ++r) {
        const double y = printer.CurrentY;
        printer.CurrentX = kWrapLeft * Width;
        printer.printText(lines[static_cast<size_t>(r)]);
        if (twoColumns && n + r < count) {
            printer.CurrentX = kWrapSecondColumn * Width;
            printer.CurrentY = y;
            printer.printText(lines[static_cast<size_t>(n + r)]);
        }
        printer.CurrentX = 0;
        printer.CurrentY = y + printer.textHeight();
    }
}

} // namespace zl
