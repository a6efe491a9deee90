/*
 * Checks the heading and paging of a printed text report, first as the strings built for given
 * page numbers, then as the jobs a fake printer collects. Both tests start from the same test
 * name, heading preference and fixed clock, so the expected texts are exact.
 */
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "graphs/TextReportPrint.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

struct TextReportPrint : ::testing::Test {
    ProgramState s;
    test::FakeServices fake;
    void SetUp() override
    {
        s.test.CurrentTestName = "A very long test name for the heading.cfg";
        s.prefs.PrintoutHeading[0] = "Smith Engines";
        // Hour 15 has to print as "3:04:09 pm", which the paging test looks for.
        fake.clock.date = {2026, 12, 14, 15, 4, 9};
    }
};

TEST_F(TextReportPrint, HeadingLines)
{
    const auto h = TextReportHeading(s, "12-14-2026", "3:04:09 pm", 0, 2, 3);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].left, "Zephlog Data Analyzer v3.7");
    EXPECT_EQ(h[0].right, "Date: 12-14-2026");
    // The test name is cut to 23 characters: 6 + 23 + 1 + 13 makes 43, and 19 spaces bring "Time:
    // " to column 62.
    EXPECT_EQ(h[1].left, "Test: A very long test name f Smith Engines" + std::string(19, ' ') + "Time: 3:04:09 pm");
    EXPECT_EQ(h[1].left.find("Time: "), 62u);
    EXPECT_EQ(h[2].left, "Analysis Report");
    EXPECT_EQ(h[2].right, "Page 2 of 3");
    EXPECT_EQ(TextReportHeading(s, "", "", -2, 1, 1)[2].left, "Pro-Feat.txt File");
}

TEST_F(TextReportPrint, OnePageAndALongTextOnSeveralPages)
{
    ASSERT_TRUE(PrintTextReport(s, fake.services, "First line\r\nSecond line", 0));
    auto jobs = fake.printer.printed();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->pages(), 1);
    EXPECT_NE(jobs[0]->find("Page 1 of 1"), nullptr);
    EXPECT_NE(jobs[0]->find("Time: 3:04:09 pm"), nullptr);
    EXPECT_NE(jobs[0]->find("Second line"), nullptr);

    std::string text;
    for (int i = 1; i <= 200; ++i) text += "Line " + std::to_string(i) + "\r\n";
    text += std::string(400, 'x');   // wider than the page: goes on in the next lines
    ASSERT_TRUE(PrintTextReport(s, fake.services, text, 0));
    // The first job is still in the list, so this report is jobs[1].
    jobs = fake.printer.printed();
    ASSERT_EQ(jobs.size(), 2u);
    const int pages = jobs[1]->pages();
    EXPECT_GE(pages, 3);
    const std::string last = "Page " + std::to_string(pages) + " of " + std::to_string(pages);
    EXPECT_NE(jobs[1]->find(last), nullptr);
    EXPECT_NE(jobs[1]->find("Line 200"), nullptr);
    // Counting only pieces made wholly of x shows that wrapping neither drops nor repeats a
    // character.
    size_t xs = 0;
    for (const auto& t : jobs[1]->texts())
        if (!t.empty() && t.find_first_not_of('x') == std::string::npos) xs += t.size();
    EXPECT_EQ(xs, 400u);
}

} // namespace
} // namespace zl
