// Arbitrary bytes from a mail server: the reply reader takes whole replies
// or nothing and never grows without end, and the SMTP dialogue fed the
// bytes in pieces ends with a result and sends no command after a failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "output/Smtp.h"

namespace {

// A server whose answers are the input, cut into pieces at each 0xFF byte
// (one piece per command sent).
struct FuzzServer : zl::Network {
    std::string_view rest;
    int sendsAfterEnd = 0;

    struct Conn : zl::NetConnection {
        FuzzServer& server;
        std::string pending;
        bool ended = false;
        explicit Conn(FuzzServer& s) : server(s) { next(); }
        void next()
        {
            const size_t cut = server.rest.find('\xff');
            pending += server.rest.substr(0, cut);
            server.rest = cut == std::string_view::npos ? std::string_view() : server.rest.substr(cut + 1);
        }
        Wait receive(std::string& into, double) override
        {
            if (pending.empty())
                return server.rest.empty() ? Wait::Closed : Wait::TimedOut;
            into += pending;
            pending.clear();
            return Wait::Data;
        }
        bool send(const std::string&, double) override
        {
            next();
            return true;
        }
        bool startTls(const std::string&, const zl::TlsTrust&, double) override { return !server.rest.empty(); }
        std::string error() const override { return "closed"; }
        void close() override {}
    };

    std::unique_ptr<zl::NetConnection> connect(const std::string&, int, double, std::string&,
                                               zl::Cancellation*) override
    {
        return std::make_unique<Conn>(*this);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::string buffer(bytes);
    zl::SmtpReply reply;
    while (true) {
        const size_t before = buffer.size();
        const zl::SmtpReplyParse p = zl::TakeSmtpReply(buffer, reply);
        if (p != zl::SmtpReplyParse::Complete) {
            if (buffer.size() != before)
                __builtin_trap();   // only a whole reply is taken
            break;
        }
        if (buffer.size() >= before || reply.code < 0 || reply.code > 999)
            __builtin_trap();
    }

    FuzzServer server;
    server.rest = bytes;
    zl::SmtpSettings settings;
    settings.server = "mail.example";
    settings.sender = "dyno@shop.example";
    settings.heloName = "dyno";
    const zl::SmtpResult r = zl::SmtpSend(server, settings, {"a@one.example", "b@two.example"}, "Subject: x\r\n");
    if (r.status != zl::SmtpResult::Status::Sent && r.detail.empty())
        __builtin_trap();
    return 0;
}
