// The program's windows on the tests' X server, for the desktop tests that
// drive them as a user does: a fixture with the graph window (with or
// without openbox), one with the main window on a generated test whose
// questions are answered by a click (No, or the button the test names for
// a question), and what the walks compare: what the user sees of a window
// and the bytes of the program's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QDateTime>
#include <QTimer>

#include "core/ConfigFile.h"
#include "core/SerialPorts.h"
#include "desktop/XDesktop.h"
#include "graphs/ui/GraphToolsFixture.h"
#include "platform/QtDialogs.h"
#include "shell/MainScreenFixture.h"
#include "support/FakeSerialPort.h"
#include "support/qt/ShownWindow.h"
#include "shell/ui/MainWindowOn.h"
#include "shell/ui/frmMain.h"

namespace zl::test {

// Which window the program has active and who has the keyboard, as the X
// server and the window manager tell it.
inline std::string Where()
{
    QWidget* active = QApplication::activeWindow();
    return std::string("active: ") + (active ? typeid(*active).name() : "none") + " " +
           std::to_string(active ? active->winId() : 0) +
           ", X focus " + std::to_string(test::XFocus()) + ", WM active " + std::to_string(test::XActive());
}


// Ports that are there and never answer: the weather window searches, finds
// no station and says so, and stays on the screen while it does.
class SilentPorts : public SerialPorts {
public:
    std::unique_ptr<SerialPort> create() override { return std::make_unique<test::FakeSerialPort>(); }
    std::string devicePath(int) override { return {}; }
};

// The program's message and input boxes as the user meets them; a choice
// of a file or folder, which the system's file box would make, is answered
// here: cancelled, and noted by its title (a file box nothing answers would
// hold the test for ever).
struct DesktopDialogs : QtDialogs {
    using QtDialogs::QtDialogs;
    std::vector<std::string> fileChoices;

    std::optional<std::string> openFile(const FileDialogRequest& request) override { return cancelled(request.title); }
    std::optional<std::string> saveFile(const FileDialogRequest& request) override { return cancelled(request.title); }
    std::optional<std::string> chooseFolder(const std::string& title, const std::string&) override
    {
        return cancelled(title);
    }

private:
    std::optional<std::string> cancelled(const std::string& title)
    {
        fileChoices.push_back(title);
        return std::nullopt;
    }
};

struct Desktop : test::GraphToolsFixture, ::testing::WithParamInterface<bool> {
    test::WindowManager wm;
    DesktopDialogs questions{"Zephlog"};
    Services real{questions, pdf.fake.clock, pdf.fake.processes, pdf.printer};

    void SetUp() override
    {
        if (GetParam()) {
            const std::string why = wm.start();
            ASSERT_EQ(why, "");
        }
        GraphToolsFixture::SetUp();
    }
    void TearDown() override
    {
        GraphToolsFixture::TearDown();
        test::CloseEveryWindow();
        wm.stop();
    }
    void OpenGraph()
    {
        ShowGraph(real);
        TakeKeyboard(graph, graph->centralWidget()->geometry().bottomLeft() + QPoint(40, -40));
    }
    // `w`, shown, has the keyboard: a window manager may keep a window that
    // shows itself from taking it; the user clicks into it (at `local`), as
    // on any desktop.
    void TakeKeyboard(QWidget* w, QPoint local)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kWait));
        if (!QTest::qWaitFor([&] { return HasKeyboard(w); }, 1000))
            XClick(*w, local);
        ASSERT_TRUE(KeepsKeyboard(w)) << Where();
    }
    // `w` is the program's active window and has the keyboard of the X
    // server; under the window manager it is the window it calls active.
    bool HasKeyboard(QWidget* w)
    {
        if (!w || !w->isVisible() || QApplication::activeWindow() != w) return false;
        const unsigned long id = w->winId();
        return test::XFocus() == id && (!wm.running() || test::XActive() == id);
    }
    // Stays so while the window system carries out what came late.
    bool KeepsKeyboard(QWidget* w)
    {
        if (!QTest::qWaitFor([&] { return HasKeyboard(w); }, kWait)) return false;
        Settle();
        return HasKeyboard(w);
    }
    void ClickMenu(QMenuBar* bar, const char* menu, const char* item)
    {
        QAction* title = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == menu) title = a;
        ASSERT_TRUE(title) << menu;
        XClick(*bar, bar->actionGeometry(title).center());
        QMenu* popup = title->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, kWait)) << menu;
        QAction* target = nullptr;
        for (QAction* a : popup->actions())
            if (a->text() == item) target = a;
        ASSERT_TRUE(target) << item;
        Settle(100);
        XClick(*popup, popup->actionGeometry(target).center());
    }
    // `answer` runs inside the question's own event loop once a message box
    // is up (the command that asked waits for it meanwhile).
    static void WhenAsked(std::function<void(QMessageBox*)> answer)
    {
        auto* poll = new QTimer;
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                answer(box);
            }
        });
        poll->start();
    }
    // A point of the graph's plot that `w` does not cover.
    QPoint OnThePlot(const QWidget& w) const
    {
        const QRect plot = graph->centralWidget()->geometry().adjusted(30, 30, -30, -30);
        for (const QPoint p : {plot.bottomLeft(), plot.bottomRight(), plot.topLeft(), plot.topRight()})
            if (!w.frameGeometry().contains(graph->mapToGlobal(p))) return p;
        return plot.bottomLeft();
    }
};

// The main window on a test, shown as the program shows it, with the
// questions asked answered by a click (No, unless `answers` names another
// button for the question's title) and noted by their titles.
struct ProgramDesktop : Desktop {
    test::GeneratedDynoTest t;
    std::unique_ptr<frmMain> main;
    std::vector<std::string> asked;
    bool answerQuestions = true;   // the questions asked are answered
    // The button that answers the question of each title (No for the rest).
    std::map<std::string, QMessageBox::StandardButton> answers;
    Services* services = nullptr;  // the main window's (none: `real`)

    void OpenMain(bool programFiles = false)
    {
        // The files the program ships (the calculation menu's layouts).
        if (programFiles) ASSERT_TRUE(test::seedTestProgramFolder(t.folder.path()));
        t.s.history.HistFile[0] = t.cfg;
        ASSERT_TRUE(SaveLoadConfig(t.s, t.fake.dialogs, 1));
        main = test::StartedMainWindow(t.s, services ? *services : real);
        TakeKeyboard(main.get(), QPoint(5, main->height() - 5));
        auto* poll = new QTimer(main.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, poll, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            // The informing screen (a message screen) has its one button.
            auto* ok = modal ? modal->findChild<QPushButton*>("ok") : nullptr;
            if (!box && !(ok && modal->findChild<QLabel*>("body"))) return;
            if (!answerQuestions || !modal->windowHandle() || !modal->windowHandle()->isExposed())
                return;
            // A busy machine can lose the answer (the click came before the
            // window manager placed the box, the key before it had the
            // keyboard): a box still up a second later is answered again,
            // as a user would, and noted once.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            const QVariant answeredAt = modal->property("zlAnsweredAt");
            if (answeredAt.isValid() && now - answeredAt.toLongLong() < 1000) return;
            const std::string title = modal->windowTitle().toStdString();
            if (!answeredAt.isValid()) asked.push_back(title);
            modal->setProperty("zlAnsweredAt", now);
            const auto named = answers.find(title);
            QAbstractButton* answer = box ? box->button(named != answers.end() ? named->second : QMessageBox::No) : ok;
            if (answer) XClick(*answer, answer->rect().center());
            else XKey("Return");
        });
        poll->start();
    }
    void TearDown() override
    {
        main.reset();
        Desktop::TearDown();
    }
    // A point of the main window that `w` does not cover.
    QPoint OnMain(const QWidget& w) const
    {
        const QRect inside = main->rect().adjusted(5, main->menuBar()->height() + 5, -5, -5);
        for (const QPoint p : {inside.bottomLeft(), inside.bottomRight(), inside.topLeft(), inside.topRight()})
            if (!w.frameGeometry().contains(main->mapToGlobal(p))) return p;
        return inside.bottomLeft();
    }
};

template <class W> QWidget* Shown(ProgramDesktop&) { return ShownWindow<W>(); }

inline std::function<void(ProgramDesktop&)> BarItem(const char* item)
{
    return [item](ProgramDesktop& t) {
        QAction* a = t.main->menuItem(item);
        ASSERT_TRUE(a && a->isEnabled()) << item;
        XClick(*t.main->menuBar(), t.main->menuBar()->actionGeometry(a).center());
    };
}

// What the user sees of a window: each input's text and caret, each
// list's choice and picks, each table's cell, and which control has the
// keyboard.
inline std::string SeenOf(const QWidget& w)
{
    std::ostringstream seen;
    for (const QLineEdit* e : w.findChildren<QLineEdit*>())
        if (e->isVisible()) seen << "line " << e->text().toStdString() << " caret " << e->cursorPosition() << "\n";
    for (const QPlainTextEdit* e : w.findChildren<QPlainTextEdit*>())
        if (e->isVisible())
            seen << "text " << e->toPlainText().toStdString() << " caret " << e->textCursor().position() << "\n";
    for (const QComboBox* c : w.findChildren<QComboBox*>())
        if (c->isVisible()) seen << "list " << c->currentIndex() << " " << c->currentText().toStdString() << "\n";
    for (const QListWidget* l : w.findChildren<QListWidget*>()) {
        if (!l->isVisible()) continue;
        seen << "list rows " << l->currentRow() << " picked";
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected()) seen << " " << i;
        seen << "\n";
    }
    for (const QTableView* t : w.findChildren<QTableView*>())
        if (t->isVisible()) seen << "table " << t->currentIndex().row() << "," << t->currentIndex().column() << "\n";
    const QWidget* focus = w.focusWidget();
    seen << "keyboard " << (focus ? focus->metaObject()->className() : "none");
    if (const auto* e = qobject_cast<const QLineEdit*>(focus)) seen << " " << e->text().toStdString();
    return seen.str();
}

// Every file under `folder`, with its bytes' digest.
inline std::string FolderDigest(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder)) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        files[f.path().string()] = std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes));
    }
    std::string digest;
    for (const auto& [path, d] : files) digest += path + " " + d + "\n";
    return digest;
}

} // namespace zl::test
