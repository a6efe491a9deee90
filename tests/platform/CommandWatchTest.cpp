// Windows closed while a command waits for an answer: a window, or a window
// that holds the one whose command asks (its owner, that deletes it with
// itself), stays until that command has returned, and is deleted then.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"

namespace zl {
namespace {

// A window of the program whose button asks something: `whileAsked` stands
// for what comes while the question's event loop turns; then the command
// goes on with the window.
class AskingWindow : public QDialog {
public:
    explicit AskingWindow(QWidget* owner) : QDialog(owner)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowFlag(Qt::Window);
        button = new QPushButton("Ask", this);
        resize(200, 100);
        button->setGeometry(10, 10, 100, 30);
        connect(button, &QPushButton::clicked, this, [this] {
            if (whileAsked) whileAsked();
            setWindowTitle("answered");   // the command goes on with its window
        });
    }
    QPushButton* button = nullptr;
    std::function<void()> whileAsked;
};

class OwnerWindow : public QDialog {
public:
    OwnerWindow() { setAttribute(Qt::WA_DeleteOnClose); }
};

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
        StepGate gate;
        std::vector<std::string> faults;
        gate.setFaultReport([&](const std::string& f) { faults.push_back(f); });
        CommandWatch watch(gate);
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

} // namespace
} // namespace zl
