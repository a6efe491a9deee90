// The main window: the menus that reach every feature, the summary of the
// current test, and the start-up and exit of the program.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include <QLocale>
#include <QMainWindow>

#include "shell/Startup.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace zl {

struct ProgramState;
struct Services;

class frmMain : public QMainWindow, public MainWindowPort {
    Q_OBJECT
public:
    static constexpr int kCommentMaxLength = 3000;

    // The window's load: clears CurrentTestName, makes the program folder
    // the current folder, sets the caption and runs InitProgram. The window
    // starts disabled until the splash window closes (enableAfterSplash).
    frmMain(ProgramState& s, Services& services, QWidget* parent = nullptr);

    // For measuring the start only: the program ends as soon as the window
    // has been shown, before the activation sequence and any dialog.
    void setExitWhenShown(bool exit) { exitWhenShown_ = exit; }
    // How the program ends (the event loop's exit by default).
    void setEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }
    // The number settings that the decimal-comma check reads (the system's
    // by default).
    void setNumberLocale(const QLocale& locale) { numberLocale_ = locale; }

    QAction* menuItem(const std::string& name) const;
    QMenu* menu(const std::string& name) const;
    QPlainTextEdit* commentBox() const { return text2_; }
    QLabel* summaryLabel(int index) const { return label2_[index]; }
    QWidget* summaryArea() const { return picture2_; }

    // The activation sequence, as the window's activation runs it.
    void runActivateMain();
    // The exit sequence; true when the program ends.
    bool runExit();

    // MainWindowPort.
    void setMenuVisible(const std::string& item, bool visible) override;
    void setMenuEnabled(const std::string& item, bool enabled) override;
    void setMenuCaption(const std::string& item, const std::string& caption) override;
    void showRunTabsAndSummary() override;
    void setSummaryLabelVisible(int index, bool visible) override;
    void restoreNormalPointer() override;
    void setMainCaption() override;
    void checkDecimalSymbol() override;

public slots:
    void enableAfterSplash();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    void buildCentral();
    void queueActivation();
    void fileMenuOpened();
    void commitComment();
    std::string commentText() const;
    void commentChanged();
    void endProgram();

    ProgramState& s_;
    Services& services_;
    std::map<std::string, QAction*> items_;
    std::map<std::string, QMenu*> menus_;
    // The items whose command is built; every other item stays disabled.
    std::set<std::string> built_;
    QWidget* picture3_ = nullptr;
    QWidget* picture2_ = nullptr;
    QLabel* label2_[8] = {};
    QPlainTextEdit* text2_ = nullptr;
    std::function<void()> endProgram_;
    QLocale numberLocale_ = QLocale::system();
    bool exitWhenShown_ = false;
    bool shownOnce_ = false;
    bool activating_ = false;
    bool activationQueued_ = false;
    bool ending_ = false;
};

} // namespace zl
