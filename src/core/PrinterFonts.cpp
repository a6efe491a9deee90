#include "core/PrinterFonts.h"

#include <algorithm>
#include <functional>

#include "core/Printer.h"
#include "core/VbText.h"

namespace zl {

namespace {

enum class Family { Arial, MsSansSerif, Univers, TimesNewRoman };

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

bool isControl(char c) { return static_cast<unsigned char>(c) <= 28; }

std::string dropLeadingControls(std::string s)
{
    size_t i = 0;
    while (i < s.size() && isControl(s[i]))
        ++i;
    return s.substr(i);
}

std::string dropLeadingControlsAndBlanks(std::string s)
{
    size_t i = 0;
    while (i < s.size() && (isControl(s[i]) || s[i] == ' '))
        ++i;
    return s.substr(i);
}

bool blankLine(const std::string& s) { return Trim(s).empty() || s == "\r"; }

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
    for (const auto& step : steps)
        for (const std::string& name : fonts)
            if (step(name))
                return name;
    return std::nullopt;
}

void SelectPrinterFont(PrintJob& printer, int fontChoice)
{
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

std::vector<std::string> WrapTextLines(const std::string& text, int perLine, std::string* left)
{
    const size_t a = static_cast<size_t>(std::max(1, perLine));
    std::vector<std::string> lines;
    bool lost = false;
    const auto add = [&](std::string line) {
        if (lines.size() < static_cast<size_t>(kWrapListSize))
            lines.push_back(std::move(line));
        else
            lost = true;
    };
    std::string rest = text;
    for (int pass = 0; pass < kWrapMaxLines; ++pass) {
        rest = Trim(dropLeadingControls(rest));
        if (rest.empty())
            break;
        if (rest.size() <= a) {
            size_t from = 0;
            for (;;) {
                const size_t cr = rest.find('\r', from);
                if (cr == std::string::npos) {
                    std::string last = dropLeadingControls(rest.substr(from));
                    if (!blankLine(last))
                        add(last);
                    break;
                }
                add(dropLeadingControls(rest.substr(from, cr - from)));
                from = cr + 1;
            }
            rest.clear();
            break;
        }
        const size_t cr = rest.find('\r');
        std::string line;
        if (cr != std::string::npos && cr < a) {
            line = Trim(rest.substr(0, cr));
            std::string after = Trim(rest.substr(cr + 1));
            if (!after.empty() && after[0] == '\n')
                after.erase(0, 1);
            rest = dropLeadingControlsAndBlanks(after);
        } else {
            const size_t blank = rest.rfind(' ', a - 1);
            if (blank == std::string::npos || blank == 0) {
                // One word longer than a line: cut at exactly a characters.
                line = Trim(rest.substr(0, a));
                rest = Trim(rest.substr(a));
            } else {
                line = Trim(rest.substr(0, blank));
                rest = Trim(rest.substr(blank + 1));
            }
        }
        if (!blankLine(line))
            add(line);
    }
    rest = Trim(dropLeadingControls(rest));
    if (!lines.empty() && blankLine(lines.back()))
        lines.pop_back();
    // Text that does not fit is not printed; the last line says so.
    if ((!rest.empty() || lost) && !lines.empty())
        lines.back() += " ...";
    if (left)
        *left = rest;
    return lines;
}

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
    const double xx = printer.textWidth("Xx");
    int a = xx > 0 ? CInt(2 * 0.92 * Width / xx) : 1;
    if (commentSize != 0)
        a = CInt(a * (0.65 + 0.05 * commentSize));
    std::string left;
    const std::vector<std::string> lines = WrapTextLines(Text, a, &left);
    Text = left;
    const int count = static_cast<int>(lines.size());
    LineCount = first - 1 + count;

    const int n = static_cast<int>(Int(count / 2.0 + 0.9));
    double widest1 = 0, widest2 = 0;
    for (int i = 0; i < count; ++i)
        (i < n ? widest1 : widest2) = std::max(i < n ? widest1 : widest2, printer.textWidth(lines[i]));
    const bool twoColumns = widest1 < 0.45 * Width && widest2 < 0.45 * Width;
    if (countOnly) {
        Mode = twoColumns ? n : count;
        return;
    }
    const int rows = twoColumns ? n : count;
    for (int r = 0; r < rows; ++r) {
        const double y = printer.CurrentY;
        printer.CurrentX = 0.07 * Width;
        printer.printText(lines[r]);
        if (twoColumns && n + r < count) {
            printer.CurrentX = 0.52 * Width;
            printer.CurrentY = y;
            printer.printText(lines[n + r]);
        }
        printer.CurrentX = 0;
        printer.CurrentY = y + printer.textHeight();
    }
}

} // namespace zl
