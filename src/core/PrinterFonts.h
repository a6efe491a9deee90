// The printer fonts of every printout and the wrapping of free-text
// comments into printed lines.
//
// This system has no fonts named Arial or Times New Roman: each family also
// matches its metric twin (Arial: Liberation Sans, Times New Roman:
// Liberation Serif, Courier: Liberation Mono, MS Sans Serif and Univers:
// DejaVu Sans), so printouts keep their proportions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

class PrintJob;

// The proportional font for font preference `fontChoice` (0 Arial, 1 dot
// matrix, 2 MS Sans Serif, 3 Univers, 4 Times New Roman) among `fonts`, in
// their order; nullopt when no family matches.
std::optional<std::string> ChoosePrinterFont(const std::vector<std::string>& fonts, int fontChoice);
// The first fixed-pitch font of `fonts`: Courier, then Fixedsys, Terminal,
// System.
std::optional<std::string> ChooseFixedPrinterFont(const std::vector<std::string>& fonts);

// Sets the job's font by the font preference; unchanged when none matches.
void SelectPrinterFont(PrintJob& printer, int fontChoice);
// Sets the job's font to the first fixed-pitch font and returns its name in
// FontName; when none is found nothing changes.
void SelectFixedPrinterFont(PrintJob& printer, std::string& FontName);

// How wide a text prints, in twips (the job's current font).
using TextMeasure = std::function<double(const std::string&)>;

// One line of text (no line breaks) broken into printed lines no wider
// than `width` as `measure` finds them: a line ends at the last blank that
// lets it fit (the blanks there go), and a word wider than the line is
// broken at the line's edge, between whole characters. Every line holds at
// least one character; the blanks a text starts with (an indent) stay on
// its first line.
std::vector<std::string> BreakToWidth(std::string_view text, double width, const TextMeasure& measure);

// The longest comment a printout shows, in printed lines: the text left
// after them is not printed, and the last line ends with " ...".
inline constexpr int kWrapMaxLines = 20;

// Where a wrapped comment prints, as fractions of the width it is given:
// lines start at kWrapLeft and end by kWrapRight, inside the frames of
// every printout; in two columns the second starts at kWrapSecondColumn,
// and the first ends kWrapColumnGap before it.
inline constexpr double kWrapLeft = 0.07;
inline constexpr double kWrapRight = 0.90;
inline constexpr double kWrapSecondColumn = 0.52;
inline constexpr double kWrapColumnGap = 0.02;

// The comment `Text` broken into lines of the width `Width` (twips) for
// the current font, narrowed by the comment-size preference `commentSize`
// (0 full width, 1..13 for 70..130 per cent of it; a line is never wider
// than the room between kWrapLeft and kWrapRight). With Mode 0 the lines
// are printed from the job's CurrentY at kWrapLeft Width, in two columns
// when every line fits its column, and the position ends below the last
// row; with Mode 1 nothing is printed and Mode returns the number of rows
// the text takes. LineCount comes in as 1 and returns the number of lines;
// Text returns what was not printed.
void WrapTextForPrinter(PrintJob& printer, int commentSize, std::string& Text, double Width, int& LineCount,
                        int& Mode);

// The lines alone (for the layouts and the tests): each at most `width`
// twips wide by `measure`. The text is taken line by line as typed (a
// carriage return ends a line, the line feed after it and other control
// characters at a line's start go, blank lines between lines stay), each
// line broken by BreakToWidth; at most kWrapMaxLines lines. `left`
// receives the text not taken.
std::vector<std::string> WrapTextLines(const std::string& text, double width, const TextMeasure& measure,
                                       std::string* left = nullptr);

} // namespace zl
