/*
 * Carries one mail message to one server. SmtpSend opens the connection, hands it to dialogue and
 * closes it whatever the outcome. dialogue walks the SMTP steps in their fixed order through an
 * SmtpSession, which holds the receive buffer and the result. A step that ends the send records
 * its status and text in the session and returns Stop, and dialogue then returns that result as it
 * stands. TakeSmtpReply takes one complete reply off the front of the buffer, so bytes that came
 * early stay there for the next step.
 */
#include "output/Smtp.h"

#include <chrono>
#include <memory>

#include "core/Cancellation.h"
#include "core/VbText.h"
#include "output/MailMessage.h"

namespace zl {

namespace {

// Applies to a line still arriving as well as to a finished one, so a server that never sends a
// line feed cannot make the buffer grow without end.
constexpr size_t kLongestReplyLine = 4096;

// Compares with the ASCII digits directly; std::isdigit would need a cast first, because a
// negative char is undefined there.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The lines of a reply as one text for a message: "250 ok" lines, control
// characters other than the line breaks shown as blanks.
std::string shownReply(const SmtpReply& r)
{
    std::string out = std::to_string(r.code) + " ";
    // Taken as unsigned, since bytes from 0x80 up would be negative in a signed char and pass for
    // control characters.
    for (unsigned char c : r.text)
        out += (c < ' ' && c != '\r' && c != '\n') ? ' ' : static_cast<char>(c);
    return out;
}

class SmtpSession {
public:
    // Both are borrowed and must outlive the session; `cancel` may be null.
    SmtpSession(NetConnection& c, const Cancellation* cancel) : conn_(c), cancel_(cancel) {}

    // Stop means that the result is already recorded, so the caller only has to return it.
    enum class Step { Ok, Stop };

    // Reads the reply to `what` (the command as the messages name it).
    Step reply(const std::string& what, double seconds, SmtpReply& r)
    {
        using Clock = std::chrono::steady_clock;
        // One deadline covers the whole reply. Waiting `seconds` anew for each piece would let a
        // server that trickles bytes hold the send up for much longer.
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            // The buffer is parsed before anything is received, as the reply may already have come
            // with the previous one.
            switch (TakeSmtpReply(buffer_, r)) {
            case SmtpReplyParse::Complete: return Step::Ok;
            case SmtpReplyParse::Malformed:
                return fail(SmtpResult::Status::Failed,
                            "The server's answer to " + what + " is not an SMTP reply.");
            case SmtpReplyParse::Incomplete: break;
            }
            const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
            if (left <= 0)
                return fail(SmtpResult::Status::TimedOut, "No answer to " + what + " in time.");
            // Waits only for the time left. New data leaves the switch, not the loop, and so leads
            // back to the parser.
            switch (conn_.receive(buffer_, left)) {
            case NetConnection::Wait::Data: break;
            case NetConnection::Wait::TimedOut:
                return fail(SmtpResult::Status::TimedOut, "No answer to " + what + " in time.");
            case NetConnection::Wait::Closed:
                return fail(SmtpResult::Status::Failed,
                            "The server closed the connection before it answered " + what + ": " + conn_.error());
            }
        }
    }

    // Sends `command` and reads its reply, which must have one of the
    // codes `first` to `last`.
    Step command(const std::string& command, double seconds, int first, int last, SmtpReply& r)
    {
        // Sending and waiting for the reply each get the full `seconds`, so a command can take
        // about twice that.
        if (!conn_.send(command + "\r\n", seconds))
            return fail(SmtpResult::Status::Failed, "Sending " + command + " failed: " + conn_.error());
        if (reply(command, seconds, r) == Step::Stop)
            return Step::Stop;
        return check(command, r, first, last);
    }

    // A code outside the range is Refused from 400 up and Failed below: RCPT TO answered with 550
    // is Refused, while DATA answered with 250 instead of 354 is Failed.
    Step check(const std::string& what, const SmtpReply& r, int first, int last)
    {
        if (r.code >= first && r.code <= last)
            return Step::Ok;
        return fail(r.code >= 400 ? SmtpResult::Status::Refused : SmtpResult::Status::Failed,
                    "The server answered " + what + " with:\r\n" + shownReply(r));
    }

    // Whatever ended a wait the user cancelled, the send was cancelled.
    Step fail(SmtpResult::Status status, std::string detail)
    {
        result_.status = cancel_ && cancel_->requested() ? SmtpResult::Status::Cancelled : status;
        result_.detail = std::move(detail);
        return Step::Stop;
    }
    // The end of a dialogue that failed outside a command's reply.
    SmtpResult failed(SmtpResult::Status status, std::string detail)
    {
        fail(status, std::move(detail));
        return result_;
    }

    SmtpResult& result() { return result_; }
    std::string& buffer() { return buffer_; }

private:
    NetConnection& conn_;
    const Cancellation* cancel_;
    std::string buffer_;
    SmtpResult result_;
};

// A line counts only when it is exactly the keyword, apart from case and blanks around it. The
// last line has no CR LF after it, so its end is the end of the text and the next start, two
// beyond, stops the loop.
bool offersStartTls(const SmtpReply& ehlo)
{
    size_t start = 0;
    while (start <= ehlo.text.size()) {
        size_t end = ehlo.text.find("\r\n", start);
        if (end == std::string::npos)
            end = ehlo.text.size();
        if (UCase(Trim(ehlo.text.substr(start, end - start))) == "STARTTLS")
            return true;
        start = end + 2;
    }
    return false;
}

SmtpResult dialogue(NetConnection& conn, const SmtpSettings& settings, const std::vector<std::string>& recipients,
                    const std::string& message, const Cancellation* cancel)
{
    using Step = SmtpSession::Step;
    const SmtpTimeouts& t = settings.timeouts;
    SmtpSession s(conn, cancel);
    SmtpReply r;
    // `r` is reused by each step and holds only the latest reply.
    if (s.reply("the connection (the server's greeting)", t.greeting, r) == Step::Stop ||
        s.check("the connection", r, 220, 220) == Step::Stop)
        return s.result();

    bool extended = true;
    // Sent without command(), which would end the send on the 5xx answer that has to lead to HELO
    // here.
    if (!conn.send("EHLO " + settings.heloName + "\r\n", t.hello))
        return s.failed(SmtpResult::Status::Failed, "Sending EHLO failed: " + conn.error());
    if (s.reply("EHLO", t.hello, r) == Step::Stop)
        return s.result();
    // Only a 5xx answer falls back to HELO. A 4xx answer goes through check() and ends the send as
    // Refused.
    if (r.code >= 500) {
        extended = false;
        if (s.command("HELO " + settings.heloName, t.hello, 250, 250, r) == Step::Stop)
            return s.result();
    } else if (s.check("EHLO", r, 250, 250) == Step::Stop) {
        return s.result();
    }

    // `r` still holds the EHLO reply here, so this test must come before the next command. A HELO
    // reply lists no extensions, hence `extended`.
    if (extended && offersStartTls(r)) {
        if (s.command("STARTTLS", t.startTls, 220, 220, r) == Step::Stop)
            return s.result();
        // Nothing the server sent before the handshake may count as an
        // answer after it.
        s.buffer().clear();
        if (!conn.startTls(settings.server, settings.trust, t.startTls))
            return s.failed(SmtpResult::Status::Failed,
                            "The secure connection (TLS) to " + settings.server + " failed: " + conn.error());
        // TLS starts the SMTP session afresh, so the client must introduce itself again. There is
        // no HELO fallback this time.
        if (s.command("EHLO " + settings.heloName, t.hello, 250, 250, r) == Step::Stop)
            return s.result();
    }

    if (s.command("MAIL FROM:<" + settings.sender + ">", t.mailFrom, 250, 250, r) == Step::Stop)
        return s.result();
    // One refused recipient ends the send before DATA, so nobody gets the message. 251 means that
    // the server will forward it, which counts as accepted.
    for (const std::string& to : recipients)
        if (s.command("RCPT TO:<" + to + ">", t.rcptTo, 250, 251, r) == Step::Stop)
            return s.result();
    if (s.command("DATA", t.data, 354, 354, r) == Step::Stop)
        return s.result();
    // The message timeout is given once to the sending and again to the wait for the server's
    // answer.
    if (!conn.send(SmtpDataBytes(message), t.message))
        return s.failed(SmtpResult::Status::Failed, "Sending the message failed: " + conn.error());
    if (s.reply("the message", t.message, r) == Step::Stop || s.check("the message", r, 250, 250) == Step::Stop)
        return s.result();

    // The server has the message; how it takes the QUIT (or a Cancel now)
    // changes nothing.
    if (conn.send("QUIT\r\n", t.quit))
        s.reply("QUIT", t.quit, r);
    // A fresh result, not s.result(): a missing answer to QUIT has by then recorded a failure in
    // the session.
    return {SmtpResult::Status::Sent, {}};
}

} // namespace

// Works on a local reply and position, and changes `buffer` and `reply` only once the final line
// is found. "250-mail", "250 STARTTLS" and a further "220" in the buffer give code 250 with the
// text "mail" CR LF "STARTTLS", and leave "220" behind.
SmtpReplyParse TakeSmtpReply(std::string& buffer, SmtpReply& reply)
{
    SmtpReply r;
    size_t pos = 0;
    while (true) {
        const size_t lf = buffer.find('\n', pos);
        if (lf == std::string::npos)
            return (buffer.size() - pos > kLongestReplyLine || buffer.size() > kLongestSmtpReply)
                       ? SmtpReplyParse::Malformed
                       : SmtpReplyParse::Incomplete;
        std::string line = buffer.substr(pos, lf - pos);
        // A line ended by a bare line feed is accepted too.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The length is tested before the digits are read, so an empty or short line is never
        // indexed past its end.
        if (line.size() > kLongestReplyLine || lf + 1 > kLongestSmtpReply || line.size() < 3 ||
            !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]) ||
            (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
            return SmtpReplyParse::Malformed;
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        // Code 0 marks that no line has been read yet.
        if (r.code != 0 && code != r.code)
            return SmtpReplyParse::Malformed;
        r.code = code;
        if (pos > 0)
            r.text += "\r\n";
        r.text += line.size() > 4 ? line.substr(4) : std::string();
        pos = lf + 1;
        // A blank after the code, or the code alone, ends the reply; "-" announces another line.
        if (line.size() == 3 || line[3] == ' ') {
            buffer.erase(0, pos);
            reply = std::move(r);
            return SmtpReplyParse::Complete;
        }
    }
}

SmtpResult SmtpSend(Network& network, const SmtpSettings& settings, const std::vector<std::string>& recipients,
                    const std::string& message, Cancellation* cancel)
{
    std::string error;
    std::unique_ptr<NetConnection> conn =
        network.connect(settings.server, settings.port, settings.timeouts.connect, error, cancel);
    // Cancel is looked at first, so a connection attempt the user stopped is not reported as an
    // unreachable server.
    if (!conn)
        return {cancel && cancel->requested() ? SmtpResult::Status::Cancelled : SmtpResult::Status::ConnectFailed,
                "The mail server " + settings.server + " (port " + std::to_string(settings.port) +
                    ") could not be reached: " + error};
    SmtpResult result = dialogue(*conn, settings, recipients, message, cancel);
    conn->close();
    return result;
}

// The texts for a timeout and a cancel leave out result.detail; the failure texts append it.
std::string SmtpResultText(const SmtpResult& result)
{
    switch (result.status) {
    case SmtpResult::Status::Sent: return "Email sent successfully.";
    case SmtpResult::Status::TimedOut: return "Fail to send file: Timeout Error.";
    case SmtpResult::Status::Cancelled: return "Sending cancelled.";
    case SmtpResult::Status::ConnectFailed: return "Failed sending the file.\r\n\r\n" + result.detail;
    case SmtpResult::Status::Refused:
    case SmtpResult::Status::Failed: break;
    }
    return "Failed to send file:\r\n\r\n" + result.detail;
}

} // namespace zl
