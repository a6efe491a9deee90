// The commands of the print options window: what its printer label says,
// and "Print Report Using These Specs", which prints the report on the
// user's printer or, for e-mailing, writes it as the PDF file "Zephlog
// Analyzer.pdf" on the desktop and hands that file to the e-mail window.
#pragma once

#include <functional>
#include <string>

#include "output/ReportPrint.h"

namespace zl {

struct ProgramState;
struct Services;

// The report options the window shows (check boxes 0 to 7); PrintOptions
// keeps entries 8 to 16 for boxes this edition never shows.
inline constexpr int kShownPrintOptions = 8;

// "Printer: " followed by PrinterName, or by " default printer".
std::string PrintOptionsPrinterLabel(const ProgramState& s);

// The PDF copy of the report for e-mailing: its name and its path in the
// desktop folder (a native path).
inline constexpr const char* kEmailPdfName = "Zephlog Analyzer.pdf";
std::string EmailPdfPath(const std::string& desktopFolder);
// True when `path` is a PDF file that may be attached: it exists, is not
// empty and begins as a PDF file does. The e-mail window checks the file
// with this before attaching it.
bool EmailPdfReady(const std::string& path);

// What the command asks of the platform and of the other windows.
struct PrintOptionsWindows {
    // The desktop folder ("" when there is none).
    std::function<std::string()> desktopFolder;
    // The running program that may hold the PDF file ("" when none).
    std::function<std::string()> runningAcrobat;
    // The e-mail window, shown modeless; empty while there is none.
    std::function<void()> showEmailWindow;
    BusyPointer busy;
};

enum class PrintCommandResult {
    Printed,      // printed (the window stays)
    HandedOver,   // the PDF file went to the e-mail window (the window closes)
    NotPrinted    // stopped, cancelled or failed (said so where it matters)
};

// "Print Report Using These Specs" with the options in PrintOptions and
// "Email as PDF File" checked or not.
PrintCommandResult PrintReportCommand(ProgramState& s, Services& services, const ReportPrintout& report,
                                      bool emailAsPdf, const PrintOptionsWindows& windows);

} // namespace zl
