// The test comments window hands its edits back for a single-test report
// and drops them for a report over several tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "core/ProgramState.h"
#include "specs/ui/frmDispCmnts.h"
#include "specs/ui/SpecScreenFixture.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

// Tab in the comments moves on to OK (the comments keep no tab), and the
// space bar there closes the window with the comments as typed.
TEST(frmDispCmnts, TabReachesOkFromTheComments)
{
    ProgramState s;
    frmDispCmnts w(s, "Cold morning", nullptr);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.commentsBox()->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.okButton());
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    EXPECT_TRUE(w.unloaded());
    EXPECT_EQ(s.report.EditedComments, "Cold morning");
}

TEST(frmDispCmnts, EditsReachEditedCommentsForOneTestOnly)
{
    ProgramState s;
    s.report.ReportMultiTests = 0;
    frmDispCmnts one(s, "Cold morning", nullptr);
    EXPECT_EQ(one.windowTitle(), QString("Test Comments"));
    one.activateWindowState();
    EXPECT_FALSE(one.noteLabel()->isVisibleTo(&one));
    one.commentsBox()->setPlainText("Cold morning\nNew plugs");
    EXPECT_TRUE(one.grab().save(QString::fromStdString(test::buildFolderFile("test-comments.png"))));
    ZL_EXPECT_WINDOW_FITS(one, "frmDispCmnts");
    one.okButton()->click();
    EXPECT_TRUE(one.unloaded());
    EXPECT_EQ(s.report.EditedComments, "Cold morning\r\nNew plugs");

    s.report.ReportMultiTests = 1;
    s.report.EditedComments = "kept";
    frmDispCmnts many(s, "A\r\nB", nullptr);
    many.activateWindowState();
    EXPECT_TRUE(many.noteLabel()->isVisibleTo(&many));
    many.commentsBox()->setPlainText("changed");
    many.unloadWindow();
    EXPECT_EQ(s.report.EditedComments, "kept");
}

// The window refreshes each time the user comes to it and closes (keeping
// what was typed) when the user leaves it for another window of the
// program; a box shown over it (a message) neither leaves it nor brings
// it back.
TEST(frmDispCmnts, OnlyAnotherWindowLeavesItNotABox)
{
    ProgramState s;
    s.report.ReportMultiTests = 0;
    frmDispCmnts w(s, "", nullptr);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(w.noteLabel()->isVisibleTo(&w)) << "refreshed on its first activation";
    w.commentsBox()->setFocus();
    for (const char c : {'w', 'e', 't'})
        QTest::keyClick(w.windowHandle(), c);

    s.report.ReportMultiTests = 1;
    {
        QMessageBox box(QMessageBox::Information, "Zephlog", "A note", QMessageBox::Ok, &w);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        QTest::qWait(20);
        EXPECT_FALSE(w.unloaded()) << "a box over the window does not leave it";
        QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    }
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::qWait(20);
    EXPECT_FALSE(w.unloaded());
    EXPECT_FALSE(w.noteLabel()->isVisibleTo(&w)) << "back from a box is no new coming";
    s.report.ReportMultiTests = 0;

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.unloaded(); }, 3000));
    EXPECT_EQ(s.report.EditedComments, "wet");
}

} // namespace
} // namespace zl
