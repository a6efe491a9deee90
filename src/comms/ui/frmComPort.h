// The download window "Read Com Port": downloads a new test from the
// logger box (or, in noise-edit mode, edits the noise spikes of the current
// test) as soon as it is shown, with five status lines, the Abort button
// and the segment prompt.
#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "comms/DownloadNewTest.h"
#include "core/StepGate.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;

class frmComPort : public QDialog {
    Q_OBJECT
public:
    // `windows`: the library's and the run finder's windows for the
    // hand-over (SaveFile, the main caption, the message screen).
    frmComPort(ProgramState& s, Services& services, const LibraryWindows& library, const RunFinderWindows& runs,
               QWidget* parent = nullptr);
    ~frmComPort() override;

    QLabel* Label1(int i) const { return labels_[static_cast<size_t>(i)]; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QPushButton* Command3() const { return command3_; }
    QComboBox* Combo1() const { return combo1_; }

    void DownloadNewTest();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void activate();
    void command1Click();
    DownloadWindowPort port();

    ProgramState& s_;
    StepGate::Owner stepOwner_;   // its queued work goes with it
    Services& services_;
    LibraryWindows library_;
    RunFinderWindows runs_;
    std::unique_ptr<SerialPort> comm1_;
    std::array<QLabel*, 5> labels_{};
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QComboBox* combo1_ = nullptr;
    int DownloadArmed = 0;
    bool unloaded_ = false;
    bool activated_ = false;
};

// The opener of every caller: sets DownloadStarted = 0 and shows the window
// modally (the caller set BoxCommand or NoiseEditMode before).
void ShowDownloadWindow(ProgramState& s, Services& services, const LibraryWindows& library,
                        const RunFinderWindows& runs, QWidget* parent);

} // namespace zl
