// The application's watch over the windows' commands, with the program's
// windows: a window closed while a command inside it (or inside a window it
// holds, or a modal window it holds) waits for an answer stays until that
// command has returned and is deleted then; and a window kept and shown
// again gives the activation back to the window it was opened from this
// time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "support/qt/WatchedWindows.h"

namespace zl {
namespace {

using test::AskingWindow;
using test::OwnerWindow;
using test::WatchedGate;

TEST(CommandWatch, AWindowClosedWhileACommandInsideItAsksIsDeletedOnceTheCommandHasReturned)
{
    struct Case {
        const char* name;
        // The window closed while the question is up.
        std::function<QWidget*(OwnerWindow&, AskingWindow&)> closed;
    };
    const Case cases[] = {
        {"the window whose command asks", [](OwnerWindow&, AskingWindow& a) -> QWidget* { return &a; }},
        {"the window that owns it", [](OwnerWindow& o, AskingWindow&) -> QWidget* { return &o; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedGate watched;
        std::vector<std::string>& faults = watched.faults;
        QPointer<OwnerWindow> owner = new OwnerWindow;
        owner->show();
        QPointer<AskingWindow> asking = new AskingWindow(owner);
        asking->show();
        QApplication::processEvents();
        bool thereWhileAsked = false;
        asking->whileAsked = [&] {
            c.closed(*owner, *asking)->close();
            // The question's event loop delivers the deletion.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            thereWhileAsked = owner && asking;
        };
        QTest::mouseClick(asking->windowHandle(), Qt::LeftButton, {}, asking->button->geometry().center());
        EXPECT_TRUE(thereWhileAsked);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(asking) << "not deleted once the command returned";
        EXPECT_EQ(faults, std::vector<std::string>{});
        delete owner.data();
    }
}

// A window that holds a modal window (its child, a question over that child)
// and is closed or deleted while that window is up: it stays until the modal
// window's loop and the handler that opened it have returned (the code after
// the loop goes on with the dialog, and a dialog on the stack is destroyed
// only when that code leaves its block), whoever opened it and whichever
// loop delivers the deletion; then it is deleted.
class HoldingWindow : public QWidget {
public:
    HoldingWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(200, 150);
    }
};

TEST(CommandWatch, AWindowHoldingAModalWindowIsDeletedOnceItsLoopAndItsOpenerHaveReturned)
{
    enum class Kind { StackDialog, HeapDialog, MessageBox, QuestionInsideDialog };
    enum class Deletion { OwnClose, DeleteLaterFromTimer, DeliveredInNestedDelay };
    enum class Opener { AnotherWindowsCommand, Continuation };
    const std::pair<Kind, const char*> kinds[] = {{Kind::StackDialog, "dialog on the stack"},
                                                  {Kind::HeapDialog, "dialog on the heap"},
                                                  {Kind::MessageBox, "message box"},
                                                  {Kind::QuestionInsideDialog, "question inside a dialog"}};
    const std::pair<Deletion, const char*> deletions[] = {
        {Deletion::OwnClose, "its own close"},
        {Deletion::DeleteLaterFromTimer, "a deleteLater from a timer"},
        {Deletion::DeliveredInNestedDelay, "a deletion delivered in a nested Delay"}};
    const std::pair<Opener, const char*> openers[] = {{Opener::AnotherWindowsCommand, "another window's command"},
                                                      {Opener::Continuation, "a continuation"}};
    QtClock clock;
    QtDialogs dialogs("Zephlog", DialogOptions{});
    for (const auto& k : kinds)
        for (const auto& d : deletions)
            for (const auto& o : openers) {
                SCOPED_TRACE(std::string(k.second) + ", deleted by " + d.second + ", opened by " + o.second);
                const Kind kind = k.first;
                const Deletion deletion = d.first;
                const Opener opener = o.first;
                WatchedGate watched;
                std::vector<std::string>& faults = watched.faults;
                QPointer<AskingWindow> other = new AskingWindow(nullptr);
                other->show();
                QApplication::processEvents();
                QPointer<HoldingWindow> window;
                bool deletionAsked = false, thereWhileUp = false, thereAfterLoop = false;
                bool windowsOwn = false;   // the innermost modal window belongs to the window
                bool shownWhileUp = true;

                // Once the innermost modal window is up: the deletion, then
                // that window's answer.
                auto whileUp = [&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    for (QObject* o = modal; o && !windowsOwn; o = o->parent()) windowsOwn = o == window;
                    switch (deletion) {
                    case Deletion::OwnClose: window->close(); break;
                    case Deletion::DeleteLaterFromTimer: window->deleteLater(); break;
                    case Deletion::DeliveredInNestedDelay:
                        QTimer::singleShot(5, window.data(), [&] { window->deleteLater(); });
                        clock.Delay(0.05);
                        break;
                    }
                    deletionAsked = true;
                    QApplication::processEvents();
                    thereWhileUp = !window.isNull();
                    shownWhileUp = window && window->isVisible();
                    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
                };
                auto open = [&] {
                    window = new HoldingWindow;
                    window->show();
                    if (opener == Opener::Continuation) {
                        // A question asked outside any command is about the active window.
                        window->activateWindow();
                        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000))
                            ADD_FAILURE() << "the window never became active";
                    }
                    switch (kind) {
                    case Kind::StackDialog: {
                        QDialog dialog(window);
                        QTimer::singleShot(0, &dialog, whileUp);
                        dialog.exec();
                        clock.Delay(0.02);   // the opener goes on, waiting, with its dialog
                        dialog.setWindowTitle("answered");
                        thereAfterLoop = !window.isNull();
                        break;
                    }
                    case Kind::HeapDialog: {
                        QPointer<QDialog> dialog = new QDialog(window);
                        QTimer::singleShot(0, dialog, whileUp);
                        dialog->exec();
                        clock.Delay(0.02);
                        if (dialog) dialog->setWindowTitle("answered");
                        thereAfterLoop = !window.isNull() && dialog;
                        delete dialog.data();
                        break;
                    }
                    case Kind::MessageBox:
                        QTimer::singleShot(0, window, whileUp);
                        dialogs.message("Keep going?");
                        thereAfterLoop = !window.isNull();
                        break;
                    case Kind::QuestionInsideDialog: {
                        QDialog dialog(window);
                        QTimer::singleShot(0, &dialog, [&] {
                            QTimer::singleShot(0, &dialog, whileUp);
                            dialogs.message("Keep going?");
                            clock.Delay(0.02);
                            dialog.setWindowTitle("answered");
                            dialog.accept();
                        });
                        dialog.exec();
                        thereAfterLoop = !window.isNull();
                        break;
                    }
                    }
                };
                if (opener == Opener::AnotherWindowsCommand) {
                    other->whileAsked = open;
                    QTest::mouseClick(other->windowHandle(), Qt::LeftButton, {}, other->button->geometry().center());
                } else {
                    QEventLoop loop;
                    QTimer::singleShot(0, &loop, [&] {
                        open();
                        loop.quit();
                    });
                    loop.exec();
                }
                ASSERT_TRUE(deletionAsked);
                EXPECT_TRUE(windowsOwn) << "the modal window is not the window's own";
                EXPECT_TRUE(thereWhileUp) << "deleted under its modal window";
                if (deletion == Deletion::OwnClose) EXPECT_FALSE(shownWhileUp) << "closed, yet still on the screen";
                EXPECT_TRUE(thereAfterLoop) << "deleted before the handler that opened it returned";
                for (int i = 0; i < 5 && window; ++i) {
                    QApplication::processEvents();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
                EXPECT_FALSE(window) << "not deleted once the modal window's opener returned";
                EXPECT_EQ(faults, std::vector<std::string>{});
                delete window.data();
                delete other.data();
            }
}

// A window kept and shown again from another window gives the activation
// back, when it goes, to the window it was opened from this time: the one it
// was opened from before is not brought to the front (where it would take
// the user's window away from them, as if they had left it).
TEST(CommandWatch, AWindowShownAgainGivesTheActivationBackToItsNewOpener)
{
    QWidget first, second, kept;
    for (QWidget* w : {&first, &second, &kept}) w->resize(200, 150);
    first.show();
    second.show();
    auto activate = [](QWidget& w) {
        w.activateWindow();
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 5000);
    };
    const struct {
        const char* name;
        std::function<void(QWidget&)> go;
    } ways[] = {{"closed", [](QWidget& w) { w.close(); }}, {"hidden", [](QWidget& w) { w.hide(); }}};
    for (const auto& way : ways)
        for (QWidget* from : {&first, &second}) {
            SCOPED_TRACE(std::string(way.name) + (from == &first ? ", opened from the first" : ", opened from the second"));
            ASSERT_TRUE(activate(*from));
            kept.show();
            ASSERT_TRUE(activate(kept));
            way.go(kept);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == from; }, 2000));
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), from);
        }
}

} // namespace
} // namespace zl
