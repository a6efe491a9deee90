// Who owns a window and who takes the keyboard back when it closes, on a
// real X server with no window manager and under openbox: the nearest
// window up the line of openers still on the screen (the window between
// has closed), and, for a note a command asks right after it showed a
// window, that window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include "core/StepGate.h"
#include "desktop/XDesktop.h"
#include "platform/CommandWatch.h"
#include "platform/QtDialogs.h"

namespace zl {
namespace {

using test::Settle;
using test::XClick;
using test::XKey;
using test::kWait;

// The X owner of `w` (its WM_TRANSIENT_FOR), 0 for none.
unsigned long XOwner(const QWidget& w)
{
    const std::string command = "xprop -id " + std::to_string(w.winId()) + " WM_TRANSIENT_FOR 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buf[256];
    while (out && fgets(buf, sizeof buf, out.get())) text += buf;
    const size_t hash = text.find('#');
    return hash == std::string::npos ? 0 : std::strtoul(text.c_str() + hash + 1, nullptr, 16);
}

// A window of the program with a button that runs `onClick` and a menu
// bar; Escape closes it.
class Screen : public QMainWindow {
public:
    Screen(const char* title, std::function<void(Screen&)> onClick) : onClick_(std::move(onClick))
    {
        setWindowTitle(title);
        setAttribute(Qt::WA_DeleteOnClose);
        menuBar()->addMenu("File")->addAction("Exit");
        setCentralWidget(new QWidget);
        resize(420, 300);
        button = new QPushButton("Open", centralWidget());
        button->setGeometry(10, 10, 100, 30);
        connect(button, &QPushButton::clicked, this, [this] { if (onClick_) onClick_(*this); });
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(esc, &QShortcut::activated, this, [this] { close(); });
    }
    QPushButton* button = nullptr;
    // Set: it asks whether to save on closing.
    Dialogs* asksOnClosing = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (asksOnClosing) asksOnClosing->message("Save Changes to Dyno Specs ?", MsgButtons::YesNo);
        QMainWindow::closeEvent(e);
    }

private:
    std::function<void(Screen&)> onClick_;
};

struct Owners : ::testing::Test, ::testing::WithParamInterface<bool> {
    test::WindowManager wm;
    StepGate gate;
    std::unique_ptr<CommandWatch> watch;
    QtDialogs questions{"Zephlog"};
    QPointer<Screen> opener;

    void SetUp() override
    {
        if (GetParam()) {
            ASSERT_EQ(wm.start(), "");
        }
        watch = std::make_unique<CommandWatch>(gate);
    }
    void TearDown() override
    {
        test::CloseEveryWindow();
        watch.reset();
        wm.stop();
    }
    std::string Where() const
    {
        QWidget* active = QApplication::activeWindow();
        return std::string("active: ") + (active ? active->windowTitle().toStdString() : "none") + " " +
               std::to_string(active ? active->winId() : 0) + ", X focus " + std::to_string(test::XFocus()) +
               ", WM active " + std::to_string(test::XActive());
    }
    bool HasKeyboard(QWidget* w) const
    {
        if (!w || !w->isVisible() || QApplication::activeWindow() != w) return false;
        const unsigned long id = w->winId();
        return test::XFocus() == id && (!wm.running() || test::XActive() == id);
    }
    bool KeepsKeyboard(QWidget* w) const
    {
        if (!QTest::qWaitFor([&] { return HasKeyboard(w); }, kWait)) return false;
        Settle();
        return HasKeyboard(w);
    }
    // The first window, shown and clicked into as a user would.
    void ShowOpener(std::function<void(Screen&)> onClick)
    {
        opener = new Screen("Main", std::move(onClick));
        opener->setGeometry(150, 120, 800, 600);
        opener->show();
        opener->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opener, kWait));
        if (!HasKeyboard(opener)) XClick(opener->mapToGlobal(QPoint(5, opener->height() - 5)));
        ASSERT_TRUE(KeepsKeyboard(opener)) << Where();
    }
    static void Click(Screen& w) { XClick(*w.button, w.button->rect().center()); }
};

// Main opens Graph Selection, which opens the graph and closes as it does:
// the graph is owned by the main window, and closed by Escape or by the
// window manager's close box it gives the keyboard back to the main window.
TEST_P(Owners, AWindowWhoseOpenerClosedBelongsToTheNextOpenerUpTheLine)
{
    QPointer<Screen> middle, child;
    ShowOpener([&](Screen& main) {
        middle = new Screen("Graph Selection", [&](Screen& self) {
            child = new Screen("Graph", {});
            child->show();
            child->activateWindow();
            self.close();
        });
        middle->move(main.pos() + QPoint(60, 80));
        middle->show();
        middle->activateWindow();
    });
    for (const bool byCloseBox : {false, true}) {
        if (byCloseBox && !wm.running()) continue;
        SCOPED_TRACE(byCloseBox ? "close box" : "Escape");
        Click(*opener);
        ASSERT_TRUE(QTest::qWaitFor([&] { return middle && middle->isVisible(); }, kWait));
        ASSERT_TRUE(KeepsKeyboard(middle)) << Where();
        Click(*middle);
        ASSERT_TRUE(QTest::qWaitFor([&] { return child && child->isVisible() && !middle; }, kWait));
        ASSERT_TRUE(KeepsKeyboard(child)) << Where();
        EXPECT_EQ(XOwner(*child), opener->winId()) << "the graph is the transient of a window that has gone";
        if (byCloseBox) {
            XClick(test::XCloseBox(*child));
        } else {
            XKey("Escape");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !child; }, kWait));
        EXPECT_TRUE(KeepsKeyboard(opener)) << Where();
    }
}

// The main window's command opens a spec screen and asks its opening note
// right after: the note is the screen's, and after Enter the screen has
// the keyboard and Escape closes it.
TEST_P(Owners, ANoteAskedRightAfterItsCommandShowedAWindowBelongsToThatWindow)
{
    QPointer<Screen> specs;
    ShowOpener([&](Screen& main) {
        specs = new Screen("Dyno Specs", {});
        specs->move(main.pos() + QPoint(60, 80));
        specs->show();
        specs->activateWindow();
        questions.message("Currently, there are no Master Dyno specs saved", MsgButtons::OK);
    });
    QPointer<QWidget> owner;
    unsigned long xOwner = 0;
    bool noteHadTheKeyboard = false;
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* note = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!note) return;
        poll->stop();
        poll->deleteLater();
        owner = note->parentWidget();
        noteHadTheKeyboard = KeepsKeyboard(note);
        xOwner = XOwner(*note);
        XKey("Return");
    });
    poll->start();
    Click(*opener);
    ASSERT_TRUE(QTest::qWaitFor([&] { return specs && owner && !QApplication::activeModalWidget(); }, kWait));
    EXPECT_TRUE(noteHadTheKeyboard);
    EXPECT_EQ(owner, specs);
    EXPECT_EQ(xOwner, specs->winId());
    ASSERT_TRUE(KeepsKeyboard(specs)) << Where();
    XKey("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !specs; }, kWait)) << Where();
    EXPECT_TRUE(KeepsKeyboard(opener)) << Where();
}

// A dialog of the program's own, closed by Escape.
class OwnDialog : public QDialog {
public:
    OwnDialog(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle("Print Options");
        resize(300, 160);
        auto* ok = new QPushButton("OK", this);
        ok->setGeometry(20, 20, 80, 30);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
};

// Input made at once after the key that closes a window, before the
// program has taken any event (the window system addresses it to the
// window that had the keyboard, or was under the pointer, and by the time
// the program reads it that window is hidden), comes where the user meant
// it, after the command that asked has returned: a key to the window that
// takes the keyboard back, a click (its press and its release) to what is
// under the pointer now. Each way a window closes by a key: a question, a
// dialog of the program's own and a window of its own.
TEST_P(Owners, InputMadeAsAWindowClosesComesWhereTheUserMeantIt)
{
    struct Closer {
        const char* name;
        const char* key;
        const char* before;   // typed alone first, where it takes two keys (the window's close, then its question)
        // Opens the window that the key closes, from the opener's command;
        // what the command saw when it went on.
        std::function<std::string(Screen&, Owners&)> open;
        std::string seen;   // what the command saw, expected
    };
    QPointer<Screen> child;
    const Closer closers[] = {
        {"question closed by Escape", "Escape", nullptr,
         [](Screen&, Owners& t) {
             return t.questions.message("Try a Different Drive?", MsgButtons::OKCancel) == MsgAnswer::Cancel
                        ? "Cancel" : "OK";
         },
         "Cancel"},
        {"question answered by Return", "Return", nullptr,
         [](Screen&, Owners& t) {
             return t.questions.message("Save Changes to Dyno Specs ?", MsgButtons::YesNo) == MsgAnswer::Yes
                        ? "Yes" : "No";
         },
         "Yes"},
        {"dialog of its own closed by Escape", "Escape", nullptr,
         [](Screen& main, Owners&) {
             OwnDialog d(&main);
             return d.exec() == QDialog::Rejected ? "Rejected" : "Accepted";
         },
         "Rejected"},
        {"window of its own closed by Escape", "Escape", nullptr,
         [&child](Screen& main, Owners&) {
             child = new Screen("Engine Specs", {});
             child->move(main.pos() + QPoint(60, 80));
             child->show();
             child->activateWindow();
             return std::string("shown");
         },
         "shown"},
        // The input comes while the window's close still runs: it closes
        // after the question, and what came meanwhile is for what is there
        // once it has gone.
        {"window of its own that asks on closing, answered by Return", "Return", "Escape",
         [&child](Screen& main, Owners& t) {
             child = new Screen("Dyno Specs", {});
             child->asksOnClosing = &t.questions;
             child->move(main.pos() + QPoint(60, 80));
             child->show();
             child->activateWindow();
             return std::string("shown");
         },
         "shown"},
    };
    const Closer* now = nullptr;
    std::string seen;
    ShowOpener([&](Screen& main) { seen = now->open(main, *this); });
    // The opener's list under every window it opens.
    auto* list = new QListWidget(opener->centralWidget());
    list->setGeometry(0, 50, opener->centralWidget()->width(), opener->centralWidget()->height() - 50);
    for (int row = 0; row < 60; ++row) list->addItem(QString("row %1").arg(row));
    list->show();
    int listClicks = 0;
    QObject::connect(list, &QListWidget::clicked, list, [&] { ++listClicks; });
    // The keyboard stays in the list as the user clicks the button.
    opener->button->setFocusPolicy(Qt::NoFocus);
    for (const Closer& c : closers)
        for (const bool click : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (click ? ", then a click where it was" : ", then Down"));
            now = &c;
            seen.clear();
            listClicks = 0;
            list->setCurrentRow(0);
            list->setFocus();
            // The input, once the window the key closes has the keyboard;
            // made from inside a modal window's loop, as the user's comes.
            bool made = false, before = false;
            QPoint where;
            QTimer user;
            QElapsedTimer since;
            since.start();
            QObject::connect(&user, &QTimer::timeout, &user, [&] {
                QWidget* closing = QApplication::activeModalWidget();
                if (since.elapsed() > kWait) {
                    // A question never answered fails the case instead of
                    // holding the test for ever.
                    if (auto* question = qobject_cast<QDialog*>(closing)) {
                        ADD_FAILURE() << "a question was left waiting: " << Where();
                        question->reject();
                    }
                    return;
                }
                if (!closing) closing = child;
                if (made || !closing || !HasKeyboard(closing)) return;
                if (c.before && !before) {
                    before = true;
                    XKey(c.before);
                    return;
                }
                // The rest goes to the question the first key brought up.
                if (c.before && !QApplication::activeModalWidget()) return;
                made = true;
                Settle(100);
                where = closing->frameGeometry().center();
                if (click)
                    test::XDo(std::string("key ") + c.key + " mousemove " + std::to_string(where.x()) + " " +
                              std::to_string(where.y()) + " click 1");
                else
                    XKey(std::string(c.key) + " Down");
            });
            user.start(20);
            Click(*opener);
            ASSERT_TRUE(QTest::qWaitFor([&] { return made && !QApplication::activeModalWidget() && !child; }, kWait))
                << Where();
            ASSERT_TRUE(KeepsKeyboard(opener)) << Where();
            EXPECT_EQ(seen, c.seen);
            if (click) {
                QListWidgetItem* under = list->itemAt(list->viewport()->mapFromGlobal(where));
                ASSERT_TRUE(under) << "the window closed was not over the list";
                EXPECT_EQ(list->currentRow(), list->row(under)) << "the click made after the key was lost";
                EXPECT_EQ(listClicks, 1) << "the click's release did not follow its press";
            } else {
                EXPECT_EQ(list->currentRow(), 1) << "the key typed after the closing one was lost";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(X, Owners, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "NoWindowManager"; });

} // namespace
} // namespace zl
