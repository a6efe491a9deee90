// The graph colours window ("User Specified Graph Colors"): whether graphs
// use the user's colours, the background, and the colour of each of the 48
// graph lines on that background, picked from lists of the 16 palette
// colours or by clicking a swatch. OK stores the choices; Cancel and losing
// the focus (unless its help is open) close it without storing.
#pragma once

#include <array>
#include <functional>

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zl {

struct ProgramState;

class frmGraphColors : public QDialog {
    Q_OBJECT
public:
    frmGraphColors(ProgramState& s, std::function<void(int topic)> showHelp, QWidget* parent = nullptr);

    QComboBox* useUserColors() const { return combos_[kUse]; }
    QComboBox* background() const { return combos_[kBack]; }
    // The list of line `line` (from 1).
    QComboBox* lineList(int line) const { return combos_[static_cast<size_t>(line - 1)]; }
    QLabel* swatch(int color) const { return swatches_[static_cast<size_t>(color)]; }
    QLabel* lineCaption(int line) const { return captions_[static_cast<size_t>(line - 1)]; }
    QGroupBox* linesFrame() const { return linesFrame_; }
    QPushButton* button(int i) const { return command1_[static_cast<size_t>(i)]; }

    // A swatch clicked: the line list that last had the focus takes its colour.
    void clickSwatch(int color);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    static constexpr size_t kLines = 48, kUse = 50, kBack = 51;
    void fillLines();
    void refresh();
    void ok();
    void loadDefaults();

    ProgramState& s_;
    std::function<void(int)> showHelp_;
    std::array<QComboBox*, 52> combos_{};
    std::array<QLabel*, 16> swatches_{};
    std::array<QLabel*, kLines> captions_{};
    std::array<QPushButton*, 4> command1_{};
    QGroupBox* linesFrame_ = nullptr;
    int lastList_ = -1;
    bool loading_ = false;
};

// Opens the colours window (modeless; it deletes itself when closed).
frmGraphColors* ShowGraphColors(ProgramState& s, std::function<void(int topic)> showHelp, QWidget* parent);

} // namespace zl
