// The track map window on the road-course example: the run finder's
// window finding the laps from GPS, a click marking a point, the segments
// shown, edited, stored and cancelled, the animation, the saved layouts,
// and the printout.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "calc/LogBookSlots.h"
#include "calc/RunFinder.h"
#include "calc/RunTypeList.h"
#include "calc/Segments.h"
#include "core/AtomicFile.h"
#include "core/PrefIndex.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GpsLaps.h"
#include "graphs/ui/MapPaneWidget.h"
#include "graphs/ui/frmTrackMap.h"
#include "library/SpecFile.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct TrackMapWindow : ::testing::Test {
    test::TempFolder folder;
    test::PdfPrinter pdf;
    test::FakeDialogs& dialogs = pdf.fake.dialogs;
    ProgramState s;
    QPointer<frmTrackMap> w;

    void SetUp() override
    {
        s.programFolder = folder.path();
        ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
        s.layout = dynoEditionSpecLayout();
        s.files.WorkFilePath = "EXAMPLES\\6 Road Course - GPS and Beacon.cfg";
        OpenFile(s, dialogs, kOpenWorkFile);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.prefs.Pref[kPrefRunSummary] = 1;
    }
    void TearDown() override
    {
        if (w) w->close();
        delete w.data();
        QApplication::processEvents();
    }
    std::string& segmentItem() { return s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)]; }
    // The window on lap 2, shown and activated.
    void Open()
    {
        s.runs.CurrentRun = 1;
        w = new frmTrackMap(s, pdf.services);
        w->resize(900, 650);
        w->show();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void Click(Qt::MouseButton b, int point)
    {
        w->clickMap(b, s.map.MapX[static_cast<size_t>(point)], s.map.MapY[static_cast<size_t>(point)]);
    }
    // The first of the points at the place of `point` (the GPS gives a new
    // position every other sample): the one a click there marks.
    int FirstAt(int point) const
    {
        const auto& m = s.map;
        while (point > 1 && m.MapX[static_cast<size_t>(point - 1)] == m.MapX[static_cast<size_t>(point)] &&
               m.MapY[static_cast<size_t>(point - 1)] == m.MapY[static_cast<size_t>(point)])
            --point;
        return point;
    }
    QStringList ListLines() const { return w->segmentList()->toPlainText().split('\n', Qt::SkipEmptyParts); }
};

TEST_F(TrackMapWindow, TheRunFinderOpensItAndItFindsTheLapsFromGps)
{
    RunFinderWindows runs;
    std::string status;
    bool backShown = false;
    runs.showTrackMapLaps = [&] {
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* map = qobject_cast<frmTrackMap*>(top);
                if (!map || !map->isVisible() || s.runs.GpsLapState != 2 || !map->menuItem("mnuBack")->isVisible())
                    continue;
                EXPECT_TRUE(map->isModal());
                status = map->statusLine()->text().toStdString();
                backShown = true;
                map->menuItem("mnuBack")->trigger();
            }
        });
        poll.start();
        ShowTrackMapLaps(s, pdf.services, nullptr);
    };
    dialogs.answer(MsgAnswer::OK);   // the laps found go into the example's own copy
    dialogs.answer(MsgAnswer::No);   // not split into one test per lap
    const RunFinderResult found = FindRunsAndLaps(s, dialogs, WithRunTypeList(s, dialogs, runs));
    EXPECT_TRUE(backShown);
    EXPECT_EQ(status, kGpsLapsDone);
    EXPECT_EQ(found.kind, kRoadLaps);
    EXPECT_GE(found.runCount, 4);
    EXPECT_EQ(found.runCount, s.runs.GpsLapCount);
    EXPECT_EQ(Left(segmentItem(), 6), "GPS L1");
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(TrackMapWindow, ClickMarksThePointAndSegmentsAreShownEditedAndStored)
{
    Open();
    EXPECT_EQ(w->windowTitle(), "Track Map");
    EXPECT_EQ(w->lapLabel()->text(), "Lap 2");
    EXPECT_TRUE(w->menuItem("mnuBack")->isVisible());
    EXPECT_EQ(w->menuItem("mnuBack")->text(), "Continue (close)  ");
    EXPECT_FALSE(w->statusLine()->isVisible());
    const int n = s.map.MapPointCount;
    ASSERT_GT(n, 900);

    // A click marks the nearest point with a light blue circle.
    Click(Qt::LeftButton, 300);
    EXPECT_EQ(s.map.MapCursorPoint, FirstAt(300));
    const MapFigure& mark = w->mapPane()->picture().figures.back();
    EXPECT_EQ(mark.kind, MapFigure::Circle);
    EXPECT_EQ(mark.color, kMapLightBlue);

    // No segments yet: they are found and said so.
    dialogs.autoOk = true;
    segmentItem() = "";
    w->menuItem("mnuShowSegments")->trigger();
    ASSERT_GE(dialogs.texts().size(), 2u);
    EXPECT_EQ(dialogs.texts()[0], "No Segments have been set.");
    EXPECT_EQ(dialogs.texts().back(), "Segments have been set automatically by the program.");
    const int found = s.runs.SegmentCount;
    ASSERT_GT(found, 2);
    EXPECT_EQ(ListLines().size(), found);
    EXPECT_EQ(s.map.SegmentDrawPoint.back(), s.map.MapPointCount);
    EXPECT_EQ(ListLines()[0].toStdString(),
              "1=" + Format(s.map.MapDistance[static_cast<size_t>(s.map.SegmentDrawPoint[0])], "#########.0"));
    EXPECT_FALSE(w->segmentPanel()->isVisible());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("track-map-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "frmTrackMap, segments shown");
    const std::string stored = segmentItem();
    EXPECT_EQ(Left(stored, 2), "  ");

    // Editing: add a point between two, then delete it again.
    dialogs.shown.clear();
    w->menuItem("mnuEditSegments")->trigger();
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(Left(dialogs.texts()[0], 40), "Click (left click) on Track Map to assig");
    EXPECT_TRUE(w->segmentPanel()->isVisible());
    ZL_EXPECT_WINDOW_FITS(*w, "frmTrackMap, segment list");
    // Moved to the right edge and back, the list still covers no track.
    for (const char* side : {">", "<"}) {
        for (QPushButton* b : w->segmentPanel()->findChildren<QPushButton*>())
            if (b->text() == side) b->click();
        ZL_EXPECT_WINDOW_FITS(*w, std::string("frmTrackMap, segment list after ") + side);
    }
    EXPECT_TRUE(w->editing());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("track-map-editing.png"))));
    const auto& points = s.map.SegmentDrawPoint;
    // The middle of the longest segment, far from the points either side.
    size_t widest = 1;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i] - points[i - 1] > points[widest] - points[widest - 1]) widest = i;
    const int middle = FirstAt((points[widest - 1] + points[widest]) / 2);
    ASSERT_GT(points[widest] - points[widest - 1], 80);
    Click(Qt::LeftButton, middle);
    EXPECT_EQ(s.runs.SegmentCount, found + 1);
    EXPECT_EQ(points[widest], middle);
    EXPECT_EQ(ListLines().size(), found + 1);
    // The same point again adds nothing.
    Click(Qt::LeftButton, middle);
    EXPECT_EQ(s.runs.SegmentCount, found + 1);
    // Right click near it: asked, No keeps it, Yes deletes it.
    dialogs.autoOk = false;
    dialogs.answer(MsgAnswer::No);
    Click(Qt::RightButton, middle + 2);
    EXPECT_EQ(dialogs.shown.back().title, "Delete This Segment?");
    EXPECT_EQ(dialogs.shown.back().text, "Delete Segment Point " + Str(static_cast<long long>(widest + 1)) + "  at  " +
                                             Format(s.map.MapDistance[static_cast<size_t>(middle)], "#########.0") +
                                             " feet?");
    EXPECT_EQ(s.runs.SegmentCount, found + 1);
    dialogs.answer(MsgAnswer::Yes);
    Click(Qt::RightButton, middle + 2);
    EXPECT_EQ(s.runs.SegmentCount, found);
    EXPECT_EQ(ListLines().size(), found);
    // Far from every point in the middle of a segment: nothing is asked.
    const size_t asked = dialogs.shown.size();
    int far = 0;
    for (int k = 1; k < n && far == 0; ++k) {
        bool clear = true;
        for (int p : points) clear = clear && std::abs(p - k) > n / 10;
        if (clear && k > n / 10 && k < n - n / 10) far = k;
    }
    ASSERT_GT(far, 0);
    Click(Qt::RightButton, far);
    EXPECT_EQ(dialogs.shown.size(), asked);

    // Cancel forgets nothing stored; Done stores the points.
    Click(Qt::LeftButton, middle);
    w->panelButton(1)->click();   // ">": the panel at the right edge
    EXPECT_EQ(w->segmentPanel()->geometry().right(), w->mapPane()->width() - 1);
    w->panelButton(0)->click();
    EXPECT_EQ(w->segmentPanel()->x(), 0);
    w->panelButton(3)->click();
    EXPECT_FALSE(w->segmentPanel()->isVisible());
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(s.map.MapCursorPoint, 0);
    EXPECT_EQ(segmentItem(), stored);
    dialogs.autoOk = true;
    w->menuItem("mnuEditSegments")->trigger();
    w->panelButton(2)->click();
    EXPECT_EQ(segmentItem(), SegmentListText(std::vector<double>(points.begin(), points.end())));
    EXPECT_NE(segmentItem().find("  ~  " + CStr(middle) + "  ~  "), std::string::npos);
    // The test was saved with them.
    std::string cfg;
    ASSERT_TRUE(readWholeFile(s.test.CurrentTestPath, cfg));
    EXPECT_NE(cfg.find(segmentItem()), std::string::npos);
}

TEST_F(TrackMapWindow, AnimationStartsAndStops)
{
    Open();
    Click(Qt::LeftButton, 1);   // from point 1 the walk never ends by itself
    const size_t before = w->mapPane()->picture().figures.size();
    w->menuItem("mnuGoFaster")->trigger();   // a delay of 0 before it starts: 1000
    w->menuItem("mnuStartAnimation")->trigger();
    EXPECT_EQ(s.map.AnimationDelay, 1000);
    EXPECT_TRUE(w->animating());
    for (int i = 0; i < 10; ++i) QTest::qWait(25);
    const auto& figures = w->mapPane()->picture().figures;
    ASSERT_GT(figures.size(), before + 3);
    EXPECT_TRUE(figures.back().dashed);
    EXPECT_EQ(figures.back().color, kMapDarkGrey);
    EXPECT_EQ(figures.back().width, 3);
    w->menuItem("mnuGoFaster")->trigger();
    EXPECT_DOUBLE_EQ(s.map.AnimationDelay, 100);
    w->menuItem("mnuGoSlower")->trigger();
    w->menuItem("mnuGoSlower")->trigger();
    EXPECT_DOUBLE_EQ(s.map.AnimationDelay, 10000);
    w->menuItem("mnuStopAnimation")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->animating(); }, 2000));
    // The map is drawn again, the marked point kept.
    EXPECT_EQ(s.map.MapCursorPoint, 1);
    for (const MapFigure& f : w->mapPane()->picture().figures) EXPECT_FALSE(f.dashed);

    // Without a mark the walk goes once round from point 2.
    w->menuItem("mnuGoFaster")->trigger();
    w->menuItem("mnuGoFaster")->trigger();
    w->menuItem("mnuGoFaster")->trigger();
    s.map.MapCursorPoint = 0;
    // The first 100 points of the track as the whole of it: the walk round
    // a track of thousands takes minutes in a sanitized build.
    s.map.MapPointCount = std::min(s.map.MapPointCount, 100);
    w->menuItem("mnuStartAnimation")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->animating(); }, 20000));
    EXPECT_EQ(s.map.MapCursorPoint, 0);
}

TEST_F(TrackMapWindow, SavedLayoutsFromTheFileMenu)
{
    Open();
    segmentItem() = "  200  ~  400  ~  " + CStr(s.map.MapPointCount);
    dialogs.answerText("Road Course");
    w->menuItem("mnuSaveLayout")->trigger();
    EXPECT_TRUE(fs::exists(folder.path() + "/Segments/Road Course"));

    w->menuItem("mnuOpenLayout")->trigger();
    ASSERT_TRUE(w->savedListPanel()->isVisible());
    ASSERT_EQ(w->savedList()->count(), 1);
    EXPECT_EQ(w->savedList()->item(0)->text(), "Road Course");
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("track-map-saved-layouts.png"))));
    segmentItem() = "";
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::OK);   // the example's segments go into its own copy
    w->clickSavedLayout("Road Course");
    EXPECT_FALSE(w->savedListPanel()->isVisible());
    EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{200, 400, static_cast<double>(s.map.MapPointCount)}));

    // Deleting: No leaves the list open, Yes deletes, saves the test and redraws.
    w->menuItem("mnuDeleteLayout")->trigger();
    dialogs.answer(MsgAnswer::No);
    w->clickSavedLayout("Road Course");
    EXPECT_TRUE(w->savedListPanel()->isVisible());
    fs::remove(s.test.CurrentTestPath);
    w->mapPane()->picture().circle(0, 0, 10);
    dialogs.answer(MsgAnswer::Yes);
    w->clickSavedLayout("Road Course");
    EXPECT_FALSE(fs::exists(folder.path() + "/Segments/Road Course"));
    EXPECT_TRUE(fs::exists(s.test.CurrentTestPath));
    EXPECT_EQ(w->mapPane()->picture().figures.size(), 3u);   // the map alone
    w->closeSavedListButton()->click();
    EXPECT_FALSE(w->savedListPanel()->isVisible());
}

TEST_F(TrackMapWindow, EscapeClosesTheInnermostThingFirst)
{
    Open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    segmentItem() = "  200  ~  400  ~  " + CStr(s.map.MapPointCount);
    dialogs.answerText("Road Course");
    w->menuItem("mnuSaveLayout")->trigger();
    const std::string stored = segmentItem();
    dialogs.answer(MsgAnswer::OK);   // how to edit
    w->menuItem("mnuEditSegments")->trigger();
    ASSERT_TRUE(w->segmentPanel()->isVisible());
    w->menuItem("mnuOpenLayout")->trigger();
    ASSERT_TRUE(w->savedListPanel()->isVisible());
    QWindow* h = w->windowHandle();
    auto escape = [&] { QTest::keyClick(h, Qt::Key_Escape); };
    // The saved list over the segment editor goes first, then the editor
    // (as its Cancel: nothing stored), then the window.
    escape();
    EXPECT_FALSE(w->savedListPanel()->isVisible());
    EXPECT_TRUE(w->segmentPanel()->isVisible());
    EXPECT_TRUE(w->isVisible());
    escape();
    EXPECT_FALSE(w->segmentPanel()->isVisible());
    EXPECT_FALSE(w->editing());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(segmentItem(), stored);

    // The saved list by keys: the arrows only move, Enter picks.
    w->menuItem("mnuOpenLayout")->trigger();
    w->savedList()->setFocus();
    segmentItem() = "";
    QTest::keyClick(h, Qt::Key_Down);
    EXPECT_TRUE(w->savedListPanel()->isVisible());
    dialogs.answer(MsgAnswer::Yes);
    dialogs.answer(MsgAnswer::OK);   // the example's segments go into its own copy
    QTest::keyClick(h, Qt::Key_Return);
    EXPECT_FALSE(w->savedListPanel()->isVisible());
    EXPECT_EQ(s.runs.SegmentBounds, (std::vector<double>{200, 400, static_cast<double>(s.map.MapPointCount)}));
    EXPECT_TRUE(w->isVisible());

    escape();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TrackMapWindow, PrintGoesToOnePageAndACancelledCommentPrintsNothing)
{
    Open();
    dialogs.answerCancel();
    w->menuItem("mnuPrint")->trigger();
    EXPECT_TRUE(pdf.files().empty());
    EXPECT_EQ(dialogs.shown.back().title, "Printed Comment");

    dialogs.answerText("Tuesday practice");
    const double before = pdf.fake.clock.seconds;
    w->menuItem("mnuPrint")->trigger();
    EXPECT_EQ(pdf.fake.clock.seconds, before);   // the picture is taken painted: no wait
    const auto files = pdf.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::PdfPrinter::pages(files[0]), 1);
    EXPECT_TRUE(test::PdfPrinter::landscape(files[0]));
    EXPECT_TRUE(test::PdfPrinter::toPng(files[0], 1, 60, test::buildFolderFile("track-map-printout.png")));
}

TEST_F(TrackMapWindow, PrintSetupIsTheProgramsPrinterSetup)
{
    s.runs.CurrentRun = 1;
    frmTrackMap map(s, pdf.fake.services);
    s.config.PrinterOrientation = kLandscape;
    map.menuItem("mnuPrintSetup")->trigger();
    ASSERT_TRUE(pdf.fake.printer.setupPreset);
    EXPECT_EQ(pdf.fake.printer.setupPreset->orientation, kLandscape);
    pdf.fake.printer.setupAnswer = PrinterSetupChoice{"Shop Printer", kPortrait};
    map.menuItem("mnuPrintSetup")->trigger();
    EXPECT_EQ(s.config.PrinterName, "Shop Printer");
    EXPECT_EQ(s.config.PrinterOrientation, kPortrait);
}

} // namespace
} // namespace zl
