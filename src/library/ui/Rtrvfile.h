// The Open-a-test dialog: the library's customer folders, the tests (or
// engine or vehicle files) of the chosen folder in three orders, a preview
// of the highlighted file, Open, Delete, the filter and the folder
// commands. It only chooses: the file is read by OpenFile.
#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "library/LibraryWindows.h"
#include "library/TestBrowser.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QFrame;
class QGroupBox;

namespace zl {

struct ProgramState;
struct Services;

class Rtrvfile : public QDialog {
    Q_OBJECT
public:
    // `windows` reaches the Save dialog (save-then-open) and the main window.
    Rtrvfile(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent = nullptr);
    ~Rtrvfile() override;

    // The window's activation: set-up for the kind, the folder and its list.
    void activateDialog();

    // Stands in for the filter window (tests); by default the filter window
    // is shown modally.
    void setFilterWindow(std::function<void()> show);
    // The help window for a topic; without it Help stays disabled.
    void setHelpWindow(std::function<void(int topic)> show);

    QListWidget* folderList() const { return folders_; }
    QListWidget* fileList() const { return files_; }
    QLabel* countBar() const { return countBar_; }
    QLabel* filterLine() const { return filterLine_; }
    QLabel* chosenBar() const { return chosenBar_; }
    QLabel* previewLabel(int which) const { return preview_[which]; }
    QPlainTextEdit* notesBox() const { return notes_; }
    QRadioButton* orderOption(int order) const { return orders_[order]; }
    QPushButton* button(const std::string& caption) const;
    QMenu* folderMenu() const { return folderMenu_; }

    // The commands, as the buttons and the folder menu run them.
    void clickFolder(int row);
    void clickFile(int row);
    void openChosen(bool advanced = false);
    void deleteChosen();
    void addFolder();
    void copyFolder();
    void renameFolder();
    void deleteFolder();
    void showFilter();
    // A right click in the folder list at a point of the list's viewport.
    void rightClickFolders(const QPoint& at);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void listFiles();
    void fillFolders(const std::string& select);
    void showPreview(const FilePreview& p);
    void clearPreview();
    std::string chosenEntryFile() const;
    int chosenOrder() const;
    bool kindChanged() const;
    void finishOpen();
    void folderAdded(const std::string& name);
    void message(const std::string& text);

    ProgramState& s_;
    Services& services_;
    LibraryWindows windows_;
    int kind_ = 0;
    std::string kindWord_;
    std::string listedFolder_;
    std::string choosePrompt_;
    std::function<void()> showFilter_;
    std::function<void(int)> showHelp_;
    bool busy_ = false;
    bool closing_ = false;
    int refusedRow_ = -1;   // the row whose file the preview refused last

    QGroupBox* folderFrame_ = nullptr;
    QListWidget* folders_ = nullptr;
    QListWidget* files_ = nullptr;
    QLabel* tip_ = nullptr;
    QLabel* rightClickLine_ = nullptr;
    QLabel* chosenBar_ = nullptr;
    QLabel* preview_[3] = {};
    QPlainTextEdit* notes_ = nullptr;
    QLabel* countBar_ = nullptr;
    QLabel* filterLine_ = nullptr;
    QRadioButton* orders_[3] = {};
    QWidget* orderBox_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* filter_ = nullptr;
    QPushButton* advanced_ = nullptr;
    QPushButton* folderDelete_ = nullptr;
    QPushButton* folderAdd_ = nullptr;
    QMenu* folderMenu_ = nullptr;
};

// The item of a list at a point of its viewport, -1 when none.
int ListItemFromPoint(const QListWidget& list, const QPoint& at);

} // namespace zl
