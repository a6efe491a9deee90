/*
 * Lets the user choose the parts of the printed test report and starts the printing. The check
 * boxes mirror the first entries of PrintOptions: they are loaded when the window is built or
 * activated, and stored when it is left, closed or about to print. Printing gathers the current
 * report and a set of callbacks for the desktop folder, Acrobat, the e-mail window and the wait
 * cursor, and hands them to the print command, whose result decides whether the window closes.
 */
#include "output/ui/PrntOptns.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "output/PrintOptions.h"
#include "platform/EscapeKey.h"
#include "platform/LeaveRule.h"
#include "platform/QtSystem.h"

namespace zl {

namespace {

// Lies outside the eight entries of options_, so this box has its own member and is never stored
// with the report options.
constexpr int kEmailPdfBox = 17;

QString shown(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }

} // namespace

PrntOptns::PrntOptns(ProgramState& s, Services& services, PrintOptionsOpeners openers, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(s), services_(services), openers_(std::move(openers))
{
    // Each coming shows the printer and the kept options again; leaving
    // the window stores the check boxes.
    WhenActiveOrLeft(*this, [this] { activateWindowState(); }, [this](QWidget*) { storePrintOptions(); });
    setObjectName("PrntOptns");
    setWindowTitle("Print Reports Options");

    auto* frame = new QGroupBox("Test Results Report Options", this);
    frame->setObjectName("Frame3D1");
    auto* lay = new QVBoxLayout(frame);
    lay->setSpacing(4);
    // The boxes in the order the window shows them, top to bottom.
    static const struct {
        // The box's place in PrintOptions and options_, independent of its row: "Include Test
        // Conditions" is shown first but is entry 2.
        int index;
        const char* caption;
    } kBoxes[] = {
        {2, "Include Test Conditions"}, {0, "Include Engine Specs "}, {1, "Include Test Comments"},
        {3, "Request Report Comment"},  {4, "Include Test Summary"},  {5, "Include Zephlog Specs"},
        {7, "Include Dyno Specs"},      {6, "Larger Fonts (print size)"},
    };
    for (const auto& b : kBoxes) {
        auto* box = new QCheckBox(b.caption, frame);
        box->setObjectName(QString("Check3D1_%1").arg(b.index));
        options_[static_cast<size_t>(b.index)] = box;
        lay->addWidget(box);
    }
    lay->addSpacing(8);
    emailPdf_ = new QCheckBox("Email as PDF File", frame);
    emailPdf_->setObjectName(QString("Check3D1_%1").arg(kEmailPdfBox));
    // With no e-mail window to open, the box stays disabled and therefore unticked, so printReport
    // never asks for a PDF to mail.
    emailPdf_->setEnabled(static_cast<bool>(openers_.showEmailWindow));
    if (!openers_.showEmailWindow)
        emailPdf_->setToolTip("E-mail is not available in this version.");
    lay->addWidget(emailPdf_);
    label5_ = new QLabel("Printer:", frame);
    label5_->setObjectName("Label5");
    label5_->setWordWrap(true);
    label5_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches its mouse events instead.
    label5_->installEventFilter(this);
    lay->addWidget(label5_);
    lay->addSpacing(8);
    print_ = new QPushButton("Print Report Using These Specs", frame);
    print_->setObjectName("Command1_2");
    lay->addWidget(print_);
    lay->addSpacing(8);
    close_ = new QPushButton("Close", frame);
    close_->setObjectName("Command1_3");
    lay->addWidget(close_);
    connect(print_, &QPushButton::clicked, this, [this] { printReport(); });
    connect(close_, &QPushButton::clicked, this, [this] { closeCommand(); });

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    // Keeps the user from shrinking the window below what its contents need. The starting size is
    // at least 223 by 301 pixels, from 3345 / 15 and 4515 / 15.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    // 3345 by 4515 twips as designed, larger when the captions need it.
    resize(std::max(3345 / 15, sizeHint().width()), std::max(4515 / 15, sizeHint().height()));
    // Loads the boxes before the window is first activated; otherwise a store before that would
    // write 0 over every kept option.
    activateWindowState();
}

// Accepts the option's number, not its row: 3 gives "Request Report Comment", 17 the PDF box, and
// numbers without a box, such as -1 or 9, give a null pointer that the caller must expect.
QCheckBox* PrntOptns::option(int index) const
{
    if (index == kEmailPdfBox)
        return emailPdf_;
    return index >= 0 && index < kShownPrintOptions ? options_[static_cast<size_t>(index)] : nullptr;
}

void PrntOptns::activateWindowState()
{
    // Read anew at each activation, so a printer changed elsewhere in the meantime shows up here.
    label5_->setText(shown(PrintOptionsPrinterLabel(s_)));
    for (int i = 0; i < kShownPrintOptions; ++i)
        if (s_.config.PrintOptions[static_cast<size_t>(i)] == 1)
            options_[static_cast<size_t>(i)]->setChecked(true);
}

void PrntOptns::storePrintOptions()
{
    // Entries 8 to 16 belong to boxes this window never shows: kept.
    for (int i = 0; i < kShownPrintOptions; ++i)
        s_.config.PrintOptions[static_cast<size_t>(i)] = options_[static_cast<size_t>(i)]->isChecked() ? 1 : 0;
}

void PrntOptns::printReport()
{
    // A second press while a print is still under way is ignored, and without a report source
    // there is nothing to print.
    if (printing_ || !openers_.report)
        return;
    printing_ = true;
    // The print command is given s_ and not the report boxes, so the ticks have to be in
    // PrintOptions before it runs.
    storePrintOptions();
    PrintOptionsWindows w;
    // Asked for when a PDF is to be written there.
    w.desktopFolder = [] { return MakeSpecialFolder(kDesktopFolderId); };
    w.runningAcrobat = [] { return FindRunningAcrobat(); };
    w.showEmailWindow = openers_.showEmailWindow;
    // Qt stacks override cursors, so each call with true needs one with false after it, or the
    // wait cursor stays on.
    w.busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // The report is fetched at this moment, so the printout matches what the report screen shows
    // now, not what it showed when this window opened.
    const PrintCommandResult r =
        PrintReportCommand(s_, services_, openers_.report(), emailPdf_->isChecked(), w);
    // Released before the result is looked at, so that after any result other than HandedOver the
    // window stays open and can print again.
    printing_ = false;
    if (r == PrintCommandResult::HandedOver)
        close();
}

// Used by the Close button and Escape. It withdraws the request to mail a PDF, which the close()
// in printReport leaves as it stands.
void PrntOptns::closeCommand()
{
    s_.mail.EmailPdfReport = 0;
    close();
}

void PrntOptns::printerLabelClicked()
{
    services_.dialogs.message("Close this screen, then click on Print, then Windows Printer Setup to change the "
                              "printer.");
}

void PrntOptns::keyPressEvent(QKeyEvent* e)
{
    // Escape presses Close, the window's Cancel button.
    if (!LeaveOnEscape(this, e, [this] { closeCommand(); }))
        QWidget::keyPressEvent(e);
}

// Reached by every close of the window, including the title bar's, so the ticks are kept even when
// closeCommand did not run.
void PrntOptns::closeEvent(QCloseEvent* e)
{
    storePrintOptions();
    e->accept();
}

bool PrntOptns::eventFilter(QObject* watched, QEvent* e)
{
    // Acts on the release of any mouse button over the label and consumes the event; everything
    // else goes on to the base class.
    if (watched == label5_ && e->type() == QEvent::MouseButtonRelease) {
        printerLabelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace zl
