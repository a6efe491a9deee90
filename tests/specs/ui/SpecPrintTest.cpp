// The engine and dyno screens print a picture of themselves: the help area
// shows the printout's headings, comment, test and time while the picture
// is taken; the blank worksheet empties every input for the picture and
// puts the values back; Cancel prints nothing; a failing printer says so.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/PrintJobs.h"
#include "specs/SpecPrintout.h"
#include "specs/ui/SpecScreenFixture.h"
#include "specs/ui/frmHead.h"
#include "specs/ui/frmIDyno.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

using test::PdfPrinter;

// A printer that lets the test look at the screen the moment a job starts,
// while the screen still shows what it printed.
struct WatchingPrinter : test::FakePrinter {
    // May stay empty: startJob checks it first, so a test that doesn't set it prints without a
    // look at the screen.
    std::function<void()> atStart;
    std::unique_ptr<PrintJob> startJob(const std::string& name, int orientation, const std::string& document,
                                       std::string& error) override
    {
        // Runs before the base class sees the job, so the callback gets its look at the screen
        // even when the job then fails.
        if (atStart)
            atStart();
        return FakePrinter::startJob(name, orientation, document, error);
    }
};

struct PrintingScreens : test::SpecScreenFolder {
    WatchingPrinter printer;
    // Built from printer, so printer must stay declared above it: members are initialised in the
    // order they are declared.
    Services services{fake.dialogs, fake.clock, fake.processes, printer};
    PrintingScreens()
    {
        // These inputs give the displacement the blank worksheet test expects: 4.000 squared x
        // pi/4 x 3.480 x 8 = 349.85 cid.
        spec(2, 1) = "4.000";
        spec(2, 2) = "8";
        spec(2, 3) = "3.480";
        spec(2, 5) = "10";
        spec(2, 33) = "1";
        spec(2, 40) = "Smith";
        s.specs.notes.EngineNotes = "Ported heads";
        s.prefs.PrintoutHeading = {"Fast Engines Inc", "555-0100"};
        s.edition.MsgPrintComment = "Enter a comment which will be printed at the bottom of this menu.";
        s.test.CurrentTestName = "SPECS";
        fake.dialogs.autoOk = false;   // every message is scripted
    }
    // Takes the services as a parameter so that the PDF test can pass its own printer and dialogs
    // while the specs still come from this fixture.
    std::unique_ptr<frmHead> engine(Services& with)
    {
        auto w = std::make_unique<frmHead>(s, with, SpecWindows{});
        // Wider than high on purpose: the orientation check expects landscape for this shape.
        w->resize(1000, 760);
        w->activateScreen();
        return w;
    }
    QGroupBox* helpFrame(QWidget& w) { return w.findChild<QGroupBox*>("Frame3D6"); }
};

TEST(SpecPrint, PrintedStampIsMonthDayYearAndTwelveHourTime)
{
    // The arguments are year, month, day, hour and minute. Hour 15 becomes 3 pm, and minute 7 is
    // padded to 07, while month and day are not padded. Hours 0 and 12 both print as 12, the first
    // am and the second pm.
    EXPECT_EQ(PrintedStamp(2026, 12, 4, 15, 7), "12/4/26 3:07 pm");
    EXPECT_EQ(PrintedStamp(2009, 1, 31, 0, 5), "1/31/09 12:05 am");
    EXPECT_EQ(PrintedStamp(2000, 7, 1, 12, 0), "7/1/00 12:00 pm");
}

TEST(SpecPrint, EngineScreenPrintsWithTheNotesAndComesBack)
{
    PrintingScreens t;
    auto w = t.engine(t.services);
    // Cleared after the activation, so the check for 0 further down covers only what printing
    // does.
    t.s.test.TestChanged = 0;
    QString caption, notes;
    // The texts must be copied while the job starts. By the time trigger() returns, the screen has
    // put its help area back and they are gone.
    t.printer.atStart = [&] {
        caption = t.helpFrame(*w)->title();
        notes = w->helpLabel()->text();
    };
    // Queued before the trigger because the comment is asked for inside it, and this fixture gives
    // no automatic OK.
    t.fake.dialogs.answerText("Dyno day");
    ASSERT_TRUE(w->menuItem("mnuPrint")->isEnabled());
    w->menuItem("mnuPrint")->trigger();
    ASSERT_EQ(t.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(t.fake.dialogs.shown[0].kind, "input");
    EXPECT_EQ(t.fake.dialogs.shown[0].title, "Report Comment");
    EXPECT_EQ(caption, QString("Notes"));
    // The test name was set as SPECS and is printed in lower case; the time comes from the fake
    // clock.
    EXPECT_EQ(notes, QString("Fast Engines Inc           555-0100           Report Comment: Dyno day\n"
                             "Test: specs                 Printed: 12/14/26 12:00 pm"));
    ASSERT_EQ(t.printer.printed().size(), 1u);
    const auto& job = *t.printer.printed()[0];
    EXPECT_EQ(job.printer, "Office Laser");
    EXPECT_EQ(job.orientation, kLandscape) << "the screen is wider than high";
    ASSERT_EQ(job.items.size(), 1u);
    EXPECT_EQ(job.items[0].kind, "paint");
    // As large as the page allows.
    EXPECT_LE(job.items[0].x2, t.printer.longSide + 1);
    EXPECT_LE(job.items[0].y2, t.printer.shortSide + 1);
    // One side reaching its limit within a unit is enough, since a picture that keeps its
    // proportions need not fill the page both ways.
    EXPECT_TRUE(job.items[0].x2 > t.printer.longSide - 1 || job.items[0].y2 > t.printer.shortSide - 1);
    // The screen as it was.
    EXPECT_EQ(t.helpFrame(*w)->title(), QString(" Help "));
    EXPECT_EQ(w->helpLabel()->text(), QString());
    EXPECT_EQ(t.s.test.TestChanged, 0);

    // Cancel prints nothing.
    t.fake.dialogs.answerCancel();
    EXPECT_FALSE(w->printEngine(false));
    // Still the one job from the print above: the cancelled call returned false before starting
    // another.
    EXPECT_EQ(t.printer.jobs.size(), 1u);
}

TEST(SpecPrint, BlankWorksheetEmptiesTheInputsForThePictureOnly)
{
    PrintingScreens t;
    auto w = t.engine(t.services);
    t.s.test.TestChanged = 0;
    QString bore, caption, notes, comment, cid;
    // Starts at 0 so that the -1 expected below, a combo box with nothing selected, can only come
    // from the callback. The strings start empty, so for them it is the caption and comment checks
    // that show the callback ran.
    int fuel = 0;
    t.printer.atStart = [&] {
        bore = w->specData(1)->text();
        fuel = w->cmbSpecData(33)->currentIndex();
        notes = w->notesBox()->toPlainText();
        caption = t.helpFrame(*w)->title();
        comment = w->helpLabel()->text();
        cid = w->volumeLabel(0)->text();
    };
    t.fake.dialogs.answerText("Bay 2");
    w->menuItem("mnuPrintBlank")->trigger();
    EXPECT_EQ(t.fake.dialogs.shown.at(0).title, "Worksheet Comment");
    ASSERT_EQ(t.printer.printed().size(), 1u);
    EXPECT_EQ(bore, QString());
    EXPECT_EQ(fuel, -1);
    EXPECT_EQ(notes, QString());
    // The displacement is worked out from the inputs, so it has to go blank along with them.
    EXPECT_EQ(cid, QString());
    EXPECT_EQ(caption, QString("Worksheet Comments"));
    EXPECT_EQ(comment, QString("Bay 2"));
    // Afterwards the screen shows its values and nothing counts as an edit.
    EXPECT_EQ(w->specData(1)->text(), QString("4.000"));
    EXPECT_EQ(w->cmbSpecData(33)->currentText(), QString("EFI System"));
    EXPECT_EQ(w->notesBox()->toPlainText(), QString("Ported heads"));
    EXPECT_EQ(w->volumeLabel(0)->text(), QString("349.85 cid"));
    // The stored specs are checked as well as the boxes: emptying an input for the picture must
    // not reach the test in memory.
    EXPECT_EQ(t.s.specs.notes.EngineNotes, "Ported heads");
    EXPECT_EQ(t.spec(2, 1), "4.000");
    EXPECT_EQ(t.s.test.TestChanged, 0);
}

TEST(SpecPrint, FailingPrinterSaysSoAndSetupChoosesThePrinter)
{
    PrintingScreens t;
    auto w = t.engine(t.services);
    t.printer.failWith = "Printer is offline";
    // Two answers, used in this order: the comment, then OK to the message about the failed print.
    t.fake.dialogs.answerText("x");
    t.fake.dialogs.answer(MsgAnswer::OK);
    EXPECT_FALSE(w->printEngine(false));
    EXPECT_EQ(t.fake.dialogs.shown.back().text,
              "The engine specs could not be printed on the default printer: Printer is offline.");
    // The help area is put back after a failed print too, not just after a good one.
    EXPECT_EQ(t.helpFrame(*w)->title(), QString(" Help "));

    t.printer.failWith.clear();
    // The setup dialog's choice lands in the configuration, and the next print picks its printer
    // from there without asking again.
    t.printer.setupAnswer = PrinterSetupChoice{"Shop Printer", kPortrait};
    w->menuItem("mnuPrintSetup")->trigger();
    EXPECT_EQ(t.s.config.PrinterName, "Shop Printer");
    EXPECT_FALSE(w->unloaded());
    t.fake.dialogs.answerText("x");
    EXPECT_TRUE(w->printEngine(false));
    EXPECT_EQ(t.printer.printed().back()->printer, "Shop Printer");
}

TEST(SpecPrint, DynoScreenPrintsTheVehicleAndComment)
{
    PrintingScreens t;
    t.spec(6, 0) = "4";
    t.spec(6, 10) = "20";
    t.spec(6, 20) = "2";
    frmIDyno w(t.s, t.services, SpecWindows{});
    w.resize(1100, 760);
    // The window has to be shown here, because isVisible() on the comment label is true only when
    // its window is visible too.
    w.show();
    t.fake.dialogs.answer(MsgAnswer::OK);   // no master dyno specs yet
    w.activateScreen();
    QString caption, text, comment;
    bool commentShown = false;
    int height = 0;
    t.printer.atStart = [&] {
        caption = t.helpFrame(w)->title();
        text = w.helpLabel()->text();
        comment = w.reportCommentLabel()->text();
        commentShown = w.reportCommentLabel()->isVisible();
        // The window is higher than its 760 while the picture is taken, when the comment label is
        // showing, and is back at 760 once the print is done.
        height = w.height();
    };
    t.fake.dialogs.answerText("Before the rebuild");
    ASSERT_TRUE(w.menuItem("mnuPrint")->isEnabled());
    w.menuItem("mnuPrint")->trigger();
    ASSERT_EQ(t.printer.printed().size(), 1u);
    EXPECT_EQ(caption, QString("Comments"));
    EXPECT_EQ(text, QString("Vehicle: specs      12/14/26 12:00 pm\n"));
    EXPECT_EQ(comment, QString("Report Comment: Before the rebuild"));
    EXPECT_TRUE(commentShown);
    EXPECT_GT(height, 760);
    EXPECT_EQ(w.height(), 760);
    EXPECT_FALSE(w.reportCommentLabel()->isVisible());
    EXPECT_EQ(t.helpFrame(w)->title(), QString(" Help "));
    // An empty comment prints nothing.
    t.fake.dialogs.answerText("");
    EXPECT_FALSE(w.printDynoSpecs());
    EXPECT_EQ(t.printer.jobs.size(), 1u);
}

TEST(SpecPrint, EngineScreenIntoAPdf)
{
    PrintingScreens t;
    PdfPrinter pdf;
    auto w = t.engine(pdf.services);
    w->show();
    // This screen runs on the PDF printer's own services, so the answer goes to that object's
    // dialogs and not to the fixture's.
    pdf.fake.dialogs.answerText("Dyno day");
    ASSERT_TRUE(w->printEngine(false));
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(PdfPrinter::pages(files[0]), 1);
    EXPECT_TRUE(PdfPrinter::landscape(files[0]));
    // A picture of the window: no text layer, and the page is not blank.
    const std::string png = test::buildFolderFile("spec-engine-printout.png");
    ASSERT_TRUE(PdfPrinter::toPng(files[0], 1, 40, png));
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    // Looks at every fourth pixel each way, one in 16, and counts those darker than mid grey. More
    // than 50 hits therefore stand for roughly 800 dark pixels, which a blank page would not have.
    for (int y = 0; y < page.height(); y += 4)
        for (int x = 0; x < page.width(); x += 4)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
}

} // namespace
} // namespace zl
