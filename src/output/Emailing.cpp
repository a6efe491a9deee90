/*
 * Picks the files an e-mail carries and sends the message by one of two routes. SendEmail checks
 * the addresses and files first; then kPrefEmailProgram selects sendOverSmtp, which builds the
 * whole message itself, or handToMailProgram, which starts an outside program and falls back to a
 * "mailto:" address. Both routes tell the user the outcome and remember the address text only
 * after success. ChooseAttachments reads the flags in s.mail, which other windows set and
 * ClearEmailFlags resets.
 */
#include "output/Emailing.h"

#include "core/Cp1252.h"
#include "core/MailAddress.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/RememberEntries.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "output/MailMessage.h"
#include "output/PrintOptions.h"

namespace zl {

namespace {

constexpr char kCr = '\r';

// The plural is used from two files up; an empty list gives just the heading, in the singular.
std::string attachLabel(const std::vector<std::string>& files)
{
    std::string label = std::string("File") + (files.size() > 1 ? "s" : "") + " to Attach and Send:" + kCr;
    for (const std::string& f : files)
        label += "   " + FileNameFromPath(f) + kCr;
    return label;
}

// "%XX" for every byte but the unreserved ones.
std::string percentEncoded(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for bytes above 127. A
    // blank becomes "%20", and the two UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

// A message of nothing but blanks is replaced by the subject; other text goes out as typed,
// untrimmed.
std::string bodyText(const std::string& messageText, const char* subject)
{
    return Trim(messageText).empty() ? std::string(subject) : messageText;
}

void tell(Services& services, const std::string& text, MsgIcon icon = MsgIcon::Exclamation)
{
    services.dialogs.message(text, MsgButtons::OK, icon, "Email");
}

// What a program wrote, as a message shows it: Windows-1252, its lines
// separated by CR, no line break or blank at its end.
std::string programSaid(const std::string& output)
{
    // The CR LF pairs must be replaced first; otherwise the LF of each pair would turn into a
    // second CR and show as an empty line.
    std::string said = Replace(Replace(utf8ToCp1252(output), "\r\n", "\r"), "\n", "\r");
    while (!said.empty() && (said.back() == '\r' || said.back() == ' ' || said.back() == '\t'))
        said.pop_back();
    return said;
}

void rememberAddress(const ProgramState& s, const std::string& addressText, std::string& addressEntry)
{
    // RememberEntries expects a combo, so a temporary one carries the typed text and this code
    // needs no window.
    RememberedCombo combo;
    combo.text = addressText;
    RememberEntries(s, addressEntry, kEmailAddressList, combo, 1);
}

// The SMTP settings of the preferences, or why they cannot be used.
std::optional<std::string> smtpSettings(const ProgramState& s, SmtpSettings& out)
{
    // Returns nothing when the settings are usable and otherwise the message to show. After a
    // refusal `out` may be partly filled, so it must not be used.
    const auto& e = s.prefs.EmailSettings;
    const std::string ip = Trim(e[0]);
    out.server = Trim(e[1]);
    out.sender = Trim(e[2]);
    const std::string port = Trim(e[4]);
    const char* where = "  Enter it under Preferences, Emailing.";
    if (out.server.empty() || HasBlankOrControl(out.server))
        return std::string("The 'SMTP Server' of the e-mail settings must be a server name or address.") + where;
    if (!IsPlainEmailAddress(out.sender))
        return std::string("The 'Sender Email Address' of the e-mail settings must be one e-mail address (such as "
                           "name@example.com).") + where;
    if (!ip.empty() && !IsNumericAddress(ip))
        return std::string("The 'IP Address' of the e-mail settings must be empty or a numeric address.") + where;
    out.port = 25;
    if (!port.empty()) {
        // The length limit keeps std::stoi from overflowing. "70000" is converted and fails the
        // range test below, while "123456" or "25a" becomes 0 and fails it too.
        const int value = DigitsOnly(port) && port.size() <= 5 ? std::stoi(port) : 0;
        if (value < 1 || value > 65535)
            return std::string("The 'Port' of the e-mail settings must be empty (port 25) or a number from 1 to "
                               "65535.") + where;
        out.port = value;
    }
    out.heloName = out.sender.substr(0, out.sender.find('@'));
    return std::nullopt;
}

EmailSendResult sendOverSmtp(ProgramState& s, Services& services, const EmailSendRequest& request,
                             const std::vector<std::string>& recipients, const std::vector<std::string>& files,
                             std::string& addressEntry)
{
    // The settings and the network are checked before any file is read, so a wrong setting is
    // reported without encoding large files first.
    SmtpSettings settings;
    if (auto wrong = smtpSettings(s, settings)) {
        tell(services, *wrong);
        return EmailSendResult::NotSent;
    }
    if (!request.network) {
        tell(services, "This computer offers no network connections, so nothing was sent.");
        return EmailSendResult::NotSent;
    }
    // These two come from the request, not from the preferences, so smtpSettings leaves them
    // alone.
    settings.trust = request.trust;
    settings.timeouts = request.timeouts;

    MailContent mail;
    mail.localIp = Trim(s.prefs.EmailSettings[0]);
    mail.sender = settings.sender;
    mail.recipients = recipients;
    mail.date = MailDateText();
    mail.text = request.messageText;
    for (const std::string& file : files) {
        // SendEmail has already tested the file, but it can vanish or become locked in between.
        // One failure here ends the send before a connection is made, so no message goes out with
        // part of its files.
        std::string error;
        auto encoded = EncodeFileBase64(file, &error);
        if (!encoded) {
            tell(services, "The file \"" + file + "\" could not be read (" + error + "), so nothing was sent.");
            return EmailSendResult::NotSent;
        }
        // The encoded text is moved because it is a third larger than the file and would otherwise
        // be held twice.
        mail.attachments.push_back({FileNameFromPath(file), std::move(*encoded)});
    }
    // The recipients go in twice: inside `mail` they become the "To:" header, while the separate
    // argument gives SmtpSend the addresses to deliver to.
    const SmtpResult result =
        SmtpSend(*request.network, settings, recipients, BuildMailMessage(mail), request.cancel);
    // A cancelled send ends here as well, but with the information icon, since the user asked for
    // it.
    if (result.status != SmtpResult::Status::Sent) {
        tell(services, SmtpResultText(result),
             result.status == SmtpResult::Status::Cancelled ? MsgIcon::Information : MsgIcon::Critical);
        return EmailSendResult::NotSent;
    }
    // Reached only once the server has taken the message, so an address that failed does not enter
    // the list.
    rememberAddress(s, request.addressText, addressEntry);
    tell(services, SmtpResultText(result), MsgIcon::Information);
    return EmailSendResult::Sent;
}

EmailSendResult handToMailProgram(ProgramState& s, Services& services, const EmailSendRequest& request,
                                  const std::vector<std::string>& recipients, const std::vector<std::string>& files,
                                  std::string& addressEntry)
{
    const std::string body = bodyText(request.messageText, kMailProgramSubject);
    // The mail program returns once it has the message.
    const ProgramRun run =
        services.processes.runProgram(kMailProgram, MailProgramArguments(recipients, body, files), request.cancel);
    // The outcomes are sorted in turn: cancelled, then crashed or ended with an error, then not
    // started. What remains is a normal end with status 0.
    if (run.status == ProgramRun::Status::Cancelled) {
        tell(services, "Sending cancelled.", MsgIcon::Information);
        return EmailSendResult::NotSent;
    }
    if (run.status == ProgramRun::Status::Crashed ||
        (run.status == ProgramRun::Status::Finished && run.exitCode != 0)) {
        const std::string said = programSaid(run.output);
        // With status 3 and the output "no mailer" the text ends in "('xdg-email' ended with exit
        // status 3):", an empty line and "no mailer". With no output it ends in a full stop.
        tell(services,
             std::string("Your mail program did not take the message ('") + kMailProgram +
                 (run.status == ProgramRun::Status::Crashed
                      ? std::string("' stopped abnormally)")
                      : "' ended with exit status " + std::to_string(run.exitCode) + ")") +
                 (said.empty() ? "." : ":\r\r" + said),
             MsgIcon::Critical);
        return EmailSendResult::NotSent;
    }
    if (run.status == ProgramRun::Status::NotStarted) {
        // No mail program to take the files: the desktop's mail handler
        // gets the addresses, subject and text, and the user attaches the
        // files by hand.
        std::string list;
        // Full paths are listed, not bare names, because the user has to find the files.
        for (const std::string& f : files)
            list += "\r    " + f;
        // A "mailto:" address carries no files here, so success means only that a new message was
        // opened.
        const bool opened = services.processes.openUrl(MailtoAddress(recipients, body));
        tell(services,
             std::string(opened ? "The program 'xdg-email' could not be started, so a new message was opened in "
                                  "your mail program without its files."
                                : "Neither the program 'xdg-email' nor a mail program could be started.") +
                 (files.empty() ? std::string()
                                : "\r\rAttach these files to the message by hand:" + list),
             MsgIcon::Information);
        if (!opened)
            return EmailSendResult::NotSent;
    } else {
        tell(services, "Message handed to your mail program.", MsgIcon::Information);
    }
    // Both a finished mail program and an opened "mailto:" message get here, and both count as
    // handed over.
    rememberAddress(s, request.addressText, addressEntry);
    return EmailSendResult::HandedOver;
}

} // namespace

EmailAttachments ChooseAttachments(const ProgramState& s, const std::string& desktopFolder,
                                   const std::string& runningAcrobat)
{
    EmailAttachments a;
    const MailState& m = s.mail;
    // The flags are tested in a fixed order and the first match wins, so a PDF flag left set would
    // hide a graph or ASCII flag set later. That is why the flags have to be cleared between uses.
    if (m.EmailPdfReport == 1) {
        // The warning does not stop anything; the PDF file is attached either way.
        if (!runningAcrobat.empty())
            a.warning = "Note:  You must shut down the " + runningAcrobat +
                        " program, to release the PDF file being emailed, BEFORE you try to send this email.";
        a.files = {EmailPdfPath(desktopFolder)};
    } else if (m.EmailGraphBitmap == 1 || m.EmailGraphBitmap == 2) {
        a.files = {s.path(m.EmailGraphBitmap == 1 ? "\\HGraph.bmp" : "\\LGraph.bmp")};
    } else if (m.EmailAsciiFile == 1) {
        a.files = {m.EmailAsciiPath};
        // This label shows the full path under its own heading, so the branch returns before
        // attachLabel would overwrite it.
        a.label = std::string("ASCII File for emailing:") + kCr + kCr + m.EmailAsciiPath;
        return a;
    } else {
        // The test's three files as they are named on the disk (a test
        // that Save As or a download wrote is "<name>.CFG", ".DAT", ".LAP").
        if (!SplitPath(s.test.CurrentTestPath).FileName.empty())
            for (const char* ext : {".cfg", ".dat", ".lap"})
                a.files.push_back(NativeTestFile(s, s.test.CurrentTestPath, ext));
    }
    a.label = attachLabel(a.files);
    return a;
}

void ClearEmailFlags(ProgramState& s)
{
    s.mail.EmailPdfReport = 0;
    s.mail.EmailGraphBitmap = 0;
    s.mail.EmailAsciiFile = 0;
}

std::vector<std::string> MailProgramArguments(const std::vector<std::string>& recipients, const std::string& body,
                                              const std::vector<std::string>& files)
{
    std::vector<std::string> args{"--subject", kMailProgramSubject, "--body", body};
    for (const std::string& f : files) {
        args.push_back("--attach");
        args.push_back(f);
    }
    args.insert(args.end(), recipients.begin(), recipients.end());
    return args;
}

std::string MailtoAddress(const std::vector<std::string>& recipients, const std::string& body)
{
    std::string to;
    // Each address is encoded by itself so that the commas between them stay separators: two
    // addresses give "a%40example.com,b%40example.com".
    for (const std::string& r : recipients)
        to += (to.empty() ? "" : ",") + percentEncoded(r);
    return "mailto:" + to + "?subject=" + percentEncoded(kMailProgramSubject) + "&body=" + percentEncoded(body);
}

EmailSendResult SendEmail(ProgramState& s, Services& services, const EmailSendRequest& request,
                          std::string& addressEntry)
{
    if (Trim(request.addressText).empty()) {
        services.dialogs.message("Enter or pick an email address first.");
        return EmailSendResult::NotSent;
    }
    const std::vector<std::string> recipients = SplitAddressList(request.addressText);
    // An entry such as " ; " passes the blank test above but splits into no address at all;
    // CheckRecipients catches that case.
    if (auto wrong = CheckRecipients(recipients)) {
        tell(services, *wrong);
        return EmailSendResult::NotSent;
    }
    std::vector<std::string> files;
    for (const std::string& f : request.attachments) {
        if (Trim(f).empty())
            continue;
        // The report's PDF is recognised by its file name, without regard to case, and has its own
        // readiness test. Other files only need to open, for which TryOpenForReading returns 0.
        const bool pdf = EqualsNoCase(FileNameFromPath(f), kEmailPdfName);
        if (pdf ? !EmailPdfReady(f) : TryOpenForReading(f) != 0) {
            tell(services, "The file \"" + f + "\" to be attached is missing or can not be read, so nothing was "
                           "sent.");
            return EmailSendResult::NotSent;
        }
        files.push_back(f);
    }
    // Only 0 selects SMTP; with other values the message goes to the mail program.
    if (s.prefs.Pref[kPrefEmailProgram] == 0)
        return sendOverSmtp(s, services, request, recipients, files, addressEntry);
    return handToMailProgram(s, services, request, recipients, files, addressEntry);
}

} // namespace zl
