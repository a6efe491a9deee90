// The splash window: shown while the program starts, closes itself after
// three seconds and hands the main window to the user.
#pragma once

#include <QTimer>
#include <QWidget>

namespace zl {

struct ProgramState;
class frmMain;

class SplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 3000;

    SplashForm(ProgramState& s, frmMain* main, QWidget* parent = nullptr);
    void setMainWindow(frmMain* main) { main_ = main; }
    QTimer& timer() { return timer_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void unload();

    ProgramState& s_;
    frmMain* main_;
    QTimer timer_;
    bool unloaded_ = false;
};

} // namespace zl
