// The calculation menu: one dialog that serves as many small tools, opened
// in a mode (CalcMode). The mode names its layout file; the window reads it,
// places its controls by fixed rules (positions in twips, 15 to the pixel),
// runs the mode's own setup (CalcModeSteps.h) and recalculates after every
// edit. Typed numbers are normalised and range-checked when their input is
// left; Enter and the arrow keys move the focus, and an arrow key never
// changes a drop-down's choice; Print prints a picture of the window with a
// comment; Cancel and Escape close it and keep an open graph window from
// being rebuilt; it closes itself when the user leaves it, unless
// KeepCalcOpen says otherwise.
//
// Opening: the opener sets ChildFormOpen = 1, CalcMode (and the mode's
// hand-over values) and calls ShowCalcData; the window is made, loaded and
// shown (modal for modes 4 and 26), and deletes itself when it closes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QSize>

#include "calcmenu/CalcLayout.h"
#include "calcmenu/CalcMenuWindows.h"

class QComboBox;
class QImage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;
class CalcModeSteps;

constexpr int kTwipsPerPixel = 15;
constexpr int kCalcInputSlots = 32;      // CalcData(0..31): inputs 1..11 and the table cells 12..31

// The window-level values kept while the window is loaded.
struct CalcWindowValues {
    std::string CalcValueName;
    double NormalUpper = 0, NormalLower = 0;
    std::array<double, kCalcInputSlots> InputUpper{}, InputLower{};
    int InputGroupCount = 0;
    int MetricLayout = 0;
    std::string TorqueUnitText;
    int LoadingChoices = 0;
    int FocusedInput = 0;
    std::array<std::string, kCalcInputSlots> InputTextOnEntry{};
    std::string CommentText;
};

class frmCalcData : public QDialog {
    Q_OBJECT
public:
    frmCalcData(ProgramState& s, Services& services, CalcMenuWindows windows, QWidget* parent = nullptr);
    ~frmCalcData() override;

    // Opening steps 1 to 5 (layout, the mode's setup, the first
    // recalculation). The caller shows the window afterwards. `steps`
    // stands in for the mode's own (tests); by default MakeCalcModeSteps.
    // False when the layout file is missing or damaged: the user was told,
    // the mode's setup did not run and the window must not be shown.
    [[nodiscard]] bool load(std::unique_ptr<CalcModeSteps> steps = nullptr);
    // RecalcOutputs: the mode's work.
    void RecalcOutputs();
    // Closes the window without anything more (the mode's unload runs).
    void unloadWindow();
    bool unloaded() const { return unloaded_; }

    // ---- the mode and its layout ----
    int mode() const { return mode_; }
    CalcModeSteps& steps() { return *steps_; }
    const CalcLayoutRead& layoutRead() const { return layout_; }
    const CalcWindowGeometry& geometry() const { return geometry_; }
    CalcWindowValues& values() { return v_; }
    const CalcWindowValues& values() const { return v_; }
    ProgramState& state() { return s_; }
    Services& services() { return services_; }
    const CalcMenuWindows& windows() const { return windows_; }

    // ---- the controls, by their names and indexes ----
    QLabel* CalcSpec(int i) const;          // 0..11
    QLineEdit* CalcData(int i) const;       // 0..31
    QComboBox* Combo1(int i) const;         // 0..10
    QLabel* CalcOutName(int k) const;       // 0..5
    QLabel* CalcOutData(int k) const;       // 0..5
    QGroupBox* Frame3D1() const { return frame3D1_; }
    QGroupBox* Frame3D2() const { return frame3D2_; }
    QGroupBox* Frame3D3() const { return frame3D3_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label5() const { return label5_; }
    QPushButton* Command1() const { return command1_; }   // Cancel
    QPushButton* Command2() const { return command2_; }   // Help
    QPushButton* Command3() const { return command3_; }   // Use Calc Value
    QPushButton* Command4() const { return command4_; }   // Print
    QPushButton* Command5(int i) const { return command5_.at(i); }
    QPushButton* Command6(int i) const { return command6_.at(i); }
    QPushButton* Command7(int i) const { return command7_.at(i); }
    QPushButton* Command8(int i) const { return command8_.at(i); }
    QPushButton* Command9() const { return command9_; }
    QMenu* mnuPop() const { return mnuPop_; }
    QGroupBox* Frame3D4() const { return frame3D4_; }
    QLabel* Picture1() const { return picture1_; }
    QLabel* Picture5() const { return picture5_; }
    QListWidget* List1() const { return list1_; }
    QGroupBox* Frame1() const { return frame1_; }
    QListWidget* File1() const { return file1_; }
    QLineEdit* Text1() const { return text1_; }

    // ---- positions in twips (client coordinates) ----
    static TwipsRect twipsRect(const QWidget* w);
    static void setTwipsRect(QWidget* w, const TwipsRect& r);
    static void moveTwips(QWidget* w, int dx, int dy);
    // The window's height as the layout rules count it (caption bar and
    // frame included) and its left edge and top.
    int heightTwips() const { return heightTwips_; }
    void setHeightTwips(int twips);
    void growTwips(int twips) { setHeightTwips(heightTwips_ + twips); }
    int leftTwips() const { return leftTwips_; }
    int widthTwips() const { return widthTwips_; }
    void setLeftTwips(int twips);
    void setWidthTwips(int twips);

    // ---- texts ----
    // A program text as these windows' controls show it: CR LF as a line
    // break, and no more than a control shows (ShownText.h).
    static QString toQt(const std::string& programText);
    static std::string fromQt(const QString& text);
    std::string inputText(int i) const;
    void setInputText(int i, const std::string& text);
    std::string outputText(int k) const;
    void setOutputText(int k, const std::string& text);
    // A drop-down's choice (-1 none); setting it runs the click handling as
    // a user's pick does (nothing more while LoadingChoices is 1).
    int comboIndex(int i) const;
    void setComboIndex(int i, int index);

    // ---- the handlers, public so tests drive them as the window system does ----
    void inputEntered(int i);               // a text input gets the focus
    void inputLeft(int i);                  // a text input loses the focus
    void comboClicked(int i);               // a drop-down's choice changed
    void comboFocusIn(int i);
    void comboFocusOut(int i);
    // A key in input i (a text box, or a drop-down when `combo`); true when
    // the key was handled (and swallowed).
    bool inputKey(int i, bool combo, int key, Qt::KeyboardModifiers modifiers);
    void backgroundClicked();               // frames and the window background
    void cancel();                          // Command1 and Escape
    void help();                            // Command2
    void useCalcValue();                    // Command3
    void print();                           // Command4
    void finishPrint(const QImage& picture);   // when its wait has passed
    void command5Pressed(int i);
    // The user left the window (deactivation and loss of focus).
    void windowLeft();

signals:
    void windowUnloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void applyLayout();
    void runUnload();
    std::string inputCaption(int i) const;

    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
    std::unique_ptr<CalcModeSteps> steps_;
    int mode_ = 0;
    CalcLayoutRead layout_;
    CalcWindowGeometry geometry_;
    CalcWindowValues v_;
    bool unloaded_ = false;
    // A print waits two seconds with the banner shown before it prints.
    bool printing_ = false;
    std::vector<QWidget*> printHidden_;
    QSize printSizeBefore_;
    bool validating_ = false;
    bool loaded_ = false;
    int heightTwips_ = 0, leftTwips_ = 0, widthTwips_ = 0, topTwips_ = 0;

    std::array<QLabel*, 12> calcSpec_{};
    std::array<QLineEdit*, kCalcInputSlots> calcData_{};
    std::array<QComboBox*, 11> combo1_{};
    std::array<QLabel*, kCalcMaxOutputs> calcOutName_{}, calcOutData_{};
    QGroupBox *frame3D1_ = nullptr, *frame3D2_ = nullptr, *frame3D3_ = nullptr, *frame3D4_ = nullptr;
    QLabel *label1_ = nullptr, *label2_ = nullptr, *label3_ = nullptr, *label5_ = nullptr;
    QPushButton *command1_ = nullptr, *command2_ = nullptr, *command3_ = nullptr, *command4_ = nullptr;
    std::array<QPushButton*, 2> command5_{};
    std::array<QPushButton*, 4> command6_{};
    std::array<QPushButton*, 5> command7_{};
    std::array<QPushButton*, 5> command8_{};
    QPushButton* command9_ = nullptr;
    QMenu* mnuPop_ = nullptr;
    QLabel *picture1_ = nullptr, *picture5_ = nullptr;
    QListWidget* list1_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QListWidget* file1_ = nullptr;
    QLineEdit* text1_ = nullptr;
};

// Opens the calculation menu in CalcMode (set by the caller with
// ChildFormOpen): a window already open is unloaded first; the new one is
// loaded and shown, modal for the modes whose openers show it modal (and
// when `modal` asks for it). Returns the window while it is shown
// modeless, nullptr after a modal showing has ended or when the layout
// file could not be read whole (nothing is shown then but the message).
frmCalcData* ShowCalcData(ProgramState& s, Services& services, const CalcMenuWindows& windows, QWidget* parent,
                          bool modal = false);

} // namespace zl
