// The printer service: the system's printers and print jobs whose pages are
// measured in twips (1440 to the inch) from the top-left corner of the
// printable area. Domain code lays out its printouts on a PrintJob; the Qt
// layer (src/platform) prints them on a printer or into PDF files.
//
// A job keeps a text position (CurrentX, CurrentY) as printed text does on
// paper: printing a line writes it at the position and moves to the start
// of the next line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zl {

// Page orientations as the program stores them (PrinterOrientation).
inline constexpr int kOrientationUnset = 0;
inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;

// What a paint callback receives: the Qt layer hands its own kind (a
// painter and the rectangle in device units) to the window code that drew
// the picture; domain code only passes it on.
class PagePaint {
public:
    virtual ~PagePaint() = default;
};
using PaintCallback = std::function<void(PagePaint&)>;

struct PrintImageInfo {
    bool ok = false;
    double width = 0, height = 0;   // pixels
    std::string error;              // why it could not be read
};

class PrintJob {
public:
    virtual ~PrintJob() = default;

    // The printer's name ("" never: the default printer's real name).
    virtual std::string printerName() const = 0;
    // The PDF file a job of Printer::startPdfJob writes ("" for a printer).
    virtual std::string pdfTarget() const { return {}; }
    virtual int orientation() const = 0;
    // The printable area, twips.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    bool landscape() const { return pageWidth() > pageHeight(); }

    // The font families the printer offers, in its own order.
    virtual std::vector<std::string> fonts() const = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(double points) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual std::string fontName() const = 0;
    virtual double fontSize() const = 0;
    virtual bool fontBold() const = 0;
    // Printed size of `text` in the current font, twips; the height is
    // the height of one line.
    virtual double textWidth(const std::string& text) const = 0;
    virtual double textHeight(const std::string& text = "X") const = 0;

    double CurrentX = 0, CurrentY = 0;
    // Prints `text` at the text position and moves to the start of the
    // next line (CurrentX 0, CurrentY one line lower).
    virtual void printLine(const std::string& text) = 0;
    // Prints `text` at the text position; the position moves to its end.
    virtual void printText(const std::string& text) = 0;
    // A line and an unfilled box; `dots` is the pen width in printer dots
    // (600 to the inch).
    virtual void line(double x1, double y1, double x2, double y2, int dots = 1) = 0;
    virtual void box(double x1, double y1, double x2, double y2, int dots = 1) = 0;

    // The size of an image file, or why it cannot be read.
    virtual PrintImageInfo imageInfo(const std::string& path) const = 0;
    // Draws an image file into the rectangle; false when it cannot be read.
    virtual bool drawImage(const std::string& path, double x, double y, double width, double height) = 0;
    // Lets the caller paint (a chart, a window picture) into the rectangle.
    virtual void paint(double x, double y, double width, double height, const PaintCallback& paint) = 0;

    virtual void newPage() = 0;
    virtual int pageNumber() const = 0;
    // Ends the job and hands it to the printer; false, with error(), when
    // anything of it failed.
    virtual bool end() = 0;
    // Drops the job: nothing is printed and no file is left.
    virtual void discard() = 0;
    // Why the job failed ("" while it has not).
    virtual std::string error() const = 0;
};

// What the printer setup dialog chose.
struct PrinterSetupChoice {
    std::string printer;            // "" = the default printer
    int orientation = kPortrait;
};

class Printer {
public:
    virtual ~Printer() = default;
    // The names of the system's printers, and the default printer's name
    // ("" when there is none).
    virtual std::vector<std::string> printers() const = 0;
    virtual std::string defaultPrinter() const = 0;
    // A job on printer `name` ("" = the default printer) with the given
    // orientation (kPortrait, kLandscape, or unset for the printer's own).
    // nullptr, with `error` set, when it cannot start.
    virtual std::unique_ptr<PrintJob> startJob(const std::string& name, int orientation,
                                               const std::string& documentName, std::string& error) = 0;
    // A job that writes the PDF file `path` (a native path) in place of a
    // printer, on US Letter paper with quarter-inch margins, whatever
    // printer the user chose. The file appears whole when the job ends: an
    // older file of that name is replaced only then, and a job that fails
    // or is discarded leaves nothing. nullptr, with `error` set, when it
    // cannot start (a printer service without a PDF writer never starts
    // one).
    virtual std::unique_ptr<PrintJob> startPdfJob(const std::string& path, int orientation,
                                                  const std::string& documentName, std::string& error)
    {
        error = "no PDF writer is available";
        return nullptr;
    }
    // The printer setup dialog over the system's printers, preset to
    // `printer` and `orientation`; nullopt when the user cancels.
    virtual std::optional<PrinterSetupChoice> setup(const std::string& printer, int orientation) = 0;
};

} // namespace zl
