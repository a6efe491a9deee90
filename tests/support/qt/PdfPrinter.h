// Printing into PDF files for the window tests: a fresh folder named in
// ZEPHLOG_PRINTER_PDF for the test, and the PDFs read back with the
// poppler tools (pdftotext, pdfinfo, pdftoppm).
#pragma once

#include <string>
#include <vector>

#include "core/Services.h"
#include "platform/QtPrinter.h"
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

    QtPrinter printer;
    // Fake dialogs, clock and processes with this printer.
    FakeServices fake;
    Services services{fake.dialogs, fake.clock, fake.processes, printer};

private:
    TempFolder folder_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace zl::test
