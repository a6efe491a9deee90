// Every command that a window's menus give a key runs by that key whatever
// widget of the window has the keyboard: a table, a list or a text box
// takes none of them for itself (Ctrl+A as "select all", Ctrl+X as "cut").
// Keys go through the window system; each command is counted where it is
// wired (its own work is tried by the tests of its window).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

#include "MainWindowOn.h"
#include "graphs/ui/frmDispGrid.h"
#include "shell/ui/frmMain.h"

namespace zl {
namespace {

// The widgets of `window` that take keys of their own, shown and usable.
std::vector<QWidget*> TypingWidgets(QWidget& window)
{
    std::vector<QWidget*> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const bool typing = qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
                            qobject_cast<QPlainTextEdit*>(w);
        if (typing && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && w->window() == &window)
            out.push_back(w);
    }
    return out;
}

// The enabled commands of `window` whose key is `keys`, each counted in
// place of its work when it runs.
struct CountedCommands {
    std::map<std::string, int> ran;
    void count(QWidget& window)
    {
        QList<QAction*> all = window.actions() + window.findChildren<QAction*>();
        for (QAction* a : all) {
            if (a->shortcut().isEmpty()) continue;
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            const std::string key = a->shortcut().toString().toStdString();
            QObject::connect(a, &QAction::triggered, [this, key] { ++ran[key]; });
        }
    }
};

struct KeyedWindow {
    const char* window;
    std::vector<const char*> keys;
    // Shows the window with the test on it; the window whose keys count.
    std::function<QWidget*(frmMain&, ProgramState&)> show;
};

const KeyedWindow kKeyedWindows[] = {
    {"main screen", {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+A", "Ctrl+P", "Ctrl+X", "F1"},
     [](frmMain& m, ProgramState&) -> QWidget* { return &m; }},
    {"report screen", {"Ctrl+P", "F1", "Ctrl+G", "Ctrl+H"},
     [](frmMain& m, ProgramState& s) -> QWidget* {
         test::PickTorqueAndPowerReport(s);
         m.reportScreen().reportRun();
         QApplication::processEvents();
         return m.reportScreen().isVisible() ? &m : nullptr;
     }},
};

TEST(CommandKeys, EveryMenuKeyRunsItsCommandWhateverWidgetHasTheKeyboard)
{
    for (const KeyedWindow& row : kKeyedWindows) {
        SCOPED_TRACE(row.window);
        test::GeneratedDynoTest t{2};
        t.fake.dialogs.autoOk = true;
        // As after a start: the first activation loads the test.
        t.s.test.TestLoaded = 0;
        std::unique_ptr<frmMain> main = test::MainWindowOn(t);
        ASSERT_EQ(t.s.test.TestLoaded, 1);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QWidget* window = row.show(*main, t.s);
        ASSERT_NE(window, nullptr);
        CountedCommands commands;
        commands.count(*window);
        const std::vector<QWidget*> widgets = TypingWidgets(*window);
        ASSERT_FALSE(widgets.empty());
        for (QWidget* widget : widgets) {
            for (const char* keys : row.keys) {
                SCOPED_TRACE(std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() +
                             ", " + keys);
                widget->setFocus();
                ASSERT_TRUE(widget->hasFocus());
                commands.ran.clear();
                const QKeyCombination key = QKeySequence(keys)[0];
                QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
                EXPECT_EQ(commands.ran, (std::map<std::string, int>{{keys, 1}}));
            }
        }
    }
}

} // namespace
} // namespace zl
