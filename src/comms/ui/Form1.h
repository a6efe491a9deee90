// "Debug Streaming Data": everything the weather-sensor box streams on the
// logger's port after "RCRA", appended to a text box with a running count.
#pragma once

#include <memory>

#include <QDialog>

#include "core/StepGate.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;

// The text box keeps the newest this many characters.
constexpr int kStreamTextLimit = 64000;

class Form1 : public QDialog {
    Q_OBJECT
public:
    Form1(ProgramState& s, Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    QPlainTextEdit* Text1() const { return text1_; }
    QLabel* Label1() const { return label1_; }
    QPushButton* OK() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* CloseButton() const { return close_; }
    SerialPort* port() const { return comm_.get(); }

    // OK: reads what the box streams until Cancel or Close, as the
    // window's device exchange (each reading a step of the gate).
    void okClick();
    // Escape: as Close.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void readStream();

    ProgramState& s_;
    StepGate::Owner stepOwner_;   // its device exchange holds it
    Services& services_;
    std::unique_ptr<SerialPort> comm_;
    QPlainTextEdit* text1_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* close_ = nullptr;
    int StreamStop = 0;
    bool reading_ = false;
    QString all_;
};

// The opener (the logger specs' "Watch Streaming Data"): not modal; the
// window deletes itself when closed.
Form1* ShowStreamingWindow(ProgramState& s, Services& services, QWidget* parent);

} // namespace zl
