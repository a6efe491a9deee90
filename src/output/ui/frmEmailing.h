// The e-mail window ("Email To:"): the addresses (typed, or picked from the
// ones used before), the message text and the files it attaches, chosen at
// every activation from the hand-over flags the opener left. Send goes over
// SMTP or to the user's mail program, as the preferences say. The send is
// the window's exchange with its peer: Send only asks for it, and it runs
// from the top of the event loop as one step of the window, held while it
// waits (clicks and closes that come meanwhile run at the top, not inside
// a command, and work that waits for no step, a save above all, waits for
// it). While it waits, Cancel (and the close box) stop it at once. It stays
// on top of the program's other windows; closing it clears the flags.
#pragma once

#include <memory>
#include <string>

#include <QDialog>

#include "core/Cancellation.h"
#include "core/StepGate.h"
#include "output/Emailing.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;

class frmEmailing : public QDialog {
    Q_OBJECT
public:
    frmEmailing(ProgramState& s, Services& services, QWidget* parent = nullptr);

    QComboBox* addressBox() const { return address_; }
    QPlainTextEdit* messageBox() const { return text1_; }
    QLabel* attachmentLabel() const { return label3_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* cancelButton() const { return cancel_; }
    const std::vector<std::string>& attachments() const { return attachments_.files; }

    // Certificates to trust and shorter waits for the SMTP dialogue (a
    // test's own server). The connections are the window's own.
    void setSmtpOptions(TlsTrust trust, SmtpTimeouts timeouts);

    // The window's handlers, as its controls run them. sendCommand asks
    // for the send, which starts once the event loop has turned.
    void chooseAttachments();
    void sendCommand();
    // A send was asked for and has not ended.
    bool sending() const { return sending_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void done(int r) override;

private:
    void fillAddresses();
    // The send itself, as the window's exchange.
    void send();

    ProgramState& s_;
    Services& services_;
    QComboBox* address_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
    EmailAttachments attachments_;
    std::string addressEntry_;       // the address list's current entry
    std::string warned_;             // the PDF warning already shown
    std::unique_ptr<Network> network_;
    TlsTrust trust_;
    SmtpTimeouts timeouts_;
    bool sending_ = false;
    Cancellation sendCancel_;        // Cancel while a send waits
    bool closeAfterSend_ = false;    // the close box was used during a send
    StepGate::Owner stepOwner_;      // its queued work goes with it
};

// The e-mail window over `parent`, loaded when `window` holds none, shown
// and brought to the front (modeless). Returns it.
frmEmailing* ShowEmailWindow(ProgramState& s, Services& services, QWidget* parent, frmEmailing* window);

} // namespace zl
