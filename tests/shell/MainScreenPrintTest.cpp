// The main-screen printout over a recording printer: the column groups of
// the table, its pages, the five-column layout, the estimate block and a
// printer that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/ProgramState.h"
#include "shell/MainScreenPrint.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// One generated screen with its own state and fake printer. The job record that print() returns
// lives inside `fake`, so the Printout must be a named object that outlasts every use of the
// record.
struct Printout {
    test::FakeServices fake;
    ProgramState s;
    MainScreenPrintout screen;
    // A table of `rows` rows (the heading row included): column 1 of row r
    // reads "R<r>", the other columns "c<column>".
    Printout(int rows, int orientation, int cols = 4)
    {
        s.config.PrinterOrientation = orientation;
        s.test.CurrentTestPath = "/home/dyno/My-Tests/pulls.cfg";
        s.prefs.PrintoutHeading = {"Fast Engines Inc", "555-0100"};
        // `rows` counts the heading row, so resize(30, 4) leaves 29 data rows, R1 to R29. Expected
        // row counts in the tests are therefore one less than the number passed in.
        screen.grid.resize(rows, cols);
        // Row 0 and column 0 are left as resize makes them; only the cells the tests look for get
        // texts.
        for (int r = 1; r < rows; ++r) {
            screen.grid.set(r, 1, "R" + std::to_string(r));
            for (int c = 2; c < cols; ++c)
                screen.grid.set(r, c, "c" + std::to_string(c));
        }
        for (int i = 0; i < 8; ++i)
            screen.labels[static_cast<size_t>(i)] = "Label " + std::to_string(i);
        screen.comments = "Timing 32 degrees, 110 octane.";
        screen.dataCaption = "Test Data, corr to 29.92 / 60 deg F dry air";
        // The callback draws nothing, because the tests check where the graph is placed and not
        // its contents.
        screen.graph = [](PagePaint&) {};
    }
    // Expects success and exactly one printed job, so a test makes a new Printout for each
    // printout. The failure case calls PrintMainScreen directly instead.
    const test::FakeJobRecord& print()
    {
        EXPECT_TRUE(PrintMainScreen(s, fake.services, screen));
        EXPECT_EQ(fake.printer.printed().size(), 1u);
        return *fake.printer.jobs.back();
    }
};

// The texts of column 1 ("R<n>") printed on each line of the table, line
// by line (texts at one height make a line).
std::vector<std::vector<std::string>> tableLines(const test::FakeJobRecord& job)
{
    std::vector<std::vector<std::string>> lines;
    // Pages count from 1, so starting at page 0 makes the first matching text open a line, and
    // lines.back() is not reached while `lines` is empty.
    double y = -1;
    int page = 0;
    for (const auto& i : job.items) {
        // The heading "RPM" also begins with R; the digit test keeps it out. The length is tested
        // before text[1] is read, and the cast is needed because isdigit is undefined for negative
        // char values.
        if (i.kind != "text" || i.text.size() < 2 || i.text[0] != 'R' || !isdigit(static_cast<unsigned char>(i.text[1])))
            continue;
        // The page is compared as well as the height, since a line on the next page can stand at
        // the same height as the last one seen.
        if (i.y != y || i.page != page)
            lines.emplace_back();
        y = i.y;
        page = i.page;
        lines.back().push_back(i.text);
    }
    return lines;
}

using Line = std::vector<std::string>;

TEST(MainScreenPrint, ColumnGroupsInLandscapeAndPortrait)
{
    // The heading row is taken off and the division rounds up: 29 data rows in 4 groups need 8
    // lines, in 3 groups 10. A table with only its heading needs none.
    EXPECT_EQ(MainPrintRowsPerGroup(30, 4), 8);
    EXPECT_EQ(MainPrintRowsPerGroup(30, 3), 10);
    EXPECT_EQ(MainPrintRowsPerGroup(26, 4), 7);
    EXPECT_EQ(MainPrintRowsPerGroup(1, 4), 0);

    Printout landscape(30, kLandscape);
    auto lines = tableLines(landscape.print());
    ASSERT_EQ(lines.size(), 8u);
    // Groups are filled downwards, so with 8 lines they start at R1, R9, R17 and R25. The last
    // group holds just R25 to R29, which is why the lines from index 5 on have three texts.
    EXPECT_EQ(lines[0], (Line{"R1", "R9", "R17", "R25"}));
    EXPECT_EQ(lines[4], (Line{"R5", "R13", "R21", "R29"}));
    EXPECT_EQ(lines[5], (Line{"R6", "R14", "R22"}));
    EXPECT_EQ(lines[7], (Line{"R8", "R16", "R24"}));

    Printout portrait(30, kPortrait);
    lines = tableLines(portrait.print());
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], (Line{"R1", "R11", "R21"}));
    EXPECT_EQ(lines[8], (Line{"R9", "R19", "R29"}));
    EXPECT_EQ(lines[9], (Line{"R10", "R20"}));
}

TEST(MainScreenPrint, TwentySixRowsInLandscapeKeepTheLastRow)
{
    // 25 data rows make groups of 7, 7, 7 and 4. Rounding down to 6 lines would give room for 24
    // rows and lose R25.
    Printout p(26, kLandscape);
    std::set<std::string> seen;
    for (const auto& line : tableLines(p.print()))
        seen.insert(line.begin(), line.end());
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_TRUE(seen.count("R25"));
}

TEST(MainScreenPrint, LongTableContinuesOnFramedPagesWithTheHeading)
{
    for (int orientation : {kLandscape, kPortrait}) {
        Printout p(121, orientation);
        const auto& job = p.print();
        const int pages = job.pages();
        EXPECT_GE(pages, 2);
        std::set<std::string> seen;
        for (const auto& line : tableLines(job))
            seen.insert(line.begin(), line.end());
        EXPECT_EQ(seen.size(), 120u);
        for (int page = 1; page <= pages; ++page) {
            // Every page starts its table with the heading line, holds data
            // (no blank last page) and is framed by two side rules.
            const test::PrintedItem* first = nullptr;
            int rows = 0, sides = 0;
            for (const auto& i : job.items) {
                if (i.page != page)
                    continue;
                // Takes the first text on the page that is either the heading or begins with R, in
                // the order printed; a data row coming before the heading would be caught here.
                if (i.kind == "text" && !first && (i.text == "RPM" || i.text[0] == 'R'))
                    first = &i;
                if (i.kind == "text" && i.text.size() > 1 && i.text[0] == 'R' && isdigit(static_cast<unsigned char>(i.text[1])))
                    ++rows;
                // A line with equal x at both ends is vertical. Exactly two are expected, so a
                // vertical rule between columns would fail the test too.
                if (i.kind == "line" && i.x == i.x2)
                    ++sides;
            }
            ASSERT_NE(first, nullptr) << "page " << page;
            EXPECT_EQ(first->text, "RPM") << "page " << page;
            EXPECT_GT(rows, 0) << "page " << page;
            EXPECT_EQ(sides, 2) << "page " << page;
        }
        // Lines end above the break limit plus one line.
        const double H = orientation == kLandscape ? 12240 : 15840;
        for (const auto& i : job.items) {
            if (i.kind == "text") {
                // Applies to every text on the page, not just the table. The limits come to about
                // 11139 in landscape and 15049 in portrait.
                EXPECT_LT(i.y, (orientation == kLandscape ? 0.91 : 0.95) * H + 1) << i.text;
            }
        }
    }
}

TEST(MainScreenPrint, FiveColumnsUseTheSmallerFontAndTheEstimateOnlyWhenShown)
{
    Printout five(12, kLandscape, 6);
    // The comparison headings are built from the unit names, so the units are set to give "Tq,prv"
    // and "HP,prv".
    five.s.prefs.TorqueUnit = "Tq";
    five.s.prefs.PowerUnit = "HP";
    const auto& job = five.print();
    EXPECT_NE(job.find("Tq,prv"), nullptr);
    EXPECT_NE(job.find("HP,prv"), nullptr);
    EXPECT_DOUBLE_EQ(job.find("R1")->size, 7.5);
    EXPECT_NE(job.find("c5"), nullptr);
    EXPECT_EQ(job.find("Est. Drag"), nullptr);

    // Four grid columns are the layout without the comparison: larger type and no ",prv" headings.
    Printout three(12, kLandscape, 4);
    const auto& plain = three.print();
    EXPECT_EQ(plain.find("Tq,prv"), nullptr);
    EXPECT_DOUBLE_EQ(plain.find("R1")->size, 11);

    Printout estimate(12, kPortrait);
    estimate.screen.estimate.shown = true;
    estimate.screen.estimate.caption = "Est. Drag Race Performance";
    for (int i = 0; i < 12; ++i) {
        estimate.screen.estimate.labels[static_cast<size_t>(i)] = "E" + std::to_string(i);
        // The hidden label lies between visible ones, so the test shows that it is skipped by its
        // own flag and that later labels, up to E11, still print.
        estimate.screen.estimate.visible[static_cast<size_t>(i)] = i != 4;
    }
    const auto& withEstimate = estimate.print();
    EXPECT_NE(withEstimate.find("Est. Drag Race Performance"), nullptr);
    EXPECT_NE(withEstimate.find("E11"), nullptr);
    EXPECT_EQ(withEstimate.find("E4"), nullptr) << "a hidden label is not printed";
    EXPECT_EQ(withEstimate.find("E3")->y, withEstimate.find("E0")->y) << "labels 0, 3, 6, 9 share a line";
}

TEST(MainScreenPrint, TitleBlockGraphAndSummary)
{
    Printout p(12, kLandscape);
    const auto& job = p.print();
    // No printer name is set in the state, so the job goes to the default printer.
    EXPECT_EQ(job.printer, "Office Laser");
    EXPECT_EQ(job.orientation, kLandscape);
    EXPECT_NE(job.find("Zephlog Analyzer v3.7"), nullptr);
    EXPECT_NE(job.find("pulls"), nullptr);
    EXPECT_NE(job.find("Fast Engines Inc"), nullptr);
    EXPECT_NE(job.find("Timing 32 degrees"), nullptr);
    EXPECT_NE(job.find("Test Data, corr to"), nullptr);
    EXPECT_EQ(job.find("Label 0")->y, job.find("Label 1")->y);
    EXPECT_LT(job.find("Label 0")->y, job.find("Label 7")->y);
    const auto graph = std::find_if(job.items.begin(), job.items.end(), [](auto& i) { return i.kind == "paint"; });
    ASSERT_NE(graph, job.items.end());
    // Inside the frame's rules (0.06 and 0.925 of the width), below the
    // title's two lines and above the rule at 0.49 of the height.
    EXPECT_GT(graph->x, 0.06 * 15840);
    // The rules stand at 950.4 and 14652, which is 13701.6 apart. The graph must be wider than
    // 13464, so it has to fill nearly all the space between them.
    EXPECT_LT(graph->x2, 0.925 * 15840);
    EXPECT_GT(graph->x2 - graph->x, 0.85 * 15840);
    // Heights grow down the page, so a larger y is lower.
    EXPECT_GT(graph->y, job.find("pulls")->y);
    EXPECT_LT(graph->y2, 0.49 * 12240);
}

TEST(MainScreenPrint, ChosenPrinterAndFailures)
{
    Printout shop(12, kPortrait);
    shop.s.config.PrinterName = "Shop Printer";
    shop.print();
    EXPECT_EQ(shop.fake.printer.jobs.back()->printer, "Shop Printer");

    Printout missing(12, kPortrait);
    missing.s.config.PrinterName = "Sold Printer";
    // print() expects success, so this also checks that falling back to the default printer is not
    // treated as a failure.
    missing.print();
    EXPECT_EQ(missing.fake.printer.jobs.back()->printer, "Office Laser") << "an unknown printer: the default";

    Printout failing(12, kPortrait);
    failing.fake.dialogs.autoOk = true;   // the messages are expected
    // The reason given here must reappear word for word at the end of the message shown to the
    // user.
    failing.fake.printer.failWith = "it is switched off";
    EXPECT_FALSE(PrintMainScreen(failing.s, failing.fake.services, failing.screen));
    // Stops the test unless there is exactly one message, since the next check reads shown[0].
    ASSERT_EQ(failing.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(failing.fake.dialogs.shown[0].text,
              "The main screen could not be printed on the default printer: it is switched off.");
}

} // namespace
} // namespace zl
