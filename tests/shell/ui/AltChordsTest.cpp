// An Alt chord that is no letter of a window's menus or buttons types
// nothing into the text field that has the keyboard, in the program's own
// windows: the main screen's comments, the spec screens' boxes, the new
// test's, the Save dialog's name and a calculator's; nothing the user keeps
// changes. The window's own letters still do their work.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "../../library/LibraryFixture.h"
#include "MainWindowOn.h"
#include "calcmenu/ui/frmCalcData.h"
#include "library/ui/frmSaveFile.h"
#include "shell/ui/frmMain.h"
#include "specs/ui/SpecScreen.h"

namespace zl {
namespace {

// The letters `window` underlines anywhere (menus, buttons, labels).
std::set<QChar> LettersOf(QWidget& window)
{
    std::set<QChar> out;
    const auto take = [&out](const QString& caption) {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i)
            if (caption[i] == u'&') {
                if (caption[i + 1] != u'&')
                    out.insert(caption[i + 1].toUpper());
                ++i;
            }
    };
    for (QAction* a : window.findChildren<QAction*>())
        take(a->text());
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        take(b->text());
    for (QLabel* l : window.findChildren<QLabel*>())
        take(l->text());
    return out;
}

// The shown, usable text fields of `window`, each with what it shows.
std::vector<std::pair<QWidget*, std::function<QString()>>> TextFieldsOf(QWidget& window)
{
    std::vector<std::pair<QWidget*, std::function<QString()>>> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus || w->window() != &window)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(e->parent()) &&
                                                   !qobject_cast<QComboBox*>(e->parent()))
            out.emplace_back(e, [e] { return e->text(); });
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly())
            out.emplace_back(p, [p] { return p->toPlainText(); });
        else if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly())
            out.emplace_back(t, [t] { return t->toPlainText(); });
        else if (auto* n = qobject_cast<QAbstractSpinBox*>(w); n && !n->isReadOnly())
            out.emplace_back(n, [n] { return n->text(); });
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            out.emplace_back(c, [c] { return c->currentText(); });
    }
    return out;
}

struct AltChords : ::testing::Test {
    test::LibraryFixture f;
    ProgramState& s = f.s;
    std::unique_ptr<frmMain> main;
    int fieldsTried = 0;

    void SetUp() override
    {
        f.d.autoOk = true;   // the start-up's and the screens' notes are expected
        s.history.HistFile[0] = s.test.CurrentTestPath;
        ASSERT_TRUE(SaveLoadConfig(s, f.d, 1));
        main = test::StartedMainWindow(s, f.fake.services);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        if (SpecScreen* screen = main->specScreen(); screen && !screen->unloaded())
            screen->close();
        QApplication::processEvents();
    }

    // Alt with letters `window` does not underline, and with a digit, typed
    // into each of its text fields through the window system: none changes.
    void tryFields(QWidget& window)
    {
        SCOPED_TRACE(window.windowTitle().toStdString());
        const std::set<QChar> own = LettersOf(window);
        std::vector<Qt::Key> keys{Qt::Key_5};
        for (Qt::Key k = Qt::Key_P; k <= Qt::Key_Z && keys.size() < 3; k = Qt::Key(k + 1))
            if (!own.count(QChar(k)))
                keys.push_back(k);
        const auto fields = TextFieldsOf(window);
        ASSERT_FALSE(fields.empty());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 30000));
        for (const auto& [field, text] : fields) {
            SCOPED_TRACE(field->metaObject()->className() + (" " + field->objectName()).toStdString());
            field->setFocus();
            ASSERT_TRUE(field->hasFocus());
            const QString before = text();
            for (Qt::Key k : keys)
                for (const Qt::KeyboardModifiers mods :
                     {Qt::KeyboardModifiers(Qt::AltModifier), Qt::AltModifier | Qt::ShiftModifier})
                    QTest::keyClick(window.windowHandle(), k, mods);
            EXPECT_EQ(text().toStdString(), before.toStdString());
            ++fieldsTried;
        }
    }
    // Runs `drive` on the modal window of type W once it is shown, then
    // closes it.
    template <class W>
    void whenShown(std::function<void(W&)> drive, bool* seen)
    {
        QTimer::singleShot(0, [drive, seen] {
            W* w = qobject_cast<W*>(QApplication::activeModalWidget());
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<W*>(top); !w && shown && shown->isVisible())
                    w = shown;
            if (!w) {
                ADD_FAILURE() << "no modal window shown";
                return;
            }
            *seen = true;
            drive(*w);
            QPointer<W> still(w);
            if (still && still->isVisible())
                QTest::keyClick(still->windowHandle(), Qt::Key_Escape);
            if (still && still->isVisible())
                still->close();
        });
    }
};

TEST_F(AltChords, TypeNothingIntoTheProgramsTextFields)
{
    const std::string cfg = test::readFile(s.test.CurrentTestPath);
    // The main screen's comments.
    tryFields(*main);
    EXPECT_EQ(s.test.TestChanged, 0);
    // Its own letter still opens its menu.
    main->commentBox()->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->menu("mnuFile")->isVisible(); }, 30000));
    QTest::keyClick(main->menu("mnuFile")->windowHandle(), Qt::Key_Escape);
    QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->menu("mnuFile")->isVisible(); }, 30000));

    // The spec screens with boxes of every kind.
    for (const char* menu : {"mnuTestConds", "mnuEngine"}) {
        main->menuItem(menu)->trigger();
        SpecScreen* screen = main->specScreen();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
        tryFields(*screen);
        if (std::string(menu) == "mnuEngine") {
            // A calculator of the screen (modal).
            bool seen = false;
            whenShown<frmCalcData>([this](frmCalcData& d) { tryFields(d); }, &seen);
            QPushButton* calc = screen->findChild<QPushButton*>(QString("ClcBttn_%1").arg(0));   // the compression ratio
            ASSERT_NE(calc, nullptr);
            calc->click();
            EXPECT_TRUE(seen);
        }
        screen->unloadScreen();
        EXPECT_EQ(s.test.TestChanged, 0) << menu;
    }

    // The Save dialog's name (modal).
    bool seen = false;
    whenShown<frmSaveFile>([this](frmSaveFile& d) { tryFields(d); }, &seen);
    main->menuItem("mnuSaveAs")->trigger();
    EXPECT_TRUE(seen);

    // The new test's window.
    main->menuItem("mnuNew")->trigger();
    ASSERT_NE(main->newTestWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main->newTestWindow()));
    tryFields(*main->newTestWindow());
    main->newTestWindow()->close();
    QApplication::processEvents();

    EXPECT_GE(fieldsTried, 6);
    EXPECT_EQ(test::readFile(s.test.CurrentTestPath), cfg);
    EXPECT_FALSE(std::filesystem::exists(f.path("zlgdata/My-Tests")) &&
                 !std::filesystem::is_empty(f.path("zlgdata/My-Tests")));
}

} // namespace
} // namespace zl
