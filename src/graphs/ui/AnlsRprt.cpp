#include "graphs/ui/AnlsRprt.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/TestBrowser.h"
#include "library/PathHelpers.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr int kOpenFileRead = 3;

QString shown(const std::string& cp1252)
{
    std::string t = Replace(cp1252, "\r\n", "\n");
    return QString::fromStdString(cp1252ToUtf8(Replace(t, "\r", "\n")));
}

} // namespace

AnlsRprt::AnlsRprt(ProgramState& s, Services& services, const std::string& text, int kind,
                   std::vector<std::string> paths, LibraryWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows)), kind_(kind),
      paths_(std::move(paths))
{
    setObjectName("AnlsRprt");
    setWindowTitle("Analysis Report");
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlainText(shown(text));
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    hint_->hide();
    print_ = new QPushButton("Print", this);
    // Printing comes with the printer service.
    print_->setEnabled(false);
    cancel_ = new QPushButton("Cancel", this);
    open_ = new QPushButton("Open This Highlighted File", this);
    open_->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {print_, cancel_, open_}) {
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

    if (kind_ == kTextWindowFeatures)
        setWindowTitle("Pro-Feat.txt File");
    if (kind_ == kTextWindowFileList) {
        setWindowTitle("Filtered File List");
        text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        hint_->setText(shown("Click and drag mouse on a file and " + s_.prefs.TestFolderWord
                             + " to select it, then click on Open to open it."));
        hint_->show();
        open_->show();
    }
}

void AnlsRprt::placeCaret(int line)
{
    QTextCursor c(text_->document()->findBlockByNumber(line));
    text_->setTextCursor(c);
}

void AnlsRprt::openHighlighted()
{
    const int line = text_->textCursor().blockNumber();
    const std::string work = line >= 0 && line < static_cast<int>(paths_.size()) ? paths_[line] : std::string();
    if (work.empty()) {
        services_.dialogs.message("You must click on the file you wish to open, to place the blinking cursor on that "
                                  "file, then click on Open.  Try again.",
                                  MsgButtons::OK, MsgIcon::None, "");
        return;
    }
    if (services_.dialogs.message("Open this file ?\r\r     " + work, MsgButtons::YesNo, MsgIcon::None, "Open Test ?", 1)
        != MsgAnswer::Yes)
        return;
    auto& f = s_.files;
    f.SpecFileKind = 0;
    f.UseAdvancedDialog = 0;
    f.WorkFilePath = work;
    f.FileOpFailed = 0;
    OpenFile(s_, services_.dialogs, kOpenFileRead, windows_);
    if (f.FileOpFailed == 1)
        return;
    AfterTestOpened(s_, services_.dialogs);
    services_.dialogs.message("This file (" + SplitPath(work).FileName + ") will be at Main Screen when you return to it.",
                              MsgButtons::OK, MsgIcon::None, "");
}

} // namespace zl
