// The information tip window: every tip, built from the tip table, shown
// modally. "OK" ("Yes" in tip 3) and "No" close it; "Help" explains the
// choices; "Don't show this again" puts the tip off for good.
#pragma once

#include <array>

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;
class Dialogs;

class frmIntroHelp : public QDialog {
    Q_OBJECT
public:
    // Builds the tip InfoNoteId.
    frmIntroHelp(ProgramState& s, Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* textLabel() const { return label_; }
    QCheckBox* dontShowAgain() const { return check_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* noButton() const { return no_; }
    QFrame* pointerLine(int n) const { return lines_[static_cast<size_t>(n - 1)]; }   // Line1 .. Line8

    // Escape (there is no close box): the tip is answered as by its "No"
    // where it asks a question, else as by its "OK".
    void reject() override;

private:
    void answer(bool no);

    ProgramState& s_;
    Dialogs& dialogs_;
    int tip_ = 0;
    QLabel* label_ = nullptr;
    QCheckBox* check_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* no_ = nullptr;
    std::array<QFrame*, 8> lines_{};
};

// Shows tip `tip` modally over `owner`, the window it interrupts, with
// ChildFormOpen set while it is up; once answered the owner has the
// activation back. Returns InfoNoteId as the window left it (4 after "No").
int ShowInfoTip(ProgramState& s, Dialogs& dialogs, int tip, QWidget* owner);

} // namespace zl
