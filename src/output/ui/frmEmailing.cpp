#include "output/ui/frmEmailing.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/Maker.h"
#include "core/ProgramState.h"
#include "core/RememberEntries.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/LeaveRule.h"
#include "platform/QtNetwork.h"
#include "platform/QtSystem.h"
#include "platform/ShownText.h"
#include "platform/TextBox.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

QString mailText(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }
std::string mailBytes(const QString& text) { return utf8ToCp1252(text.toStdString()); }

} // namespace

frmEmailing::frmEmailing(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), network_(std::make_unique<QtNetwork>()), stepOwner_(s.steps, this)
{
    // Each coming takes the attachments the program has asked for.
    WhenActiveOrLeft(*this, [this] {
        if (!sending_)
            chooseAttachments();
    });
    setObjectName("frmEmailing");
    setWindowTitle("Email To:");
    auto* lay = new QVBoxLayout(this);
    auto* to = new QLabel("Email to:", this);
    to->setObjectName("Label1");
    lay->addWidget(to);
    address_ = new QComboBox(this);
    address_->setObjectName("cmbSpecData_0");
    address_->setEditable(true);
    address_->setInsertPolicy(QComboBox::NoInsert);
    // A remembered entry may hold several addresses: it is offered below
    // what is typed and goes into the box only when the user picks it.
    address_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    address_->setMinimumContentsLength(36);
    lay->addWidget(address_);
    auto* hint = new QLabel("Type in email address or pick from list below", this);
    hint->setObjectName("Label2");
    lay->addWidget(hint);
    auto* message = new QLabel("Message to Send", this);
    message->setObjectName("Label4");
    lay->addWidget(message);
    text1_ = NewTextBox(this);
    text1_->setObjectName("Text1");
    text1_->setMinimumHeight(120);
    lay->addWidget(text1_);
    label3_ = new QLabel(this);
    label3_->setObjectName("Label3");
    label3_->setWordWrap(true);
    label3_->setMinimumHeight(label3_->fontMetrics().lineSpacing() * 5);
    label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lay->addWidget(label3_);
    auto* buttons = new QHBoxLayout;
    send_ = new QPushButton("Send", this);
    send_->setObjectName("Command1");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Command2");
    buttons->addWidget(send_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    lay->addLayout(buttons);
    send_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(send_, &QPushButton::clicked, this, [this] { sendCommand(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    text1_->clear();
    fillAddresses();
    // Kept above the program's other windows.
    SetTopmost(*this);
    resize(std::max(sizeHint().width(), 460), sizeHint().height());
    chooseAttachments();
}

void frmEmailing::setSmtpOptions(TlsTrust trust, SmtpTimeouts timeouts)
{
    trust_ = std::move(trust);
    timeouts_ = timeouts;
}

void frmEmailing::fillAddresses()
{
    RememberedCombo combo;
    const std::string typed = mailBytes(address_->currentText());
    std::string problem;
    RememberEntries(s_, addressEntry_, kEmailAddressList, combo, 0, &problem);
    if (!problem.empty()) services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, "Email");
    bool support = false;
    for (const std::string& item : combo.items)
        support = support || EqualsNoCase(Trim(item), kMakerSupportEmail);
    if (!support)
        combo.items.push_back(kMakerSupportEmail);
    address_->clear();
    for (const std::string& item : combo.items)
        address_->addItem(mailText(item));
    address_->setEditText(mailText(typed.empty() ? addressEntry_ : typed));
}

void frmEmailing::chooseAttachments()
{
    attachments_ = ChooseAttachments(s_, GetSpecialFolderPath(kDesktopFolderId),
                                     s_.mail.EmailPdfReport == 1 ? FindRunningAcrobat() : std::string());
    // The label names files, whose names are UTF-8 on the disk (or the
    // program's Windows-1252).
    label3_->setText(QString::fromStdString(asUtf8(Replace(attachments_.label, "\r", "\n"))));
    // Said once: a warning at every activation would come back each time
    // its own message box closes.
    if (!attachments_.warning.empty() && attachments_.warning != warned_) {
        warned_ = attachments_.warning;
        services_.dialogs.message(attachments_.warning, MsgButtons::OK, MsgIcon::Exclamation, "Email");
    }
}

void frmEmailing::sendCommand()
{
    if (sending_)
        return;
    sending_ = true;
    closeAfterSend_ = false;
    sendCancel_.clear();
    // Cancel stays enabled: during the send it stops the send.
    send_->setEnabled(false);
    // The click returns first: the send waits for its peer with the event
    // loop running, which no command may do.
    QTimer::singleShot(0, this, [this] { s_.steps.drive("Email send", this, [this] { send(); }); });
}

void frmEmailing::send()
{
    EmailSendResult result = EmailSendResult::NotSent;
    {
        const StepGate::Step step(s_.steps, "Email send", this);
        EmailSendRequest request;
        request.addressText = mailBytes(address_->currentText());
        request.messageText = EditorText(*text1_).toStdString();
        request.attachments = attachments_.files;
        request.trust = trust_;
        request.timeouts = timeouts_;
        request.network = network_.get();
        request.cancel = &sendCancel_;
        result = SendEmail(s_, services_, request, addressEntry_);
    }
    sending_ = false;
    send_->setEnabled(true);
    if (closeAfterSend_) {
        // Once the send has let the window go.
        s_.steps.release("close Email", this, [this] { close(); });
        return;
    }
    if (result == EmailSendResult::NotSent)
        return;   // the window keeps the message for another try
    fillAddresses();
    if (result == EmailSendResult::HandedOver)
        accept();
}

void frmEmailing::reject()
{
    // Cancel (or Esc) during a send stops the send; the window stays.
    if (sending_) {
        sendCancel_.request();
        return;
    }
    QDialog::reject();
}

void frmEmailing::done(int r)
{
    // Whatever closes it, no flag is left for the next opener.
    ClearEmailFlags(s_);
    QDialog::done(r);
}

void frmEmailing::closeEvent(QCloseEvent* e)
{
    // The send below this close is stopped first; the window closes once
    // it has ended.
    if (sending_) {
        closeAfterSend_ = true;
        sendCancel_.request();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

frmEmailing* ShowEmailWindow(ProgramState& s, Services& services, QWidget* parent, frmEmailing* window)
{
    if (!window) {
        window = new frmEmailing(s, services, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    ShowOpened(*window);
    window->chooseAttachments();
    return window;
}

} // namespace zl
