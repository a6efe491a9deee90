// The graph titles window ("Edit Graph Title and Legend"): a list of the
// graph title, every line caption and every set label with the built name
// and the name typed in its place; the new name of the picked entry is
// edited below the list and the arrow keys move from entry to entry.
// "Use New Titles" makes the graph use the new names, "Cancel" puts back
// the names the window found. It closes when it loses the focus, unless a
// window of its own is open.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "graphs/GraphTitles.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zl {

class StepGate;

struct ProgramState;
struct Services;

// What the titles and printed-comments windows take from the graph window
// and the windows around it. Empty hooks leave their command doing nothing
// (their button disabled).
struct GraphToolWindows {
    std::string graphTitle;      // the built graph title
    int seriesPerTest = 0;       // sets of each graph line
    std::function<void(int topic)> showHelp;
    // Information note `note`, modally (the caller checked its flag).
    std::function<void(int note)> showInfoTip;
    // The main window's comment box shows the current test's notes.
    std::function<void(const std::string& notes)> showComment;
};

class frmEdtGraph : public QDialog {
    Q_OBJECT
public:
    frmEdtGraph(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent = nullptr);

    QListWidget* list() const { return list1_; }
    QLabel* stdName() const { return label3_; }
    QLineEdit* newName() const { return text1_; }
    QPushButton* button(int i) const { return command1_[static_cast<size_t>(i)]; }
    int editedEntry() const { return editing_; }
    int beeps() const { return beeps_; }

    // Picks entry `row` for editing (a list click).
    void pick(int row);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fillList();
    void store();
    void move(int step);
    void stopEditing();
    void click(int index);

    ProgramState& s_;
    Services& services_;
    GraphToolWindows tools_;
    std::vector<TitleEntry> entries_;
    EditedTitles kept_;
    QListWidget* list1_ = nullptr;
    QLabel* label3_ = nullptr;
    QLineEdit* text1_ = nullptr;
    std::array<QPushButton*, 8> command1_{};
    int editing_ = -1;
    int beeps_ = 0;
    bool ignoreListClick_ = false;
    bool opened_ = false;
};

// Opens the titles window (modeless; it deletes itself when closed).
frmEdtGraph* ShowGraphTitles(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent);

} // namespace zl
