// The menu bar from the keyboard: Alt alone and F10 give it the keyboard, a
// letter two items share highlights them in turn, and Enter opens the one
// highlighted; a letter of one item alone opens it at once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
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
    // The item that opens a screen of its own which, on its first showing,
    // puts up a modal tip over it (closed by Enter through the window
    // system); the screen itself stays open until Escape.
    std::string openWithTip;
    QDialog screen;
    BarWindow()
    {
        w.setCentralWidget(edit);
        QMenu* file = w.menuBar()->addMenu("&File");
        file->addAction("Open");
        for (const char* caption : {"&Graph", "&Report", "En&gine", "&Zephlog", "D&yno"}) {
            QAction* a = w.menuBar()->addAction(caption);
            QObject::connect(a, &QAction::triggered, [this, caption] {
                ++ran[caption];
                if (openWithTip == caption)
                    openScreenWithTip();
            });
        }
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w.windowHandle(), k, m); }
    void openScreenWithTip()
    {
        screen.show();
        QMessageBox tip(QMessageBox::Information, "Tip", "First time here.", QMessageBox::Ok, &screen);
        QTimer::singleShot(0, &tip, [&tip] {
            if (QTest::qWaitForWindowActive(&tip))
                QTest::keyClick(tip.windowHandle(), Qt::Key_Return);
        });
        tip.exec();
    }
    // The bar as drawn.
    QImage drawn() { return w.menuBar()->grab().toImage(); }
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

// The title the keys have chosen is drawn highlighted, so that the user sees
// which of the items sharing a letter Enter will open.
TEST(MenuBarKeys, TheChosenTitleIsDrawnHighlighted)
{
    BarWindow w;
    const QImage plain = w.drawn();
    const auto titleOf = [&w](const char* caption) {
        for (QAction* a : w.w.menuBar()->actions())
            if (a->text() == caption)
                return w.w.menuBar()->actionGeometry(a);
        return QRect();
    };
    const auto changed = [&](const QImage& now, const QRect& r) { return now.copy(r) != plain.copy(r); };
    w.key(Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(w.highlighted(), "&Graph");
    QImage now = w.drawn();
    EXPECT_TRUE(changed(now, titleOf("&Graph")));
    EXPECT_FALSE(changed(now, titleOf("En&gine")));
    w.key(Qt::Key_G);
    now = w.drawn();
    EXPECT_FALSE(changed(now, titleOf("&Graph")));
    EXPECT_TRUE(changed(now, titleOf("En&gine")));
    w.key(Qt::Key_Escape);
    EXPECT_EQ(w.drawn(), plain);
    // Alt alone and F10 highlight the first title the same way.
    for (const Qt::Key k : {Qt::Key_Alt, Qt::Key_F10}) {
        w.key(k);
        EXPECT_TRUE(changed(w.drawn(), titleOf("&File"))) << k;
        w.key(Qt::Key_Escape);
    }
}

// A screen the bar opened that puts up a modal tip of its own takes the
// keyboard from the bar while the bar still holds it; once the screen is
// left, the window's keys and the bar's keys work as before.
TEST(MenuBarKeys, TheKeysWorkAgainAfterAScreenWithATip)
{
    BarWindow w;
    w.openWithTip = "En&gine";
    w.key(Qt::Key_G, Qt::AltModifier);
    w.key(Qt::Key_G);
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.ran["En&gine"], 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.screen));
    QTest::keyClick(w.screen.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(w.screen.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.w));
    EXPECT_EQ(QApplication::focusWidget(), w.edit);
    w.key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w.highlighted(), "&Graph");
    w.key(Qt::Key_Return);
    EXPECT_EQ(w.ran["&Graph"], 1);
    w.key(Qt::Key_F10);
    EXPECT_EQ(w.highlighted(), "&File");
    w.key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.edit);
}

// A window whose commands have keys: menu items, one in a submenu, and one
// of a screen inside it on keys alone; and the widgets that take keys of their own for
// themselves (Ctrl+A "select all" in a table, a list and a box, Ctrl+X
// "cut" in a box).
struct CommandWindow {
    QMainWindow w;
    QTableWidget* table = new QTableWidget(3, 2);
    QListWidget* list = new QListWidget;
    QLineEdit* line = new QLineEdit("Jets 72/74");
    QPlainTextEdit* text = new QPlainTextEdit("Jets 72/74");
    std::map<QString, int> ran;
    QAction* saveAs = nullptr;
    CommandWindow()
    {
        auto* central = new QWidget;
        auto* box = new QVBoxLayout(central);
        for (QWidget* child : std::initializer_list<QWidget*>{table, list, line, text})
            box->addWidget(child);
        list->addItems({"one", "two", "three"});
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        w.setCentralWidget(central);
        QMenu* file = w.menuBar()->addMenu("&File");
        saveAs = add(file->addAction("Save &As"), "Ctrl+A");
        add(file->addMenu("Print Options")->addAction("Print this Main Screen"), "Ctrl+P");
        add(file->addAction("E&xit Program"), "Ctrl+X");
        add(w.menuBar()->addMenu("Help")->addAction("Help"), "F1");
        // A screen laid inside the window has a command of its own.
        auto* graph = add(new QAction("graph", central), "Ctrl+G");
        central->addAction(graph);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QAction* add(QAction* a, const char* keys)
    {
        a->setShortcut(QKeySequence(keys));
        QObject::connect(a, &QAction::triggered, [this, keys] { ++ran[keys]; });
        return a;
    }
    // Nothing chosen, nothing marked: what a taken key would change shows.
    void reset()
    {
        table->clearSelection();
        table->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
        list->clearSelection();
        line->deselect();
        text->moveCursor(QTextCursor::End);
        ran.clear();
    }
    bool typedInto(QWidget* widget) const
    {
        if (widget == table) return table->selectionModel()->selectedIndexes().size() > 1;
        if (widget == list) return list->selectedItems().size() > 1;
        if (widget == line) return line->hasSelectedText() || line->text() != "Jets 72/74";
        return text->textCursor().hasSelection() || text->toPlainText() != "Jets 72/74";
    }
};

// Every command's key runs its command, and only it, whatever widget has
// the keyboard; the widget takes nothing from it.
TEST(MenuBarKeys, ACommandsKeyRunsItWhateverWidgetHasTheKeyboard)
{
    CommandWindow w;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_A, Qt::ControlModifier},
                                                              {Qt::Key_P, Qt::ControlModifier},
                                                              {Qt::Key_X, Qt::ControlModifier},
                                                              {Qt::Key_F1, Qt::NoModifier},
                                                              {Qt::Key_G, Qt::ControlModifier}};
    for (QWidget* widget : std::initializer_list<QWidget*>{w.table, w.list, w.line, w.text}) {
        for (const auto& [key, mods] : keys) {
            const QString name = QKeySequence(key | mods).toString();
            SCOPED_TRACE(widget->metaObject()->className() + (" " + name).toStdString());
            w.reset();
            widget->setFocus();
            ASSERT_TRUE(widget->hasFocus());
            QTest::keyClick(w.w.windowHandle(), key, mods);
            EXPECT_EQ(w.ran, (std::map<QString, int>{{name, 1}}));
            EXPECT_FALSE(w.typedInto(widget));
        }
    }
}

// A command that cannot run now leaves its key to the widget.
TEST(MenuBarKeys, TheKeyOfADisabledCommandIsTheWidgets)
{
    CommandWindow w;
    w.saveAs->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{w.table, w.list, w.line, w.text}) {
        SCOPED_TRACE(widget->metaObject()->className());
        w.reset();
        widget->setFocus();
        QTest::keyClick(w.w.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(w.ran.empty());
        EXPECT_TRUE(w.typedInto(widget));
    }
}

// A window's text fields of every kind, in a window with a menu bar and in
// a dialog with a button of its own letter.
struct TextFields {
    QWidget* window = nullptr;
    QLineEdit* line = new QLineEdit("Jets 72/74");
    QPlainTextEdit* plain = new QPlainTextEdit("Jets 72/74");
    QTextEdit* rich = new QTextEdit("Jets 72/74");
    QSpinBox* number = new QSpinBox;
    QDoubleSpinBox* decimal = new QDoubleSpinBox;
    QComboBox* combo = new QComboBox;
    void fill(QWidget* central)
    {
        auto* box = new QVBoxLayout(central);
        for (QWidget* child : std::initializer_list<QWidget*>{line, plain, rich, number, decimal, combo})
            box->addWidget(child);
        number->setValue(12);
        decimal->setValue(2.5);
        combo->setEditable(true);
        combo->addItems({"Jets 72/74", "Jets 70/72"});
    }
    std::vector<std::pair<QWidget*, std::function<QString()>>> fields() const
    {
        return {{line, [this] { return line->text(); }},
                {plain, [this] { return plain->toPlainText(); }},
                {rich, [this] { return rich->toPlainText(); }},
                {number, [this] { return number->text(); }},
                {decimal, [this] { return decimal->text(); }},
                {combo, [this] { return combo->currentText(); }}};
    }
};

// An Alt chord that is no letter of the window's menus or buttons types
// nothing into the text field that has the keyboard (line and text editors
// insert the chord's letter as it comes from the X server); the window's own
// letters still do what they do from every field.
TEST(MenuBarKeys, AnAltChordTypesNothingIntoAField)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> chords[] = {{Qt::Key_P, Qt::AltModifier},
                                                                {Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier},
                                                                {Qt::Key_5, Qt::AltModifier},
                                                                {Qt::Key_Period, Qt::AltModifier}};
    // A window with a menu bar.
    BarWindow bar;
    TextFields inBar;
    auto* central = new QWidget;
    inBar.fill(central);
    bar.w.setCentralWidget(central);
    // A dialog with a button of its own letter.
    QDialog dialog;
    TextFields inDialog;
    inDialog.fill(&dialog);
    auto* buttons = new QDialogButtonBox(&dialog);
    int backs = 0;
    QObject::connect(buttons->addButton("&Back", QDialogButtonBox::ActionRole), &QPushButton::clicked,
                     [&backs] { ++backs; });
    dialog.layout()->addWidget(buttons);
    dialog.show();

    for (auto [window, fields, ownLetter] :
         {std::tuple<QWidget*, TextFields*, Qt::Key>{&bar.w, &inBar, Qt::Key_Z}, {&dialog, &inDialog, Qt::Key_B}}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (const auto& [field, text] : fields->fields()) {
            SCOPED_TRACE(field->metaObject()->className());
            field->setFocus();
            ASSERT_TRUE(field->hasFocus());
            const QString before = text();
            for (const auto& [key, mods] : chords) {
                QTest::keyClick(window->windowHandle(), key, mods);
                EXPECT_EQ(text().toStdString(), before.toStdString()) << QKeySequence(key | mods).toString().toStdString();
            }
            // The window's own letter still works, and the same key alone
            // still types.
            bar.ran.clear();
            backs = 0;
            QTest::keyClick(window->windowHandle(), ownLetter, Qt::AltModifier);
            if (window == &bar.w)
                EXPECT_EQ(bar.ran["&Zephlog"], 1);
            else
                // A button's letter clicks it as it comes up.
                EXPECT_TRUE(QTest::qWaitFor([&backs] { return backs == 1; }, 30000));
            EXPECT_EQ(text().toStdString(), before.toStdString());
            field->setFocus();
            if (field != fields->number && field != fields->decimal) {
                QTest::keyClick(window->windowHandle(), Qt::Key_P);
                EXPECT_NE(text().toStdString(), before.toStdString());
            }
        }
    }
}

} // namespace
} // namespace zl
