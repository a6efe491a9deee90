// What the next e-mail attaches, as the windows that open the e-mail window
// leave it: the PDF copy of a printed report, a graph picture or an ASCII
// export. With none set the current test's files are attached.
#pragma once

#include <string>

namespace zl {

struct MailState {
    // 1 while the report is printed into the PDF file on the desktop for
    // e-mailing, and after that until the e-mail window is closed.
    int EmailPdfReport = 0;
    // 1 "HGraph.bmp", 2 "LGraph.bmp" of the program folder; 0 none.
    int EmailGraphBitmap = 0;
    // 1: the ASCII export at EmailAsciiPath.
    int EmailAsciiFile = 0;
    std::string EmailAsciiPath;
};

} // namespace zl
