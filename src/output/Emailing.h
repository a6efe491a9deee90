// The e-mail window's work without the window: which files a message
// attaches (as the windows that open it leave the hand-over flags), and
// Send, either over SMTP to the server of the e-mail settings or handed to
// the user's mail program.
#pragma once

#include <string>
#include <vector>

#include "core/Network.h"
#include "output/Smtp.h"

namespace zl {

struct ProgramState;
struct Services;

struct EmailAttachments {
    std::vector<std::string> files;   // native paths
    std::string label;                // the window's list of them
    std::string warning;              // shown once when not empty
};

// The hand-over flags, first that applies: the report's PDF file on the
// desktop, the graph picture "HGraph.bmp" or "LGraph.bmp" of the program
// folder, the ASCII export; with none, the current test's ".cfg", ".dat"
// and ".lap" files. `runningAcrobat` names a PDF program that may still
// hold the PDF file ("" none).
EmailAttachments ChooseAttachments(const ProgramState& s, const std::string& desktopFolder,
                                   const std::string& runningAcrobat);

// Closing the e-mail window: no flag is left for the next opener.
void ClearEmailFlags(ProgramState& s);

// The mail program that takes a message the program does not send itself.
inline constexpr const char* kMailProgram = "xdg-email";

struct EmailSendRequest {
    std::string addressText;                // as typed: addresses split by ";"
    std::string messageText;                // UTF-8, as typed
    std::vector<std::string> attachments;   // empty entries are passed over
    // The connections SMTP goes over (none: SMTP cannot be used).
    Network* network = nullptr;
    // Only for a server of one's own: certificates to trust, and shorter
    // waits.
    TlsTrust trust;
    SmtpTimeouts timeouts;
    // Stops any wait of the send at once ("Sending cancelled."); may be
    // null.
    Cancellation* cancel = nullptr;
};

enum class EmailSendResult {
    NotSent,      // stopped, cancelled or failed (said so); the window keeps the message
    Sent,         // the SMTP server took it
    HandedOver    // the mail program (or the desktop's mail handler) has it
};

// Send: checks the addresses and the files, then sends over SMTP
// (preference 38 = 0) or hands the message to the mail program and waits
// until it has taken it (a mail program that fails is reported with what
// it said); a message that went out remembers the address text in the
// "emails" list (`addressEntry` is the window's own current entry).
EmailSendResult SendEmail(ProgramState& s, Services& services, const EmailSendRequest& request,
                          std::string& addressEntry);

// The arguments of the mail program for a message.
std::vector<std::string> MailProgramArguments(const std::vector<std::string>& recipients, const std::string& body,
                                              const std::vector<std::string>& files);
// The "mailto:" address of a message (subject and body, no files).
std::string MailtoAddress(const std::vector<std::string>& recipients, const std::string& body);

} // namespace zl
