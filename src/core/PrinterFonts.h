// The printer fonts of every printout and the wrapping of free-text
// comments into printed lines.
//
// This system has no fonts named Arial or Times New Roman: each family also
// matches its metric twin (Arial: Liberation Sans, Times New Roman:
// Liberation Serif, Courier: Liberation Mono, MS Sans Serif and Univers:
// DejaVu Sans), so printouts keep their proportions.
#pragma once

#include <optional>
#include <string>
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

// The longest comment a printout shows, in printed lines: the text left
// after them is not printed, and the last line ends with " ...".
inline constexpr int kWrapMaxLines = 20;
inline constexpr int kWrapListSize = 30;

// The comment `Text` broken into lines of the width `Width` (twips) for
// the current font, scaled by the comment-size preference `commentSize`
// (0 full size, 1..13 for 70..130 per cent). With Mode 0 the lines are
// printed from the job's CurrentY at 0.07 Width, in two columns (the
// second at 0.52 Width) when both halves are narrower than 0.45 Width, and
// the position ends below the last row; with Mode 1 nothing is printed and
// Mode returns the number of rows the text takes. LineCount comes in as 1
// and returns the number of lines; Text returns what was not printed.
void WrapTextForPrinter(PrintJob& printer, int commentSize, std::string& Text, double Width, int& LineCount,
                        int& Mode);

// The lines alone (for the layouts and the tests): characters per line
// `perLine`; `left` receives the text not taken.
std::vector<std::string> WrapTextLines(const std::string& text, int perLine, std::string* left = nullptr);

} // namespace zl
