// "Starting a New Test": the new test's name, customer folder, operator,
// engine number, type of test and comments, which spec groups of the
// current test are kept, and the way to the spec screens, the live
// readings and the download. Every close but Start New Test brings the
// current test back from its working copy.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>

#include "library/LibraryWindows.h"
#include "library/NewTest.h"
#include "platform/CommandWatch.h"
#include "platform/OwnWindows.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

// The windows of other subsystems the new-test window opens. An empty
// member keeps its button or menu item disabled.
struct NewTestWindows {
    LibraryWindows library;
    // A spec screen, modeless: 1 logger, 2 engine, 3 test conditions, 6
    // dyno. It shows the new-test window again when it closes.
    std::function<void(int section)> showSpecScreen;
    std::function<bool(int section)> specScreenAvailable;
    // The calculation menu in a mode (17 operator, 19 engine number); it
    // writes its choice back through setOperator / setEngineNumber.
    std::function<void(int mode)> showCalculator;
    std::function<bool(int mode)> calculatorAvailable;
    std::function<void()> showCurrentReadings;
    std::function<void()> showWeather;
    // The help pages (HelpTopic and HelpPage set), modal.
    std::function<void()> showHelp;
    // The pulse search of the EZ box's sound blocks.
    std::function<std::vector<int>(const std::string& block)> findPulses;
};

class frmNewTest : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 572;

    // The window's load (the opener has set NewTestInProgress to 1).
    frmNewTest(ProgramState& s, Services& services, NewTestWindows windows, QWidget* parent = nullptr);

    // The activation: summary, captions, tips and the questions after a
    // recording on the live-readings screen.
    void activateWindowState();
    // The activation at the first showing, where the window system has not
    // made the window active: run by the command that opened it.
    void firstActivation() { activation_.runNow(); }

    // Start New Test; true when the download took over.
    bool startNewTest();
    // Cancel: the current test back from the working copy, then close.
    void cancel();
    void addCustomer();
    void clickKeep(int box);
    void seeSpecs(int box);
    void selectFrame();

    // Written by the calculation menu.
    void setOperator(const std::string& name);
    void setEngineNumber(const std::string& number);
    std::string operatorName() const;

    QLineEdit* fileName() const { return specData0_; }
    QComboBox* folderList() const { return folders_; }
    QComboBox* runTypeList() const { return runTypes_; }
    QLabel* operatorLabel() const { return label4_; }
    QLabel* engineLabel() const { return label5_; }
    QPushButton* pickButton() const { return pick_; }
    QPushButton* assignButton() const { return assign_; }
    QCheckBox* keepBox(int i) const { return check1_[static_cast<size_t>(i)]; }
    QLabel* summary(int i) const { return label2_[static_cast<size_t>(i)]; }
    QPushButton* seeSpecsButton(int i) const { return command1_[static_cast<size_t>(i)]; }
    QPlainTextEdit* comments() const { return text1_; }
    QGroupBox* keepFrame() const { return frame_; }
    QLabel* folderCaption() const { return folderCaption_; }
    QPushButton* ezButton() const { return command5_; }
    QWidget* ezPanel() const { return picture1_; }
    QListWidget* pulseList() const { return list1_; }
    QAction* menuItem(const std::string& name) const;
    const EzPlot& ezPlot() const { return plot_; }
    bool closedForGood() const { return unloaded_; }

signals:
    // The window closed without starting a new test.
    void windowClosed();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildWindow();
    void fillFolders();
    // The customer folders in the list, `selected` shown (-1: none).
    void showFolders(const std::vector<std::string>& folders, int selected);
    void paintSummaryColours();
    void unload(bool reload);
    void withChild(const std::function<void()>& open);

    ProgramState& s_;
    Services& services_;
    NewTestWindows windows_;
    std::vector<std::string> runTypeTexts_;
    std::string keptComments_;
    CurrentTestCopy asOpened_;   // the current test before the load put the masters in
    int loggerLatch_ = 0, dynoLatch_ = 0;
    bool filling_ = false;
    bool unloaded_ = false;
    bool skipNextActivation_ = false;
    // The windows there before this one opened, and those opened from here.
    OwnWindows own_;
    ActivationWork activation_;
    EzPlot plot_;

    QLineEdit* specData0_ = nullptr;
    QComboBox* folders_ = nullptr;
    QComboBox* runTypes_ = nullptr;
    QLabel* folderCaption_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QGroupBox* frame_ = nullptr;
    std::array<QCheckBox*, 5> check1_{};
    std::array<QPushButton*, 4> command1_{};
    std::array<QLabel*, 5> label2_{};
    QPlainTextEdit* text1_ = nullptr;
    QPushButton* command5_ = nullptr;
    QWidget* picture1_ = nullptr;
    QWidget* canvas_ = nullptr;
    QListWidget* list1_ = nullptr;
    QPushButton* pick_ = nullptr;
    QPushButton* assign_ = nullptr;
    std::vector<std::pair<std::string, QAction*>> actions_;
};

} // namespace zl
