// The test comments window: shows the comments of a report in an editable
// box and hands what the user typed back through EditedComments (not for a
// report over several tests, whose edits are dropped).
#pragma once

#include <string>

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zl {

struct ProgramState;

class frmDispCmnts : public QWidget {
    Q_OBJECT
public:
    frmDispCmnts(ProgramState& s, const std::string& comments, QWidget* parent = nullptr);

    QPlainTextEdit* commentsBox() const { return text1_; }
    QLabel* noteLabel() const { return label1_; }
    QPushButton* okButton() const { return ok_; }

    void activateWindowState();
    // Leaving the window by any way: OK, Escape, another window.
    void unloadWindow();
    bool unloaded() const { return unloaded_; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ProgramState& s_;
    QPlainTextEdit* text1_ = nullptr;
    QLabel* label1_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool unloaded_ = false;
};

} // namespace zl
