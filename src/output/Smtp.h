// The SMTP client of the e-mail window: one message to one server, over a
// connection of the Network service. It waits for the greeting, says EHLO
// (HELO when that is refused), switches to TLS when the server offers
// STARTTLS (the certificate checked; a failed check ends the send), names
// the sender and each recipient, sends the data and says QUIT. Every reply
// is read whole and belongs to the command before it; a 4xx or 5xx answer
// ends the send at once with the server's own words. Cancel ends any wait
// at once; a message the server has not taken by then is not sent.
#pragma once

#include <string>
#include <vector>

#include "core/Network.h"

namespace zl {

// One reply: its code and its lines (the code and separator taken off),
// joined by CR LF.
struct SmtpReply {
    int code = 0;
    std::string text;
};

enum class SmtpReplyParse { Incomplete, Complete, Malformed };
// Takes one whole reply (a multi-line reply with all its lines) from the
// front of `buffer`. Incomplete leaves the buffer as it is; Malformed when
// the bytes are no SMTP reply (a line without its code, a code that changes
// within a reply, a line or reply of unreasonable length).
SmtpReplyParse TakeSmtpReply(std::string& buffer, SmtpReply& reply);

// The longest reply the client reads (bytes).
inline constexpr size_t kLongestSmtpReply = 64 * 1024;

// Seconds each step waits at most.
struct SmtpTimeouts {
    double connect = 30, greeting = 30, hello = 30, startTls = 30, mailFrom = 20, rcptTo = 20, data = 20,
           message = 600, quit = 20;
};

struct SmtpSettings {
    std::string server;
    int port = 25;
    std::string sender;         // a checked plain address
    std::string heloName;       // the name EHLO and HELO give
    TlsTrust trust;
    SmtpTimeouts timeouts;
};

struct SmtpResult {
    enum class Status {
        Sent,           // the server took the message (250 after the data)
        ConnectFailed,  // no connection to the server
        TimedOut,       // a reply did not come in time
        Refused,        // the server answered 4xx or 5xx
        Failed,         // the connection broke, TLS failed, or the answer was no SMTP
        Cancelled       // the user stopped it before the server took the message
    };
    Status status = Status::Failed;
    std::string detail;         // what went wrong, with the server's words
};

// Sends `message` (BuildMailMessage's bytes) from settings.sender to each
// of `recipients`. `cancel` (may be null) stops it.
SmtpResult SmtpSend(Network& network, const SmtpSettings& settings, const std::vector<std::string>& recipients,
                    const std::string& message, Cancellation* cancel = nullptr);

// The message the e-mail window shows for a result.
std::string SmtpResultText(const SmtpResult& result);

} // namespace zl
