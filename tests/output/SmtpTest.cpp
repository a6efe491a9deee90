// The SMTP dialogue against a scripted server: replies read whole and tied
// to their commands, failures at once with the server's words.
#include <gtest/gtest.h>

#include <deque>

#include "core/Cancellation.h"
#include "output/Smtp.h"

namespace zl {
namespace {

// A server that answers each command with the next scripted piece; the
// greeting is sent when the connection stands ("" = nothing, silent).
struct ScriptedServer : Network {
    std::deque<std::string> pieces;   // what arrives after each send (the first: on connecting)
    std::vector<std::string> sent;
    bool refuse = false;
    bool closeAfterScript = false;
    bool tlsFails = false;
    int tlsStarted = 0;
    // The user cancels when the client sends this (a prefix of a command).
    std::string cancelAt;
    Cancellation* cancel = nullptr;

    struct Conn : NetConnection {
        ScriptedServer& server;
        std::string pending;
        explicit Conn(ScriptedServer& s) : server(s) { next(); }
        void next()
        {
            if (!server.pieces.empty()) {
                pending += server.pieces.front();
                server.pieces.pop_front();
            }
        }
        Wait receive(std::string& into, double) override
        {
            if (pending.empty())
                return server.closeAfterScript && server.pieces.empty() ? Wait::Closed : Wait::TimedOut;
            into += pending;
            pending.clear();
            return Wait::Data;
        }
        bool send(const std::string& bytes, double) override
        {
            server.sent.push_back(bytes);
            if (!server.cancelAt.empty() && bytes.rfind(server.cancelAt, 0) == 0)
                server.cancel->request();
            next();
            return true;
        }
        bool startTls(const std::string&, const TlsTrust&, double) override
        {
            ++server.tlsStarted;
            return !server.tlsFails;
        }
        std::string error() const override { return server.tlsFails ? "certificate untrusted" : "closed"; }
        void close() override {}
    };

    std::unique_ptr<NetConnection> connect(const std::string&, int, double, std::string& error,
                                           Cancellation* c) override
    {
        cancel = c;
        if (refuse) {
            error = "Connection refused";
            return nullptr;
        }
        return std::make_unique<Conn>(*this);
    }
};

SmtpSettings settings()
{
    SmtpSettings s;
    s.server = "mail.example";
    s.sender = "dyno@shop.example";
    s.heloName = "dyno";
    return s;
}

const std::vector<std::string> kTwo{"a@one.example", "b@two.example"};

TEST(SmtpReplies, WholeRepliesOrNothing)
{
    std::string buffer = "250-mail.example\r\n250-SIZE 1000\r\n250 STARTTLS\r\n354 go";
    SmtpReply r;
    ASSERT_EQ(TakeSmtpReply(buffer, r), SmtpReplyParse::Complete);
    EXPECT_EQ(r.code, 250);
    EXPECT_EQ(r.text, "mail.example\r\nSIZE 1000\r\nSTARTTLS");
    EXPECT_EQ(TakeSmtpReply(buffer, r), SmtpReplyParse::Incomplete);
    buffer += " ahead\n";
    ASSERT_EQ(TakeSmtpReply(buffer, r), SmtpReplyParse::Complete);
    EXPECT_EQ(r.code, 354);
    EXPECT_TRUE(buffer.empty());

    for (const char* bad : {"hello\r\n", "25\r\n", "250x\r\n", "250-a\r\n251 b\r\n", "2a0 x\r\n"}) {
        std::string b = bad;
        EXPECT_EQ(TakeSmtpReply(b, r), SmtpReplyParse::Malformed) << bad;
    }
    std::string endless(kLongestSmtpReply + 10, 'x');
    EXPECT_EQ(TakeSmtpReply(endless, r), SmtpReplyParse::Malformed);
}

TEST(SmtpDialogue, CommandsInOrderAndRepliesThatArriveTogether)
{
    ScriptedServer server;
    // The replies to MAIL FROM and the first RCPT TO arrive in one piece.
    server.pieces = {"220 mail.example ESMTP\r\n", "250-mail.example\r\n250 8BITMIME\r\n",
                     "250 ok\r\n250 ok\r\n", "", "250 ok\r\n", "354 go\r\n", "250 queued\r\n"};
    server.closeAfterScript = true;   // no 221: the message counts as sent
    const SmtpResult r = SmtpSend(server, settings(), kTwo, "Subject: x\r\n\r\n.\r\n");
    EXPECT_EQ(r.status, SmtpResult::Status::Sent) << r.detail;
    const std::vector<std::string> expected{"EHLO dyno\r\n",
                                            "MAIL FROM:<dyno@shop.example>\r\n",
                                            "RCPT TO:<a@one.example>\r\n",
                                            "RCPT TO:<b@two.example>\r\n",
                                            "DATA\r\n",
                                            "Subject: x\r\n\r\n..\r\n.\r\n",
                                            "QUIT\r\n"};
    EXPECT_EQ(server.sent, expected);
    EXPECT_EQ(SmtpResultText(r), "Email sent successfully.");
}

TEST(SmtpDialogue, RefusalsStopAtOnceWithTheServersWords)
{
    ScriptedServer server;
    server.pieces = {"220 hi\r\n", "250 hi\r\n", "250 ok\r\n", "550-5.1.1 a@one.example:\r\n550 no such user\r\n"};
    SmtpResult r = SmtpSend(server, settings(), kTwo, "x");
    EXPECT_EQ(r.status, SmtpResult::Status::Refused);
    EXPECT_EQ(server.sent.back(), "RCPT TO:<a@one.example>\r\n");
    EXPECT_EQ(SmtpResultText(r), "Failed to send file:\r\n\r\nThe server answered RCPT TO:<a@one.example> with:\r\n"
                                 "550 5.1.1 a@one.example:\r\nno such user");

    // EHLO not known (500) or not built (502): HELO; a busy server's 421
    // greeting stops at once.
    for (const char* notKnown : {"500 syntax error, command unrecognized\r\n", "502 what\r\n"}) {
        ScriptedServer old;
        old.pieces = {"220 hi\r\n", notKnown, "250 hi\r\n", "451 later\r\n"};
        r = SmtpSend(old, settings(), kTwo, "x");
        EXPECT_EQ(r.status, SmtpResult::Status::Refused) << notKnown;
        EXPECT_EQ(old.sent,
                  (std::vector<std::string>{"EHLO dyno\r\n", "HELO dyno\r\n", "MAIL FROM:<dyno@shop.example>\r\n"}))
            << notKnown;
    }
    ScriptedServer busy;
    busy.pieces = {"421 busy\r\n"};
    EXPECT_EQ(SmtpSend(busy, settings(), kTwo, "x").status, SmtpResult::Status::Refused);
    EXPECT_TRUE(busy.sent.empty());
}

TEST(SmtpDialogue, SilenceUnreachableAndTls)
{
    ScriptedServer silent;
    SmtpResult r = SmtpSend(silent, settings(), kTwo, "x");
    EXPECT_EQ(r.status, SmtpResult::Status::TimedOut);
    EXPECT_EQ(SmtpResultText(r), "Fail to send file: Timeout Error.");

    ScriptedServer refusing;
    refusing.refuse = true;
    r = SmtpSend(refusing, settings(), kTwo, "x");
    EXPECT_EQ(r.status, SmtpResult::Status::ConnectFailed);
    EXPECT_EQ(SmtpResultText(r), "Failed sending the file.\r\n\r\nThe mail server mail.example (port 25) could not "
                                 "be reached: Connection refused");

    // STARTTLS offered: the handshake, then EHLO again; a failed check
    // ends the send before the sender is named.
    ScriptedServer tls;
    tls.pieces = {"220 hi\r\n", "250-hi\r\n250 STARTTLS\r\n", "220 go ahead\r\n250 injected\r\n"};
    tls.tlsFails = true;
    r = SmtpSend(tls, settings(), kTwo, "x");
    EXPECT_EQ(r.status, SmtpResult::Status::Failed);
    EXPECT_EQ(tls.tlsStarted, 1);
    EXPECT_NE(r.detail.find("certificate untrusted"), std::string::npos);
    EXPECT_EQ(tls.sent.back(), "STARTTLS\r\n");

    ScriptedServer good;
    good.pieces = {"220 hi\r\n", "250-hi\r\n250 starttls\r\n", "220 go ahead\r\n550 injected\r\n", "250 again\r\n",
                   "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 ok\r\n", "221 bye\r\n"};
    r = SmtpSend(good, settings(), {"a@one.example"}, "x");
    EXPECT_EQ(r.status, SmtpResult::Status::Sent) << r.detail;
    // The line that came with the 220 before the handshake answers nothing.
    EXPECT_EQ(good.sent[2], "EHLO dyno\r\n");
    EXPECT_EQ(good.sent[3], "MAIL FROM:<dyno@shop.example>\r\n");
}

// Cancel during a wait ends the send at once; a message is sent only once
// the server has answered its end.
TEST(SmtpDialogue, CancelBeforeTheServerHasTheMessage)
{
    const std::vector<std::string> all{"220 hi\r\n", "250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n"};
    struct Case {
        const char* at;              // what the client sends when the user cancels
        std::vector<std::string> pieces;
        SmtpResult::Status status;
        size_t commands;             // sent in all
    } cases[] = {
        {"EHLO", {"220 hi\r\n"}, SmtpResult::Status::Cancelled, 1},
        // The message went out and its answer has not come.
        {"X-", all, SmtpResult::Status::Cancelled, 5},
        // The server took it: QUIT is not waited for.
        {"QUIT", {"220 hi\r\n", "250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 queued\r\n"},
         SmtpResult::Status::Sent, 6},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        server.pieces = {c.pieces.begin(), c.pieces.end()};
        server.cancelAt = c.at;
        Cancellation cancel;
        const SmtpResult r = SmtpSend(server, settings(), {"a@one.example"}, "X-Test: 1\r\n", &cancel);
        EXPECT_EQ(r.status, c.status) << c.at << ": " << r.detail;
        EXPECT_EQ(server.sent.size(), c.commands) << c.at;
        if (c.status == SmtpResult::Status::Cancelled) {
            EXPECT_EQ(SmtpResultText(r), "Sending cancelled.");
        }
    }
}

} // namespace
} // namespace zl
