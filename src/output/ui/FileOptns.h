// The ASCII export window of the report screen ("Save as ASCII File"): the
// options, the file name, Browse, Save File and "Save File, then Email It".
// Modal; its third deactivation after it opens closes it.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <QDialog>

#include "graphs/ResultsGrid.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

class FileOptns : public QDialog {
    Q_OBJECT
public:
    // `grid` is what the report screen shows; `fileName` the name typed
    // last (kept by the caller between openings); `emailWindow` shows the
    // e-mail window modal (empty: the program's own).
    FileOptns(ProgramState& s, Services& services, ResultsGrid grid, std::string& fileName,
              std::function<void()> emailWindow = {}, QWidget* parent = nullptr);

    QCheckBox* option(int index) const { return options_[static_cast<size_t>(index)]; }
    QLineEdit* fileName() const { return text1_; }
    QPushButton* button(int index) const { return buttons_[static_cast<size_t>(index)]; }

    void storeAsciiOptions();
    void browse();
    void save(bool thenEmail);

protected:
    void done(int r) override;

private:
    ProgramState& s_;
    Services& services_;
    ResultsGrid grid_;
    std::string& fileName_;
    std::function<void()> emailWindow_;
    std::array<QCheckBox*, 5> options_{};
    std::array<QPushButton*, 4> buttons_{};
    QLineEdit* text1_ = nullptr;
    int deactivations_ = 22;
};

} // namespace zl
