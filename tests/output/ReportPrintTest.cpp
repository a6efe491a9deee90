// The printed test report over a recording printer: the results table's
// columns, headings and pages, the comments, the special-calcs text, the
// questions that stop a print, and the failures that are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/SpecFile.h"
#include "output/ReportPrint.h"
#include "support/FakeServices.h"
#include "output/OutputFixture.h"

namespace zl {
namespace {

// In twips, 1440 to the inch: 8.5 by 11 inches. The positions checked below are fractions of these
// two.
constexpr double kW = 12240, kH = 15840;   // the fake printer's portrait page

struct Report : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test prints without the
        // shipped data.
        ASSERT_TRUE(test::PrintoutState(s, folder.path()));
        // A fixed clock keeps the printed date and time the same in every run.
        fake.clock.date = {2026, 12, 14, 15, 7, 0};
    }
    // A table of `rows` data rows: "RPM" and data columns "Col 1" ...
    static ReportPrintout Table(int rows, int cols)
    {
        // Row 0 holds the headings, hence rows + 1. Each data cell names its own row and column,
        // as in "r3c2", so a test can search for one cell and know where it belongs. The RPM cells
        // end in two blanks, which the print has to drop.
        ReportPrintout r;
        r.grid.resize(rows + 1, cols);
        r.grid.at(0, 0) = "RPM";
        for (int c = 1; c < cols; ++c)
            r.grid.at(0, c) = "Col " + std::to_string(c);
        for (int row = 1; row <= rows; ++row) {
            r.grid.at(row, 0) = std::to_string(2000 + 10 * row) + "  ";
            for (int c = 1; c < cols; ++c)
                r.grid.at(row, c) = "r" + std::to_string(row) + "c" + std::to_string(c);
        }
        r.summary = {"Operator: Ann", "Peak Tq", "Weather", "Run 1"};
        return r;
    }
    ReportPrintResult Print(const ReportPrintout& r) { return PrintReport(s, fake.services, r); }
    // Gives the job started last, whether it was finished or discarded. At least one print must
    // have reached the printer before this is called.
    const test::FakeJobRecord& job() const { return *fake.printer.jobs.back(); }
    // Finds the items whose whole text matches, so the size of the result tells how often a cell
    // was printed. The pointers lead into the job's own record and hold as long as that record is
    // unchanged.
    std::vector<const test::PrintedItem*> texts(const std::string& exact) const
    {
        std::vector<const test::PrintedItem*> out;
        for (const auto& i : job().items)
            if (i.kind == "text" && i.text == exact)
                out.push_back(&i);
        return out;
    }
};

TEST(ReportColumns, WidthsFollowTheColumnCount)
{
    // Widths are fractions of the page width. A caption widens the first column from 0.08 to 0.12
    // and takes 0.005 from each of the others, as 0.18 and 0.175 show for five columns. The counts
    // 5 and 6, 8 and 9, 10 and 11, 13 and 14 lie on either side of a step to narrower columns.
    const struct {
        int cols;
        const char* caption;
        double first, other;
    } cases[] = {
        {5, "Aver", 0.12, 0.175}, {5, "", 0.08, 0.18},     {6, "Aver", 0.12, 0.11},  {8, "", 0.08, 0.115},
        {9, "Aver", 0.12, 0.085}, {10, "Aver", 0.12, 0.085}, {11, "Aver", 0.12, 0.07}, {13, "", 0.08, 0.075},
        {14, "Aver", 0.12, 0.06}, {20, "", 0.08, 0.065},
    };
    for (const auto& c : cases) {
        const ReportTableColumns w = ReportColumnWidths(c.cols, c.caption);
        EXPECT_DOUBLE_EQ(w.first, c.first) << c.cols << c.caption;
        EXPECT_NEAR(w.other, c.other, 1e-12) << c.cols << c.caption;
    }
}

TEST(ReportColumns, HeadingsSplitWhereBothPartsFit)
{
    // A hundred twips a character, columns 734 twips wide.
    const auto measure = [](const std::string& t) { return 100.0 * static_cast<double>(t.size()); };
    // At 100 twips a character a part of up to seven characters fits in 734. "Corr Torque" needs
    // 1100 and splits into 500 and 600. For "Horsepower123456" the longest left part is seven
    // characters, three fewer leave "Hors", and the remaining 12 are still too wide.
    const struct {
        const char* heading;
        const char* first;
        const char* second;
    } cases[] = {
        {"RPM   ", "RPM", ""},                        // fits: whole, trailing blanks gone
        {"Corr Torque", "Corr ", "Torque"},          // at the blank
        {"Fuel-Flow", "Fuel-", "Flow"},              // after a dash
        {"Horsepower123456", "Hors", "epower123456"},  // no place fits both: three before the longest left part
        {"Abcdefgh", "Abcdefgh", ""},                // too wide, but no split point before its start
    };
    for (const auto& c : cases) {
        const HeadingLines h = SplitReportHeading(c.heading, 734, measure);
        EXPECT_EQ(h.first, c.first) << c.heading;
        EXPECT_EQ(h.second, c.second) << c.heading;
    }
}

TEST(ReportText, SpecialCalcsLinesSplitAtEveryLineEnd)
{
    using V = std::vector<std::string>;
    // The empty line in the middle is kept and the last line needs no line end, but a line end at
    // the close of the text adds no empty line.
    EXPECT_EQ(SpecialCalcsLines("Head\r\nab\r\n\r\nx\r\nlast"), (V{"Head", "ab", "", "x", "last"}));
    EXPECT_EQ(SpecialCalcsLines("one\r\ntwo\r\n"), (V{"one", "two"}));
    EXPECT_EQ(SpecialCalcsLines("lf\nonly"), (V{"lf", "only"}));
    // Hour 0 is printed as 12 am, not as 0.
    EXPECT_EQ(ReportPrintTime(0, 5), "12:05 am");
    EXPECT_EQ(ReportPrintTime(15, 7), "3:07 pm");
}

TEST_F(Report, LongTableRepeatsHeadingCommentAndColumnHeadingsOnEveryPage)
{
    s.config.PrintOptions[3] = 1;   // Request Report Comment
    s.config.PrintOptions[4] = 1;   // Include Test Summary
    // The answer is queued before the print asks for it. Its outer blanks are trimmed, as the
    // heading searched for below shows.
    fake.dialogs.answerText("  Cam swap ");
    ASSERT_EQ(Print(Table(120, 5)), ReportPrintResult::Printed);
    // The comment is asked for once, although it is printed on each page.
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Report Comment");
    const auto& j = job();
    ASSERT_TRUE(j.ended);
    const int pages = j.pages();
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        int comments = 0, headings = 0, boxes = 0;
        for (const auto& i : j.items) {
            if (i.page != page)
                continue;
            // Adds 1 for each match. The counts must be exact, since a heading drawn twice on one
            // page would be as wrong as a missing one.
            comments += i.kind == "text" && i.text == "Report Comment:  Cam swap";
            headings += i.kind == "text" && i.text == "Col 4";
            boxes += i.kind == "box";
        }
        EXPECT_EQ(comments, 1) << "page " << page;
        EXPECT_EQ(headings, 1) << "page " << page;
        EXPECT_EQ(boxes, 2) << "page " << page;
        EXPECT_NE(j.find("Page:" + Str(static_cast<long long>(page))), nullptr) << page;
    }
    // Every row once, in its column; nothing below the bottom of the page.
    for (int row = 1; row <= 120; ++row) {
        const auto cell = texts("r" + std::to_string(row) + "c4");
        // Exactly one match for each of the 120 rows shows that no row is lost or repeated where a
        // page ends.
        ASSERT_EQ(cell.size(), 1u) << row;
        // Column 4 starts after the left margin of 0.06, the first column of 0.08 and three
        // columns of 0.18, which is 0.68 of the width or 8323.2 twips.
        EXPECT_DOUBLE_EQ(cell[0]->x, (0.06 + 0.08 + 3 * 0.18) * kW);
        EXPECT_LT(cell[0]->y, 0.95 * kH);
    }
    EXPECT_EQ(texts("2010").size(), 1u) << "trailing blanks of a cell are not printed";
    EXPECT_NE(j.find("Operator: Ann"), nullptr);
}

TEST_F(Report, WideTableKeepsInsideTheFrameAndSplitsItsHeadings)
{
    // Fourteen columns with a caption would end at 0.06 + 0.12 + 13 * 0.06 = 0.96 of the width,
    // beyond the frame at 0.93.
    ReportPrintout r = Table(10, 14);
    r.averageCaption = "Averages";
    r.grid.at(0, 5) = "Corr Torque";
    // Every number gets seven characters, so all columns need the same room and none has slack to
    // hide an overlap.
    for (int row = 1; row <= 10; ++row)
        for (int c = 1; c < 14; ++c)
            r.grid.at(row, c) = "1234.5" + std::to_string(c % 10);
    ASSERT_EQ(Print(r), ReportPrintResult::Printed);
    const auto corr = texts("Corr ");
    const auto torque = texts("Torque");
    ASSERT_EQ(corr.size(), 1u);
    ASSERT_EQ(torque.size(), 1u);
    // The two parts of a split heading share their left edge, and the second stands below the
    // first.
    EXPECT_DOUBLE_EQ(corr[0]->x, torque[0]->x);
    EXPECT_GT(torque[0]->y, corr[0]->y);
    // 0.06 W apart the last column would run past the frame: the columns
    // are drawn closer and the type made smaller, so that every number
    // keeps clear of the next column and of the frame.
    std::map<double, double> rightEdge;   // column start -> widest right end
    for (const auto& i : job().items)
        if (i.kind == "text" && i.text.rfind("1234.5", 0) == 0) {
            EXPECT_LT(i.size, 10) << i.text;
            // The reckoning takes a character as ten twips for each point of type size. At 10
            // points seven characters need 700 twips, which is why the type has to shrink once the
            // columns are closer than that.
            const double right = i.x + static_cast<double>(i.text.size()) * i.size * 10;
            rightEdge[i.x] = std::max(rightEdge[i.x], right);
        }
    // The map is keyed by the exact start, so 13 entries mean that all ten rows of a data column
    // begin at the same place.
    ASSERT_EQ(rightEdge.size(), 13u);
    double previousEnd = 0;
    // The map is sorted by column start, so this goes from left to right and compares each start
    // with the widest end of the column before it.
    for (const auto& [x, end] : rightEdge) {
        EXPECT_GT(x, previousEnd);
        previousEnd = end;
    }
    EXPECT_LE(previousEnd, (0.93 - 0.004) * kW);
}

TEST_F(Report, LandscapePaperAsksAndYesPrintsNothing)
{
    s.config.PrinterOrientation = kLandscape;
    // The question is whether to stop, so Yes is the answer that prints nothing and No goes on.
    fake.dialogs.answer(MsgAnswer::Yes);
    EXPECT_EQ(Print(Table(3, 4)), ReportPrintResult::Stopped);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Stop Printing ?");
    EXPECT_EQ(fake.dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_NE(fake.dialogs.shown[0].text.find("'Portrait' mode"), std::string::npos);
    // The job is already open when the question comes, so stopping has to discard it. It stays in
    // the fake's list of jobs but is not among the printed ones.
    EXPECT_TRUE(job().discarded);
    EXPECT_TRUE(fake.printer.printed().empty());

    fake.dialogs.answer(MsgAnswer::No);
    EXPECT_EQ(Print(Table(3, 4)), ReportPrintResult::Printed);
    EXPECT_EQ(fake.printer.printed().size(), 1u);
}

TEST_F(Report, TheReportCommentPromptCanStopOrPrintNoComment)
{
    s.config.PrintOptions[3] = 1;
    // Cancel stops the print, while a blank answer further down prints the report and leaves out
    // the comment line.
    fake.dialogs.answerCancel();
    EXPECT_EQ(Print(Table(3, 4)), ReportPrintResult::Cancelled);
    EXPECT_TRUE(fake.printer.printed().empty());
    fake.dialogs.answerText(" ");
    EXPECT_EQ(Print(Table(3, 4)), ReportPrintResult::Printed);
    EXPECT_EQ(job().find("Report Comment:"), nullptr);
}

TEST_F(Report, ComparisonWithDifferencesLeavesColumnTwoAndDifCellsBlank)
{
    s.report.ReportMultiTests = 1;
    s.report.ReportShowDifference = 1;
    ReportPrintout r = Table(4, 5);
    // Starts at row 0, so the heading is "Dif." as well. Five cells hold the text and only that
    // one may be printed.
    for (int row = 0; row <= 4; ++row)
        r.grid.at(row, 4) = "Dif.";
    ASSERT_EQ(Print(r), ReportPrintResult::Printed);
    EXPECT_EQ(job().find("Col 2"), nullptr);
    EXPECT_EQ(job().find("r1c2"), nullptr);
    EXPECT_EQ(texts("Dif.").size(), 1u) << "only the heading of a difference column is printed";
    const auto c3 = texts("r1c3");
    ASSERT_EQ(c3.size(), 1u);
    // Column 3 still starts at 0.06 + 0.08 + 2 * 0.18 = 0.50 of the width, 6120 twips, so the
    // blank column 2 keeps its room.
    EXPECT_DOUBLE_EQ(c3[0]->x, (0.06 + 0.08 + 2 * 0.18) * kW) << "the other columns keep their places";
}

TEST_F(Report, TestCommentsAndTheSpecialCalcsTextPrintWhole)
{
    s.config.PrintOptions[1] = 1;
    s.report.SpecialCalcsView = 1;
    // The grid stays empty, because with SpecialCalcsView on the report prints the text.
    ReportPrintout r;
    r.testComments = "Timing 32 degrees\nJets 78";
    std::string text = "Special calcs\r\nab\r\nc\r\n";
    // Ninety lines do not fit on one page, so the text must break over to another. The line added
    // after them has no line end and tests the last piece by itself.
    for (int i = 1; i <= 90; ++i)
        text += "Line " + std::to_string(i) + "\r\n";
    text += "The very last line";
    r.specialCalcsText = text;
    ASSERT_EQ(Print(r), ReportPrintResult::Printed);
    const auto& j = job();
    EXPECT_NE(j.find("Test Comments:"), nullptr);
    EXPECT_NE(j.find("Timing 32 degrees"), nullptr);
    EXPECT_NE(j.find("Jets 78"), nullptr);
    EXPECT_EQ(texts("ab").size(), 1u) << "short lines stay lines of their own";
    EXPECT_EQ(texts("c").size(), 1u);
    EXPECT_EQ(texts("The very last line").size(), 1u) << "the text after the last line end is printed";
    EXPECT_GE(j.pages(), 2) << "a long text goes on over the page";
    for (const auto& i : j.items) {
        if (i.kind == "text") {
            // No text may start below 0.95 of the page height, 15048 twips, on any page.
            EXPECT_LT(i.y, 0.95 * kH) << i.text;
        }
    }
    EXPECT_EQ(texts("Line 90").size(), 1u);
    // A font of fixed width keeps columns that are set with blanks in line.
    EXPECT_EQ(texts("Line 90")[0]->font, "Liberation Mono");
}

TEST_F(Report, PrinterFailuresNameThePrinterAndWhy)
{
    fake.dialogs.autoOk = true;
    s.config.PrinterName = "Shop Printer";
    fake.printer.failWith = "the printer is offline";
    EXPECT_EQ(Print(Table(2, 3)), ReportPrintResult::Failed);
    // The first failure has to be cleared, or the second print would stop on it again and never
    // reach the one at the end of the job.
    fake.printer.failWith.clear();
    fake.printer.endFailsWith = "out of paper";
    EXPECT_EQ(Print(Table(2, 3)), ReportPrintResult::Failed);
    const auto t = fake.dialogs.texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], "The report could not be printed on the printer \"Shop Printer\": the printer is offline.");
    EXPECT_EQ(t[1], "The report could not be printed on the printer \"Shop Printer\": out of paper.");
}

TEST_F(Report, PrintingLeavesTheTestAsItWas)
{
    // These options turn on the optional parts of the report, so the check below covers them too.
    // Option 3 among them asks for a comment, which is why an answer is queued before the print.
    for (int i : {0, 1, 2, 3, 4, 5, 7})
        s.config.PrintOptions[static_cast<size_t>(i)] = 1;
    auto& spec = s.specs.SpecStrings;
    spec[static_cast<size_t>(s.layout.slot(1, 0))] = "3";                    // 14-channel logger
    spec[static_cast<size_t>(s.layout.slot(3, 13))] = "1";                   // engine inertia correction on
    // The channels are counted from 1, so entry 0 is left alone.
    for (int c = 1; c <= 14; ++c)
        s.channels.ChannelKind[static_cast<size_t>(c)] = 3;
    fake.dialogs.answerText("comment");
    // Taken after all the settings above and right before the print, so a difference afterwards
    // can only come from printing. Comparing the bytes of the whole spec file catches a change in
    // any value it stores, and the channel kinds are compared on their own as well.
    const std::string before = SpecFileBytes(s, 0, 2);
    const auto kinds = s.channels.ChannelKind;
    ASSERT_EQ(Print(Table(5, 4)), ReportPrintResult::Printed);
    EXPECT_EQ(SpecFileBytes(s, 0, 2), before);
    EXPECT_EQ(s.channels.ChannelKind, kinds);
}

} // namespace
} // namespace zl
