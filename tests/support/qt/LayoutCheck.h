// The layout checks: what a person would find cut off, covered or run
// together in a window or on a printed page.
//
// How a window joins the window check: in the window's test, once the
// window is open (through its opener, on an example test) in a mode or
// menu state that changes its controls, add one line
//
//     ZL_EXPECT_WINDOW_FITS(*window, "frmGraphx, two cursors");
//
// It fails listing each visible control whose text does not fit its
// rectangle in the font it is drawn in (labels, buttons, check boxes,
// option buttons, frame captions, grid column headings and cells, text
// boxes, combo boxes, menu captions), each list (a combo box not typed
// into) drawn more than three times and 400 px wider than its choices need,
// each control lying under a visible
// sibling, each control cut off by the edge of its parent, and each grid
// column or row and scroll area's contents lying under a scroll bar or the
// edge where no scroll bar brings them into view; each text drawn with less
// than the least contrast of a text (3:1, core/ColourContrast.h) on its background,
// disabled or not; and each value box of a form (a text box, a choice or a
// value drawn in a sunken panel, in a grid layout's column of three or
// more) taller or shorter than the others of its column, or set further
// from the row above it than the others of its column are; each text drawn
// below the smallest readable size, or below the font of the control that
// draws it (a caption shrunk to fit); and a window lying over the menu bar
// or a tool bar of its owner or of the window it was opened from, whatever
// its parent (every window's first showing is checked for that as well). A window is also tried as a 1024 x 768 screen shows it:
// it fails when it opened larger than the room below a title bar there
// (1024 x 738), when it cannot be made that small, or when a control it
// showed whole lies off the window or is cut or covered at that size; and
// when it was shown before its layout (support/qt/WindowOpenings.h), as
// the test program watched it open. The offscreen screen of the window
// tests is a 1024 x 768 one. A picture that draws only
// part of its rectangle (a dial's face) names that part in its "drawnArea"
// property (a QRegion); then a control on that part, its own or a sibling,
// fails, and one on the rest does not. The name
// starts with the window's class name: WindowCheckCoverage (tests/shell/ui)
// fails while a window class of src/*/ui is named in no such line.
//
// How a printout joins the printout check: print it through
// test::PdfPrinter (ZEPHLOG_PRINTER_PDF). Every job printed through it is
// also drawn into a record of its texts, lines, fills and pictures, and
// checked when the PdfPrinter goes away (or earlier, with one line
//
//     ZL_EXPECT_PRINTOUT_CLEAN(pdf, "graph printout, portrait");
//
// for a clearer name in the failure). The check fails listing the page,
// the text and what it hits: other text (overlapping or run together), a
// frame line through it or a column rule touching its end, the page edge,
// the right side of a frame it lies beyond (a text beside its frame),
// the clip it is drawn in, or a picture or filled area drawn over it; text
// printed smaller than 6 points; a frame line hidden under a picture; and a
// ruled band two lines tall or more with nothing in it. A test that prints a
// deliberately broken page says so with pdf.skipLayoutCheck("why").
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace zl::test {

struct PrintRecord;

// What is wrong in `window` as it stands, one line each ("" when nothing).
std::vector<std::string> WindowLayoutFaults(QWidget& window);
// Where `window` lies over the menu bar or a tool bar of its owner or of
// the window it was opened from, one line each (none when it does not).
std::vector<std::string> OverOpenerFaults(const QWidget& window);
// What is wrong on the recorded pages.
std::vector<std::string> PrintoutFaults(const PrintRecord& record);

// The faults as one message: `what` and one fault a line.
std::string LayoutReport(const std::string& what, const std::vector<std::string>& faults);

} // namespace zl::test

#define ZL_EXPECT_WINDOW_FITS(window, what)                                                                   \
    do {                                                                                                       \
        const auto zl_faults_ = ::zl::test::WindowLayoutFaults(window);                                       \
        EXPECT_TRUE(zl_faults_.empty()) << ::zl::test::LayoutReport(what, zl_faults_);                        \
    } while (0)

#define ZL_EXPECT_PRINTOUT_CLEAN(pdf, what)                                                                   \
    do {                                                                                                       \
        const auto zl_faults_ = (pdf).takeLayoutFaults();                                                      \
        EXPECT_TRUE(zl_faults_.empty()) << ::zl::test::LayoutReport(what, zl_faults_);                        \
    } while (0)
