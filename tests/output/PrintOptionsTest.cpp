// "Print Report Using These Specs": the printer, or the PDF file on the
// desktop for e-mailing with the flags the e-mail window reads.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "core/ProgramState.h"
#include "output/PrintOptions.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct PdfCommand : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    std::string desktop;
    int emailWindows = 0;
    std::string acrobat;
    PrintOptionsWindows windows;

    void SetUp() override
    {
        s.programFolder = folder.path();
        desktop = folder.path() + "/Desktop";
        fs::create_directories(desktop);
        // The callbacks read the members when they are called, so a test can change desktop or
        // acrobat after SetUp and the next Run sees the new value.
        windows.desktopFolder = [this] { return desktop; };
        windows.runningAcrobat = [this] { return acrobat; };
        windows.showEmailWindow = [this] { ++emailWindows; };
        // Starts away from zero so that the check for 0 after the hand-over shows that the command
        // cleared it.
        s.mail.EmailGraphBitmap = 2;
    }
    std::string pdf() const { return desktop + "/Zephlog Analyzer.pdf"; }
    // Prints the smallest table that makes a report, one heading row and one data row. The flag
    // chooses the PDF for the e-mail window (true) or paper (false).
    PrintCommandResult Run(bool email)
    {
        ReportPrintout r;
        r.grid.resize(2, 2);
        r.grid.at(0, 0) = "RPM";
        r.grid.at(1, 0) = "3000";
        return PrintReportCommand(s, fake.services, r, email, windows);
    }
};

TEST(PrintOptionsLabel, NamesThePrinterOrTheDefault)
{
    ProgramState s;
    EXPECT_EQ(PrintOptionsPrinterLabel(s), "Printer:  default printer");
    s.config.PrinterName = "Shop Printer";
    EXPECT_EQ(PrintOptionsPrinterLabel(s), "Printer: Shop Printer");
    EXPECT_EQ(EmailPdfPath("/home/a/Desktop"), "/home/a/Desktop/Zephlog Analyzer.pdf");
    // An empty desktop folder must give an empty path, not a file in the root folder.
    // NoDesktopFolderNoPdf below tests the command in that state.
    EXPECT_EQ(EmailPdfPath(""), "");
}

TEST_F(PdfCommand, ThePdfReplacesAnOldOneAndGoesToTheEmailWindow)
{
    // The old file has no PDF head, so EmailPdfReady at the end can only succeed if the file was
    // really replaced.
    test::writeFile(pdf(), "old report");
    EXPECT_EQ(Run(true), PrintCommandResult::HandedOver);
    EXPECT_EQ(emailWindows, 1);
    EXPECT_EQ(s.mail.EmailPdfReport, 1);
    EXPECT_EQ(s.mail.EmailGraphBitmap, 0);
    ASSERT_EQ(fake.printer.jobs.size(), 1u);
    EXPECT_EQ(fake.printer.jobs[0]->pdfPath, pdf());
    EXPECT_TRUE(EmailPdfReady(pdf()));
    EXPECT_TRUE(fake.dialogs.shown.empty()) << "no PDF printer to look for, nothing to ask";
}

TEST_F(PdfCommand, AFailedWriteLeavesNoFileAndClearsTheFlag)
{
    fake.dialogs.autoOk = true;
    // This old file does have a PDF head and would pass EmailPdfReady if it were left behind, so a
    // failed write has to remove it as well.
    test::writeFile(pdf(), "%PDF-1.4 an earlier report");
    fake.printer.endFailsWith = "the file could not be written (No space left on device)";
    EXPECT_EQ(Run(true), PrintCommandResult::NotPrinted);
    EXPECT_FALSE(fs::exists(pdf())) << "a stale report is never attached later";
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
    EXPECT_EQ(emailWindows, 0);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].text, "The report could not be written to the PDF file \"" + pdf() +
                                              "\": the file could not be written (No space left on device).");
}

TEST_F(PdfCommand, APdfProgramHoldingTheOldFileStopsThePrint)
{
    fake.dialogs.autoOk = true;
    test::writeFile(pdf(), "old report");
    // A program name stands for a running PDF viewer, and the empty string for none. The command
    // asks before it starts a job, so no job is recorded and the old file keeps its bytes.
    acrobat = "ACROBAT.EXE";
    s.mail.EmailPdfReport = 1;
    EXPECT_EQ(Run(true), PrintCommandResult::NotPrinted);
    EXPECT_TRUE(fake.printer.jobs.empty());
    EXPECT_EQ(test::readFile(pdf()), "old report");
    ASSERT_EQ(fake.dialogs.texts().size(), 1u);
    EXPECT_EQ(fake.dialogs.texts()[0], "Note:  You must shut down the ACROBAT.EXE program, to release the Zephlog "
                                       "Analyzer.pdf file being emailed, BEFORE you try to send this email.");
}

TEST_F(PdfCommand, PrintingOnPaperOrStoppingClearsTheFlag)
{
    // Set as if an earlier report were waiting for the e-mail window. A print on paper has to
    // clear it, or that window would take the old PDF for the current report.
    s.mail.EmailPdfReport = 1;
    EXPECT_EQ(Run(false), PrintCommandResult::Printed);
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
    EXPECT_TRUE(fake.printer.jobs[0]->pdfPath.empty());
    // No printer name is configured in this test, so the job goes to the fake's default printer.
    EXPECT_EQ(fake.printer.jobs[0]->printer, "Office Laser");

    // Option 3 asks for a report comment before printing, which gives the test a place to cancel.
    // It has to be turned off again below, or the next Run would ask as well.
    s.config.PrintOptions[3] = 1;
    fake.dialogs.answerCancel();
    EXPECT_EQ(Run(true), PrintCommandResult::NotPrinted);
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
    EXPECT_FALSE(fs::exists(pdf()));

    // Without an e-mail window the file is written and nothing is handed on.
    s.config.PrintOptions[3] = 0;
    // The callback may be missing. The result is then Printed instead of HandedOver and the flag
    // stays 0, although the PDF is complete on the disk.
    windows.showEmailWindow = nullptr;
    EXPECT_EQ(Run(true), PrintCommandResult::Printed);
    EXPECT_TRUE(EmailPdfReady(pdf()));
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
}

TEST_F(PdfCommand, NoDesktopFolderNoPdf)
{
    fake.dialogs.autoOk = true;
    // Without a folder the command stops before it starts a job and tells the user once.
    desktop.clear();
    EXPECT_EQ(Run(true), PrintCommandResult::NotPrinted);
    EXPECT_TRUE(fake.printer.jobs.empty());
    EXPECT_EQ(s.mail.EmailPdfReport, 0);
    EXPECT_EQ(fake.dialogs.shown.size(), 1u);
}

// The PDF is ready when its head says so, however large the report (as
// large as a mail attachment may be, far beyond any text file); a file of
// other bytes, a folder or a pipe in its place is not, and holds nothing.
TEST(EmailPdfHead, ReadyByItsHeadAtAnySize)
{
    test::TempFolder folder;
    const std::string pdf = folder.file("report.pdf");
    test::writeFile(pdf, "%PDF-1.4\n");
    // One byte over 64 MiB. Growing the file keeps the nine bytes at its start, so the head is
    // still there.
    std::filesystem::resize_file(pdf, (int64_t{64} << 20) + 1);   // a sparse file: no time, no disk
    EXPECT_TRUE(EmailPdfReady(pdf));
    test::writeFile(folder.file("text.pdf"), "old report");
    EXPECT_FALSE(EmailPdfReady(folder.file("text.pdf")));
    std::filesystem::create_directory(folder.file("folder.pdf"));
    EXPECT_FALSE(EmailPdfReady(folder.file("folder.pdf")));
    // Opening a pipe for reading normally waits until something writes to it, and nothing does
    // here. A check that simply opened the path would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(folder.file("pipe.pdf").c_str(), 0600), 0);
    EXPECT_FALSE(EmailPdfReady(folder.file("pipe.pdf")));
    EXPECT_FALSE(EmailPdfReady(folder.file("none.pdf")));
}

} // namespace
} // namespace zl
