// The printout of the text report window: a three-line heading on every
// page (the program and the date; the test, the printout heading and the
// time; the window's title with "Page n of m"), then the text, going on over
// as many pages as it needs.
#pragma once

#include <string>
#include <vector>

#include "core/PrinterFonts.h"

namespace zl {

struct ProgramState;
struct Services;

// What the text report window shows (TextWindowKind).
inline constexpr int kTextWindowComments = 0;
inline constexpr int kTextWindowFeatures = -2;
inline constexpr int kTextWindowFileList = -3;

// One heading line: its text from the left edge, and a text that ends at
// the right edge ("" for none).
struct TextReportHeadingLine {
    std::string left, right;
};
// The three heading lines of page `page` of `pages`.
std::vector<TextReportHeadingLine> TextReportHeading(const ProgramState& s, const std::string& date,
                                                     const std::string& time, int kind, int page, int pages);

// The lines of `text` broken to fit `width` twips (by `measure`) as
// BreakToWidth breaks them: at blanks where there are any, a word wider
// than the page at its edge.
std::vector<std::string> TextReportLines(const std::string& text, double width, const TextMeasure& measure);

// Prints `text` of a window of kind `kind` on the chosen printer: the
// filtered file list in the fixed-pitch font (its columns line up), the
// others in the printout font. False when it failed (the message was
// shown).
bool PrintTextReport(ProgramState& s, Services& services, const std::string& text, int kind);

} // namespace zl
