// The Graph Scales window: fixed axis limits typed for each kind of X axis
// (RPM and time; the distance inputs are kept but not shown), the choice
// between the program's scales and the typed ones, and named sets of
// typed scales in the "Scales" folder. It closes as soon as another window
// of the program becomes active, and every close keeps the twelve inputs
// as the manual scale values of the configuration file.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <QMainWindow>

#include "graphs/ScaleSettings.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWindow;

namespace zl {

struct ProgramState;
class Dialogs;

class grphscal : public QMainWindow {
    Q_OBJECT
public:
    // `refreshGraph` runs after OK handed the limits to the graph.
    grphscal(ProgramState& s, Dialogs& dialogs, std::function<void()> refreshGraph, QWidget* parent = nullptr);

    QLineEdit* input(int i) const { return text1_[static_cast<size_t>(i)]; }
    QLabel* caption(int i) const { return panel3D1_[static_cast<size_t>(i)]; }
    QGroupBox* frame(int i) const { return frames_[static_cast<size_t>(i)]; }
    QRadioButton* option(int i) const { return option3D1_[static_cast<size_t>(i)]; }
    QPushButton* okButton() const { return command1_; }
    QListWidget* savedList() const { return file1_; }
    QAction* menuItem(int i) const { return menus_[static_cast<size_t>(i)]; }

    // OK: the span checks with manual scales, then the limits to the graph.
    void ok();
    // Entering and leaving an input (also reached through focus events).
    void enterInput(int i);
    void leaveInput(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void activateScales();
    void setEnabling();
    void chooseOption(int i);
    void showSavedList(bool deleting);
    void hideSavedList();
    void pickSaved(const std::string& name);
    ScaleTexts texts() const;

    ProgramState& s_;
    Dialogs& dialogs_;
    std::function<void()> refreshGraph_;
    std::array<QLineEdit*, kScaleInputs> text1_{};
    std::array<QLabel*, kScaleInputs> panel3D1_{};
    std::array<QGroupBox*, 3> frames_{};
    std::array<QRadioButton*, 2> option3D1_{};
    std::array<QAction*, 3> menus_{};
    QPushButton* command1_ = nullptr;
    QListWidget* file1_ = nullptr;
    QPushButton* command2_ = nullptr;
    bool listToDelete_ = false;
    int editControl_ = -1;        // EditControl
    int rangeErrorShown_ = 0;     // RangeErrorShown
    std::string textOnEntry_;
    bool leaving_ = false;
    bool closing_ = false;
};

} // namespace zl
