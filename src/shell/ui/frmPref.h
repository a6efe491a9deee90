// The Preferences window: nine tabs of the 60 preference choices and the
// preference texts. It edits a copy; OK checks, asks, stores and writes
// both preference files, and only then do the new values count.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "shell/PrefsEdit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zl {

struct ProgramState;
struct Services;

class frmPref : public QDialog {
    Q_OBJECT
public:
    // Fills the lists, reads the preference files and shows their values.
    frmPref(ProgramState& s, Services& services, QWidget* parent = nullptr);

    // The graph colours window; without it "Set Graph Colors" is disabled.
    void setGraphColorsOpener(std::function<void()> open);
    // Shows a text document with a title (the Help button); by default the
    // system's text editor opens the file.
    void setTextDocumentOpener(std::function<void(const std::string& path, const std::string& title)> open);
    // Opens a web page (the Find button of the IP address).
    void setWebPageOpener(std::function<void(const std::string& url)> open);

    QTabWidget* tabs() const { return tabs_; }
    QComboBox* list(int i) const { return combo_[i]; }
    QLabel* listCaption(int i) const { return caption_[i]; }
    QLineEdit* textBox(int i) const { return text_[i]; }
    QLabel* textCaption(int i) const { return textCaption_[i]; }
    QPushButton* button(int i) const { return command1_[i]; }
    QPushButton* findIpButton() const { return findIp_; }
    QPushButton* findPaintButton() const { return findPaint_; }
    QPushButton* browseButton() const { return browse_; }

    // The values as the window shows them now.
    const PrefInputs& inputs();

public slots:
    void clickOk();
    void clickHelp();
    void clickRestartTips();
    void clickTurnOffTips();
    void clickGraphColors();
    void clickDontAskUpdating();
    void clickRestoreDefaults();
    void clickFindIp();
    void clickBrowseLogo();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTabs();
    QWidget* addText(int box, const QString& caption, QWidget* page, class QFormLayout* form);
    void showInputs();
    void readInputs();
    void UpdatePref(int index);
    void guarded(const std::function<void()>& work);

    ProgramState& s_;
    Services& services_;
    PrefInputs in_;
    QTabWidget* tabs_ = nullptr;
    QComboBox* combo_[kPrefEntries] = {};
    QLabel* caption_[kPrefEntries] = {};
    QLineEdit* text_[kPrefTextCount] = {};
    QLabel* textCaption_[kPrefTextCount] = {};
    QPushButton* command1_[8] = {};
    QPushButton* findIp_ = nullptr;
    QPushButton* findPaint_ = nullptr;
    QPushButton* browse_ = nullptr;
    std::function<void()> openGraphColors_;
    std::function<void(const std::string&, const std::string&)> openTextDocument_;
    std::function<void(const std::string&)> openWebPage_;
    // The arrow keys of a choice list move between inputs and keep its choice.
    bool comboArrowMove_ = false;
    int comboSavedIndex_ = -1;
    bool filling_ = false;
};

// Opens the Preferences window, not modal; it deletes itself when closed.
frmPref* ShowPreferences(ProgramState& s, Services& services, QWidget* parent);

// The public page that shows the address of the computer asking for it.
constexpr const char* kIpLookupPage = "https://api.ipify.org";

} // namespace zl
