// Starting and ending print jobs the way every printout does: the printer
// the user chose, a worded message naming the printer when a job fails, and
// the arithmetic of printing a picture as large as the page allows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Printer.h"

namespace zl {

struct ProgramState;
struct Services;

// The default printer when it is one of the system's printers; nullopt
// otherwise.
std::optional<std::string> GetDefaultPrinter(const Printer& printer);

// The printer a printout uses: `chosen` (PrinterName) when it is installed,
// else the default printer ("").
std::string ChoosePrinter(const Printer& printer, const std::string& chosen);

// The message of a failed printout: `what` ("The main screen") could not
// be printed on the printer, and why.
std::string PrintFailedText(const std::string& what, const std::string& printerName, const std::string& reason);
// The same for a PDF file that could not be written.
std::string PdfFailedText(const std::string& what, const std::string& path, const std::string& reason);

// Starts a job; on failure shows the message and returns nullptr.
std::unique_ptr<PrintJob> StartPrintJob(Services& services, const std::string& printerName, int orientation,
                                        const std::string& what);
// Starts a job on the printer and in the orientation the user chose
// (PrinterName when it is installed, else the default printer;
// PrinterOrientation when it is portrait or landscape, else the printer's
// own); on failure shows the message and returns nullptr.
std::unique_ptr<PrintJob> StartChosenPrintJob(const ProgramState& s, Services& services, const std::string& what);
// Starts a job that writes the PDF file `path` (native); on failure shows
// the message, naming the file and why, and returns nullptr.
std::unique_ptr<PrintJob> StartPdfPrintJob(Services& services, const std::string& path, int orientation,
                                           const std::string& what);
// Ends a job; on failure shows the message and returns false.
bool FinishPrintJob(Services& services, PrintJob& job, const std::string& what);

// "Windows Printer Setup": the dialog preset to PrinterOrientation; OK
// stores the printer chosen in PrinterName and the orientation; Cancel
// changes nothing. True on OK.
bool WindowsPrinterSetup(ProgramState& s, Services& services);

// Of the running programs' executable names, the first whose upper-case
// form contains "ACROBAT", in upper case; "" when none does.
std::string FindAcrobatIn(const std::vector<std::string>& programNames);

// The smallest type a printout sets any text in: below it a reader needs a
// glass.
inline constexpr double kSmallestPrintPoints = 6;
// The type size (not below `smallest`, not above the job's size) at which
// `text` fits `room` twips in the job's font; when even that is too wide,
// `text` is shortened from its end to end in "...", so that a reader sees
// it goes on. The job's font size is left as it was.
double FitPrintedText(PrintJob& p, std::string& text, double room, double smallest = kSmallestPrintPoints);
// Prints `text` on the current line from x, kept left of `end` as
// FitPrintedText keeps it, on the baseline the job's type has there. The
// print position stays at the start of the line; the type is restored.
void PrintFittedText(PrintJob& p, double x, double end, std::string text, double smallest = kSmallestPrintPoints);

// A picture printed as large as the page allows, keeping its proportions.
int PictureOrientation(double pictureWidth, double pictureHeight);
struct FittedSize {
    double width = 0, height = 0;
};
FittedSize FitPictureToPage(double pictureWidth, double pictureHeight, double pageWidth, double pageHeight);

} // namespace zl
