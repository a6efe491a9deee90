// The history printout over a recording printer: heading, every log row on
// as many pages as needed, the tall-page layout, and the two ways out.
#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "core/ProgramState.h"
#include "library/HistoryPrint.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

HistoryGridTexts Grid(int logRows)
{
    HistoryGridTexts g;
    g.push_back({"Test Name / Path", "Graph?", "Graph Title", "Runs", "Graph Runs", "Save", "Engine #", "Date",
                 "Pk Tq", "Pk HP", "Bore", "Strk", "Cyl", "Size"});
    for (int r = 1; r <= logRows; ++r)
        g.push_back({"C:\\zlgdata\\My-Tests\\run" + std::to_string(r) + ".cfg  ", "Yes", "Title" + std::to_string(r),
                     "3", "1,2", "S", "E" + std::to_string(r), "12-14-2026", "412.5", "530.2", "4.03", "3.48", "8",
                     "355"});
    return g;
}

struct History {
    test::FakeServices fake;
    ProgramState s;
    History(int orientation)
    {
        s.config.PrinterOrientation = orientation;
        s.test.CurrentTestName = "A-thirty-character-test-name.x";   // 30 characters
        s.prefs.PrintoutHeading = {"Fast Engines Inc", "555-0100"};
        fake.clock.date = {2026, 12, 14, 14, 5, 9};
    }
    const test::FakeJobRecord& job() const { return *fake.printer.jobs.back(); }
};

int rowsPrinted(const test::FakeJobRecord& job, int logRows)
{
    std::set<std::string> seen;
    for (const auto& t : job.texts())
        if (t.size() > 1 && t[0] == 'E' && isdigit(static_cast<unsigned char>(t[1])))
            seen.insert(t);
    return static_cast<int>(seen.size());
}

TEST(HistoryPrint, HeadingAndEveryRowOnLandscapePages)
{
    History h(kLandscape);
    h.fake.dialogs.answerText("  Cam swap  ");
    EXPECT_EQ(PrintHistoryLog(h.s, h.fake.services, Grid(50)), HistoryPrintResult::Printed);
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u) << "a wide page asks nothing but the comment";
    EXPECT_EQ(h.fake.dialogs.shown[0].title, "Report Comment");
    const auto& job = h.job();
    EXPECT_TRUE(job.ended);
    EXPECT_NE(job.find("Zephlog Analyzer v3.7"), nullptr);
    // The whole name: it fits the heading's third of a wide page.
    EXPECT_EQ(job.find("Eng: ")->text, "Eng: A-thirty-character-test-name.x");
    EXPECT_EQ(job.find("Time: ")->text, "Time: 2:05:09 pm");
    EXPECT_EQ(job.find("Date: ")->text, "Date: 12-14-2026");
    EXPECT_NE(job.find("Fast Engines Inc"), nullptr);
    EXPECT_EQ(job.find("Report Comment:")->text, "Report Comment:  Cam swap");
    EXPECT_EQ(job.find("Log of Most Recent")->text, kHistoryPrintTitle);
    EXPECT_EQ(rowsPrinted(job, 50), 50) << "every log row, not the first ten";
    EXPECT_GE(job.pages(), 2);
    EXPECT_NE(job.find(std::string(kHistoryPrintTitle) + ", cont."), nullptr);
    EXPECT_NE(job.find("Page: 2"), nullptr);
    // Headings shortened; the graph columns are there on a wide page.
    EXPECT_NE(job.find("GrRuns"), nullptr);
    EXPECT_NE(job.find("Title7"), nullptr);
    for (const auto& i : job.items) {
        if (i.kind == "text" && i.text.size() > 1 && i.text[0] == 'E' && isdigit(static_cast<unsigned char>(i.text[1]))) {
            EXPECT_LT(i.y, 0.89 * 12240 + 3 * i.size * 24) << i.text;
        }
    }
}

TEST(HistoryPrint, TallPageLeavesOutThePickTitleAndPickedRuns)
{
    History h(kPortrait);
    h.fake.dialogs.answer(MsgAnswer::No);
    h.fake.dialogs.answerText(" ");
    EXPECT_EQ(PrintHistoryLog(h.s, h.fake.services, Grid(5)), HistoryPrintResult::Printed);
    EXPECT_EQ(h.fake.dialogs.shown[0].title, "Stop Printing ?");
    EXPECT_NE(h.fake.dialogs.shown[0].text.find("\r\rStop printing now?\r\r"), std::string::npos);
    const auto& job = h.job();
    EXPECT_EQ(job.find("Title3"), nullptr);
    EXPECT_EQ(job.find("1,2"), nullptr);
    EXPECT_EQ(job.find("Yes"), nullptr);
    EXPECT_NE(job.find("E3"), nullptr);
    EXPECT_EQ(job.find("Report Comment"), nullptr) << "a blank comment prints no comment line";
    // The columns are spread over at most 1.18 W, so that the last one
    // ends inside the frame (at 0.925 W); the path column starts 0.015 of
    // that left of the others.
    const auto wide = HistoryPrintColumns(false), tall = HistoryPrintColumns(true);
    const double B = std::min(1.18, 0.925 / (0.06 + tall.back().left + tall.back().width)) * 12240;
    EXPECT_LT(B, 1.18 * 12240);
    EXPECT_NEAR(job.find("C:\\zlgdata")->x, 0.045 * B, 1e-6);
    EXPECT_EQ(wide.size(), 14u);
    EXPECT_EQ(tall.size(), 11u);
}

TEST(HistoryPrint, StopAndCancelPrintNothing)
{
    History stop(kPortrait);
    stop.fake.dialogs.answer(MsgAnswer::Yes);
    EXPECT_EQ(PrintHistoryLog(stop.s, stop.fake.services, Grid(5)), HistoryPrintResult::Stopped);
    EXPECT_TRUE(stop.job().discarded);
    EXPECT_TRUE(stop.fake.printer.printed().empty());

    History cancel(kLandscape);
    cancel.fake.dialogs.answerCancel();
    EXPECT_EQ(PrintHistoryLog(cancel.s, cancel.fake.services, Grid(5)), HistoryPrintResult::Cancelled);
    EXPECT_TRUE(cancel.job().discarded);
    EXPECT_TRUE(cancel.fake.printer.printed().empty());
}

TEST(HistoryPrint, LongPathIsShortenedFromItsEndWithAnEllipsis)
{
    History h(kLandscape);
    h.fake.dialogs.answerText(" ");
    HistoryGridTexts g = Grid(1);
    g[1][0] = std::string(200, 'p');
    PrintHistoryLog(h.s, h.fake.services, g);
    const auto* path = h.job().find("ppp");
    ASSERT_NE(path, nullptr);
    // It ends in "..." so that a reader sees it is cut, and keeps clear of
    // the rule after the column; one letter more would not.
    EXPECT_TRUE(path->text.ends_with("...")) << path->text;
    const double room = (0.175 - 0.004) * 15840;
    EXPECT_LE(path->size * 10 * path->text.size(), room);
    EXPECT_GT(path->size * 10 * (path->text.size() + 1), room);
}

} // namespace
} // namespace zl
