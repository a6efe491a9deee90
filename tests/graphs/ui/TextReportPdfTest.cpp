// The text report printout into PDF files, read back with pdftotext.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "graphs/TextReportPrint.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::PdfPrinter;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Both reports go through the same PdfPrinter, so its list of files grows from one to two and the
// second report is read as files[1].
TEST(TextReportPdf, HeadingPagesAndTheWholeText)
{
    PdfPrinter pdf;
    ProgramState s;
    s.test.CurrentTestName = "run1.cfg";
    ASSERT_TRUE(PrintTextReport(s, pdf.services, "Comments of the test\r\nSecond line", 0));
    std::vector<std::string> files = pdf.files();
    // An ASSERT, because files[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(files.size(), 1u);
    const std::string one = PdfPrinter::text(files[0]);
    EXPECT_TRUE(holds(one, "Zephlog Data Analyzer v3.7")) << one;
    EXPECT_TRUE(holds(one, "Analysis Report")) << one;
    EXPECT_TRUE(holds(one, "Page 1 of 1")) << one;
    EXPECT_TRUE(holds(one, "Test: run1.cfg")) << one;
    EXPECT_TRUE(holds(one, "Second line")) << one;

    std::string text;
    for (int i = 1; i <= 150; ++i) text += "Listed line " + std::to_string(i) + "\r\n";
    // The last argument goes with the heading: 0 above is expected to give "Analysis Report", -2
    // here "Pro-Feat.txt File".
    ASSERT_TRUE(PrintTextReport(s, pdf.services, text, -2));
    files = pdf.files();
    ASSERT_EQ(files.size(), 2u);
    // The exact page count is left open; whatever the PDF holds, at least 2, must match the total
    // printed in "Page 2 of".
    const int pages = PdfPrinter::pages(files[1]);
    EXPECT_GE(pages, 2);
    const std::string many = PdfPrinter::text(files[1]);
    EXPECT_TRUE(holds(many, "Pro-Feat.txt File")) << many;
    EXPECT_TRUE(holds(many, "Page 2 of " + std::to_string(pages))) << many;
    EXPECT_TRUE(holds(many, "Listed line 150")) << many;
    EXPECT_TRUE(PdfPrinter::toPng(files[1], 1, 60, test::buildFolderFile("text-report-page1.png")));
}

} // namespace
} // namespace zl
