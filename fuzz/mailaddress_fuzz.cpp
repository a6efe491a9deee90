// Arbitrary address texts: every address the checks let through is one
// plain address that cannot change a command or a header, and the message
// built for it keeps its header lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/MailAddress.h"
#include "output/MailMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto addresses = zl::SplitAddressList(text);
    for (const std::string& a : addresses)
        if (a.empty() || a.find(';') != std::string::npos || a.front() == ' ' || a.back() == ' ')
            __builtin_trap();
    if (zl::CheckRecipients(addresses))
        return 0;
    for (const std::string& a : addresses) {
        if (a.front() == '-' || a.find('@') == std::string::npos)
            __builtin_trap();
        for (unsigned char c : a)
            if (c <= ' ' || c >= 127 || c == '<' || c == '>' || c == '"' || c == ',' || c == '\\')
                __builtin_trap();
    }
    zl::MailContent mail;
    mail.sender = "dyno@shop.example";
    mail.recipients = addresses;
    mail.date = "Tue, 15 Dec 2026 07:05:09 +0100";
    const std::string message = zl::BuildMailMessage(mail);
    // The To line is one line; the headers still end at the first empty
    // line, right after the Content-Type line.
    const size_t to = message.find("\r\nTo: ");
    const size_t subject = message.find("\r\nSubject: ");
    const size_t toEnd = message.find("\r\n", to + 2);
    if (to == std::string::npos || subject == std::string::npos || toEnd != subject)
        __builtin_trap();
    if (message.find("\r\n\r\n") != message.find("\"simpleboundary\"\r\n\r\n") + 16)
        __builtin_trap();
    return 0;
}
