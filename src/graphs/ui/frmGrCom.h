// The printed graph comments window ("Printed Graph Comments"): what a graph
// printout includes besides the graph (test summaries, test comments, the
// graph comment), the graph comment and each graph line's test comment,
// and the standard or edited line titles. Edits go straight into the
// program-wide values the printout reads; the include choices are stored
// when the window closes. It closes when it loses the focus, unless a
// window of its own is open.
#pragma once

#include <array>

#include <QDialog>

#include "graphs/ui/frmEdtGraph.h"
#include "platform/CommandWatch.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zl {

class frmGrCom : public QDialog {
    Q_OBJECT
public:
    frmGrCom(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent = nullptr);

    QRadioButton* dataSet(int i) const { return option3D1_[static_cast<size_t>(i)]; }
    QGroupBox* dataSetFrame() const { return frame_; }
    QCheckBox* include(int i) const { return check1_[static_cast<size_t>(i)]; }
    QRadioButton* stdTitles() const { return option3D2_[0]; }
    QRadioButton* altTitles() const { return option3D2_[1]; }
    QLabel* stdTitle() const { return label2_; }
    QLineEdit* altTitle() const { return text2_; }
    QPlainTextEdit* testComment() const { return testComment_; }
    QPlainTextEdit* graphComment() const { return graphComment_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* seeTitlesButton() const { return seeTitles_; }
    int selectedLine() const { return selected_; }

    // The selected line's fields filled again from the program-wide values.
    void refresh();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void titlesChoice(bool alt);
    void testCommentChanged();

    ProgramState& s_;
    Services& services_;
    GraphToolWindows tools_;
    QGroupBox* frame_ = nullptr;
    std::array<QRadioButton*, 15> option3D1_{};
    std::array<QCheckBox*, 4> check1_{};
    std::array<QRadioButton*, 2> option3D2_{};
    std::array<QLabel*, 3> captions_{};   // "Test Summary", "Test Comment", "Graph Comment"
    QLabel* summaryNote_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPlainTextEdit* testComment_ = nullptr;
    QPlainTextEdit* graphComment_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* seeTitles_ = nullptr;
    int selected_ = 0;
    bool loading_ = false;
    bool fillingTitle_ = false;
    ActivationWork activation_;
};

// Opens the printed comments window (modeless; it deletes itself when
// closed).
frmGrCom* ShowPrintedComments(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent);

} // namespace zl
