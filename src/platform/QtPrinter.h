// The printer service on QPrinter. With ZEPHLOG_PRINTER_PDF=<folder> in the
// environment every job goes to the next numbered PDF file in that folder
// ("print-0001.pdf", ...), on US Letter paper without margins, landscape
// when the job asks for it; the file is written whole when the job ends.
// A PDF job (startPdfJob) always writes its own file.
#pragma once

#include <memory>

#include <QPainter>
#include <QRectF>

#include "core/Printer.h"
#include "platform/DialogScript.h"

namespace zl {

// What a paint callback gets from this layer: the page's painter in device
// units (no transformation) and the rectangle to paint into.
class QtPagePaint : public PagePaint {
public:
    QtPagePaint(QPainter& p, const QRectF& r) : painter(p), rect(r) {}
    QPainter& painter;
    QRectF rect;
};

// Where a job draws: the pages of a printer, or of any paint device (the
// tests draw every printout into a record of what it drew this way).
class PageDevice {
public:
    virtual ~PageDevice() = default;
    virtual QPaintDevice& device() = 0;
    virtual bool newPage() = 0;
    virtual void abort() {}
    virtual bool landscape() const = 0;
};

// A job drawn on `pages` as on a printer; nullptr, with `error` set, when
// it cannot start.
std::unique_ptr<PrintJob> StartPageDeviceJob(std::unique_ptr<PageDevice> pages, const std::string& name,
                                             std::string& error);

class QtPrinter : public Printer {
public:
    // The setup dialog is answered and logged as the other dialogs are
    // (ZEPHLOG_DIALOG_ANSWERS, ZEPHLOG_DIALOG_LOG): its title is "Windows
    // Printer Setup"; the answer "OK" keeps the preset, "Cancel" cancels,
    // "Portrait" or "Landscape" turns the page, any other answer names the
    // printer.
    explicit QtPrinter(DialogOptions options = DialogOptions::fromEnvironment()) : options_(std::move(options)) {}

    // The PDF folder of ZEPHLOG_PRINTER_PDF, "" when printing on paper.
    static std::string pdfFolder();

    std::vector<std::string> printers() const override;
    std::string defaultPrinter() const override;
    std::unique_ptr<PrintJob> startJob(const std::string& name, int orientation, const std::string& documentName,
                                       std::string& error) override;
    // The program's own PDF writer (QPdfWriter), never a printer and never
    // the folder of ZEPHLOG_PRINTER_PDF.
    std::unique_ptr<PrintJob> startPdfJob(const std::string& path, int orientation, const std::string& documentName,
                                          std::string& error) override;
    std::optional<PrinterSetupChoice> setup(const std::string& printer, int orientation) override;

private:
    DialogOptions options_;
};

} // namespace zl
