/*
 * Looks for the file named in s_.browse.SeekPath on a chosen drive and leaves the path picked in
 * that same field, or an empty text when the window closes with nothing chosen. clickSearch sets
 * up a FileSeek and starts searchOn, which works in short slices on the window's own thread and
 * queues itself again until the search is finished, halted or failed. endSearch then takes a
 * single hit at once, or leaves the list for the user to pick from. Until choose or a close
 * overwrites it, SeekPath still holds the pattern, so a search can be repeated on another drive.
 */
#include "library/ui/frmSeek.h"

#include <exception>

#include <QElapsedTimer>
#include <QPointer>

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Drives.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/FileSeek.h"
#include "library/ui/UiText.h"
#include "platform/CommandWatch.h"
#include "platform/DialogScript.h"

namespace zl {

namespace {

constexpr int kWindowWidthTwips = 4095;
constexpr int kSeekTwipsPerPixel = 15;

// Gives "C: [DATA]" for a volume labelled DATA, falls back to the mount folder when there is no
// label, and gives plain "C:" when both are empty.
QString driveCaption(const Volume& v)
{
    QString text = QString("%1:").arg(QChar(v.letter));
    const std::string name = v.label.empty() ? v.mountFolder : v.label;
    if (!name.empty())
        text += QString(" [%1]").arg(QString::fromStdString(name));
    return text;
}

} // namespace

frmSeek::frmSeek(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), limit_(kMaxSeekResults)
{
    setObjectName("frmSeek");
    setWindowTitle("File Seek");
    setModal(true);

    instruction_ = new QLabel(this);
    instruction_->setObjectName("Label2");
    instruction_->setWordWrap(true);
    drives_ = new QComboBox(this);
    drives_->setObjectName("Drive1");
    found_ = new QLabel(this);
    found_->setObjectName("Label1");
    auto* foldersCaption = new QLabel("Folders Searched:", this);
    foldersCaption->setObjectName("Label4");
    folders_ = new QLabel("0", this);
    folders_->setObjectName("Label5");
    results_ = new QListWidget(this);
    results_->setObjectName("List1");
    pickFrame_ = new QFrame(this);
    pickFrame_->setObjectName("Frame3D1");
    pickFrame_->setFrameShape(QFrame::StyledPanel);
    pick_ = new QLabel(pickFrame_);
    pick_->setObjectName("Label3");
    pick_->setWordWrap(true);
    (new QVBoxLayout(pickFrame_))->addWidget(pick_);
    pickFrame_->hide();
    search_ = new QPushButton("Search", this);
    search_->setObjectName("Command1_0");
    halt_ = new QPushButton("Cancel/Halt", this);
    halt_->setObjectName("Command1_1");
    use_ = new QPushButton("Use", this);
    use_->setObjectName("Command1_2");
    use_->hide();
    // No button answers Enter by default, so the key neither starts nor halts a search.
    for (QPushButton* b : {search_, halt_, use_})
        b->setAutoDefault(false);

    auto* count = new QHBoxLayout;
    count->addWidget(foldersCaption);
    count->addWidget(folders_);
    count->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search_);
    buttons->addWidget(halt_);
    buttons->addWidget(use_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction_);
    layout->addWidget(drives_);
    layout->addWidget(found_);
    layout->addLayout(count);
    layout->addWidget(results_, 1);
    layout->addWidget(pickFrame_);
    layout->addLayout(buttons);

    connect(search_, &QPushButton::clicked, this, &frmSeek::clickSearch);
    connect(halt_, &QPushButton::clicked, this, &frmSeek::clickHalt);
    connect(use_, &QPushButton::clicked, this, &frmSeek::clickUse);
    // clickUse reads the current item, so the clicked row is made current first.
    connect(results_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        results_->setCurrentItem(item);
        clickUse();
    });

    fillDrives();
    // Without a drive C the combo box keeps the selection it already has.
    selectDrive('C');
    showInstruction();
    // 4095 / 15 is 273, doubled to a width of 546 pixels.
    resize(kWindowWidthTwips / kSeekTwipsPerPixel * 2, 360);
}

// The override cursor belongs to the whole application, so a window destroyed in mid-search has to
// take it back. reject and endSearch clear searching_ when they do so themselves, which keeps it
// from being restored twice.
frmSeek::~frmSeek()
{
    if (searching_)
        QApplication::restoreOverrideCursor();
}

void frmSeek::fillDrives()
{
    // Without a drive service the list comes from the volumes already known. clickSearch looks up
    // the root folder in this same list.
    if (services_.drives)
        s_.files.KnownDrives = services_.drives->volumes();
    drives_->clear();
    for (const Volume& v : s_.files.KnownDrives)
        if (v.letter)
            drives_->addItem(driveCaption(v), QChar(v.letter));
}

bool frmSeek::selectDrive(char letter)
{
    const int i = drives_->findData(QChar(letter));
    if (i >= 0)
        drives_->setCurrentIndex(i);
    return i >= 0;
}

void frmSeek::showInstruction()
{
    instruction_->setText("Select Drive to Search for " + uiName(s_.browse.SeekPath) + "\nThen click on the Search Button");
}

void frmSeek::clickSearch()
{
    if (searching_)
        return;
    const std::string pattern = s_.browse.SeekPath;
    const QString drive = drives_->currentData().toString();
    const std::string root = drive.isEmpty() ? std::string() : DriveFolder(s_.files.KnownDrives, drive.at(0).toLatin1());
    QApplication::setOverrideCursor(Qt::BusyCursor);
    found_->clear();
    showInstruction();
    results_->clear();
    pickFrame_->hide();
    use_->hide();
    // Set before searchOn, because a short search can finish within that call and endSearch clears
    // the flag.
    searching_ = true;
    halted_ = false;
    seek_ = std::make_unique<FileSeek>(root, pattern, limit_);
    // Counts the rows already listed from seek_->found(), so it starts again together with the new
    // FileSeek and the emptied list.
    shown_ = 0;
    searchOn();
}

// Adds only the hits that came since the last call: with 3 shown and 5 found, it appends the
// fourth and fifth and the caption ends at 5.
void frmSeek::listFound()
{
    for (; shown_ < seek_->found().size(); ++shown_) {
        const std::string& path = seek_->found()[shown_];
        auto* item = new QListWidgetItem(QString::fromStdString(asUtf8(path)), results_);
        // The raw bytes of the path are kept beside the text, which was converted for display;
        // clickUse returns these bytes unchanged.
        item->setData(Qt::UserRole, QByteArray::fromStdString(path));
        found_->setText(QString(" %1 Occurances Found of ").arg(shown_ + 1) + uiText(s_.browse.SeekPath));
    }
}

void frmSeek::searchOn()
{
    // The search goes through the folders a slice at a time; between the
    // slices the event loop turns at the top (Halt, closing the window).
    constexpr qint64 kSliceMs = 40;
    QElapsedTimer slice;
    slice.start();
    bool failed = false;
    std::string failure;
    bool more = true;
    try {
        // The time is tested before the step, so a slice that runs out leaves `more` true and the
        // search is queued again. Only a step that returns false marks the end.
        while (!halted_ && slice.elapsed() < kSliceMs && (more = seek_->step())) {
            folders_->setText(QString::number(seek_->foldersSearched()));
            listFound();
            if (stepHook_)
                stepHook_();
        }
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    }
    if (!failed && !halted_ && more) {
        // The window may be gone when the timer fires, hence the QPointer. If it was only closed,
        // searching_ is false and seek_ is released, so the queued slice must not run.
        services_.clock.after(0, [self = QPointer<frmSeek>(this)] {
            if (self)
                CommandWhenFree(self->s_.steps, self.data(), "zl::frmSeek: the search goes on", [self] {
                    if (self->searching_)
                        self->searchOn();
                });
        });
        return;
    }
    if (!failed) {
        // The step that ends the search skips the loop body, so hits and folders it added are
        // shown here.
        listFound();
        folders_->setText(QString::number(seek_->foldersSearched()));
    }
    endSearch(failed, failure);
}

void frmSeek::endSearch(bool failed, const std::string& failure)
{
    const std::string pattern = s_.browse.SeekPath;
    const QString drive = drives_->currentData().toString();
    // Taken out of the member, and the search marked as over, before any message opens; the hits
    // stay reachable through the local pointer.
    const std::unique_ptr<FileSeek> seek = std::move(seek_);
    searching_ = false;
    QApplication::restoreOverrideCursor();

    if (closing_)
        return;
    if (failed) {
        // A search that fails closes the window; the program goes on.
        services_.dialogs.message(failure + ". Unexpected error, exiting Seek Function.");
        s_.browse.SeekPath.clear();
        QDialog::reject();
        return;
    }
    // The entries listed up to the limit stay and can still be used.
    if (seek->tooMany()) {
        services_.dialogs.message("Too many entries found to display in listbox.");
        stopped();
        return;
    }
    if (halted_) {
        stopped();
        return;
    }
    const auto& found = seek->found();
    // The window stays open, so another drive can be tried.
    if (found.empty()) {
        services_.dialogs.message("This file was not found on the " + drive.toStdString()
                                  + " Drive.  Possible reasons include:\r\r    -  You do not own the correct version "
                                    "of this\r       Vehicle Program.\r\r    -  This program is on a different disk "
                                    "drive.");
        return;
    }
    if (found.size() == 1) {
        choose(found[0]);
        return;
    }
    stopped();
    pick_->setText("Double click (or single click and click on 'Use') on the occurance of " + uiText(pattern)
                   + " you want to use.");
    pickFrame_->show();
}

// Makes the list usable after a search: a row the user has already selected is kept, otherwise the
// first becomes current so that Use has something to take. With an empty list Use does nothing.
void frmSeek::stopped()
{
    use_->show();
    if (results_->count() > 0 && !results_->currentItem())
        results_->setCurrentRow(0);
}

// Outside a search this button is Cancel. During one, Yes only sets halted_; the next slice sees
// it and ends through endSearch, which keeps the hits found so far.
void frmSeek::clickHalt()
{
    if (!searching_) {
        s_.browse.SeekPath.clear();
        QDialog::reject();
        return;
    }
    const MsgAnswer answer = services_.dialogs.message("Halt searching for file ?", MsgButtons::YesNo, MsgIcon::None,
                                                       "                   Halt ?                    ");
    if (answer == MsgAnswer::Yes)
        halted_ = true;
}

void frmSeek::clickUse()
{
    QListWidgetItem* item = results_->currentItem();
    // A double click during the search also ends here and is ignored.
    if (!item || searching_)
        return;
    choose(item->data(Qt::UserRole).toByteArray().toStdString());
}

void frmSeek::choose(const std::string& path)
{
    // Replaces the pattern with the chosen path, which is how the opener gets the result.
    s_.browse.SeekPath = path;
    accept();
}

void frmSeek::reject()
{
    // Closing the window during a search halts it; the window then closes
    // with nothing chosen.
    if (searching_) {
        halted_ = true;
        closing_ = true;
        // Stops a slice still queued, and keeps the destructor from restoring the cursor a second
        // time.
        searching_ = false;
        seek_.reset();
        QApplication::restoreOverrideCursor();
    }
    s_.browse.SeekPath.clear();
    QDialog::reject();
}

} // namespace zl
