// "Summary of Windows Commands": a one-page picture of a spec menu with
// notes on each kind of control. Its Cancel button, the close box and
// Escape close it.
#pragma once

#include <vector>

#include <QDialog>

class QLabel;
class QPushButton;

namespace zl {

class frmCmmdIntro : public QDialog {
    Q_OBJECT
public:
    explicit frmCmmdIntro(QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }
    const std::vector<QLabel*>& callouts() const { return callouts_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPushButton* cancel_ = nullptr;
    std::vector<QLabel*> callouts_;
    std::vector<QWidget*> targets_;
};

} // namespace zl
