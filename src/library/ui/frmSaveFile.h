// The Save dialog: the name, and for tests the customer folder, under which
// the current test, engine file or vehicle file is saved; it can make a new
// customer folder. Its OK writes through SaveFile. Opened for save-then-open
// (SaveMode -1) it opens the file chosen in the Open dialog once a save was
// made, and opens nothing when it closes without one.
#pragma once

#include <string>

#include <QDialog>

#include "library/LibraryWindows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

class frmSaveFile : public QDialog {
    Q_OBJECT
public:
    frmSaveFile(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent = nullptr);

    void setHelpWindow(std::function<void(int topic)> show);

    QLineEdit* nameBox() const { return name_; }
    QComboBox* folderList() const { return folders_; }
    QLineEdit* newFolderBox() const { return newFolder_; }
    QLabel* instructions() const { return text_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* advancedButton() const { return advanced_; }
    QPushButton* addNewButton() const { return addNew_; }
    // True once a save was made.
    bool saved() const { return saved_; }

    void clickOk(bool advanced = false);
    void clickAddNew();
    // Leaving the new-folder box with a name in it makes the folder.
    void newFolderEntered();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fillFolders(const std::string& select);
    void folderChosen(int index);

    ProgramState& s_;
    Services& services_;
    LibraryWindows windows_;
    int kind_ = 0;
    std::string kindWord_;
    bool saved_ = false;
    bool finished_ = false;
    std::function<void(int)> showHelp_;

    QLineEdit* name_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QComboBox* folders_ = nullptr;
    QPushButton* addNew_ = nullptr;
    QLabel* newFolderLabel_ = nullptr;
    QLineEdit* newFolder_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* advanced_ = nullptr;
};

} // namespace zl
