// Printing into PDF files for the window tests: a fresh folder named in
// ZEPHLOG_PRINTER_PDF for the test, and the PDFs read back with the
// poppler tools (pdftotext, pdfinfo, pdftoppm). Every job printed through
// it joins the printout check (LayoutCheck.h): it fails the test when the
// printer goes away with a fault on a page that was not checked yet.
#pragma once

#include <string>
#include <vector>

#include "core/Services.h"
#include "support/qt/PrintRecord.h"
#include "support/FakeServices.h"

namespace zl::test {

class PdfPrinter {
public:
    PdfPrinter();
    ~PdfPrinter();
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;

    const std::string& folder() const { return folder_.path(); }
    // The PDF files printed so far, in order.
    std::vector<std::string> files() const;
    // pdftotext -layout of a file; with `bbox`, pdftotext -bbox.
    static std::string text(const std::string& pdf, bool bbox = false);
    static int pages(const std::string& pdf);
    // "792 x 612 pts (letter)"
    static std::string pageSize(const std::string& pdf);
    static bool landscape(const std::string& pdf);
    // Page `page` as a PNG at `dpi` dots per inch; false when it failed.
    static bool toPng(const std::string& pdf, int page, int dpi, const std::string& png);

    // The faults of the jobs printed since the last call (the printout
    // check); the destructor checks what is left.
    std::vector<std::string> takeLayoutFaults();
    // For a test that prints a broken page on purpose: its jobs are not
    // checked.
    void skipLayoutCheck(const std::string& why) { skipWhy_ = why; }

    RecordingPrinter printer;
    // Fake dialogs, clock and processes with this printer.
    FakeServices fake;
    Services services{fake.dialogs, fake.clock, fake.processes, printer};

private:
    TempFolder folder_;
    std::string previous_;
    bool hadPrevious_ = false;
    std::string skipWhy_;
};

} // namespace zl::test
