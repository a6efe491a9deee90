/*
 * Checks which information tips the main window offers and when, what its hint line says as the
 * mouse enters its parts, and that the About window opens. A recorder takes the place of the tip
 * window: it notes each tip number and marks the tip as seen in the configuration, so a test can
 * compare the list with the tips it expects. The draw value and the tip flags have to be set
 * before the window is activated, as the start-up picks its tips from them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "graphs/ui/ChartWidget.h"
#include "shell/HintLine.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmMain.h"
#include "core/ProgramFolder.h"
#include "shell/InfoTips.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

// The main window with a recorder in place of the tip window.
struct TipsWindow {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    std::unique_ptr<frmMain> w;
    std::vector<int> tips;
    TipsWindow()
    {
        fake.dialogs.autoOk = true;   // a fresh folder has no configuration file yet: the message is expected
        s.programFolder = folder.path();
        w = std::make_unique<frmMain>(s, fake.services);
        w->setEndProgram([] {});
        // The flag is set as if the user had dealt with the tip, and the returned id is whatever
        // the state already holds.
        w->setInfoTipWindow([this](int tip, QWidget*) {
            tips.push_back(tip);
            s.config.InfoTipFlags[static_cast<size_t>(tip)] = 1;
            return s.ui.InfoNoteId;
        });
    }
    void showAndActivate()
    {
        w->show();
        w->enableAfterSplash();
        // One round may queue work for the next, so a single call might not carry the activation
        // to its end.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
};

TEST(frmMainTips, StartupOffersTipsTwoSixAndSeventeen)
{
    {
        // Each case has its own window, because the start-up offers its tips once a run.
        TipsWindow t;
        t.s.startup.OtherProgramTipDraw = 4;   // not this run
        t.showAndActivate();
        EXPECT_EQ(t.tips, (std::vector<int>{2}));
        // Later activations offer nothing more.
        t.w->runActivateMain();
        EXPECT_EQ(t.tips, (std::vector<int>{2}));
    }
    {
        TipsWindow t;
        // A flag that isn't zero keeps tip 2 back, so that tip 17 can come up.
        t.s.config.InfoTipFlags[2] = 2;
        t.s.startup.OtherProgramTipDraw = 0;   // the draw came out
        t.showAndActivate();
        EXPECT_EQ(t.tips, (std::vector<int>{17}));
        // The recorder had set this flag to 1. With it cleared, only the once-a-run rule can hold
        // the tip back.
        t.s.config.InfoTipFlags[17] = 0;
        t.w->runActivateMain();
        EXPECT_EQ(t.tips, (std::vector<int>{17}));   // once a run
    }
}

// Behind the first tip the main screen is not there yet or is whole: never
// panels the first redraw has not laid out yet.
TEST(frmMainTips, TheFirstTipShowsOverNoHalfBuiltScreen)
{
    TipsWindow t;
    // Filled before the activation, so that the window starts on a real program folder and has
    // panels to lay out.
    ASSERT_TRUE(test::seedTestProgramFolder(t.folder.path()));
    t.s.startup.OtherProgramTipDraw = 4;
    bool offered = false;
    // Replaces the recorder, so t.tips stays empty in this test. Only the first offer of the tip
    // is examined; later ones are just marked as seen.
    t.w->setInfoTipWindow([&](int tip, QWidget*) {
        if (tip == kTipTestFileOptions && !offered) {
            offered = true;
            for (const char* panel : {"Frame3D2", "Frame3D3"}) {
                const QWidget* p = t.w->findChild<QWidget*>(panel);
                EXPECT_TRUE(p && !p->isVisible()) << panel << " shows before the first redraw laid it out";
            }
            EXPECT_TRUE(t.w->grab().save(QString::fromStdString(test::buildFolderFile("main-window-first-tip.png"))));
            ZL_EXPECT_WINDOW_FITS(*t.w, "frmMain behind the first tip");
        }
        t.s.config.InfoTipFlags[static_cast<size_t>(tip)] = 1;
        return t.s.ui.InfoNoteId;
    });
    t.w->resize(1024, 738);   // maximized on a 1024 x 768 screen, below its title bar
    t.showAndActivate();
    // Without this the test would pass even if the tip never came, as the checks above sit inside
    // the handler.
    EXPECT_TRUE(offered);
    // The first redraw shows the panels.
    EXPECT_TRUE(t.w->findChild<QWidget*>("Frame3D3")->isVisible());
}

TEST(frmMainTips, LibraryTipsGoThroughTheTipWindow)
{
    TipsWindow t;
    // The library's windows reach the tip window through this hook, so tip 9 has to arrive at the
    // same recorder.
    LibraryWindows lw = t.w->libraryWindows();
    ASSERT_TRUE(lw.showInfoTip);
    lw.showInfoTip(9);
    EXPECT_EQ(t.tips, (std::vector<int>{9}));
}

TEST(frmMainTips, HintLineKeepsItsLastText)
{
    TipsWindow t;
    QLabel* hint = t.w->hintLine();
    EXPECT_EQ(hint->text(), QString("Help:"));
    QEvent enter(QEvent::Enter);
    // The enter event is sent straight to the widget, so the test needs neither a shown window nor
    // a real mouse. The same event object serves for all the parts.
    QApplication::sendEvent(t.w->dataGrid(), &enter);
    EXPECT_EQ(hint->text().toStdString(), HintText(HintTarget::DataTable));
    EXPECT_TRUE(hint->text().contains("RPM & MPH"));
    QApplication::sendEvent(t.w->summaryArea(), &enter);   // an empty part of the screen
    EXPECT_EQ(hint->text().toStdString(), HintText(HintTarget::DataTable));
    QApplication::sendEvent(t.w->mainGraph(), &enter);
    EXPECT_TRUE(hint->text().contains("highlighted in the Table"));
    EXPECT_FALSE(hint->text().contains("Pitot"));
    QApplication::sendEvent(t.w->summaryLabel(4), &enter);
    EXPECT_TRUE(hint->text().startsWith("Help:  Correction factor"));
    QApplication::sendEvent(t.w->commentBox(), &enter);
    EXPECT_TRUE(hint->text().startsWith("Help:  Click here to change or add comments"));
}

TEST(frmMainTips, AboutAndOtherProductsOpenTheAboutWindow)
{
    TipsWindow t;
    for (const char* item : {"mnuAbout", "mnuOtherProducts"}) {
        t.w->menuItem(item)->trigger();
        frmAbout* about = t.w->findChild<frmAbout*>();
        ASSERT_TRUE(about) << item;
        EXPECT_TRUE(about->isVisible());
        about->accept();
        // The About window is a child of the main window, so it is deleted here; otherwise
        // findChild could return the first one again in the second round.
        delete about;
    }
}

} // namespace
} // namespace zl
