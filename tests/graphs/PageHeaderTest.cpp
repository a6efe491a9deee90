// The printed page heading over a recording printer: the logo's size, the
// three rows, the shrinking font and a logo that cannot be read.
#include <gtest/gtest.h>

#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "graphs/PageHeader.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// Starts one print job per object, so a second Header prints into its own record and its texts are
// not mixed with those of the first.
struct Header {
    test::FakeServices fake;
    ProgramState s;
    std::unique_ptr<PrintJob> job;
    Header()
    {
        s.prefs.PrintoutHeading = {"Fast Engines Inc", "555-0100"};
        s.test.CurrentTestFolder = "My-Tests";
        s.prefs.LogoFilePath = "/logos/wide.png";
        // A readable picture of 400 by 200, whose two to one shape the printed logo must keep.
        fake.printer.images["/logos/wide.png"] = {true, 400, 200, ""};
        std::string error;
        job = fake.printer.startJob("", kPortrait, "header", error);   // 12240 by 15840 twips
    }
    // The left edge is a fraction of the page width, but the top is in twips. The page size is
    // read from the job, which must therefore have been started.
    PageHeaderRequest request(bool graph) const
    {
        PageHeaderRequest r;
        r.leftEdge = 0.06;
        r.top = 300;
        r.testName = "pulls";
        r.width = job->pageWidth();
        r.height = job->pageHeight();
        r.folderName = "My-Tests";
        r.timeText = "2:15:00 PM";
        r.graph = graph;
        return r;
    }
    const test::FakeJobRecord& printed() const { return *fake.printer.jobs.back(); }
};

// Texts are recorded row by row across three columns, and the third row has no middle text, which
// makes eight. The logo is 1425.6 by 712.8 twips and starts a little left of and above the
// heading's own edges.
TEST(PageHeader, ReportRowsAndTheLogo)
{
    Header h;
    h.s.prefs.Pref[kPrefUseLogo] = 1;
    // Passed by reference: a report heading counts the page up before printing it, so 0 becomes
    // "Page: 1".
    int page = 0;
    PrintPageHeader(h.s, h.fake.services, *h.job, page, h.request(false));
    EXPECT_EQ(page, 1);
    const auto& p = h.printed();
    EXPECT_EQ(p.texts(), (std::vector<std::string>{"Dyno Zephlog v3.7", "Fast Engines Inc", "This Report Printed:",
                                                   "Test: pulls", "555-0100", "12-14-26 2:15:00 PM",
                                                   "Customer: My-Tests", "Page: 1"}));
    const test::PrintedItem* logo = nullptr;
    for (const auto& i : p.items)
        if (i.kind == "image")
            logo = &i;
    ASSERT_NE(logo, nullptr);
    EXPECT_NEAR(logo->x2 - logo->x, 1425.6, 1e-6);
    EXPECT_NEAR(logo->y2 - logo->y, 712.8, 1e-6);
    EXPECT_NEAR(logo->x, 0.055 * 12240, 1e-6);
    EXPECT_NEAR(logo->y, 300 - 0.002 * 15840, 1e-6);
    // The columns start after the logo's allowance.
    EXPECT_NEAR(p.find("Dyno Zephlog")->x, (0.06 + 0.13) * 12240, 1e-6);
    EXPECT_DOUBLE_EQ(p.find("Dyno Zephlog")->size, 12);
    // The position is left below the last row, so what is printed next does not run into the
    // heading.
    EXPECT_GT(h.job->CurrentY, p.find("Page:")->y);
}

// The logo's path is set but its preference is not, so no room is kept for it. The first row then
// lies at 300 + 158.4 = 458.4 twips.
TEST(PageHeader, GraphWithoutLogoStartsAtTheLeftEdgeAndLowerByAHundredth)
{
    Header h;
    int page = 3;
    PrintPageHeader(h.s, h.fake.services, *h.job, page, h.request(true));
    EXPECT_EQ(page, 3) << "a graph printout numbers its own pages";
    const auto& p = h.printed();
    EXPECT_NE(p.find("This Graph Printed:"), nullptr);
    EXPECT_NEAR(p.find("Dyno Zephlog")->x, 0.06 * 12240, 1e-6);
    EXPECT_NEAR(p.find("Dyno Zephlog")->y, 300 + 0.01 * 15840, 1e-6);
    EXPECT_EQ(p.find("Page:")->text, "Page: 3");

    // A certified dyno names itself in place of the kind.
    Header c;
    c.s.edition.CertifiedDyno = 1;
    c.s.edition.DynoModelName = "DX-500";
    // Element 24 supplies the serial number printed after the model name.
    c.s.edition.CertifiedDynoSpecs[24] = "1234";
    PrintPageHeader(c.s, c.fake.services, *c.job, page, c.request(true));
    EXPECT_NE(c.printed().find("DX-500 sn1234"), nullptr);
    EXPECT_EQ(c.printed().find("Printed:"), nullptr);
}

// The font goes from 12 to 11 points in two half-point steps. The empty 3 point line at the end
// makes up the height that three rows of one point less have lost, and the job's font must be back
// at 11 after it.
TEST(PageHeader, LongHeadingsShrinkTheFontInHalfPoints)
{
    Header h;
    h.s.prefs.Pref[kPrefUseLogo] = 1;
    h.s.prefs.PrintoutHeading[0] = std::string(40, 'H');   // 40 characters: fits at 11 points only
    int page = 0;
    PrintPageHeader(h.s, h.fake.services, *h.job, page, h.request(true));
    const auto& p = h.printed();
    EXPECT_DOUBLE_EQ(p.find("Dyno Zephlog")->size, 11);
    // Then one blank line of 3 x (12 - 11) points.
    ASSERT_EQ(p.items.back().kind, "text");
    EXPECT_EQ(p.items.back().text, "");
    EXPECT_DOUBLE_EQ(p.items.back().size, 3);
    EXPECT_DOUBLE_EQ(h.job->fontSize(), 11);
    // The three columns fit in 0.72 of the width.
    const double right = p.find("This Graph")->x + h.job->textWidth("This Graph Printed:");
    EXPECT_LT(right, 0.95 * 12240);
}

// The fake printer has no picture under this path, so loading fails. The heading must still be
// printed in full, with one message that names the file and the reason.
TEST(PageHeader, DamagedLogoIsLeftOutWithAMessage)
{
    Header h;
    h.fake.dialogs.autoOk = true;   // the messages are expected
    h.s.prefs.Pref[kPrefUseLogo] = 1;
    h.s.prefs.LogoFilePath = "/logos/damaged.png";
    int page = 0;
    PrintPageHeader(h.s, h.fake.services, *h.job, page, h.request(false));
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].text, "The logo picture \"/logos/damaged.png\" could not be read (Unable to "
                                            "read image data).\r\rThe page is printed without it.");
    EXPECT_NE(h.printed().find("Page: 1"), nullptr);
    for (const auto& i : h.printed().items)
        EXPECT_NE(i.kind, "image");
}

} // namespace
} // namespace zl
