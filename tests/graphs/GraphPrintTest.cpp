// The graph printout over a recording printer: the page-1 layout in both
// orientations, the test blocks continued on further pages, the margins of
// a PDF writer and the placement preferences.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "graphs/GraphPrint.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Holds all that PrintGraph needs: the fake services, the program state and the printout with its
// two painters. The painters capture this object's address, so a Printout must stay where it was
// built and not be copied or moved.
struct Printout {
    test::FakeServices fake;
    ProgramState s;
    GraphPrintout out;
    int graphPaints = 0, legendPaints = 0;
    Printout()
    {
        s.test.CurrentTestPath = "/data/zlgdata/My-Tests/pulls.cfg";
        s.config.PrinterOrientation = kPortrait;
        // Five past two in the afternoon, which the heading must show as "2:05 pm".
        fake.clock.date = {2026, 12, 14, 14, 5, 0};
        out.graph = [this](PagePaint&) { ++graphPaints; };
        out.legend = [this](PagePaint&) { ++legendPaints; };
    }
    // Captions are numbered from 1 in each call, while the lines are appended to whatever is there
    // already. The first summary text carries its own line break, which the landscape test uses to
    // check that "at 6200 RPM" lands one row lower in the same column.
    void addLines(int n)
    {
        for (int i = 0; i < n; ++i) {
            GraphPrintLine l;
            l.caption = "pulls   #" + std::to_string(i + 1);
            l.summary = {"Peak HP 412.3\r\nat 6200 RPM", "Peak Tq 380.1", "Corr. Factor 1.021", "Barometer 29.40"};
            l.notes = "Pull " + std::to_string(i + 1) + " on the new headers, jetting unchanged.";
            out.lines.push_back(l);
        }
    }
    // EXPECT is used because the ASSERT macros need a function that returns void. The record stays
    // in the fake printer, so the reference is good only as long as this Printout lives.
    const test::FakeJobRecord& print()
    {
        EXPECT_TRUE(PrintGraph(s, fake.services, out));
        EXPECT_FALSE(fake.printer.printed().empty());
        return *fake.printer.jobs.back();
    }
    // The pointers lead into the record's own items and keep the order of printing, so index 0 is
    // what was drawn first.
    static std::vector<const test::PrintedItem*> items(const test::FakeJobRecord& r, const std::string& kind)
    {
        std::vector<const test::PrintedItem*> v;
        for (const auto& i : r.items)
            if (i.kind == kind)
                v.push_back(&i);
        return v;
    }
};

// With no comment or summary switched on and no lines added, the frame closes where the text would
// have begun. On a 15840 twip page 0.6375 H is 10098 twips, and the second box ends 39.6 twips
// lower.
TEST(GraphPrint, PortraitWithoutTextsIsOnePageFramedDownToTheGraphComment)
{
    Printout p;
    const auto& r = p.print();
    EXPECT_EQ(r.pages(), 1);
    EXPECT_EQ(p.graphPaints + p.legendPaints, 0);   // the recording printer does not call painters
    const auto paints = Printout::items(r, "paint");
    // Stops the test here if a painted area is missing, since both are indexed below.
    ASSERT_EQ(paints.size(), 2u);
    const double W = 12240, H = 15840;
    // The graph in the upper part, the legend at its right.
    const auto& graph = *paints[0];
    const auto& legend = *paints[1];
    EXPECT_LT(graph.y2, 0.63 * H);
    EXPECT_GT(graph.y, 0.05 * H);
    // The two areas may touch; the small allowance only absorbs rounding.
    EXPECT_LE(graph.x2, legend.x + 1e-6);
    EXPECT_LT(legend.x2, W);
    // Frame: two boxes down to the start of the text, 0.6375 H.
    const auto boxes = Printout::items(r, "box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0]->x, 0.05 * W, 1e-6);
    EXPECT_NEAR(boxes[0]->y2, 0.6375 * H, 1e-6);
    EXPECT_NEAR(boxes[1]->y2, 0.6375 * H + 0.0025 * H, 1e-6);
    ASSERT_NE(r.find("2:05 pm"), nullptr);
    ASSERT_NE(r.find("pulls"), nullptr);
}

// Turning the page swaps its sides, so fractions of the width are taken of 15840 twips and
// fractions of the height of 12240. The second summary column is then expected at 0.32 x 15840 =
// 5068.8 twips.
TEST(GraphPrint, LandscapeGivesTheGraphAPageAndTheTextsThePageAfter)
{
    Printout p;
    p.s.config.PrinterOrientation = kLandscape;
    p.s.config.IncludeGraphComment = 1;
    p.s.config.GraphComment = "Baseline against the ported heads.";
    p.s.config.IncludeTestSummaries = 1;
    p.addLines(2);
    const auto& r = p.print();
    EXPECT_EQ(r.pages(), 2);
    const auto comment = r.find("Baseline against");
    const auto summary = r.find("Test Summary for:   pulls   #1");
    ASSERT_NE(comment, nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(comment->page, 2);
    EXPECT_EQ(summary->page, 2);
    const auto paints = Printout::items(r, "paint");
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0]->page, 1);
    // Page-high: most of the page's 12240 twips.
    EXPECT_GT(paints[0]->y2 - paints[0]->y, 0.7 * 12240);
    // A summary line's own break starts a new row in its column.
    const auto at = r.find("at 6200 RPM");
    const auto peak = r.find("Peak HP 412.3");
    ASSERT_NE(at, nullptr);
    EXPECT_DOUBLE_EQ(at->x, peak->x);
    EXPECT_GT(at->y, peak->y);
    const auto tq = r.find("Peak Tq 380.1");
    // The second summary text shares the row of the first one's first line; the break inside the
    // first text must not push its neighbour down.
    EXPECT_DOUBLE_EQ(tq->y, peak->y);
    EXPECT_NEAR(tq->x, 0.32 * 15840, 1e-6);
}

// Twelve blocks with summary and notes are more than one page holds. The heading and the two frame
// boxes must be repeated on every page, so both are counted against the number of pages.
TEST(GraphPrint, TestBlocksThatDoNotFitContinueOnTheNextPage)
{
    Printout p;
    p.s.config.IncludeTestSummaries = 1;
    p.s.config.IncludeTestComments = 1;
    p.addLines(12);
    p.out.useEditedTitles = true;
    p.out.lines[0].editedCaption = "Baseline";
    const auto& r = p.print();
    EXPECT_GE(r.pages(), 2);
    // Every block once, in order; the first by its edited caption.
    int last = -1;
    for (int i = 0; i < 12; ++i) {
        const std::string caption = i == 0 ? "Baseline" : "pulls   #" + std::to_string(i + 1);
        const auto texts = r.texts();
        // Compares whole texts, so the search for "#1" cannot stop at "#10" or "#12".
        const auto found = std::find(texts.begin(), texts.end(), "Test Summary and Comments for:   " + caption);
        ASSERT_NE(found, texts.end()) << caption;
        const int index = static_cast<int>(found - texts.begin());
        EXPECT_GT(index, last);
        last = index;
    }
    // Nothing runs below the text limit, and each page is framed.
    for (const auto& i : r.items)
        if (i.kind == "text")
            EXPECT_LT(i.y, 0.93 * 15840) << i.text;
    EXPECT_EQ(Printout::items(r, "box").size(), 2u * r.pages());
    // The last block sits on the last page, so no page is begun after it.
    EXPECT_EQ(r.find("Test Summary and Comments for:   pulls   #12")->page, r.pages());
    // The heading is on every page.
    int headings = 0;
    for (const auto& i : r.items)
        headings += i.kind == "text" && i.text.find("Page:") != std::string::npos;
    EXPECT_EQ(headings, r.pages());
}

// The unchanged laser placement is the yardstick for the whole test. The state is shared, so each
// preference is set back to 0 before the next is tried; otherwise two effects would mix in one
// measurement.
TEST(GraphPrint, PdfWritersGetWiderMarginsAndThePreferencesMoveAndShrinkTheGraph)
{
    ProgramState s;
    const double W = 12240, H = 15840;
    const GraphPrintPlacement laser = PlaceGraphOnPage(s, "Office Laser", W, H);
    const GraphPrintPlacement adobe = PlaceGraphOnPage(s, "Adobe PDF", W, H);
    const GraphPrintPlacement lower = PlaceGraphOnPage(s, "adobe pdf", W, H);   // the name test minds case
    EXPECT_LT(adobe.graphWidth, laser.graphWidth);
    EXPECT_NEAR(adobe.graphWidth / laser.graphWidth, 0.9 / 0.95, 1e-9);
    EXPECT_DOUBLE_EQ(lower.graphWidth, laser.graphWidth);
    // The legend takes a larger share beside the narrower graph, so the two widths do not shrink
    // in proportion.
    EXPECT_GT(adobe.legendWidth / adobe.graphWidth, laser.legendWidth / laser.graphWidth);

    // Height and width are passed in each other's place, which is how a landscape page is
    // described here.
    const GraphPrintPlacement wide = PlaceGraphOnPage(s, "Office Laser", H, W);   // landscape
    // The value acts as a percentage taken off both sides of the graph: 20 leaves 0.8 of the width
    // and of the height.
    s.prefs.Pref[kPrefReducePrintedGraph] = 20;
    const GraphPrintPlacement shrunk = PlaceGraphOnPage(s, "Office Laser", H, W);
    EXPECT_NEAR(shrunk.graphWidth, 0.8 * wide.graphWidth, 1e-6);
    EXPECT_NEAR(shrunk.graphHeight, 0.8 * wide.graphHeight, 1e-6);
    s.prefs.Pref[kPrefReducePrintedGraph] = 0;

    // The preference holds a position in a list, not the shift itself: 51 moves the graph right
    // and 1 moves it left.
    s.prefs.Pref[kPrefGraphBorderShift] = 51;   // +0.25
    const double right = PlaceGraphOnPage(s, "Office Laser", W, H).graphX;
    s.prefs.Pref[kPrefGraphBorderShift] = 1;    // -0.25
    const double left = PlaceGraphOnPage(s, "Office Laser", W, H).graphX;
    s.prefs.Pref[kPrefGraphBorderShift] = 0;
    s.prefs.Pref[kPrefGraphBorderSpacing] = 51;
    const double spaced = PlaceGraphOnPage(s, "Office Laser", W, H).graphX;
    EXPECT_LT(left, laser.graphX);
    EXPECT_GT(right, laser.graphX);
    EXPECT_GT(spaced, laser.graphX);
    // The same list position moves the graph less as border spacing than as border shift.
    EXPECT_LT(spaced, right);
}

// Hours 0 and 12 are the edge cases, both written as 12. Later hours lose 12, so 21:30 becomes
// 9:30 pm, and the minute keeps two digits, so 7 is written as 07.
TEST(GraphPrint, HeadingTime)
{
    EXPECT_EQ(GraphPrintTime(0, 7), "12:07 am");
    EXPECT_EQ(GraphPrintTime(11, 59), "11:59 am");
    EXPECT_EQ(GraphPrintTime(12, 0), "12:00 pm");
    EXPECT_EQ(GraphPrintTime(21, 30), "9:30 pm");
}

// Calls PrintGraph directly because the print() helper expects success. The printer's own reason
// must reach the user inside the dialog text.
TEST(GraphPrint, AJobThatCannotStartSaysSo)
{
    Printout p;
    p.fake.printer.failWith = "out of paper";
    p.fake.dialogs.autoOk = true;   // the message is checked below
    EXPECT_FALSE(PrintGraph(p.s, p.fake.services, p.out));
    ASSERT_FALSE(p.fake.dialogs.shown.empty());
    EXPECT_NE(p.fake.dialogs.shown.back().text.find("out of paper"), std::string::npos);
}

} // namespace
} // namespace zl
