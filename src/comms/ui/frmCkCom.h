// "Checking Com Port": the port finder, the loop-back test of a port (with
// a paper clip in the cable's logger end, shown in a drawing) and the
// logger II RPM display.
#pragma once

#include <memory>

#include <functional>

#include <QDialog>

#include "core/StepGate.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;

// The cable end with its socket numbers, drawn with QPainter.
class ConnectorPicture : public QWidget {
    Q_OBJECT
public:
    explicit ConnectorPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class frmCkCom : public QDialog {
    Q_OBJECT
public:
    frmCkCom(ProgramState& s, Services& services, QWidget* parent = nullptr);
    ~frmCkCom() override;

    QPushButton* FindPorts() const { return findPorts_; }
    QPushButton* TestComPort() const { return testPort_; }
    QPushButton* CheckRpms() const { return checkRpms_; }
    QPushButton* Cancel() const { return cancel_; }
    QComboBox* Combo1() const { return combo1_; }
    QLabel* Label5() const { return label5_; }

    void findPortsClick();
    void testComPortClick();
    void checkRpmsClick();
    void cancelClick();
    // Escape: as Cancel (a running check ends).
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool cancelled() const;
    // Runs `work` as the window's device exchange: its Cancel (and its
    // other input) comes while it waits.
    void exchange(const char* name, std::function<void()> work);
    void findPorts();
    void testComPort();
    void checkRpms();

    ProgramState& s_;
    StepGate::Owner stepOwner_;   // its device exchanges hold it
    Services& services_;
    std::unique_ptr<SerialPort> comm1_;
    QPushButton* findPorts_ = nullptr;
    QPushButton* testPort_ = nullptr;
    QPushButton* checkRpms_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    ConnectorPicture* picture1_ = nullptr;
};

// The openers: the port tools modally (CheckRpmSignals as given), and the
// finder without a window (its text).
void ShowPortTools(ProgramState& s, Services& services, int checkRpmSignals, QWidget* parent);
std::string FindPortsQuietly(ProgramState& s, Services& services);

} // namespace zl
