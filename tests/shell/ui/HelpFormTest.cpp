/*
 * Drives the help window through its buttons and keys and checks its paging, size and closing,
 * then opens it from the main window's help command. Most tests go through HelpFixture, which
 * writes the topic, page and screen into the program state before building the window. Window and
 * test share that state, so results are read back from it: HelpPage after a click, KeepCalcOpen
 * after leaving.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/ProgramState.h"
#include "shell/HelpPages.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::buildFolderFile;

// The window works on the fixture's own ProgramState, so the fixture must outlive it. The tests
// declare f before w, and w is therefore destroyed first.
struct HelpFixture {
    ProgramState s;
    HelpFixture() { s.programFolder = test::sourcePath("data"); }
    std::unique_ptr<HelpForm> open(int topic, int screen = 0)
    {
        s.ui.HelpTopic = topic;
        // Paging leaves its position in the state; without this reset a window opened later could
        // start on another page than the first.
        s.ui.HelpPage = 0;
        s.ui.CurrentSpecScreen = screen;
        return std::make_unique<HelpForm>(s);
    }
};

TEST(HelpForm, EveryTopicPagesToItsEndAndBack)
{
    HelpFixture f;
    for (const HelpTopicEntry& e : HelpTopicTable()) {
        auto w = f.open(e.topic, e.specScreen);
        w->show();
        SCOPED_TRACE(e.base);
        EXPECT_FALSE(w->previousButton()->isEnabled());
        // lastPage counts from 0: with a value of 2 the pages are 0, 1 and 2, reached by two
        // clicks, and with 0 neither button is enabled.
        EXPECT_EQ(w->nextButton()->isEnabled(), e.lastPage > 0);
        for (int page = 1; page <= e.lastPage; ++page) {
            QTest::mouseClick(w->nextButton(), Qt::LeftButton);
            EXPECT_EQ(f.s.ui.HelpPage, page);
            EXPECT_TRUE(w->previousButton()->isEnabled());
        }
        EXPECT_FALSE(w->nextButton()->isEnabled());
        EXPECT_FALSE(w->textLabel()->text().isEmpty());
        for (int page = e.lastPage - 1; page >= 0; --page)
            QTest::mouseClick(w->previousButton(), Qt::LeftButton);
        EXPECT_EQ(f.s.ui.HelpPage, 0);
        EXPECT_FALSE(w->previousButton()->isEnabled());
        w->close();
    }
}

TEST(HelpForm, SizedToTheTextWithItsBottomAt6500Twips)
{
    HelpFixture f;
    auto w = f.open(kHelpMain);
    w->show();
    EXPECT_EQ(w->windowTitle(), QString("Help - The Main Screen (1 of 5)"));
    const int label = w->textLabel()->height();
    EXPECT_GT(label, 40);
    // Converts at 15 twips a pixel, rounded to nearest: 7000 gives 7007 / 15 = 467.
    auto px = [](int twips) { return (twips + 7) / 15; };
    EXPECT_EQ(w->textLabel()->width(), px(7000));
    // The parts are rounded separately and then added: 467 + 27 = 494, whereas px(7400) would give
    // 493.
    EXPECT_EQ(w->width(), px(7000) + px(400));
    EXPECT_EQ(w->height(), label + px(1200));
    EXPECT_EQ(w->y() + w->height(), px(6500));   // bottom edge
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below the label.
    EXPECT_EQ(w->nextButton()->y(), w->textLabel()->geometry().bottom() + 1 + px(300));
    EXPECT_LT(w->nextButton()->x(), w->previousButton()->x());
    EXPECT_LT(w->previousButton()->x(), w->cancelButton()->x());
    EXPECT_TRUE(w->grab().save(QString::fromStdString(buildFolderFile("help-topic-1000.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "HelpForm, topic 1000");
}

TEST(HelpForm, UnknownTopicShowsTheDesignedWindow)
{
    HelpFixture f;
    auto w = f.open(kHelpHistoryFromReport + 1);
    EXPECT_EQ(w->windowTitle(), QString("HelpText"));
    EXPECT_TRUE(w->textLabel()->text().isEmpty());
    // The same rounding as above gives 488 by 264 pixels.
    EXPECT_EQ(w->size(), QSize((7320 + 7) / 15, (3960 + 7) / 15));
}

TEST(HelpForm, CancelAndEscapeClearKeepCalcOpen)
{
    HelpFixture f;
    for (bool escape : {false, true}) {
        // Set again in each round, since the way out tried before has cleared it.
        f.s.ui.KeepCalcOpen = 1;
        auto w = f.open(kHelpCalcOther);
        w->show();
        if (escape)
            QTest::keyClick(w.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(f.s.ui.KeepCalcOpen, 0);
    }
}

} // namespace
} // namespace zl

namespace zl {
namespace {

TEST(HelpForm, MainWindowF1OpensTopic1000)
{
    test::TempFolder folder;
    std::filesystem::create_directories(folder.file("TEXT"));
    // The first page's file is enough, as the window opens on page 0; the title still says 1 of 5.
    std::filesystem::copy_file(test::sourcePath("data/TEXT/helpm0.txt"), folder.file("TEXT/helpm0.txt"));
    test::FakeServices fake;
    ProgramState s;
    s.programFolder = folder.path();
    frmMain w(s, fake.services);
    QAction* help = w.menuItem("mnuHelpHelp");
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isEnabled());
    // The key is checked as the action's shortcut, and the action is then triggered directly, so
    // no key press has to reach a focused window.
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    HelpForm* shown = w.findChild<HelpForm*>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(s.ui.HelpTopic, kHelpMain);
    EXPECT_EQ(shown->windowTitle(), QString("Help - The Main Screen (1 of 5)"));
    shown->reject();
}

} // namespace
} // namespace zl
