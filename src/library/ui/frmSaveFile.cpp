/*
 * Asks for a name and, for tests, a customer folder, then saves the current test, engine or
 * vehicle file under it. The constructor fixes the kind and fills the boxes from the current
 * paths; clickOk checks the name, gets the folder, asks before replacing a file and hands over to
 * SaveFile. These steps talk through the shared s_.files, where WorkFilePath, SaveMode and
 * FileOpFailed carry requests and results. Closing by accept or reject passes through done(),
 * which carries on a save-then-open, so clickOk has to put the caller's SaveMode back before it
 * closes.
 */
#include "library/ui/frmSaveFile.h"

#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/TestBrowser.h"
#include "library/ui/UiText.h"

namespace zl {

namespace {

constexpr int kHelpTopicSave = 400;
constexpr int kSaveOpenFileRead = 3;
// clickOk treats this value in EnteredName like an empty name: nothing is saved and the dialog
// stays open.
constexpr const char* kCancelledName = "-~~~999";

} // namespace

frmSaveFile::frmSaveFile(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows))
{
    setObjectName("frmSaveFile");
    // Kept as a copy because SpecFileKind is shared state; done() writes it back before it opens
    // the waiting file.
    kind_ = s_.files.SpecFileKind;
    kindWord_ = kind_ == kKindEngine ? "Engine" : kind_ == kKindVehicle ? "Vehicle" : "Test";
    const std::string& W = s_.prefs.TestFolderWord;
    const bool tests = kind_ == kKindTest;

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(uiText("New " + kindWord_ + " Name"), this), 0, 0);
    name_ = new QLineEdit(this);
    name_->setObjectName("nameBox");
    name_->setMaxLength(130);
    grid->addWidget(name_, 0, 1, 1, 2);
    folderLabel_ = new QLabel(uiText(W + " Name"), this);
    grid->addWidget(folderLabel_, 1, 0);
    folders_ = new QComboBox(this);
    folders_->setObjectName("folderList");
    grid->addWidget(folders_, 1, 1);
    addNew_ = new QPushButton("Add New", this);
    addNew_->setAutoDefault(false);
    grid->addWidget(addNew_, 1, 2);
    newFolderLabel_ = new QLabel(uiText("New " + W + " Name"), this);
    grid->addWidget(newFolderLabel_, 2, 0);
    newFolder_ = new QLineEdit(this);
    newFolder_->setObjectName("newFolderBox");
    newFolder_->installEventFilter(this);
    grid->addWidget(newFolder_, 2, 1, 1, 2);

    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setObjectName("instructions");

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK (save file)", this);
    cancel_ = new QPushButton("Cancel", this);
    help_ = new QPushButton("Help", this);
    advanced_ = new QPushButton("Advanced", this);
    // Without autoDefault, Enter goes to the OK button whichever button has the focus.
    for (QPushButton* b : {ok_, cancel_, help_, advanced_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    ok_->setDefault(true);
    help_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    resize(560, tests ? 330 : 220);

    connect(ok_, &QPushButton::clicked, this, [this] { clickOk(false); });
    connect(advanced_, &QPushButton::clicked, this, [this] { clickOk(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (s_.files.ExternalDriveMode == 1)
            s_.files.ExternalDriveMode = -1;
        reject();
    });
    connect(help_, &QPushButton::clicked, this, [this] {
        if (!showHelp_)
            return;
        s_.ui.ChildFormOpen = 1;
        showHelp_(kHelpTopicSave);
        s_.ui.ChildFormOpen = 0;
    });
    connect(addNew_, &QPushButton::clicked, this, &frmSaveFile::clickAddNew);
    // activated fires for the user's choices only, not for setCurrentIndex. Refilling the list
    // therefore does not unlock the new-folder box, and clickAddNew has to call folderChosen
    // itself.
    connect(folders_, QOverload<int>::of(&QComboBox::activated), this, &frmSaveFile::folderChosen);

    // The window's load.
    auto& t = s_.test;
    if (!tests) {
        addNew_->hide();
        folderLabel_->hide();
        folders_->hide();
        newFolderLabel_->hide();
        newFolder_->hide();
        if (kind_ == kKindEngine) {
            t.EngineFileName = SplitPath(t.EngineFilePath).FileName;
            name_->setText(uiName(t.EngineFileName));
        } else {
            t.VehicleFileName = SplitPath(t.VehicleFilePath).FileName;
            name_->setText(uiName(t.VehicleFileName));
        }
    } else {
        SplitCurrentTestPath(s_);
        name_->setText(uiName(s_.files.ExternalDriveMode == 1 ? SplitPath(s_.files.ExternalFilePath).FileName
                                                              : t.CurrentTestName));
    }
    setWindowTitle(uiText("Save a " + kindWord_ + " File"));
    advanced_->setVisible(s_.config.BeginnerLevel != 1 && s_.files.ExternalDriveMode != 1);
    std::string text = "Enter a New " + kindWord_ + " Name and click on OK.  The current " + kindWord_
                       + " name is given should you choose to modify it slightly for the new name.  Use the Delete "
                         "key to erase the name if you want a completely new name.";
    if (tests)
        text += "\r\rIf you want to save the Test under a different " + W
                + " name, click on the down arrow button and select one.  Select the top choice of 'Add New " + W
                + "' or click on the 'Add New' button and you will be asked for a new " + W
                + " name to add to the list of " + W + "s.";
    text_->setText(uiText(text));
    // Set for every kind, since clickOk passes it to MakeSaveFolder for engine and vehicle files
    // too.
    s_.browse.SelectedTestFolder = t.CurrentTestFolder;
    if (tests) {
        fillFolders(s_.browse.SelectedTestFolder);
        newFolder_->setEnabled(false);
        newFolderLabel_->setEnabled(false);
    }
    name_->setFocus();
    name_->selectAll();
}

void frmSaveFile::setHelpWindow(std::function<void(int)> show)
{
    showHelp_ = std::move(show);
    help_->setEnabled(static_cast<bool>(showHelp_));
}

// Refills the list and shows the folder that matches `select`, or none. Entry 0 is the "Add New"
// line, so real folders start at index 1: with folders A, EXAMPLES and B, A gets 1 and B gets 2,
// because EXAMPLES is left out and can't be picked as a target.
void frmSaveFile::fillFolders(const std::string& select)
{
    folders_->clear();
    folders_->addItem(uiText("Add New " + s_.prefs.TestFolderWord));
    int chosen = -1;
    for (const std::string& name : LibraryFolders(s_)) {
        if (EqualsNoCase(name, "EXAMPLES"))
            continue;
        folders_->addItem(uiName(name));
        if (chosen < 0 && !select.empty() && SameNameNoCase(name, select))
            chosen = folders_->count() - 1;
    }
    // With none chosen (a test of the examples, or of a folder gone
    // since) the save uses no folder until the user picks one: the list
    // says so rather than showing nothing.
    folders_->setPlaceholderText(uiText("(choose a " + s_.prefs.TestFolderWord + ")"));
    // Set even when it is -1, because adding the first item to an empty combo box can make that
    // item current.
    folders_->setCurrentIndex(chosen);
    // `select` may be a reference to SelectedTestFolder itself, as in the constructor's call, so
    // it is overwritten only after the last comparison.
    if (chosen > 0)
        s_.browse.SelectedTestFolder = fileNameOf(folders_->itemText(chosen));
}

void frmSaveFile::folderChosen(int index)
{
    // Only the "Add New" entry unlocks the box; newFolderEntered locks it again once the folder is
    // made.
    if (index == 0) {
        newFolder_->setEnabled(true);
        newFolderLabel_->setEnabled(true);
    }
}

void frmSaveFile::clickAddNew()
{
    const std::string& W = s_.prefs.TestFolderWord;
    folders_->setCurrentIndex(0);
    folderChosen(0);
    newFolder_->setFocus();
    services_.dialogs.message("Enter a New " + W + " Name\r\rThis will be the " + W + " Name"
                                  + " used when you click on the 'OK (save file)' button.",
                              MsgButtons::OK, MsgIcon::None, "");
}

void frmSaveFile::newFolderEntered()
{
    std::string name = Trim(fileNameOf(newFolder_->text()));
    // An empty box is a normal case: the focus also leaves it when a message opens or another
    // window becomes active.
    if (name.empty())
        return;
    // On failure the typed name stays in the enabled box for another try.
    if (!MakeCustomerFolder(s_, services_.dialogs, name))
        return;
    s_.browse.SelectedTestFolder = name;
    fillFolders(name);
    // Cleared before it is disabled: disabling a box that has the focus sends FocusOut, which
    // leads back into this method and must find no name.
    newFolder_->clear();
    newFolder_->setEnabled(false);
    newFolderLabel_->setEnabled(false);
}

bool frmSaveFile::eventFilter(QObject* watched, QEvent* e)
{
    // finished_ is set before the dialog hides, so the focus lost by closing makes no folder. The
    // event still goes on to the box, which needs it for its own focus handling.
    if (watched == newFolder_ && e->type() == QEvent::FocusOut && !finished_)
        newFolderEntered();
    return QDialog::eventFilter(watched, e);
}

void frmSaveFile::clickOk(bool advanced)
{
    auto& f = s_.files;
    const std::string& W = s_.prefs.TestFolderWord;
    const bool tests = kind_ == kKindTest;
    // Enter in the new-folder box presses OK without moving the focus, so no FocusOut has made the
    // folder yet. If one has, the box is already empty and disabled and this is skipped.
    if (tests && newFolder_->isEnabled() && !newFolder_->text().trimmed().isEmpty())
        newFolderEntered();

    const int callerMode = f.SaveMode;
    const std::string callerWork = f.WorkFilePath;
    // A negative SaveMode belongs to a caller waiting for the save. Coming in with -1 and path P,
    // the save changes these to 3 and the target path; this returns them to -1 and P, so that
    // done() goes on with P. Other modes are left as the save set them.
    auto putBack = [&] {
        if (callerMode < 0) {
            f.WorkFilePath = callerWork;
            f.SaveMode = callerMode;
        }
    };

    // The name and folder boxes are not read on this way, and the dialog closes whether or not the
    // save worked; saved_ alone tells done() which it was.
    if (advanced) {
        f.UseAdvancedDialog = 1;
        f.SaveMode = 3;
        f.FileOpFailed = 0;
        SaveFile(s_, services_.dialogs, windows_);
        saved_ = f.FileOpFailed == 0;
        putBack();
        accept();
        return;
    }

    const std::string name = Trim(fileNameOf(name_->text()));
    name_->setText(uiName(name));
    // EnteredName goes in and comes out of the check; the path further down is built from what is
    // left in it, not from `name`.
    f.EnteredName = name;
    ValidateFileName(s_, services_.dialogs, kindWord_, tests ? 1 : 0, windows_);
    if (f.EnteredName.empty() || f.EnteredName == kCancelledName)
        return;

    if (tests) {
        // Covers both -1, nothing chosen, and 0, the "Add New" line.
        if (folders_->currentIndex() < 1) {
            services_.dialogs.message("You must choose a " + W + " first.", MsgButtons::OK, MsgIcon::None, "");
            return;
        }
        s_.browse.SelectedTestFolder = fileNameOf(folders_->currentText());
    }
    std::string folderError;
    const std::string nativeFolder = MakeSaveFolder(s_, kind_, s_.browse.SelectedTestFolder, folderError);
    if (nativeFolder.empty()) {
        services_.dialogs.message(folderError, MsgButtons::OK, MsgIcon::Exclamation, "");
        return;
    }
    f.WorkFilePath = nativeFolder + "/" + f.EnteredName;
    CheckTargetPath(s_, services_.dialogs, 0, windows_);
    // 0 asks about replacing, 1 returns to the dialog unsaved, and other results go on to the
    // save. No keeps the dialog open for another name; an answer other than Yes or No closes it
    // without saving.
    if (f.FileCheckResult == 0) {
        const MsgAnswer a = AskToReplace(
            services_.dialogs, NativePath(s_, f.WorkFilePath),
            "This " + kindWord_ + " file already exists.  Do you want to replace it with the current " + " specs",
            MsgButtons::YesNoCancel, MsgIcon::Exclamation, kindWord_ + " Name Already Exists");
        if (a == MsgAnswer::No) {
            putBack();
            return;
        }
        if (a != MsgAnswer::Yes) {
            putBack();
            reject();
            return;
        }
    } else if (f.FileCheckResult == 1) {
        putBack();
        return;
    }
    f.WorkFilePath = NativePath(s_, f.WorkFilePath);
    // Copied before SaveFile runs, since WorkFilePath is shared and putBack may change it as well.
    const std::string target = f.WorkFilePath;
    f.SaveMode = 3;
    f.FileOpFailed = 0;
    SaveFile(s_, services_.dialogs, windows_);
    if (f.FileOpFailed == 1) {
        putBack();
        return;   // the failure was reported; the dialog stays for another try
    }
    saved_ = true;
    TakeSavedFile(s_, kind_, target);
    if (windows_.setMainCaption)
        windows_.setMainCaption();
    // Has to come before accept(), which runs done() and its test of SaveMode.
    putBack();
    accept();
}

// Runs its work once, however often the dialog is closed. The dialog is hidden first, so the
// waiting file opens after it has gone.
void frmSaveFile::done(int result)
{
    if (finished_)
        return;
    finished_ = true;
    QDialog::done(result);
    auto& f = s_.files;
    if (f.SaveMode != -1)
        return;
    // Save-then-open: the file chosen in the Open dialog opens only after a
    // save; closed without one, the current file and its changes stay.
    f.SaveMode = 0;
    // FileOpFailed tells the caller that nothing was opened.
    if (!saved_) {
        f.FileOpFailed = 1;
        return;
    }
    f.SpecFileKind = kind_;
    f.FileOpFailed = 0;
    // The Advanced button may have left this at 1, and it must not carry over into the opening.
    f.UseAdvancedDialog = 0;
    OpenFile(s_, services_.dialogs, kSaveOpenFileRead, windows_);
    if (f.FileOpFailed == 1)
        return;
    AfterTestOpened(s_, services_.dialogs);
}

} // namespace zl
