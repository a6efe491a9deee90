/*
 * Detects a decimal comma in a locale and explains in a modal window how to change the setting.
 * Cancel only closes the window and the program goes on; Stop runs the callback given by the
 * caller and then closes too. Both leave the result Rejected, so only the callback tells them
 * apart.
 */
#include "shell/ui/frmComma.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Services.h"
#include "platform/WindowPicture.h"

namespace zl {

bool usesDecimalComma(const QLocale& locale)
{
    // The value has one digit before the decimal symbol, so no thousands separator can be mistaken
    // for it: a US locale gives 2.333, a German one 2,333.
    return locale.toString(7.0 / 3.0, 'f', 3).contains(QLatin1Char(','));
}

QStringList frmComma::paragraphs()
{
    return {
        "Your computer system is set to use commas (,) where decimal points (.) are typically used in numbers.",
        "    Numbers should be displayed     123.45",
        "    Your computer displays              123,45",
        "This will cause problems with this program, where it may not restart correctly and the program's History "
        "Log and other settings will be corrupted.",
        "Procedure to fix problem:",
        "1) Print this message by clicking on the 'Print' button below.  Then quit this program now by clicking on "
        "the 'Stop Program Now' button below.",
        "2) In Windows:  Click on 'Start', then 'Help', then select the 'Index' Help tab and type in 'number'.  "
        "Click on 'numbers format, changing' from the list presented.",
        "3) Click on the 'Click here [ ] to display properties for reginal settings'.  Then be sure to have selected "
        "the 'Numbers' tab to display the current 'Decimal Symbol'.  Change this to a period (.) and then click "
        "'OK'.",
    };
}

// services is held by reference and must outlive the window. endProgram may be empty.
frmComma::frmComma(Services& services, std::function<void()> endProgram, QWidget* parent)
    : QDialog(parent), services_(services), endProgram_(std::move(endProgram))
{
    setObjectName("frmComma");
    setWindowTitle("Critical Problem Encountered");
    setModal(true);

    auto* redFrame = new QFrame(this);
    redFrame->setObjectName("redFrame");
    // The selector limits the border to the frame; without it the label inside would get one as
    // well.
    redFrame->setStyleSheet("#redFrame { border: 5px solid red; }");
    auto* text = new QLabel(paragraphs().join("\n\n"), redFrame);
    text->setObjectName("Label1");
    // Plain text keeps the blank lines between paragraphs and the runs of spaces that set off the
    // sample numbers.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFrameShape(QFrame::Box);
    text->setMargin(8);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    auto* frameLayout = new QVBoxLayout(redFrame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    frameLayout->addWidget(text);

    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    auto* stop = new QPushButton("Stop Program Now", this);
    stop->setObjectName("cmdStop");
    auto* print = new QPushButton("Print", this);
    print->setObjectName("cmdPrint");
    print->setAutoDefault(false);
    // With Print and Stop out of the running, Enter falls to Cancel and cannot end the program by
    // accident.
    stop->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(stop, &QPushButton::clicked, this, &frmComma::stopProgram);
    connect(print, &QPushButton::clicked, this, &frmComma::printWindow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(stop);
    buttons->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(redFrame, 1);
    layout->addLayout(buttons);

    // 7470 by 5475 twips as designed, taller when the system font needs
    // more room for the whole text.
    const int width = 7470 / 15;
    // The wrapped text decides the height at 498 pixels wide: a need of 420 is used as it is,
    // anything below 365 is raised to 365.
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : 0;
    resize(width, std::max(5475 / 15, needed));
}

// The callback may return, as one that merely asks the event loop to exit does, so reject() is
// still needed to end this window's own loop. Calling an empty std::function would throw, hence
// the test.
void frmComma::stopProgram()
{
    if (endProgram_)
        endProgram_();
    reject();
}

void frmComma::printWindow()
{
    PrintWindowPicture(services_, *this, {}, "The message");
}

} // namespace zl
