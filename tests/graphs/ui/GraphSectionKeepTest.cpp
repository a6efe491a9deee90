// Section-keep mode of the graph window on a copy of the first example:
// the outline and its seconds, the keep question, the cut of the data file
// with its runs found again, and every way out that must leave the data
// file as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/AtomicFile.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "graphs/ui/ChartWidget.h"
#include "graphs/ui/frmGraphx.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/PdfPrinter.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::PdfPrinter;

// Opens the graph window in section-keep mode on a seeded program folder, outlines a stretch of
// seconds and leaves by one of the ways out. SetUp loads and saves the example and keeps the bytes
// of its data and lap files, which the tests later compare with what is on disk. Answers to
// questions are queued in the fake dialogs before the action that asks them, because the dialogs
// answer within the call. SectionMode is 1 while the mode is wanted and 0 once the window has been
// left, and it must be set before Open().
struct SectionKeep : ::testing::Test {
    test::TempFolder folder;
    PdfPrinter pdf;
    // Refers into pdf, so it has to be declared after it: members are built in the order of their
    // declaration.
    test::FakeDialogs& dialogs = pdf.fake.dialogs;
    ProgramState s;
    // Null again once the window has been destroyed; TearDown and the tests rely on this to see
    // whether it is still there.
    QPointer<frmGraphx> window;
    int closed = 0;
    int savesAsked = 0;
    std::string datPath, lapPath, datBefore, lapBefore;

    void SetUp() override
    {
        s.programFolder = folder.path();
        ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
        s.layout = dynoEditionSpecLayout();
        s.files.WorkFilePath = "EXAMPLES\\1 Inertia Dyno - 3 Pulls.cfg";
        OpenFile(s, dialogs, kOpenWorkFile);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.test.TestLoaded = 1;
        s.test.TestChanged = 1;   // edits not saved yet
        s.graph.TestChangedBeforeGraph = 1;
        s.report.GraphTestName = s.test.CurrentTestName;
        s.files.SaveMode = 1;
        SaveFile(s, dialogs);
        ASSERT_TRUE(dialogs.shown.empty());
        s.config.InfoTipFlags.fill(1);
        s.config.GraphBackColor = 15;
        s.output.SectionMode = 1;
        s.output.TrimChannel = 1;
        datPath = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
        // Swaps the four characters of ".DAT" for ".lap", so "pulls.DAT" gives "pulls.lap".
        lapPath = datPath.substr(0, datPath.size() - 4) + ".lap";
        // Taken after SaveFile above, so that the comparison is with the files as the graph window
        // finds them.
        ASSERT_TRUE(readWholeFile(datPath, datBefore));
        ASSERT_TRUE(readWholeFile(lapPath, lapBefore));
    }
    void TearDown() override
    {
        if (window) {
            s.output.SectionMode = -1;   // leave without the close question
            window->close();
        }
        QApplication::processEvents();
    }
    // saveAs stands for the save-file window and returns whether the test was saved. Without one
    // the answer is false, as if the user had cancelled. The call expects no dialog shown so far,
    // so a test that opens the window again must clear dialogs.shown first.
    void Open(std::function<bool()> saveAs = {})
    {
        GraphWindowOpeners o;
        o.closed = [this] { ++closed; };
        o.sectionKeep.saveTestAs = [this, saveAs] {
            ++savesAsked;
            return saveAs ? saveAs() : false;
        };
        window = new frmGraphx(s, pdf.services, std::move(o));
        window->resize(1000, 700);
        window->showGraph();
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
    }
    // A drag on the chart from second x1 to second x2.
    void Drag(double x1, double x2)
    {
        // Sends the chart's own signals with the exact seconds instead of real mouse events. Pixel
        // rounding then plays no part, and the outline can be compared exactly. The height is the
        // middle of the plot, so both ends lie inside it.
        ChartWidget* c = window->chart();
        const ChartGeometry& g = c->geometryOfPlot();
        const double y = 0.5 * (g.y.min + g.y.max);
        const QPointF a(g.toPixelX(x1), g.toPixelY(y)), b(g.toPixelX(x2), g.toPixelY(y));
        emit c->mouseDown(a, x1, y, Qt::LeftButton, {});
        emit c->mouseMoved(b, x2, y, Qt::LeftButton);
        emit c->mouseUp(b, x2, y, Qt::LeftButton);
    }
    std::string Read(const std::string& path)
    {
        std::string bytes;
        readWholeFile(path, bytes);
        return bytes;
    }
    std::string Question() const
    {
        // The seconds are fixed in the text, so it fits only the drag from 12.34 to 20.06, whose
        // ends round to tenths as 12.3 and 20.1.
        return "Do you want to save this section of test, starting at 12.3 seconds and extending to 20.1 seconds, "
               "to the current file name \r\r    " + s.test.CurrentTestName +
               "    (click on Yes)\r\rClick on 'No' to save to a New Name, or click on 'Cancel' to not save any "
               "changes.";
    }
};

TEST_F(SectionKeep, OutlinedStretchIsKeptAndItsRunsFoundAgain)
{
    Open();
    // Only the mode's commands, and its help line.
    EXPECT_EQ(window->menuItem("mnuBack")->text(), "OK (keep this section)");
    for (const char* name : {"mnuCancel", "mnuClearFrame", "mnuHelp"})
        EXPECT_TRUE(window->menuItem(name)->isVisible()) << name;
    EXPECT_TRUE(window->menuItem("mnuCancel")->isEnabled());
    EXPECT_TRUE(window->menuItem("mnuClearFrame")->isEnabled());
    for (const char* name : {"mnuFile", "mnuFormat", "mnuView", "mnuDataToGraph"})
        EXPECT_FALSE(window->menuItem(name)->isVisible()) << name;
    // isVisibleTo() asks about the button's own state relative to the window, so the check does
    // not depend on whether the window is on screen.
    for (int i = 0; i < 22; ++i) EXPECT_FALSE(window->toolbarButton(i)->isVisibleTo(window)) << i;
    EXPECT_TRUE(window->helpLabel()->isVisibleTo(window));
    EXPECT_EQ(window->helpLabel()->text().left(47), "Help:  Click and Drag Mouse to outline the port");
    EXPECT_EQ(window->work().data.setCount(), 1);
    // The stretch used below ends at 20.1 s, so the data must reach beyond it.
    ASSERT_GT(window->work().DataXMax, 21);

    // A real drag with the mouse leaves an outline over the chart.
    ChartWidget* c = window->chart();
    const ChartGeometry& g = c->geometryOfPlot();
    const int y = static_cast<int>(g.toPixelY(0.5 * (g.y.min + g.y.max)));
    // Goes through the widget's mouse handling, which Drag() leaves out. Positions are cut to
    // whole pixels, so the seconds can only be checked to within 0.15.
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(static_cast<int>(g.toPixelX(12.34)), y));
    QTest::mouseMove(c, QPoint(static_cast<int>(g.toPixelX(16)), y));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(static_cast<int>(g.toPixelX(20.06)), y));
    ASSERT_TRUE(window->sectionKeep()->outline().drawn());
    EXPECT_NEAR(window->sectionKeep()->outline().start, 12.3, 0.15);
    EXPECT_NEAR(window->sectionKeep()->outline().end, 20.1, 0.15);
    EXPECT_EQ(c->overlay().outlineX.size(), 5u);
    EXPECT_FALSE(c->overlay().boxShown);
    EXPECT_TRUE(window->grabWindow().save(
        QString::fromStdString(test::buildFolderFile("graph-window-outline.png"))));
    ZL_EXPECT_WINDOW_FITS(*window, "frmGraphx, section-keep mode");

    // Erase Outline, then the outline of the case, exactly.
    window->menuItem("mnuClearFrame")->trigger();
    EXPECT_FALSE(window->sectionKeep()->outline().drawn());
    EXPECT_TRUE(c->overlay().outlineX.empty());
    // Also shows that erasing made room: a drag is refused while an outline is still drawn.
    Drag(12.34, 20.06);
    EXPECT_FLOAT_EQ(window->sectionKeep()->outline().start, 12.3f);
    EXPECT_FLOAT_EQ(window->sectionKeep()->outline().end, 20.1f);

    // Loaded before the keep, as the reference for the samples that the cut file must hold.
    const std::optional<DatFile> before = loadDatFile(datPath);
    ASSERT_TRUE(before && before->v2);
    const int rate = before->v2file.header.Rpm.samplesPerSecond(1);
    ASSERT_GT(rate, 0);
    // The "Processing" frame shows while the file is cut.
    auto* frame = qobject_cast<QGroupBox*>(window->sectionKeep()->processingFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Processing");
    EXPECT_FALSE(frame->isVisible());
    // Painted at once, before the cut (the event loop does not turn).
    struct PaintSeen : QObject {
        bool seen = false;
        // Returns false so that the frame still handles its events; the filter only notes that a
        // paint came by.
        bool eventFilter(QObject*, QEvent* e) override
        {
            seen = seen || e->type() == QEvent::Paint;
            return false;
        }
    } painted;
    frame->installEventFilter(&painted);
    // The queued Yes goes to the keep question, the first dialog shown.
    dialogs.answer(MsgAnswer::Yes);
    dialogs.autoOk = true;   // what the run finder says about the runs it found
    window->menuItem("mnuBack")->trigger();
    // Checked before processEvents(), so the paint must have come during the command itself. After
    // it, a late paint would pass as well.
    EXPECT_TRUE(painted.seen);
    QApplication::processEvents();
    // Only the first dialog is checked in detail; the run finder may add messages of its own after
    // it.
    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Save This Section to New Name ?");
    EXPECT_EQ(dialogs.shown[0].text, Question());
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.shown[0].defaultButton, 1);   // No
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(s.output.SectionMode, 0);
    EXPECT_EQ(s.test.TestChanged, 0);   // the run finder saved the test

    // The example itself is never cut: it was saved among the user's own
    // tests, and that copy holds the stretch: 12.3 s to 20.1 s.
    EXPECT_TRUE(Read(datPath) == datBefore);
    EXPECT_NE(s.test.CurrentTestPath.find("My-Tests"), std::string::npos) << s.test.CurrentTestPath;
    const std::string cut = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    const std::optional<DatFile> after = loadDatFile(cut);
    ASSERT_TRUE(after && after->v2);
    const std::vector<int16_t>& was = before->v2file.Rpm[1];
    // Seconds become sample numbers, with 0.5 added to round to the nearest. At 100 samples a
    // second, 12.3 s would be sample 1230, and 7.8 s (20.1 less 12.3) would be 780 samples, so
    // 1230 to 2009 are kept.
    const size_t first = static_cast<size_t>(12.3 * rate + 0.5), count = static_cast<size_t>(7.8 * rate + 0.5);
    // Guards the iterators below, which would run past the end of a shorter channel.
    ASSERT_GE(was.size(), first + count);
    EXPECT_EQ(after->v2file.Rpm[1], std::vector<int16_t>(was.begin() + first, was.begin() + first + count));
    // The header held in memory must agree with the cut file, not only the file on disk.
    EXPECT_EQ(s.dat.DatHeader2.Rpm.Pts[1], static_cast<int32_t>(count));
    // The lap file is written again for the cut test.
    const std::string lap = Read(cut.substr(0, cut.size() - 4) + ".lap");
    EXPECT_FALSE(lap.empty());
    EXPECT_NE(lap, lapBefore);
}

TEST_F(SectionKeep, EveryWayOutWithoutAKeepLeavesTheFilesAsTheyWere)
{
    // Each case is a name for the failure trace and the steps that leave the window. The steps get
    // the fixture as a parameter, so they can queue answers and look at the window while it is
    // still open.
    struct Case {
        const char* what;
        std::function<void(SectionKeep&)> leave;
    } cases[] = {
        {"Cancel",
         [](SectionKeep& t) { t.window->menuItem("mnuCancel")->trigger(); }},
        {"the close box with Yes",
         [](SectionKeep& t) {
             t.dialogs.answer(MsgAnswer::Yes);
             t.window->close();
             // A failed ASSERT returns from this function only; the loop below goes on to its own
             // checks and the next case.
             ASSERT_EQ(t.dialogs.shown.size(), 1u);
             EXPECT_EQ(t.dialogs.shown[0].title, "Cancel Your Changes ?");
             EXPECT_EQ(t.dialogs.shown[0].text, "Do you want to Cancel any changes you have made ?");
             EXPECT_EQ(t.dialogs.shown[0].buttons, MsgButtons::YesNo);
             EXPECT_EQ(t.dialogs.shown[0].defaultButton, 1);   // No
         }},
        {"No, then the save-file window cancelled",
         [](SectionKeep& t) {
             // Open() was called without a saveAs, so the save-file window that follows this No
             // reports false.
             t.dialogs.answer(MsgAnswer::No);
             t.window->menuItem("mnuBack")->trigger();
             QApplication::processEvents();
             EXPECT_EQ(t.savesAsked, 1);
             ASSERT_TRUE(t.window);   // the window stays, as after Cancel
             EXPECT_TRUE(t.window->isVisible());
             EXPECT_EQ(t.closed, 0);
             // The close box with No stays too; with Yes it leaves.
             t.dialogs.answer(MsgAnswer::No);
             t.window->close();
             QApplication::processEvents();
             ASSERT_TRUE(t.window);
             EXPECT_TRUE(t.window->isVisible());
             t.dialogs.answer(MsgAnswer::Yes);
             t.window->close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left SectionMode at 0 and its dialogs and counters behind, so everything
        // that the checks read is set again before the window opens.
        s.output.SectionMode = 1;
        s.test.TestChanged = 1;
        dialogs.shown.clear();
        closed = savesAsked = 0;
        Open();
        Drag(12.34, 20.06);
        c.leave(*this);
        QApplication::processEvents();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(s.output.SectionMode, 0);
        // Leaving without a keep does not count as a save: the test still has its unsaved edits.
        EXPECT_EQ(s.test.TestChanged, 1);
        EXPECT_TRUE(Read(datPath) == datBefore);
        EXPECT_TRUE(Read(lapPath) == lapBefore);
        // An answer left over would mean that a question the case expected was never asked.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    }
}

TEST_F(SectionKeep, SmallOutlineSecondOutlineAndEsc)
{
    Open();
    // Only 0.8 s wide, which is too small to keep. The command answers with a message and the
    // window stays open.
    Drag(5.0, 5.8);
    dialogs.answer(MsgAnswer::OK);
    window->menuItem("mnuBack")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "You have not outlined a large enough area to be saved by clicking and dragging the mouse.  Click on "
              "'Cancel' when this screen has cleared to return to the Main Screen.");
    EXPECT_TRUE(window->isVisible());

    // A second outline waits for Erase Outline.
    dialogs.answer(MsgAnswer::OK);
    Drag(30, 40);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text,
              "Click on 'Erase Outline' to erase the current outline before drawing a new outline.");
    // Still the end of the first outline, so the refused drag to 40 s changed nothing.
    EXPECT_FLOAT_EQ(window->sectionKeep()->outline().end, 5.8f);

    // Drawn from right to left after erasing: the same stretch; Esc asks.
    window->menuItem("mnuClearFrame")->trigger();
    // Start and end are put in order whatever the direction, so the question must again name 12.3
    // and 20.1.
    Drag(20.06, 12.34);
    dialogs.answer(MsgAnswer::Cancel);
    // Esc brings the keep question, as "OK (keep this section)" does, and not the close box's
    // question about cancelling changes.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, Question());
    EXPECT_TRUE(window->isVisible());   // Cancel: the window stays
    // Only No leads to the save-file window; Cancel must not reach it.
    EXPECT_EQ(savesAsked, 0);
    EXPECT_TRUE(Read(datPath) == datBefore);
}

} // namespace
} // namespace zl
