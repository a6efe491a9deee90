// The text report window with the filter's list of tests: a test on the
// caret's line opens, also one whose name the list had to cut; without the
// paths the list's columns name the test; Print prints into a PDF.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include "graphs/ui/AnlsRprt.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "library/LibraryFixture.h"
#include "library/TestFilter.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

// Builds a file list from a generated library, puts the caret on its lines and presses Open, then
// checks the questions asked and the test that was loaded; a last test prints a long report and
// reads the PDF back. Whether the window is given the list's paths decides how a line is resolved:
// with them a shortened name still leads to its file, without them only the text in the columns
// counts. Answers are queued before each click, because the question is asked during the click.
TEST(AnlsRprt, OpensTheTestOnTheCaretsLine)
{
    test::LibraryFixture l;
    l.d.autoOk = true;   // the messages are expected
    const std::string longName = "A name of thirty-five characters xx";
    l.addTest("Shop", longName, "350");
    std::vector<std::string> paths;
    const std::string text = FilteredFileList(l.s, l.d, {"Shop"}, paths);   // no condition: every test

    AnlsRprt w(l.s, l.fake.services, text, kTextWindowFileList, paths);
    EXPECT_EQ(w.windowTitle(), "Filtered File List");
    // The window is never shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the button would appear with its window.
    EXPECT_TRUE(w.openButton()->isVisibleTo(&w));
    EXPECT_TRUE(w.printButton()->isEnabled());
    EXPECT_TRUE(QFontInfo(w.textBox()->font()).fixedPitch());
    // The list keeps 28 of the name's 35 characters, followed by two spaces and the folder.
    EXPECT_TRUE(w.textBox()->toPlainText().contains("A name of thirty-five charac  Shop"));

    w.placeCaret(1);
    w.openButton()->click();
    EXPECT_EQ(l.d.texts().back(), "You must click on the file you wish to open, to place the blinking cursor on that "
                                  "file, then click on Open.  Try again.");
    // Lines count from 0 and the first three are headings, so 3 is the first test.
    w.placeCaret(3);
    l.d.answer(MsgAnswer::Yes);
    w.openButton()->click();
    // Entry 0 is the message from the click on the heading, so the question is entry 1.
    EXPECT_EQ(l.d.shown[1].title, "Open Test ?");
    // The full name can only come from `paths`, as the line itself holds the shortened one.
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/" + longName + ".cfg"));
    EXPECT_EQ(l.d.texts().back(), "This file (" + longName + ".cfg) will be at Main Screen when you return to it.");
    EXPECT_EQ(l.s.test.TestLoaded, 1);

    AnlsRprt features(l.s, l.fake.services, "Pro features", kTextWindowFeatures);
    EXPECT_EQ(features.windowTitle(), "Pro-Feat.txt File");
    EXPECT_FALSE(features.openButton()->isVisibleTo(&features));
}

TEST(AnlsRprt, WithoutPathsTheListsColumnsNameTheTest)
{
    test::LibraryFixture l;
    l.addTest("Shop", "alpha", "350");
    l.addTest("Shop", "A name of thirty-five characters xx", "351");
    std::vector<std::string> paths;
    const std::string text = FilteredFileList(l.s, l.d, {"Shop"}, paths);
    // No paths are handed over here; the test keeps its own copy only to learn which line holds
    // which name.
    AnlsRprt w(l.s, l.fake.services, text, kTextWindowFileList);
    l.d.autoOk = true;   // the messages are expected
    EXPECT_TRUE(w.grab().save(QString::fromStdString(test::buildFolderFile("text-report-file-list.png"))));
    ZL_EXPECT_WINDOW_FITS(w, "AnlsRprt, file list");

    const std::string mustClick = "You must click on the file you wish to open, to place the blinking cursor on that "
                                  "file, then click on Open.  Try again.";
    for (int heading : {0, 1, 2}) {
        w.placeCaret(heading);
        w.openButton()->click();
        EXPECT_EQ(l.d.texts().back(), mustClick) << heading;
    }
    // The cut name is looked for as it stands in the list, and not found.
    const int cutLine = paths[3] == "Shop\\alpha.cfg" ? 4 : 3;
    // The entries of `paths` match the list's lines, so paths[3] tells which test stands first and
    // the order need not be assumed.
    w.placeCaret(cutLine);
    l.d.answer(MsgAnswer::Yes);
    // Remembering the number of messages finds the question itself, even when others follow it.
    const size_t before = l.d.shown.size();
    w.openButton()->click();
    EXPECT_EQ(l.d.shown[before].text, "Open this file ?\r\r     Shop\\A name of thirty-five charac");
    EXPECT_NE(l.s.test.CurrentTestName, "A name of thirty-five characters xx.cfg");

    w.placeCaret(cutLine == 3 ? 4 : 3);
    l.d.answer(MsgAnswer::Yes);
    w.openButton()->click();
    EXPECT_EQ(l.s.test.CurrentTestPath, l.path("zlgdata/Shop/alpha.cfg"));
    EXPECT_EQ(l.d.texts().back(), "This file (alpha.cfg) will be at Main Screen when you return to it.");
    // The opened test heads the History Log.
    EXPECT_EQ(LCase(l.s.history.HistFile[0]), LCase(l.path("zlgdata/Shop/alpha.cfg")));
}

TEST(AnlsRprt, PrintPutsTheHeadingAndTheWholeTextIntoThePdf)
{
    test::LibraryFixture l;
    test::PdfPrinter pdf;
    // Same fakes as the fixture's services, except for the printer, which writes PDF files into a
    // folder that can be read back.
    Services services{l.fake.dialogs, l.fake.clock, l.fake.processes, pdf.printer};
    std::string text = "Comments of the pull\r\n";
    // Enough lines to run past one page, so that page breaks and the page total are exercised.
    for (int i = 1; i <= 120; ++i)
        text += "Note line " + std::to_string(i) + "\r\n";
    AnlsRprt w(l.s, services, text, kTextWindowComments);
    EXPECT_EQ(w.windowTitle(), "Analysis Report");
    w.printButton()->click();
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    const int pages = test::PdfPrinter::pages(files[0]);
    EXPECT_GE(pages, 2);
    const std::string printed = test::PdfPrinter::text(files[0]);
    // The total in the heading must agree with the pages counted in the file, and the last note
    // line shows that the text was not cut off at a page end.
    for (const std::string& part : {std::string("Zephlog Data Analyzer v3.7"), std::string("Analysis Report"),
                                   "Page 1 of " + std::to_string(pages), std::string("Note line 120")})
        EXPECT_NE(printed.find(part), std::string::npos) << part << "\n" << printed;
}

} // namespace
} // namespace zl
