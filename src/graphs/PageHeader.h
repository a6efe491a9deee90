// The three-line heading at the top of every page of a graph printout and
// of a printed report: the product, the test and its folder on the left,
// the user's two heading lines in the middle, what was printed, when, and
// the page number on the right, with the user's logo at the left when the
// preferences ask for it. The font shrinks in half points until the three
// columns fit the width.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
struct Services;
class PrintJob;

// The product line of the heading.
inline constexpr const char* kPrintedProductLine = "Dyno Zephlog v3.7";

struct PageHeaderRequest {
    double leftEdge = 0.06;        // fraction of the width
    double top = 0;                // twips
    bool blankWorksheet = false;   // "Blank Worksheet" in place of the test name
    std::string testName;
    double width = 0;              // W: the text width, twips
    double height = 0;             // H: the page height, twips
    std::string folderName;        // the program's text (TextOfName of the disk's spelling)
    std::string timeText;          // printed after the date
    bool graph = true;             // a graph printout; else a report
};

// Prints the heading at the job's settings and leaves CurrentY below it.
// A report raises PageNumber by one before printing it; a graph printout
// numbers its pages itself. A logo that cannot be read is left out, with a
// message on the first page.
void PrintPageHeader(const ProgramState& s, Services& services, PrintJob& printer, int& PageNumber,
                     const PageHeaderRequest& request);

} // namespace zl
