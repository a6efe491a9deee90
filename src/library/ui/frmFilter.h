// The test filter window: up to three conditions on a test's specs,
// comments, name and date, joined by And or Or. It switches the Open
// dialog's list to the fitting tests (or back to all tests), or lists every
// fitting test of chosen customer folders in the text report window.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QDialog>

#include "library/LibraryWindows.h"
#include "library/TestFilter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zl {

struct ProgramState;
struct Services;

class frmFilter : public QDialog {
    Q_OBJECT
public:
    frmFilter(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent = nullptr);

    void setHelpWindow(std::function<void(int topic)> show);

    struct Condition {
        QGroupBox* frame = nullptr;
        QCheckBox* include = nullptr;         // conditions 2 and 3
        QRadioButton* andJoin = nullptr;
        QRadioButton* orJoin = nullptr;
        QComboBox* field = nullptr;
        QComboBox* relation = nullptr;
        QComboBox* choice = nullptr;
        QLabel* valueLabel = nullptr;
        QLineEdit* value1 = nullptr;
        QLabel* andLabel = nullptr;
        QLineEdit* value2 = nullptr;
    };
    const Condition& condition(int c) const { return cond_[c]; }
    QListWidget* customerList() const { return customers_; }
    QCheckBox* searchAll() const { return searchAll_; }
    QPushButton* button(const QString& caption) const;

    // Chooses a field by its caption and a relation by its index, as the
    // user would, and brings the window up to date.
    void choose(int c, const QString& field, int relation);
    // Brings the window up to date (after every change).
    void refresh();

    void showOnlyFitting();
    void turnOff();
    void printList();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fieldChanged(int c);
    void fillRelations(int c);
    void restore();
    void checkDates(int c);

    ProgramState& s_;
    Services& services_;
    LibraryWindows windows_;
    std::vector<FilterFieldEntry> fields_;
    std::array<Condition, 3> cond_;
    QCheckBox* searchAll_ = nullptr;
    QListWidget* customers_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* deselectAll_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* print_ = nullptr;
    std::function<void(int)> showHelp_;
    bool updating_ = false;
};

} // namespace zl
