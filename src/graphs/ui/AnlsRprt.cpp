/*
 * Shows a prepared text read-only, prints it, and for the filtered file list opens the test on the
 * caret's line. The constructor keeps the text twice: as given in programText_, for printing and
 * for cutting columns, and converted in the text box, for the eye. Both must split into the same
 * lines, since openHighlighted takes the caret's block number as the index into paths_ or into the
 * line starts of programText_. After the user confirms, the chosen path travels through the shared
 * files state to OpenFile.
 */
#include "graphs/ui/AnlsRprt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ShownPath.h"
#include "core/PrinterFonts.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/TestBrowser.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

constexpr int kOpenFileRead = 3;
// The filtered list's heading: a line break within its first characters
// means the caret is not on a test's line.
constexpr size_t kListHeadingChars = 50;
constexpr long kListNameChars = 29;
constexpr long kListFolderChars = 24;

// Where each line of `text` begins; a line ends at CR LF, CR or LF.
std::vector<size_t> lineStarts(const std::string& text)
{
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\r' || text[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

// The printer's fixed-pitch font for the list, when the system has one.
void useFixedPrinterFont(QPlainTextEdit& box)
{
    std::vector<std::string> families;
    for (const QString& f : QFontDatabase::families())
        families.push_back(f.toStdString());
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (const auto name = ChooseFixedPrinterFont(families))
        font.setFamily(QString::fromStdString(*name));
    box.setFont(font);
}

QString shown(const std::string& cp1252)
{
    // CR LF goes first; otherwise a pair would become two breaks and the box's line numbers would
    // run ahead of paths_ and lineStarts.
    std::string t = Replace(cp1252, "\r\n", "\n");
    return QString::fromStdString(cp1252ToUtf8(Replace(t, "\r", "\n")));
}

} // namespace

AnlsRprt::AnlsRprt(ProgramState& s, Services& services, const std::string& text, int kind,
                   std::vector<std::string> paths, LibraryWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows)), kind_(kind),
      programText_(text), paths_(std::move(paths))
{
    setObjectName("AnlsRprt");
    setWindowTitle("Analysis Report");
    text_ = NewTextBox(this);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Set after setReadOnly, which replaces the interaction flags itself; keyboard selection lets
    // the caret be moved by keys.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlainText(shown(text));
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    hint_->hide();
    print_ = new QPushButton("Print", this);
    cancel_ = new QPushButton("Cancel", this);
    open_ = new QPushButton("Open This Highlighted File", this);
    open_->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {print_, cancel_, open_}) {
        // In a dialog, Enter would otherwise press an auto-default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(hint_);
    layout->addLayout(buttons);
    resize(720, 520);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
    connect(open_, &QPushButton::clicked, this, &AnlsRprt::openHighlighted);
    connect(print_, &QPushButton::clicked, this, &AnlsRprt::print);

    if (kind_ == kTextWindowFeatures)
        setWindowTitle("Pro-Feat.txt File");
    if (kind_ == kTextWindowFileList) {
        setWindowTitle("Filtered File List");
        useFixedPrinterFont(*text_);
        hint_->setText(shown("Click and drag mouse on a file and " + s_.prefs.TestFolderWord
                             + " to select it, then click on Open to open it."));
        hint_->show();
        open_->show();
    }
}

void AnlsRprt::placeCaret(int line)
{
    // Each line break of the shown text starts a new block, so the block number is the line
    // number.
    QTextCursor c(text_->document()->findBlockByNumber(line));
    text_->setTextCursor(c);
}

void AnlsRprt::openHighlighted()
{
    const int line = text_->textCursor().blockNumber();
    std::string work;
    std::string shown;   // the file as the messages name it
    if (!paths_.empty()) {
        // A line past the end of paths_ leaves work empty and ends at the message below, as does a
        // line with an empty path.
        if (line >= 0 && line < static_cast<int>(paths_.size()))
            work = paths_[static_cast<size_t>(line)];
        shown = ShownPath(work);
    } else {
        // The list's columns: the file name, then its folder.
        const std::vector<size_t> starts = lineStarts(programText_);
        const size_t start = line >= 0 && static_cast<size_t>(line) < starts.size() ? starts[static_cast<size_t>(line)] : 0;
        if (start > kListHeadingChars) {
            // On the last line find_first_of returns npos; the length is then still larger than
            // the rest, and substr stops at the end of the text.
            const std::string row = programText_.substr(start, programText_.find_first_of("\r\n", start) - start);
            const std::string name = Trim(MidChars(row, 1, kListNameChars));
            // MidChars counts from 1: the name is characters 1 to 29, the folder 30 to 53. The
            // cp1252 text has one byte per character, so the columns hold for accented names too.
            const std::string folder = Trim(MidChars(row, kListNameChars + 1, kListFolderChars));
            if (!name.empty())
                work = folder + "\\" + name;
            shown = work;   // the list's own text
        }
    }
    if (work.empty()) {
        services_.dialogs.message("You must click on the file you wish to open, to place the blinking cursor on that "
                                  "file, then click on Open.  Try again.",
                                  MsgButtons::OK, MsgIcon::None, "");
        return;
    }
    if (services_.dialogs.message("Open this file ?\r\r     " + shown, MsgButtons::YesNo, MsgIcon::None, "Open Test ?", 1)
        != MsgAnswer::Yes)
        return;
    auto& f = s_.files;
    f.SpecFileKind = 0;
    f.UseAdvancedDialog = 0;
    f.WorkFilePath = work;
    // Cleared first, so that a 1 after OpenFile comes from this call and not from an earlier one.
    f.FileOpFailed = 0;
    OpenFile(s_, services_.dialogs, kOpenFileRead, windows_);
    // A failed open ends without the follow-up and without the closing message.
    if (f.FileOpFailed == 1)
        return;
    AfterTestOpened(s_, services_.dialogs);
    services_.dialogs.message("This file (" + SplitPath(shown).FileName + ") will be at Main Screen when you return to it.",
                              MsgButtons::OK, MsgIcon::None, "");
}

bool AnlsRprt::print()
{
    // Override cursors form a stack, so the restore below must match this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = PrintTextReport(s_, services_, programText_, kind_);
    QApplication::restoreOverrideCursor();
    return printed;
}

} // namespace zl
