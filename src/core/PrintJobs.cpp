/*
 * Wraps the printer service so that a job which cannot start or finish is reported to the user
 * here, and a caller only tests for nullptr or false. StartChosenPrintJob turns the stored printer
 * name and orientation, the two settings WindowsPrinterSetup writes, into a call of StartPrintJob.
 * The caller draws on the job it gets and then passes it to FinishPrintJob. In between,
 * FitPrintedText and PrintFittedText change the job's font size to measure and print, and put it
 * back. The picture functions are plain arithmetic and touch no job.
 */
#include "core/PrintJobs.h"

#include <algorithm>
#include <cmath>

#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

std::optional<std::string> GetDefaultPrinter(const Printer& printer)
{
    const std::string name = printer.defaultPrinter();
    if (name.empty())
        return std::nullopt;
    const auto all = printer.printers();
    if (std::find(all.begin(), all.end(), name) == all.end())
        return std::nullopt;
    return name;
}

std::string ChoosePrinter(const Printer& printer, const std::string& chosen)
{
    if (chosen.empty())
        return {};
    // The list is read anew at each call, so a stored name that is no longer installed falls back
    // to "", the default printer.
    const auto all = printer.printers();
    return std::find(all.begin(), all.end(), chosen) != all.end() ? chosen : std::string();
}

std::string PrintFailedText(const std::string& what, const std::string& printerName, const std::string& reason)
{
    const std::string printer = printerName.empty() ? "the default printer" : "the printer \"" + printerName + "\"";
    return what + " could not be printed on " + printer + ": " + reason + ".";
}

std::string PdfFailedText(const std::string& what, const std::string& path, const std::string& reason)
{
    return what + " could not be written to the PDF file \"" + ShownPath(path) + "\": " + reason + ".";
}

std::unique_ptr<PrintJob> StartPdfPrintJob(Services& services, const std::string& path, int orientation,
                                           const std::string& what)
{
    std::string error;
    auto job = services.printer.startPdfJob(path, orientation, what, error);
    if (!job)
        services.dialogs.message(PdfFailedText(what, path, error), MsgButtons::OK, MsgIcon::Exclamation, "Print");
    return job;
}

std::unique_ptr<PrintJob> StartPrintJob(Services& services, const std::string& printerName, int orientation,
                                        const std::string& what)
{
    std::string error;
    auto job = services.printer.startJob(printerName, orientation, what, error);
    if (!job)
        services.dialogs.message(PrintFailedText(what, printerName, error), MsgButtons::OK, MsgIcon::Exclamation,
                                 "Print");
    return job;
}

std::unique_ptr<PrintJob> StartChosenPrintJob(const ProgramState& s, Services& services, const std::string& what)
{
    const int chosen = s.config.PrinterOrientation;
    const int orientation = chosen == kPortrait || chosen == kLandscape ? chosen : kOrientationUnset;
    return StartPrintJob(services, ChoosePrinter(services.printer, s.config.PrinterName), orientation, what);
}

bool FinishPrintJob(Services& services, PrintJob& job, const std::string& what)
{
    if (job.end())
        return true;
    // The job itself knows its target: the PDF path, or the real printer name even when it was
    // started with "". It must therefore still exist here; the caller keeps owning it.
    const std::string pdf = job.pdfTarget();
    services.dialogs.message(pdf.empty() ? PrintFailedText(what, job.printerName(), job.error())
                                         : PdfFailedText(what, pdf, job.error()),
                             MsgButtons::OK, MsgIcon::Exclamation, "Print");
    return false;
}

bool WindowsPrinterSetup(ProgramState& s, Services& services)
{
    const int o = s.config.PrinterOrientation;
    const int preset = o == kPortrait || o == kLandscape ? o : kOrientationUnset;
    const auto choice = services.printer.setup(s.config.PrinterName, preset);
    if (!choice)
        return false;
    s.config.PrinterOrientation = choice->orientation == kLandscape ? kLandscape : kPortrait;
    s.config.PrinterName = choice->printer;
    return true;
}

std::string FindAcrobatIn(const std::vector<std::string>& programNames)
{
    for (const std::string& name : programNames) {
        const std::string up = UCase(name);
        if (up.find("ACROBAT") != std::string::npos)
            return up;
    }
    return {};
}

double FitPrintedText(PrintJob& p, std::string& text, double room, double smallest)
{
    const double size = p.fontSize();
    // A job already set below `smallest` takes its own size as the floor, so text is never
    // enlarged.
    smallest = std::min(smallest, size);
    const double width = p.textWidth(text);
    if (width <= room || text.empty())
        return size;
    // Rounded down to half points: 10 point type, 2000 twips of text and 1440 of room give
    // floor(14.4) / 2 = 7. Widths need not shrink exactly with the type size, so the loop measures
    // again and steps down by 0.5.
    double smaller = std::max(smallest, std::floor(2 * size * room / width) / 2);
    p.setFontSize(smaller);
    while (p.textWidth(text) > room && smaller > smallest) {
        smaller = std::max(smallest, smaller - 0.5);
        p.setFontSize(smaller);
    }
    if (p.textWidth(text) > room) {
        // The dots are measured along with the text, so the shortened text fits with its mark;
        // with very little room only "..." is left.
        while (!text.empty() && p.textWidth(text + "...") > room)
            DropLastCharacter(text);
        text += "...";
    }
    p.setFontSize(size);
    return smaller;
}

void PrintFittedText(PrintJob& p, double x, double end, std::string text, double smallest)
{
    const double size = p.fontSize(), y = p.CurrentY, height = p.textHeight("X");
    const double fit = FitPrintedText(p, text, std::max(0.0, end - x), smallest);
    if (text.empty())
        return;
    p.setFontSize(fit);
    p.CurrentX = x;
    // Moves smaller type down so that it shares the baseline, taken as 0.8 of the line height:
    // heights of 240 and 168 twips give 57.6 twips.
    p.CurrentY = y + 0.8 * (height - p.textHeight("X"));
    p.printText(text);
    p.setFontSize(size);
    p.CurrentX = 0;
    p.CurrentY = y;
}

int PictureOrientation(double pictureWidth, double pictureHeight)
{
    return pictureWidth > pictureHeight ? kLandscape : kPortrait;
}

FittedSize FitPictureToPage(double pictureWidth, double pictureHeight, double pageWidth, double pageHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || pageWidth <= 0 || pageHeight <= 0)
        return {};
    const double ratio = pictureWidth / pictureHeight;
    // A picture wider in proportion than the page is limited by the width, any other by the
    // height: 800 x 600 on 11520 x 15120 gives 11520 x 8640.
    if (ratio >= pageWidth / pageHeight)
        return {pageWidth, pageWidth / ratio};
    return {pageHeight * ratio, pageHeight};
}

} // namespace zl
