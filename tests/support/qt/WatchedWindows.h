// Windows and a step gate for the tests of the application's watch over the
// windows' commands: the commands of the program's windows marked on the
// gate, with the faults its guard reports, and windows whose command asks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QPushButton>

#include "core/StepGate.h"
#include "platform/CommandWatch.h"

namespace zl::test {

// A step gate the application's commands are marked on, with the faults
// its guard reports.
struct WatchedGate {
    StepGate gate;
    std::vector<std::string> faults;
    CommandWatch watch{gate};
    WatchedGate()
    {
        gate.setFaultReport([this](const std::string& f) { faults.push_back(f); });
    }
};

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

// A window of the program, deleted as it closes.
class OwnerWindow : public QDialog {
public:
    OwnerWindow() { setAttribute(Qt::WA_DeleteOnClose); }
};

} // namespace zl::test
