// The menu bar from the keyboard: Alt alone and F10 give it the keyboard, a
// letter two items share highlights them in turn, and Enter opens the one
// highlighted; a letter of one item alone opens it at once.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

namespace zl {
namespace {

struct BarWindow {
    QMainWindow w;
    QLineEdit* edit = new QLineEdit;
    std::map<std::string, int> ran;
    BarWindow()
    {
        w.setCentralWidget(edit);
        QMenu* file = w.menuBar()->addMenu("&File");
        file->addAction("Open");
        for (const char* caption : {"&Graph", "&Report", "En&gine", "&Zephlog", "D&yno"}) {
            QAction* a = w.menuBar()->addAction(caption);
            QObject::connect(a, &QAction::triggered, [this, caption] { ++ran[caption]; });
        }
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w.windowHandle(), k, m); }
    QString highlighted() const
    {
        return w.menuBar()->hasFocus() && w.menuBar()->activeAction() ? w.menuBar()->activeAction()->text() : QString();
    }
};

TEST(MenuBarKeys, AltAloneAndF10GiveTheBarTheKeyboard)
{
    for (const Qt::Key k : {Qt::Key_Alt, Qt::Key_F10}) {
        BarWindow w;
        w.key(k);
        EXPECT_EQ(w.highlighted(), "&File") << k;
        w.key(Qt::Key_Right);
        EXPECT_EQ(w.highlighted(), "&Graph") << k;
        w.key(Qt::Key_Escape);
        EXPECT_EQ(w.highlighted(), "") << k;
        EXPECT_TRUE(w.ran.empty());
    }
}

TEST(MenuBarKeys, ASharedLetterGoesOnToTheNextItemWithIt)
{
    BarWindow w;
    // Alt+G: the first of the two, highlighted, nothing run.
    w.key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w.highlighted(), "&Graph");
    w.key(Qt::Key_G);
    EXPECT_EQ(w.highlighted(), "En&gine");
    w.key(Qt::Key_G);
    EXPECT_EQ(w.highlighted(), "&Graph");
    w.key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w.highlighted(), "En&gine");
    EXPECT_TRUE(w.ran.empty());
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.ran, (std::map<std::string, int>{{"En&gine", 1}}));
    // A letter of one item alone runs it at once.
    w.edit->setFocus();
    w.key(Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(w.ran["&Zephlog"], 1);
    w.key(Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(w.ran["D&yno"], 1);
    EXPECT_EQ(w.ran["&Graph"], 0);
}

} // namespace
} // namespace zl
