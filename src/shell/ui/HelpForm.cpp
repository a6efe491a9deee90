/*
 * Shows one page of a help topic in a fixed-size window whose height follows the wrapped text. The
 * page position lives in the program state, not in the window: the opener stores topic and page
 * before it builds the form, the buttons only move HelpPage, and loadPage then sets caption, text
 * and layout again. Cancel and leaving for another window both end in done.
 */
#include "shell/ui/HelpForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "shell/HelpPages.h"
#include "platform/LeaveRule.h"
#include "platform/CommandWatch.h"
#include "platform/ProgramFonts.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

constexpr int kTwipsPerPixel = 15;
// Adding half the divisor rounds to the nearest pixel, for values of zero or more: 7000 twips give
// 7007 / 15 = 467, where plain division would give 466.
int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// The designed window and its controls, in twips.
constexpr int kDesignLeft = 1065, kDesignTop = 1725, kDesignWidth = 7320, kDesignHeight = 3960;
constexpr int kLabelLeft = 120, kLabelTop = 120, kLabelWidth = 7000;
constexpr int kButtonHeight = 375, kButtonGap = 300;
constexpr int kBottomEdge = 6500;

QString fromProgram(const std::string& cp1252)
{
    QString text = QString::fromStdString(cp1252ToUtf8(cp1252));
    // The pairs go first; replacing single CRs before them would turn each CR LF into two line
    // breaks.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

} // namespace

HelpForm::HelpForm(ProgramState& s, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s)
{
    setObjectName("HelpForm");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSizeF(WindowPoints(8.25));
    f.setBold(true);
    setFont(f);

    label_ = new QLabel(this);
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextFormat(Qt::PlainText);
    next_ = new QPushButton("Next Screen", this);
    next_->setObjectName("Command1");
    previous_ = new QPushButton("Last (previous) Screen", this);
    previous_->setObjectName("Command2");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Command3");
    // A push button in a dialog is auto-default, so without this Enter would press one.
    for (QPushButton* b : {next_, previous_, cancel_})
        b->setAutoDefault(false);
    connect(next_, &QPushButton::clicked, this, &HelpForm::nextPage);
    connect(previous_, &QPushButton::clicked, this, &HelpForm::previousPage);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving for another window of the program closes the help window.
    CloseWhenLeft(s_.steps, *this, [this] { return closing_; }, [this] { reject(); });

    loadPage();
}

void HelpForm::loadPage()
{
    const HelpPageView v = LoadHelpPage(s_);
    setWindowTitle(fromProgram(v.caption));
    const int labelWidth = px(kLabelWidth);
    if (!v.known) {
        // The window as designed.
        label_->clear();
        label_->setGeometry(px(kLabelLeft), px(kLabelTop), labelWidth, px(kDesignHeight - 1200));
        const int buttonsTop = px(kDesignHeight - 1200 + kLabelTop + kButtonGap);
        next_->setGeometry(px(240), buttonsTop, px(1815), px(kButtonHeight));
        previous_->setGeometry(px(2280), buttonsTop, px(2775), px(kButtonHeight));
        cancel_->setGeometry(px(5280), buttonsTop, px(1815), px(kButtonHeight));
        setFixedSize(px(kDesignWidth), px(kDesignHeight));
        move(px(kDesignLeft), px(kDesignTop));
        return;
    }
    label_->setText(fromProgram(v.text));
    const int labelHeight = v.text.empty() ? 0 : label_->heightForWidth(labelWidth);
    label_->setGeometry(px(kLabelLeft), px(kLabelTop), labelWidth, labelHeight);
    const int buttonsTop = px(kLabelTop) + labelHeight + px(kButtonGap);
    next_->setGeometry(px(240), buttonsTop, px(1815), px(kButtonHeight));
    previous_->setGeometry(px(2280), buttonsTop, px(2775), px(kButtonHeight));
    cancel_->setGeometry(px(5280), buttonsTop, px(1815), px(kButtonHeight));
    next_->setEnabled(v.nextEnabled);
    previous_->setEnabled(v.previousEnabled);
    // The 80 pixels beyond the text are 8 above it, the gap of 20, the buttons' 25 and 27 below
    // them. A text of 200 pixels gives a height of 280 and a top of 433 - 280 = 153, so the bottom
    // edge stays put between pages until the text passes 353 pixels.
    const int height = labelHeight + px(1200);
    setFixedSize(labelWidth + px(400), height);
    move(px(kDesignLeft), std::max(0, px(kBottomEdge) - height));
}

void HelpForm::nextPage()
{
    if (s_.ui.HelpPage < s_.ui.HelpLastPage)
        ++s_.ui.HelpPage;
    loadPage();
}

void HelpForm::previousPage()
{
    if (s_.ui.HelpPage > 0)
        --s_.ui.HelpPage;
    loadPage();
}

void HelpForm::done(int result)
{
    s_.ui.KeepCalcOpen = 0;
    // Set before the base class hides the window: hiding takes the focus away, and the leave rule
    // asks this flag.
    closing_ = true;
    QDialog::done(result);
}

void HelpForm::closeEvent(QCloseEvent* e)
{
    // QDialog turns a close event into reject only while the window is visible, so KeepCalcOpen is
    // cleared here too.
    s_.ui.KeepCalcOpen = 0;
    QDialog::closeEvent(e);
}

void ShowHelpTopic(ProgramState& s, int topic, QWidget* parent)
{
    ShowHelpTopic(s, topic, HelpIsModal(s, topic), parent);
}

void ShowHelpTopic(ProgramState& s, int topic, bool modal, QWidget* parent)
{
    s.ui.HelpTopic = topic;
    s.ui.HelpPage = 0;
    auto* help = new HelpForm(s, parent);
    if (modal) {
        help->exec();
        delete help;
        return;
    }
    // The signal comes from inside the form's own done, so the deletion has to wait for the event
    // loop.
    QObject::connect(help, &QDialog::finished, help, &QObject::deleteLater);
    ShowOpened(*help);
}

} // namespace zl
