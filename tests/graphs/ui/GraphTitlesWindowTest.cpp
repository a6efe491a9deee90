// The titles window and the printed comments window on two pulls of the
// first example: the list and its moves, Cancel, Use New Titles, the
// once-per-run note; the comments, include boxes and title choices.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/VbText.h"
#include "graphs/ui/GraphToolsFixture.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "graphs/ui/frmEdtGraph.h"
#include "graphs/ui/frmGrCom.h"

namespace zl {
namespace {

struct GraphTools : test::GraphToolsFixture {
    std::vector<int> helpTopics, notes;
    std::vector<std::string> mainComments;

    void GraphTwoPulls()
    {
        GraphWindowOpeners o;
        o.showHelp = [this](int topic) { helpTopics.push_back(topic); };
        o.library.showInfoTip = [this](int note) {
            notes.push_back(note);
            return note;
        };
        o.library.showComment = [this](const std::string& t) { mainComments.push_back(t); };
        GraphRuns("1,2", std::move(o));
        ASSERT_EQ(s.graph.GraphLineCount, 2);
    }
    // The window of that kind on the screen (closed ones wait for deletion).
    template <class Window>
    Window* Shown()
    {
        for (Window* w : graph->findChildren<Window*>())
            if (w->isVisible()) return w;
        return nullptr;
    }
    frmEdtGraph* Titles()
    {
        graph->menuItem("mnuFormatEditTitles")->trigger();
        QApplication::processEvents();   // the window on the screen, and its once-per-run note
        return Shown<frmEdtGraph>();
    }
    frmGrCom* Comments()
    {
        graph->menuItem("mnuPrintComments")->trigger();
        return Shown<frmGrCom>();
    }
};

TEST_F(GraphTools, TitlesListMovesAndCancel)
{
    GraphTwoPulls();
    dialogs.autoOk = true;   // the once-per-run note
    QPointer<frmEdtGraph> t = Titles();
    ASSERT_TRUE(t);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_EQ(dialogs.texts()[0].substr(0, 30), "In this menu, the mouse does n");
    EXPECT_EQ(dialogs.texts()[0].substr(dialogs.texts()[0].size() - 31), "(This message only shown once.)");
    EXPECT_EQ(s.graph.EditTitlesNoteShown, 1);
    ASSERT_EQ(t->list()->count(), 7);   // title, then each line with its two sets
    // The first opening, note and all, shows the whole window.
    EXPECT_TRUE(t->grab().save(QString::fromStdString(test::buildFolderFile("graph-titles-window-first.png"))));
    ZL_EXPECT_WINDOW_FITS(*t, "frmEdtGraph, first opening with its note");
    EXPECT_EQ(t->list()->item(0)->text().left(9), "Title:   ");
    EXPECT_EQ(t->list()->item(1)->text().left(9), "Grp 1:   ");
    EXPECT_EQ(t->list()->item(6)->text().left(9), " Itm 2:  ");
    EXPECT_FALSE(t->newName()->isEnabled());
    EXPECT_EQ(t->editedEntry(), -1);
    for (int i : {6, 7}) EXPECT_TRUE(t->button(i)->isEnabled());

    t->pick(1);
    EXPECT_EQ(t->stdName()->text().toStdString(), s.graph.GraphLineCaption[0]);
    EXPECT_EQ(t->newName()->maxLength(), 22);
    t->newName()->setText("First pull");
    QTest::keyClick(t->newName(), Qt::Key_Down);
    EXPECT_EQ(s.graph.EditedLineCaption[0], "First pull");
    EXPECT_EQ(t->editedEntry(), 2);
    EXPECT_EQ(t->list()->currentRow(), 2);
    EXPECT_NE(t->list()->item(1)->text().indexOf("First pull"), -1);
    t->button(6)->click();   // copy the standard name
    EXPECT_EQ(t->newName()->text().toStdString(), s.graph.GraphSetName[0]);
    QTest::keyClick(t->newName(), Qt::Key_Up);
    EXPECT_EQ(s.graph.EditedSetName[0], s.graph.GraphSetName[0]);
    EXPECT_EQ(t->editedEntry(), 1);
    QTest::keyClick(t->newName(), Qt::Key_Up);
    EXPECT_EQ(t->newName()->maxLength(), 40);   // the title
    EXPECT_EQ(t->beeps(), 0);
    QTest::keyClick(t->newName(), Qt::Key_Up);   // beyond the first entry
    EXPECT_EQ(t->beeps(), 1);
    EXPECT_EQ(t->editedEntry(), 0);
    t->pick(6);
    QTest::keyClick(t->newName(), Qt::Key_Return);   // beyond the last
    EXPECT_EQ(t->beeps(), 2);
    EXPECT_EQ(t->list()->currentRow(), 6);

    // Cancel after blanking everything brings back the names the window found.
    t->button(1)->click();
    EXPECT_EQ(s.graph.EditedLineCaption[0], "");
    t->button(4)->click();
    QApplication::processEvents();
    EXPECT_FALSE(t);
    EXPECT_TRUE(s.graph.EditedLineCaption.empty() || s.graph.EditedLineCaption[0].empty());
    EXPECT_TRUE(s.graph.EditedSetName.empty() || s.graph.EditedSetName[0].empty());
    EXPECT_EQ(s.graph.UseEditedTitles, 0);
}

TEST_F(GraphTools, NewTitlesReachTheGraphAndCancelUndoesOnlyThisOpening)
{
    GraphTwoPulls();
    s.graph.EditTitlesNoteShown = 1;   // the note was shown earlier in this run
    s.graph.EditedLineCaption = {"Kept pull"};
    QPointer<frmEdtGraph> t = Titles();
    ASSERT_TRUE(t);
    EXPECT_TRUE(dialogs.shown.empty());
    t->button(0)->click();   // copy all
    EXPECT_EQ(s.graph.EditedLineCaption[1], s.graph.GraphLineCaption[1]);
    EXPECT_EQ(s.graph.EditedSetName[3], s.graph.GraphSetName[3]);
    EXPECT_FALSE(t->newName()->isEnabled());
    t->button(1)->click();
    t->button(4)->click();
    EXPECT_EQ(s.graph.EditedLineCaption[0], "Kept pull");

    t = Titles();
    t->pick(1);
    t->newName()->setText("Pull A");
    t->button(3)->click();   // Use New Titles
    QApplication::processEvents();
    EXPECT_FALSE(t);
    EXPECT_EQ(s.graph.UseEditedTitles, 1);
    graph->activate();
    bool drawn = false;
    for (const LegendItem& it : graph->lastLegend().items) drawn |= it.text == " Pull A ";
    EXPECT_TRUE(drawn);

    t = Titles();
    t->button(5)->click();
    EXPECT_EQ(helpTopics, std::vector<int>{566});
    t->button(2)->click();   // Use Std Titles
    EXPECT_EQ(s.graph.UseEditedTitles, 0);

    // Going back to the graph closes the window.
    t = Titles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t && t->isActiveWindow(); }, 10000));
    graph->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t; }, 10000));
}

TEST_F(GraphTools, PrintedCommentsEditTheGraphsValues)
{
    s.config.IncludeDataTable = 1;   // from an older configuration
    s.config.IncludeTestComments = 1;
    s.config.GraphComment = "Cam B\r\nheads ported";
    s.config.InfoTipFlags[19] = 0;
    GraphTwoPulls();
    s.report.GraphLineNotes[1] = "second pull's notes";
    const std::string notesBefore = s.specs.notes.TestNotes;
    QPointer<frmGrCom> c = Comments();
    ASSERT_TRUE(c);
    EXPECT_EQ(s.config.IncludeDataTable, 0);
    EXPECT_EQ(c->dataSetFrame()->title(), " Graph Data Sets   2");
    EXPECT_FALSE(c->dataSet(1)->isHidden());
    EXPECT_TRUE(c->dataSet(2)->isHidden());
    EXPECT_EQ(c->graphComment()->toPlainText(), "Cam B\nheads ported");
    EXPECT_TRUE(c->testComment()->isEnabled());
    EXPECT_FALSE(c->include(2)->isChecked());
    EXPECT_FALSE(c->graphComment()->isEnabled());   // "Graph Comment" not included
    EXPECT_FALSE(c->stdTitle()->isHidden());
    EXPECT_TRUE(c->altTitle()->isHidden());
    EXPECT_EQ(c->stdTitle()->text().toStdString(), LCase(s.graph.GraphLineCaption[0]));
    EXPECT_TRUE(notes.empty());

    // The standard title can not be edited.
    dialogs.autoOk = true;   // the message is expected
    QTest::mouseClick(c->stdTitle(), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts().back(),
              "Standard Titles can not be changed.  Choose 'Alt Titles' to change these titles.");
    EXPECT_TRUE(s.graph.EditedLineCaption.empty());

    // Line 2's comment is that line's only.
    mainComments.clear();
    c->dataSet(1)->click();
    EXPECT_EQ(c->selectedLine(), 1);
    EXPECT_EQ(c->testComment()->toPlainText(), "second pull's notes");
    c->testComment()->setPlainText("rich at the top");
    EXPECT_EQ(notes, std::vector<int>{19});
    EXPECT_EQ(s.report.GraphLineNotes[1], "rich at the top");
    EXPECT_EQ(s.specs.notes.TestNotes, notesBefore);
    EXPECT_TRUE(mainComments.empty());
    EXPECT_EQ(s.graph.GraphTestNotesEdited, 0);
    EXPECT_EQ(s.graph.CommentsEdited, 1);

    // Line 1's is the current test's notes.
    c->dataSet(0)->click();
    c->testComment()->setPlainText("new plugs\nretarded 2 deg");
    EXPECT_EQ(s.specs.notes.TestNotes, "new plugs\r\nretarded 2 deg");
    EXPECT_EQ(mainComments.back(), "new plugs\r\nretarded 2 deg");

    // Alternative titles: typed for the selected line.
    c->altTitles()->click();
    EXPECT_EQ(s.graph.UseEditedTitles, 1);
    EXPECT_FALSE(c->altTitle()->isHidden());
    EXPECT_EQ(c->altTitle()->text().toStdString(), LCase(s.graph.GraphLineCaption[0]));
    c->altTitle()->setText("Baseline");
    EXPECT_EQ(s.graph.EditedLineCaption[0], "Baseline");

    c->include(1)->click();   // test comments left out
    EXPECT_FALSE(c->testComment()->isEnabled());
    c->include(2)->click();
    c->graphComment()->setPlainText("Dyno day 3");
    EXPECT_EQ(s.config.GraphComment, "Dyno day 3");
    c->helpButton()->click();
    EXPECT_EQ(helpTopics, std::vector<int>{567});
    EXPECT_EQ(s.ui.ChildFormOpen, 1);
    s.ui.ChildFormOpen = 0;
    c->okButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(c);
    EXPECT_EQ(s.config.IncludeTestComments, 0);
    EXPECT_EQ(s.config.IncludeGraphComment, 1);

    // Closing the graph keeps line 1's comment as the test's notes.
    graph->close();
    QApplication::processEvents();
    EXPECT_EQ(s.specs.notes.TestNotes, "new plugs\r\nretarded 2 deg");
    EXPECT_EQ(s.test.TestChanged, 1);
}

TEST_F(GraphTools, SeeTitlesOpensTheTitlesWindow)
{
    GraphTwoPulls();
    s.graph.EditTitlesNoteShown = 1;
    QPointer<frmGrCom> c = Comments();
    c->seeTitlesButton()->click();
    EXPECT_EQ(s.ui.ChildFormOpen, 1);
    auto* t = c->findChild<frmEdtGraph*>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->list()->count(), 7);
    EXPECT_TRUE(c);
    EXPECT_TRUE(t->grab().save(QString::fromStdString(test::buildFolderFile("graph-titles-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*t, "frmEdtGraph");
    EXPECT_TRUE(c->grab().save(QString::fromStdString(test::buildFolderFile("printed-comments-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*c, "frmGrCom");
}

} // namespace
} // namespace zl
