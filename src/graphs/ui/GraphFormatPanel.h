// The graph window's panel of saved graph formats (F3): the formats of the
// "GraphFormats" folder in a list, a name box, OK (apply the format and
// rebuild the graph), Delete, Close and Save, the keep-scale and
// auto-scaling check boxes and a hint on what opening the picked format
// will do to the scales.
#pragma once

#include <array>
#include <functional>

#include <QFrame>

#include "graphs/GraphFormatFile.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zl {

struct ProgramState;
class Dialogs;

class GraphFormatPanel : public QFrame {
    Q_OBJECT
public:
    // `rebuildGraph` runs after OK applied a format.
    GraphFormatPanel(ProgramState& s, Dialogs& dialogs, std::function<void()> rebuildGraph, QWidget* parent);

    // The F3 command: shows the panel on the folder's formats with the
    // format last opened picked.
    void showFormats();

    QListWidget* list() const { return file1_; }
    QLineEdit* nameBox() const { return text1_; }
    // 0 OK, 1 Delete, 2 Close, 3 Save.
    QPushButton* button(int i) const { return buttons_[static_cast<size_t>(i)]; }
    // 0 "Keep Vertical (Y) Scales", 1 "Keep Horizontal (X) Scales",
    // 2 "Turn Auto-Scaling Off".
    QCheckBox* checkBox(int i) const { return checks_[static_cast<size_t>(i)]; }
    QLabel* hint() const { return hint_; }

private:
    void refreshList();
    void selectName(const std::string& name);
    void updateHint();
    void readControls();
    void writeControls();
    void okClicked();
    void deleteClicked();
    void saveClicked();

    ProgramState& s_;
    Dialogs& dialogs_;
    std::function<void()> rebuildGraph_;
    GraphFormatChoices choices_;
    QListWidget* file1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    std::array<QPushButton*, 4> buttons_{};
    std::array<QCheckBox*, 3> checks_{};
    QLabel* hint_ = nullptr;
};

} // namespace zl
