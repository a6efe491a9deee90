/*
 * Builds the dialog that writes the shown results grid to an ASCII file and can then pass that
 * file to the e-mail window. The check boxes are loaded from the program's configuration and the
 * name from a string the caller owns. Browse, Save, Cancel and closing all first write both back
 * through one storing method, so no way out loses them. A save works from those stored values, not
 * from the widgets, so storing has to come before writing.
 */
#include "output/ui/FileOptns.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/PathHelpers.h"
#include "output/AsciiExport.h"
#include "output/ui/frmEmailing.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"

namespace zl {

namespace {

// The export's path as the box shows it and as the file system spells it.
QString exportText(const std::string& path) { return QString::fromStdString(asUtf8(path)); }
// Gives UTF-8 bytes, with no conversion to Windows-1252, so a name with accents keeps the spelling
// exportText put into the box.
std::string exportBytes(const QString& text) { return text.toStdString(); }

} // namespace

// Keeps fileName by reference and writes to it until the dialog is done, so the caller's string
// must outlive the window. The grid is the dialog's own copy.
FileOptns::FileOptns(ProgramState& s, Services& services, ResultsGrid grid, std::string& fileName,
                     std::function<void()> emailWindow, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), grid_(std::move(grid)), fileName_(fileName),
      emailWindow_(std::move(emailWindow))
{
    // The first two times the user leaves the window after it opens pass;
    // the third closes it.
    CloseWhenLeft(s_.steps, *this, [this] {
        if (deactivations_ == 0)
            return false;
        // The counter runs 22, 21, 0: the first leave sets 21, the second sets 0, and the third
        // finds 0 above and returns false, which lets the window be closed.
        deactivations_ = deactivations_ == 22 ? 21 : 0;
        return true;
    }, [this] { reject(); });
    setObjectName("FileOptns");
    setWindowTitle("Save as ASCII File");
    auto* lay = new QVBoxLayout(this);
    auto* frame = new QGroupBox("ASCII File Options", this);
    frame->setObjectName("Frame3D1");
    auto* boxes = new QVBoxLayout(frame);
    static constexpr const char* kCaptions[] = {"Comma Separated", "Include Text", "Convert to Columns",
                                                "Include Comments", "Include Test Summary Info"};
    for (int i = 0; i < 5; ++i) {
        auto* box = new QCheckBox(kCaptions[i], frame);
        box->setObjectName(QString("Check3D1_%1").arg(i));
        // The position is the option's number: the same index is used for AsciiOptions when
        // loading and in storeAsciiOptions when reading the ticks.
        options_[static_cast<size_t>(i)] = box;
        boxes->addWidget(box);
    }
    lay->addWidget(frame);

    auto* panel = new QGroupBox("File Name", this);
    panel->setObjectName("Panel3D1");
    auto* name = new QHBoxLayout(panel);
    text1_ = new QLineEdit(panel);
    text1_->setObjectName("Text1");
    text1_->setMinimumWidth(260);
    name->addWidget(text1_);
    lay->addWidget(panel);

    auto* row = new QGridLayout;
    static constexpr const char* kButtons[] = {"Save File", "Cancel", "Browse", "Save File, then Email It"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(kButtons[i], this);
        b->setObjectName(QString("Command1_%1").arg(i));
        // Without this, Enter in the file name box would press one of the buttons, as QDialog does
        // with auto-default buttons.
        b->setAutoDefault(false);
        buttons_[static_cast<size_t>(i)] = b;
    }
    row->addWidget(buttons_[2], 0, 0);
    row->addWidget(buttons_[0], 0, 1);
    row->addWidget(buttons_[3], 1, 0, 1, 2);
    row->addWidget(buttons_[1], 2, 1);
    lay->addLayout(row);

    auto* tip = new QGroupBox(" Tip ", this);
    tip->setObjectName("Frame3D2");
    auto* tipLay = new QVBoxLayout(tip);
    auto* tipText = new QLabel("Enter a valid file name (and path) to save ASCII file.  Refer to page 98 and 102 in "
                               "User's Manual for definitions of Options",
                               tip);
    tipText->setObjectName("Label1");
    tipText->setWordWrap(true);
    tipLay->addWidget(tipText);
    lay->addWidget(tip);

    connect(buttons_[0], &QPushButton::clicked, this, [this] { save(false); });
    // Cancel only means that no file is written; the ticks and the typed name are still kept.
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        storeAsciiOptions();
        reject();
    });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { browse(); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] { save(true); });

    // The activation's values.
    text1_->setText(exportText(fileName_));
    for (int i = 0; i < 5; ++i)
        if (s_.config.AsciiOptions[static_cast<size_t>(i)] == 1)
            options_[static_cast<size_t>(i)]->setChecked(true);
}

void FileOptns::storeAsciiOptions()
{
    AsciiExportOptions o;
    o.commaSeparated = options_[0]->isChecked();
    o.includeText = options_[1]->isChecked();
    o.convertToColumns = options_[2]->isChecked();
    o.includeComments = options_[3]->isChecked();
    o.includeSummary = options_[4]->isChecked();
    StoreAsciiOptions(s_, o);
    fileName_ = exportBytes(text1_->text());
}

// The typed name is resolved to a full target path first, so the file dialog opens in that folder
// with that name filled in. If the user cancels there, the box stays as it was. A chosen path goes
// into the box only and reaches fileName_ at the next store.
void FileOptns::browse()
{
    storeAsciiOptions();
    const std::string typed = exportBytes(text1_->text());
    const std::string path = AsciiTargetPath(s_, typed);
    FileDialogRequest r;
    r.title = "Save a File";
    r.startFolder = SplitPath(path).Folder;
    r.defaultName = SplitPath(path).FileName;
    r.filters = {{"All Files (*.*)", "*.*"}};
    if (auto chosen = services_.dialogs.saveFile(r))
        text1_->setText(exportText(*chosen));
}

void FileOptns::save(bool thenEmail)
{
    // Must come first: the write below takes its name from fileName_ and its options back out of
    // s_.
    storeAsciiOptions();
    const AsciiWriteResult r =
        WriteAsciiFile(s_, services_, fileName_, grid_, AsciiOptionsFrom(s_), thenEmail);
    if (r == AsciiWriteResult::CloseWindow) {
        reject();
        return;
    }
    // A plain save leaves the window open, and so does a write that did not succeed, so the user
    // can change the name and try again.
    if (r != AsciiWriteResult::Written || !thenEmail)
        return;
    // The e-mail window picks its attachments from these flags as it opens, so they are set
    // beforehand, with the ASCII file as the only one asked for.
    s_.mail.EmailGraphBitmap = 0;
    s_.mail.EmailPdfReport = 0;
    s_.mail.EmailAsciiFile = 1;
    s_.mail.EmailAsciiPath = s_.files.WorkFilePath;
    // Either window has to run modally: the flag is cleared as soon as this returns, and a window
    // still open would then find no ASCII file asked for at its next activation.
    if (emailWindow_) {
        emailWindow_();
    } else {
        frmEmailing mail(s_, services_, this);
        mail.exec();
    }
    s_.mail.EmailAsciiFile = 0;
}

// Accepting, rejecting and the close after the third leave all end here, so the options are stored
// even when no button was pressed.
void FileOptns::done(int r)
{
    storeAsciiOptions();
    QDialog::done(r);
}

} // namespace zl
