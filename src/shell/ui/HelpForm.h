// The help window: one page of a help topic at a time, sized to its text,
// with "Next Screen", "Last (previous) Screen" and "Cancel". It closes on
// Cancel, Escape and when it loses the focus; every closing clears
// KeepCalcOpen.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;

class HelpForm : public QDialog {
    Q_OBJECT
public:
    // Shows HelpTopic's page HelpPage (set by the opener).
    explicit HelpForm(ProgramState& s, QWidget* parent = nullptr);

    QLabel* textLabel() const { return label_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* cancelButton() const { return cancel_; }

    void done(int result) override;

public slots:
    void nextPage();
    void previousPage();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void loadPage();

    ProgramState& s_;
    QLabel* label_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool closing_ = false;
};

// Opens the help window on `topic`, page 0: modally (returns when it is
// closed) or modeless (deletes itself when closed).
void ShowHelpTopic(ProgramState& s, int topic, bool modal, QWidget* parent);
// The same, modal for the callers that show help modally: the new-test
// window, the live readings, the filter, the graph titles, the calculation
// menu's gauge and colour-warning settings, and the Save dialog while a
// section or the external drive is being saved.
void ShowHelpTopic(ProgramState& s, int topic, QWidget* parent);

} // namespace zl
