// The graph colours window: loading the stored colours of a background,
// switching backgrounds, the defaults, swatches, the arrow keys, and what
// OK and Cancel store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/ProgramState.h"
#include "graphs/ui/frmGraphColors.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

// Drives the colours window with a ProgramState whose stored colours differ for each background.
// Each test sets the state, opens the window through the fixture's Open(), works the lists and
// buttons, then reads either the lists or the stored values. LineColor is indexed by line first
// and by background column second, and GraphBackColor decides which column the window loads and OK
// writes. State must be set before Open(), because the lists are filled from it at that point.
constexpr int kOk = 0, kCancel = 1, kHelp = 2, kDefaults = 3;
constexpr size_t kBlackColumn = 1, kWhiteColumn = 2, kGrayColumn = 3;

struct GraphColors : ::testing::Test {
    ProgramState s;
    std::vector<int> helpTopics;
    // Turns null by itself once the window is destroyed, so a test can check that OK really ended
    // it and TearDown can tell whether anything is left to close.
    QPointer<frmGraphColors> w;

    void SetUp() override
    {
        // Lines count from 1, so index 0 stays unused. The three columns get different values, so
        // a list index alone tells which background was loaded: 14 for black, 4 for white, 5 for
        // gray.
        for (size_t k = 1; k <= 48; ++k) {
            s.prefs.LineColor[k][kBlackColumn] = 14;
            s.prefs.LineColor[k][kWhiteColumn] = 4;
            s.prefs.LineColor[k][kGrayColumn] = 5;
        }
        s.prefs.LineColor[3][kWhiteColumn] = 99;   // damaged: the list keeps its entry
        s.config.GraphBackColor = 15;
        s.prefs.UseUserColors = 1;
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::processEvents();
    }
    void Open() { w = ShowGraphColors(s, [this](int topic) { helpTopics.push_back(topic); }, nullptr); }
};

TEST_F(GraphColors, LoadsTheBackgroundsColoursAndDefaultsAreStoredOnlyByOk)
{
    Open();
    EXPECT_EQ(w->windowTitle(), "User Specified Graph Colors");
    EXPECT_EQ(w->useUserColors()->currentText(), "Yes");
    EXPECT_EQ(w->background()->currentText(), "White");
    EXPECT_EQ(w->lineList(1)->count(), 16);
    EXPECT_EQ(w->lineList(1)->itemText(0), " 0");
    EXPECT_EQ(w->lineCaption(48)->text(), "Line 48");
    EXPECT_EQ(w->lineList(1)->currentIndex(), 4);
    EXPECT_EQ(w->lineList(3)->currentIndex(), 0);   // 99 left the list as it was
    EXPECT_TRUE(w->lineList(1)->isEnabled());

    w->button(kDefaults)->click();
    EXPECT_EQ(w->lineList(1)->currentIndex(), 9);
    EXPECT_EQ(w->lineList(7)->currentIndex(), 1);
    EXPECT_EQ(s.prefs.LineColor[1][kWhiteColumn], 4);   // nothing stored yet
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("graph-colours-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "frmGraphColors");
    w->button(kOk)->click();
    QApplication::processEvents();
    EXPECT_FALSE(w);
    EXPECT_EQ(s.prefs.LineColor[1][kWhiteColumn], 9);
    EXPECT_EQ(s.prefs.LineColor[7][kWhiteColumn], 1);
    // OK writes the column of the chosen background only: the black column still has its 14 from
    // SetUp.
    EXPECT_EQ(s.prefs.LineColor[1][kBlackColumn], 14);
    EXPECT_EQ(s.config.GraphBackColor, 15);

    // Cancel stores nothing.
    Open();
    w->button(kDefaults)->click();
    w->useUserColors()->setCurrentIndex(0);
    w->button(kCancel)->click();
    EXPECT_EQ(s.prefs.UseUserColors, 1);
    // The 10 was stored by the OK above, in place of the 4 from SetUp. It is still there because
    // Cancel leaves the last stored values alone.
    EXPECT_EQ(s.prefs.LineColor[2][kWhiteColumn], 10);
}

TEST_F(GraphColors, WithNoTheListsAreDisabledButOkStoresThem)
{
    // Set before Open(), since the window takes both from the state as it opens. Back colour 0
    // selects "Black" and so the column holding 14.
    s.prefs.UseUserColors = 0;
    s.config.GraphBackColor = 0;
    Open();
    EXPECT_EQ(w->useUserColors()->currentText(), "No");
    EXPECT_EQ(w->background()->currentText(), "Black");
    EXPECT_FALSE(w->linesFrame()->isEnabled());
    EXPECT_FALSE(w->lineList(5)->isEnabled());
    EXPECT_EQ(w->lineList(5)->currentIndex(), 14);

    // Switching the background shows its stored colours; a change made
    // before is lost.
    w->lineList(5)->setCurrentIndex(2);
    // The list is filled again from the gray column, giving 5. Going back to black gives the
    // stored 14 and not the 2 picked above, as picks are not kept for each background.
    w->background()->setCurrentIndex(2);   // Light Gray
    EXPECT_EQ(w->lineList(5)->currentIndex(), 5);
    w->background()->setCurrentIndex(0);
    EXPECT_EQ(w->lineList(5)->currentIndex(), 14);
    w->background()->setCurrentIndex(2);

    w->button(kHelp)->click();
    EXPECT_EQ(helpTopics, std::vector<int>{574});
    EXPECT_EQ(s.ui.ChildFormOpen, 1);
    // The help callback only records its topic, so the test itself takes back the flag that the
    // Help click raised.
    s.ui.ChildFormOpen = 0;
    w->lineList(6)->setCurrentIndex(12);
    w->button(kOk)->click();
    EXPECT_EQ(s.prefs.UseUserColors, 0);
    EXPECT_EQ(s.config.GraphBackColor, 7);
    EXPECT_EQ(s.prefs.LineColor[6][kGrayColumn], 12);
    EXPECT_EQ(s.prefs.LineColor[6][kBlackColumn], 14);
}

TEST_F(GraphColors, SwatchesCaptionsAndArrowKeys)
{
    Open();
    // Keyboard focus is only given to widgets of the active window, so the hasFocus() checks below
    // would fail without this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isActiveWindow(); }, 10000));
    w->clickSwatch(12);   // no list had the focus yet
    EXPECT_EQ(w->lineList(1)->currentIndex(), 4);
    QTest::mouseClick(w->lineCaption(8), Qt::LeftButton);
    EXPECT_TRUE(w->lineList(8)->hasFocus());
    QTest::mouseClick(w->swatch(12), Qt::LeftButton);
    EXPECT_EQ(w->lineList(8)->currentIndex(), 12);
    // A plain combo box would step to entry 13 on this key. Here the key must move the focus and
    // leave entry 12 chosen.
    QTest::keyClick(w->lineList(8), Qt::Key_Down);
    EXPECT_EQ(w->lineList(8)->currentIndex(), 12);   // the arrow moved on, the choice stayed
    EXPECT_FALSE(w->lineList(8)->hasFocus());
    // Sent to whichever widget Down moved to, so the test does not depend on the layout of the
    // lists.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(w->lineList(8)->hasFocus());
}

} // namespace
} // namespace zl
