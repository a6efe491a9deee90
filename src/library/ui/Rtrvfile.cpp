/*
 * A dialog that lists saved tests, engines or vehicles, previews the one clicked and opens or
 * deletes it. For tests a choice runs from clickFolder to listFiles to clickFile to openChosen;
 * the other kinds have one fixed folder and start at listFiles. The dialog shares its state with
 * the rest of the program through ProgramState: SelectedTestFolder is the customer chosen,
 * WorkFilePath the file to open, and FileOpFailed tells whether an open or save went through.
 * Listing again empties WorkFilePath, so a file must be chosen anew after each listing.
 */
#include "library/ui/Rtrvfile.h"

#include <filesystem>

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "core/SystemError.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "library/TestFiles.h"
#include "library/ui/UiText.h"
#include "platform/LeaveRule.h"
#include "platform/CommandWatch.h"
#include "library/ui/frmFilter.h"
#include "specs/ChoiceLists.h"
#include "platform/KeyChoice.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

constexpr int kHelpTopicOpen = 500;
constexpr int kOpenFileRead = 3;

} // namespace

// Gives the row under a point in the viewport's coordinates, or -1 when the point is over the
// empty space below the last item.
int ListItemFromPoint(const QListWidget& list, const QPoint& at)
{
    const QModelIndex index = list.indexAt(at);
    return index.isValid() && index.row() < list.count() ? index.row() : -1;
}

// Builds the widgets first, then the connections, and loads the lists last through activateDialog,
// which needs all the widgets and the checked list order to be there.
Rtrvfile::Rtrvfile(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows))
{
    setObjectName("Rtrvfile");
    setModal(false);
    // Leaving for the main window closes the dialog; the message boxes and
    // child windows of the dialog itself do not.
    CloseWhenLeft(s_.steps, *this, [this] {
        // True keeps the dialog open. ChildFormOpen is set by showFilter while the filter window
        // is up, and closing_ by closeEvent, so a close already under way does not start another.
        return closing_ || s_.ui.ChildFormOpen != 0 || LeftFor(*this) != parentWidget();
    });
    // The kind is taken once, here. openChosen writes it back to SpecFileKind before it saves or
    // opens, as the shared value may have changed while this modeless dialog was up.
    kind_ = s_.files.SpecFileKind;
    const std::string& W = s_.prefs.TestFolderWord;

    auto* top = new QHBoxLayout;
    // The customer folders.
    folderFrame_ = new QGroupBox(uiText(W + "s"), this);
    auto* fl = new QVBoxLayout(folderFrame_);
    folders_ = new QListWidget(folderFrame_);
    folders_->setObjectName("folderList");
    // Mouse presses in a list arrive at its viewport, not at the list widget, so the event filter
    // has to sit there to see the right clicks.
    folders_->viewport()->installEventFilter(this);
    fl->addWidget(folders_);
    rightClickLine_ = new QLabel(uiText("Right click in list above for more " + W + " Options"), folderFrame_);
    rightClickLine_->setWordWrap(true);
    fl->addWidget(rightClickLine_);
    auto* fb = new QHBoxLayout;
    folderDelete_ = new QPushButton("Delete", folderFrame_);
    folderDelete_->setObjectName("folderDelete");
    folderAdd_ = new QPushButton("Add", folderFrame_);
    folderAdd_->setObjectName("folderAdd");
    fb->addWidget(folderDelete_);
    fb->addWidget(folderAdd_);
    fl->addLayout(fb);
    top->addWidget(folderFrame_, 2);

    // The files and the list orders.
    auto* middle = new QVBoxLayout;
    files_ = new QListWidget(this);
    files_->setObjectName("fileList");
    files_->viewport()->installEventFilter(this);
    middle->addWidget(files_, 1);
    countBar_ = new QLabel(this);
    countBar_->setObjectName("countBar");
    middle->addWidget(countBar_);
    filterLine_ = new QLabel(this);
    filterLine_->setObjectName("filterLine");
    filterLine_->setWordWrap(true);
    filterLine_->installEventFilter(this);
    middle->addWidget(filterLine_);
    orderBox_ = new QWidget(this);
    auto* ol = new QVBoxLayout(orderBox_);
    ol->setContentsMargins(0, 0, 0, 0);
    const char* captions[] = {"List by File Name", "List by File Name (include Engine #)",
                              "List by Engine # (include File Name)"};
    for (int i = 0; i < 3; ++i) {
        orders_[i] = new QRadioButton(captions[i], orderBox_);
        ol->addWidget(orders_[i]);
        // A change of order makes two buttons toggle, one off and one on; acting only on the one
        // going on lists the files once. busy_ holds this back while the stored order is being
        // set.
        connect(orders_[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on && !busy_)
                listFiles();
        });
    }
    middle->addWidget(orderBox_);
    top->addLayout(middle, 3);

    // The preview.
    auto* right = new QVBoxLayout;
    chosenBar_ = new QLabel("Chosen File:", this);
    chosenBar_->setObjectName("chosenBar");
    chosenBar_->setStyleSheet("background: #000080; color: white; padding: 2px;");
    right->addWidget(chosenBar_);
    preview_[0] = new QLabel(this);
    right->addWidget(preview_[0]);
    auto* pl = new QHBoxLayout;
    preview_[1] = new QLabel(this);
    preview_[2] = new QLabel(this);
    for (QLabel* l : preview_)
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pl->addWidget(preview_[1]);
    pl->addWidget(preview_[2]);
    right->addLayout(pl);
    notes_ = NewTextBox(this);
    notes_->setObjectName("notesBox");
    notes_->setReadOnly(true);
    right->addWidget(notes_, 1);
    tip_ = new QLabel(uiText("Tip:  Click on a different " + W + " name to display all the tests saved under that "
                             + W + " Name"),
                      this);
    tip_->setWordWrap(true);
    right->addWidget(tip_);
    top->addLayout(right, 4);

    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton("Open", this);
    delete_ = new QPushButton("Delete", this);
    help_ = new QPushButton("Help", this);
    cancel_ = new QPushButton("Cancel", this);
    filter_ = new QPushButton("Filter (find)", this);
    advanced_ = new QPushButton("Advanced", this);
    for (QPushButton* b : {open_, delete_, help_, cancel_, filter_, advanced_}) {
        // In a dialog an auto-default button becomes the default when it has the focus. With that
        // off, Open stays the default for Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    open_->setDefault(true);
    // Help stays off until setHelpWindow brings a function to call.
    help_->setEnabled(false);

    // Tab goes from the customer to its tests and on to what opens them;
    // the buttons that change the customer folders come last.
    QWidget* previous = folders_;
    for (QWidget* next : std::initializer_list<QWidget*>{files_, orders_[0], orders_[1], orders_[2], open_, delete_,
                                                         filter_, advanced_, help_, cancel_, notes_, folderAdd_,
                                                         folderDelete_}) {
        // Qt sets the tab order in pairs, so each widget is linked to the one before it and then
        // becomes the start of the next pair.
        setTabOrder(previous, next);
        previous = next;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(900, 520);

    folderMenu_ = new QMenu(this);
    folderMenu_->setObjectName("mnuFile");
    QAction* del = folderMenu_->addAction("Delete");
    del->setObjectName("mnuDelete");
    QAction* add = folderMenu_->addAction("Add New");
    add->setObjectName("mnuAdd");
    QAction* copy = folderMenu_->addAction("Make Copy");
    copy->setObjectName("mnuCopy");
    QAction* rename = folderMenu_->addAction("Rename");
    rename->setObjectName("mnuRename");
    folderMenu_->addAction("Close This Menu")->setObjectName("mnuPopupClose");
    connect(del, &QAction::triggered, this, &Rtrvfile::deleteFolder);
    connect(add, &QAction::triggered, this, &Rtrvfile::addFolder);
    connect(copy, &QAction::triggered, this, &Rtrvfile::copyFolder);
    connect(rename, &QAction::triggered, this, &Rtrvfile::renameFolder);

    OnListChoice(folders_, ListChoiceKeys::Moving, [this](int row) { clickFolder(row); });
    OnListChoice(files_, ListChoiceKeys::Moving, [this](int row) { clickFile(row); });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The row is chosen first because openChosen takes the file from WorkFilePath, not from
        // the item that was double-clicked.
        const int row = files_->row(item);
        clickFile(row);
        // A file that can not be read was refused by its preview: that one
        // message is all (there is nothing chosen to open).
        if (row == refusedRow_)
            return;
        openChosen(false);
    });
    connect(open_, &QPushButton::clicked, this, [this] { openChosen(false); });
    connect(advanced_, &QPushButton::clicked, this, [this] { openChosen(true); });
    connect(delete_, &QPushButton::clicked, this, &Rtrvfile::deleteChosen);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    connect(filter_, &QPushButton::clicked, this, &Rtrvfile::showFilter);
    connect(folderDelete_, &QPushButton::clicked, this, &Rtrvfile::deleteFolder);
    connect(folderAdd_, &QPushButton::clicked, this, &Rtrvfile::addFolder);
    connect(help_, &QPushButton::clicked, this, [this] {
        if (showHelp_)
            showHelp_(kHelpTopicOpen);
    });

    // The window's load.
    const int order = s_.browse.TestListOrder;
    busy_ = true;
    // Order 0 checks the first button, 1 the second, and any other stored value the third. busy_
    // keeps this from listing files before activateDialog has set the folder and the kind's word.
    orders_[order == 0 ? 0 : order == 1 ? 1 : 2]->setChecked(true);
    busy_ = false;
    s_.browse.FilterJustClosed = 0;
    activateDialog();
}

Rtrvfile::~Rtrvfile() = default;

void Rtrvfile::setFilterWindow(std::function<void()> show)
{
    showFilter_ = std::move(show);
}

void Rtrvfile::setHelpWindow(std::function<void(int)> show)
{
    showHelp_ = std::move(show);
    help_->setEnabled(static_cast<bool>(showHelp_));
}

// Finds a button by its caption. Two buttons read "Delete": the search goes through all
// descendants, so the parent test picks the one of the dialog itself, and the one in the folder
// frame is asked for as "Delete folder".
QPushButton* Rtrvfile::button(const std::string& caption) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == QString::fromStdString(caption) && b->parent() == this)
            return b;
    if (caption == "Delete folder")
        return folderDelete_;
    if (caption == "Add")
        return folderAdd_;
    return nullptr;
}

void Rtrvfile::message(const std::string& text)
{
    services_.dialogs.message(text, MsgButtons::OK, MsgIcon::None, "");
}

// Fits the dialog to its kind and fills its lists. It runs at load and again after the filter
// window, so it must work on a dialog already in use.
void Rtrvfile::activateDialog()
{
    const bool tests = kind_ == kKindTest;
    const bool examples = s_.files.UseExampleFolders == 1;
    delete_->setVisible(!examples && s_.config.BeginnerLevel != 1);
    advanced_->setVisible(tests);
    filter_->setVisible(tests);
    folderFrame_->setVisible(tests);
    orderBox_->setVisible(tests);
    // Set before any listing, since listFiles puts this word into its tip and count bar.
    kindWord_ = KindWord(kind_, s_.files.UseExampleFolders);
    if (tests) {
        // Normally the folder of the current test is selected. When FilterJustClosed is 1 this is
        // skipped, so the user stays in the folder being browsed; the flag is cleared below and
        // counts for one activation only.
        if (s_.browse.FilterJustClosed != 1) {
            SplitCurrentTestPath(s_);
            s_.browse.SelectedTestFolder = s_.test.CurrentTestFolder;
        }
        fillFolders(s_.browse.SelectedTestFolder);
    } else {
        // Engines and vehicles have no customer folders, so listedFolder_ holds the kind's folder
        // path here, not a customer name as it does for tests.
        listedFolder_ = KindFolderPath(kind_, s_.files.UseExampleFolders);
        listFiles();
    }
    setWindowTitle(uiText("Open " + kindWord_ + " File"));
    choosePrompt_ = "You must choose (click on) a " + kindWord_ + " before you can ";
    s_.files.ExternalDriveMode = 0;
    s_.browse.FilterJustClosed = 0;
}

// Rebuilds the folder list and selects the first name equal to `select` without regard to case.
// With no match the first folder is taken, so something is chosen whenever a folder exists.
void Rtrvfile::fillFolders(const std::string& select)
{
    busy_ = true;
    folders_->clear();
    int chosen = -1;
    for (const std::string& name : LibraryFolders(s_)) {
        folders_->addItem(uiName(name));
        if (chosen < 0 && SameNameNoCase(name, select))
            chosen = folders_->count() - 1;
    }
    if (chosen < 0 && folders_->count() > 0)
        chosen = 0;
    busy_ = false;
    if (chosen >= 0) {
        clickFolder(chosen);
    } else {
        // With no folders the files are still listed, for an empty folder name: that clears the
        // old rows, and listFiles shows no message when an empty name is refused.
        s_.browse.SelectedTestFolder.clear();
        listedFolder_.clear();
        listFiles();
    }
}

// Also called from code, after a rename or delete for example, so it moves the highlight itself.
// It sets the shared SelectedTestFolder and the dialog's own listedFolder_ together, then lists; a
// row out of range changes nothing.
void Rtrvfile::clickFolder(int row)
{
    if (row < 0 || row >= folders_->count())
        return;
    folders_->setCurrentRow(row);
    s_.browse.SelectedTestFolder = fileNameOf(folders_->item(row)->text());
    listedFolder_ = s_.browse.SelectedTestFolder;
    listFiles();
}

// The checked button's index is the list order itself. The other kinds have their order buttons
// hidden and are listed by name.
int Rtrvfile::chosenOrder() const
{
    if (kind_ != kKindTest)
        return kOrderByName;
    for (int i = 0; i < 3; ++i)
        if (orders_[i]->isChecked())
            return i;
    return kOrderByName;
}

void Rtrvfile::listFiles()
{
    const std::string& W = s_.prefs.TestFolderWord;
    const bool tests = kind_ == kKindTest;
    chosenBar_->setText("Chosen File:");
    // The file chosen in the former list must not stay open to Open or Delete once its row is
    // gone; openChosen treats an empty path as nothing chosen.
    s_.files.WorkFilePath.clear();
    notes_->setPlainText(uiText("Tip: Single click on a " + kindWord_ + " name to 'choose it' for possible Opening or "
                                "Deleting. A 'preview' of that " + kindWord_ + " will be given in this frame.  Double "
                                "click on a " + kindWord_ + " name to immediately Open it without a preview."));
    files_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool filterOn = tests && s_.browse.FilterActive == 1;
    const FolderListing listing = ListFolder(s_, services_.dialogs, kind_, listedFolder_, chosenOrder(), filterOn);
    // Taken back before the refusal below, so its message box does not come up under the wait
    // cursor. Each override needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (listing.folderBad) {
        if (!listedFolder_.empty())
            message("This " + W + " Name (folder or directory name) is not valid:\r\r      " + listedFolder_
                    + "\r\rChoose another.");
        // Cleared only after the message has named it. With the row at -1 as well, closeEvent will
        // not store the refused folder's row as the selection.
        listedFolder_.clear();
        folders_->setCurrentRow(-1);
        countBar_->clear();
        return;
    }
    filterLine_->setVisible(tests);
    if (filterOn) {
        filterLine_->setText("Files Filtered (all files not listed)  Click on Filter to list all files.");
        filterLine_->setStyleSheet("color: red;");
    } else {
        filterLine_->setText("Files Not Filtered (all files listed)");
        filterLine_->setStyleSheet("color: black;");
    }
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        auto* item = new QListWidgetItem(uiText(listing.entries[i]), files_);
        // The row's text may hold an engine number beside the file name, so the plain file name
        // travels with the item. entries and files run in parallel: index i is the same file in
        // both.
        item->setData(Qt::UserRole, uiName(listing.files[i]));
    }
    countBar_->setText(uiText(CountBarText(listing, kindWord_, filterOn)));
    countBar_->setStyleSheet(filterOn ? "color: red;" : "color: black;");
    clearPreview();
}

void Rtrvfile::clearPreview()
{
    for (QLabel* l : preview_)
        l->clear();
    // The refused row is a position in the list. After a new listing the same number may be
    // another file, which has to be read afresh.
    refusedRow_ = -1;
}

// Gives the file name of the current row, or an empty string when there is none. The name stored
// with the item is used first; only an item without one has its name worked out from the shown
// text, by the current order and kind.
std::string Rtrvfile::chosenEntryFile() const
{
    const int row = files_->currentRow();
    if (row < 0)
        return {};
    const QVariant file = files_->item(row)->data(Qt::UserRole);
    if (file.isValid())
        return fileNameOf(file.toString());
    return NameOnDisk(ChosenFileFromEntry(programTextOf(files_->item(row)->text()), chosenOrder(), kind_));
}

void Rtrvfile::clickFile(int row)
{
    if (row < 0 || row >= files_->count())
        return;
    files_->setCurrentRow(row);
    // The file refused last is not read again (each click of a double-click
    // chooses it): its refusal was said once.
    if (row == refusedRow_)
        return;
    std::string work = chosenEntryFile();
    // A test is named with its customer folder: folder "Smith" and file "RUN1" give "Smith\RUN1".
    // The other kinds go by file name alone.
    if (kind_ == kKindTest)
        work = listedFolder_ + "\\" + work;
    s_.files.FileOpFailed = 0;
    // The preview gets a function instead of a text because the caption of a run type comes from a
    // choice list, looked up by index.
    auto runType = [this](int index) { return ComboListEntry(s_, services_.dialogs, kSpecConditions, kRunTypeItem, index); };
    const FilePreview p = PreviewFile(s_, services_.dialogs, kind_, work, runType);
    // Only a refusal is remembered. A good preview resets this to -1, so going to another file and
    // back tries the refused one again.
    refusedRow_ = p.ok ? -1 : row;
    showPreview(p);
}

void Rtrvfile::showPreview(const FilePreview& p)
{
    chosenBar_->setText(uiText(p.bar));
    // Lines are joined with a return between them, not after the last: "A" and "B" become "A\rB".
    auto joined = [](const std::vector<std::string>& lines) {
        std::string t;
        for (const auto& l : lines)
            t += (t.empty() ? "" : "\r") + l;
        return uiText(t);
    };
    preview_[0]->setText(joined(p.top));
    preview_[1]->setText(joined(p.left));
    preview_[2]->setText(joined(p.right));
    notes_->setPlainText(uiText(p.notes));
}

// Engines and vehicles each have a change flag of their own; every other kind goes by the test's
// flag.
bool Rtrvfile::kindChanged() const
{
    if (kind_ == kKindEngine)
        return s_.test.EngineChanged == 1;
    if (kind_ == kKindVehicle)
        return s_.test.VehicleChanged == 1;
    return s_.test.TestChanged == 1;
}

// Opens the chosen file, or with `advanced` goes on without one. The steps go from harmless to
// final: check the data file, settle unsaved changes, then open. Each early return leaves the
// dialog up, so the user can choose again.
void Rtrvfile::openChosen(bool advanced)
{
    auto& f = s_.files;
    const std::string& W = s_.prefs.TestFolderWord;
    const bool tests = kind_ == kKindTest;
    // A copy, not a reference: the save path below puts it back into WorkFilePath before the Save
    // dialog runs.
    const std::string chosen = f.WorkFilePath;
    if (tests && !chosen.empty() && !advanced) {
        const PathParts p = SplitPath(chosen);
        // The data file must open for reading, as its reader opens it; one
        // that does not is said by what is there.
        const std::string refusal =
            DataFileRefusalText(s_, TestFileOf(s_, "\\zlgdata\\" + p.Folder + "\\" + p.FileName, ".DAT"));
        if (!refusal.empty()) {
            message(refusal);
            return;
        }
    }
    s_.output.CalcWarningShown = 0;
    f.SpecFileKind = kind_;
    // The question is asked only when a test is loaded, this kind has changes, and the file is not
    // being added to a graph.
    if (kindChanged() && s_.history.AddTestForGraph == 0 && s_.test.TestLoaded == 1) {
        std::string name = s_.test.CurrentTestName;
        if (kind_ == kKindEngine)
            name = ShownPath(s_.test.EngineFileName);
        else if (kind_ == kKindVehicle)
            name = ShownPath(s_.test.VehicleFileName);
        const MsgAnswer a = services_.dialogs.message(
            "Save your changes to " + name + " ?\r\rChanges you have made to " + name
                + " since you Opened it will be lost unless you save them now by clicking on Yes.",
            MsgButtons::YesNoCancel, MsgIcon::Question, "Update Current File before Opening New " + kindWord_);
        if (a == MsgAnswer::Yes) {
            if (chosen.empty() && !advanced) {
                message(choosePrompt_ + "open it.");
                return;
            }
            // The Save dialog opens the chosen file when it closes after a
            // save; closed without one, nothing opens and the changes stay.
            f.SaveMode = -1;
            f.WorkFilePath = chosen;
            f.FileOpFailed = 0;
            // The notes are fetched through the callback just before saving, so that TestNotes
            // holds their current text.
            if (windows_.commentText)
                s_.specs.notes.TestNotes = windows_.commentText();
            SaveFile(s_, services_.dialogs, windows_);
            // SaveMode still at -1 means nothing was saved. The dialog then stays open, as it does
            // when FileOpFailed was set.
            if (f.FileOpFailed == 0 && f.SaveMode != -1)
                close();
            return;
        }
        if (a == MsgAnswer::No) {
            if (chosen.empty() && !advanced) {
                message(choosePrompt_ + "open it.");
                return;
            }
            f.FileOpFailed = 0;
            // OpenFile gets neither folder nor mode as arguments, so CurrentTestFolder and
            // UseAdvancedDialog have to be set before the call.
            s_.test.CurrentTestFolder = s_.browse.SelectedTestFolder;
            f.UseAdvancedDialog = advanced ? 1 : 0;
            OpenFile(s_, services_.dialogs, kOpenFileRead, windows_);
            if (f.FileOpFailed == 1)
                return;
            s_.browse.OpenedFromList = 0;
            s_.test.TestLoaded = 1;
            close();
            return;
        }
        // Cancel ends here: nothing is saved or opened, and the changes remain.
        return;
    }
    if (!advanced) {
        if (chosen.empty()) {
            message(choosePrompt_ + "open it.");
            return;
        }
        if (tests && s_.browse.SelectedTestFolder.empty()) {
            message("You must choose (click on) a " + W + " before you can open a " + kindWord_ + ".");
            return;
        }
    }
    f.FileOpFailed = 0;
    s_.test.CurrentTestFolder = s_.browse.SelectedTestFolder;
    f.UseAdvancedDialog = advanced ? 1 : 0;
    OpenFile(s_, services_.dialogs, kOpenFileRead, windows_);
    // On failure the dialog stays open and the steps that follow an opened test are left out.
    if (f.FileOpFailed == 1)
        return;
    finishOpen();
    close();
}

void Rtrvfile::finishOpen()
{
    AfterTestOpened(s_, services_.dialogs);
}

// Deletes the file of the highlighted row after a confirmation. It goes by the row and not by
// WorkFilePath, so a file whose preview was refused can be deleted too.
void Rtrvfile::deleteChosen()
{
    const std::string& W = s_.prefs.TestFolderWord;
    const int row = files_->currentRow();
    if (row < 0) {
        message(choosePrompt_ + "delete it.");
        return;
    }
    const std::string file = chosenEntryFile();
    const bool tests = kind_ == kKindTest;
    if (tests && EqualsNoCase(listedFolder_, "EXAMPLES")) {
        message("You can not delete files from Examples.");
        return;
    }
    // Found out before the deletion because the question must warn that no test will be open
    // afterwards.
    const bool current = tests && IsCurrentTestFile(s_, LibraryFilePath(s_, kind_, listedFolder_, file));
    std::string text = "Permanently delete " + kindWord_ + " \r\r    " + file + "\r";
    if (tests)
        text += "\rFrom " + W + "\r\r    " + listedFolder_ + " !\r";
    if (current)
        text += "\rThis is the test open now.  Once its spec file is deleted no test is open, until you open one.\r";
    text += "\rIf you are not sure, choose No.";
    if (services_.dialogs.message(text, MsgButtons::YesNo, MsgIcon::Critical, "Delete a Test File", 1)
        != MsgAnswer::Yes)
        return;
    const LibraryFileDeletion deleted = DeleteLibraryFile(s_, kind_, listedFolder_, file);
    if (!deleted.removed)
        message(FileFailureText("The file could not be deleted:", deleted.path, deleted.error));
    // Listed again whether or not the deletion worked, so the rows show what is in the folder.
    listFiles();
    // The row above is chosen next: after row 4 it is row 3, and after row 0 none. The count is
    // checked because the new list may be shorter.
    if (row > 0 && row - 1 < files_->count())
        clickFile(row - 1);
}

void Rtrvfile::addFolder()
{
    const std::string& W = s_.prefs.TestFolderWord;
    // A cancelled input gives no value and becomes an empty name, the same as an entry of blanks
    // only, and nothing is added.
    std::string name = Trim(
        InputName(services_.dialogs, "Enter a New " + W + " Name, to be added to this list.", "Add New " + W, "")
            .value_or(std::string()));
    if (!name.empty() && AddCustomerFolder(s_, services_.dialogs, name))
        folderAdded(name);
}

void Rtrvfile::copyFolder()
{
    const std::string& W = s_.prefs.TestFolderWord;
    const std::string folder = s_.browse.SelectedTestFolder;
    if (folder.empty())
        return;
    std::string name = Trim(InputName(services_.dialogs, "Enter a New " + W + " Name to call this copy of " + folder,
                                      "Add New " + W, "Copy of " + folder)
                                .value_or(std::string()));
    if (!name.empty() && CopyCustomerFolder(s_, services_.dialogs, folder, name))
        folderAdded(name);
}

// The new name goes to the end of the list and the selection stays where it was. Listing the files
// again clears the chosen file and its preview.
void Rtrvfile::folderAdded(const std::string& name)
{
    folders_->addItem(uiName(name));
    listFiles();
}

void Rtrvfile::renameFolder()
{
    const std::string& W = s_.prefs.TestFolderWord;
    const std::string folder = s_.browse.SelectedTestFolder;
    if (folder.empty())
        return;
    auto answer = InputName(services_.dialogs, "Enter a New " + W + " Name to call this " + folder, "Rename " + W, folder);
    std::string name = Trim(answer.value_or(std::string()));
    // The comparison is exact, so changing only the case, "smith" to "Smith", goes through as a
    // rename.
    if (name.empty() || name == folder)
        return;
    if (!RenameCustomerFolder(s_, services_.dialogs, folder, name))
        return;
    if (windows_.setMainCaption)
        windows_.setMainCaption();
    const int row = folders_->currentRow();
    // takeItem hands the item over to the caller, so it must be deleted here.
    if (row >= 0)
        delete folders_->takeItem(row);
    folders_->addItem(uiName(name));
    // Choosing the new last row puts the new name into SelectedTestFolder and listedFolder_, which
    // still held the old one.
    clickFolder(folders_->count() - 1);
}

void Rtrvfile::deleteFolder()
{
    const std::string folder = s_.browse.SelectedTestFolder;
    if (folder.empty())
        return;
    // Every test of the folder is counted, whether the filter lists it or not.
    const int tests = static_cast<int>(FilesInFolder(CustomerFolderNative(s_, folder), "*.cfg").size());
    // The count is handed on with the folder, and a false result leaves the list as it is.
    if (!DeleteCustomerFolder(s_, services_.dialogs, folder, tests))
        return;
    const int row = folders_->currentRow();
    if (row >= 0)
        delete folders_->takeItem(row);
    if (folders_->count() == 0) {
        s_.browse.SelectedTestFolder.clear();
        listedFolder_.clear();
        files_->clear();
        return;
    }
    // The folder above is chosen: after row 3 it is row 2. After row 0 it is the folder that moved
    // up into row 0.
    clickFolder(row > 0 ? row - 1 : 0);
}

// Runs the filter window, then loads the dialog anew so that the lists follow the filter. A
// function given through setFilterWindow replaces the built-in window; it should return only when
// the window is done, as ChildFormOpen is cleared right after it.
void Rtrvfile::showFilter()
{
    s_.ui.ChildFormOpen = 1;
    if (showFilter_) {
        showFilter_();
    } else {
        frmFilter filter(s_, services_, windows_, this);
        filter.setHelpWindow(showHelp_);
        filter.exec();
    }
    s_.ui.ChildFormOpen = 0;
    activateDialog();
}

void Rtrvfile::rightClickFolders(const QPoint& at)
{
    const int row = ListItemFromPoint(*folders_, at);
    // The folder under the pointer is chosen before the menu opens, since the menu's commands act
    // on SelectedTestFolder. A click on empty space keeps the folder chosen before.
    if (row >= 0)
        clickFolder(row);
    folderMenu_->popup(folders_->viewport()->mapToGlobal(at));
}

// Returning true ends the event here, so a right click does not reach the list's own handling.
// Everything not taken goes on to QDialog.
bool Rtrvfile::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            if (watched == folders_->viewport()) {
                rightClickFolders(me->position().toPoint());
                return true;
            }
            if (watched == files_->viewport()) {
                message("For these files, highlight the file you want to work on (left click on it), then click on "
                        "the buttons on the bottom for the action you desire.");
                return true;
            }
        }
        if (watched == filterLine_ && me->button() == Qt::LeftButton) {
            showFilter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Rtrvfile::closeEvent(QCloseEvent* e)
{
    // Set first, so the rule for leaving the dialog sees that it is already closing.
    closing_ = true;
    s_.browse.TestListOrder = chosenOrder();
    // No row is current when the folder list is empty, as it is for engines and vehicles; the
    // stored folder then stays as it was.
    if (folders_->currentRow() >= 0)
        s_.browse.SelectedTestFolder = fileNameOf(folders_->currentItem()->text());
    QDialog::closeEvent(e);
}

} // namespace zl
