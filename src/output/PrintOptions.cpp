/*
 * Carries out the print command along one of two paths: straight to PrintReport with an empty PDF
 * path, which means the printer, or through emailPdf, which prints into a file on the desktop,
 * checks it and opens the e-mail window. Both set s.mail.EmailPdfReport, which is 1 while the PDF
 * report prints and stays 1 once the e-mail window has been opened.
 */
#include "output/PrintOptions.h"

#include <filesystem>

#include "core/AtomicFile.h"
#include "core/InputFile.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/PathHelpers.h"

namespace zl {

std::string PrintOptionsPrinterLabel(const ProgramState& s)
{
    return "Printer: " + (s.config.PrinterName.empty() ? std::string(" default printer") : s.config.PrinterName);
}

std::string EmailPdfPath(const std::string& desktopFolder)
{
    if (desktopFolder.empty())
        return {};
    // A folder that already ends in "/" gets no second one. An empty folder gives an empty path,
    // which EmailPdfReady turns down.
    const char last = desktopFolder.back();
    return desktopFolder + (last == '/' ? "" : "/") + kEmailPdfName;
}

bool EmailPdfReady(const std::string& path)
{
    // Only its head tells; the file may be as large as any attachment.
    if (path.empty()) return false;
    InputFile file = InputFile::open(path, kRecordingFileLimit);
    std::string head;
    return file.ok() && file.readStart(head, 5) && head == "%PDF-";
}

namespace {

PrintCommandResult emailPdf(ProgramState& s, Services& services, const ReportPrintout& report,
                            const PrintOptionsWindows& windows)
{
    // Calling an empty std::function throws, so an unset callback counts as no desktop folder.
    const std::string desktop = windows.desktopFolder ? windows.desktopFolder() : std::string();
    if (desktop.empty()) {
        s.mail.EmailPdfReport = 0;
        services.dialogs.message("The desktop folder could not be found, so the report can not be written as the "
                                 "PDF file for e-mailing.",
                                 MsgButtons::OK, MsgIcon::Exclamation, "Email as PDF File");
        return PrintCommandResult::NotPrinted;
    }
    const std::string path = EmailPdfPath(desktop);
    s.files.WorkFilePath = path;
    // The path goes in through WorkFilePath, so that is set first; the answer is read from
    // FileCheckResult.
    CheckTargetPath(s, services.dialogs, 0);
    if (s.files.FileCheckResult == 0) {
        // The file of an earlier report: a PDF program that still shows it
        // is closed first, then the file goes, so that nothing stale is
        // ever attached.
        const std::string holder = windows.runningAcrobat ? windows.runningAcrobat() : std::string();
        if (!holder.empty()) {
            services.dialogs.message("Note:  You must shut down the " + holder +
                                     " program, to release the Zephlog Analyzer.pdf file being emailed, BEFORE you "
                                     "try to send this email.");
            return PrintCommandResult::NotPrinted;
        }
        // The error_code form does not throw, so printing goes ahead whether or not the file could
        // be removed.
        std::error_code ec;
        std::filesystem::remove(NativePath(s, path), ec);
    }
    // Set before printing, so PrintReport runs with the flag on; each unsuccessful return below
    // clears it again.
    s.mail.EmailPdfReport = 1;
    const ReportPrintResult printed = PrintReport(s, services, report, path, windows.busy);
    if (printed != ReportPrintResult::Printed) {
        s.mail.EmailPdfReport = 0;
        return PrintCommandResult::NotPrinted;
    }
    if (!EmailPdfReady(path)) {
        s.mail.EmailPdfReport = 0;
        services.dialogs.message("The PDF file \"" + ShownPath(path) + "\" was not written, so there is nothing to e-mail.",
                                 MsgButtons::OK, MsgIcon::Exclamation, "Email as PDF File");
        return PrintCommandResult::NotPrinted;
    }
    if (!windows.showEmailWindow) {
        s.mail.EmailPdfReport = 0;
        return PrintCommandResult::Printed;
    }
    // The window is modeless and may still be open when the call returns, so EmailPdfReport is
    // left at 1 here.
    s.mail.EmailGraphBitmap = 0;
    windows.showEmailWindow();
    return PrintCommandResult::HandedOver;
}

} // namespace

PrintCommandResult PrintReportCommand(ProgramState& s, Services& services, const ReportPrintout& report,
                                      bool emailAsPdf, const PrintOptionsWindows& windows)
{
    if (emailAsPdf)
        return emailPdf(s, services, report, windows);
    // Clears what an earlier e-mail run left set. Stopped, Cancelled and Failed all become
    // NotPrinted.
    s.mail.EmailPdfReport = 0;
    return PrintReport(s, services, report, {}, windows.busy) == ReportPrintResult::Printed
               ? PrintCommandResult::Printed
               : PrintCommandResult::NotPrinted;
}

} // namespace zl
