/*
 * Judges by form alone whether text is a numeric IPv4 or IPv6 address or a single bare email
 * address. IsNumericAddress tries both numeric forms, and the IPv6 check hands a dotted tail to
 * the IPv4 check. Nothing is looked up, so a pass does not mean that the host or mailbox exists.
 */
#include "core/MailAddress.h"

#include <cctype>

namespace zl {

bool HasBlankOrControl(const std::string& text)
{
    // Read as unsigned, because bytes from 128 up would be negative where char is signed and would
    // count as control characters.
    for (unsigned char c : text)
        if (c <= ' ' || c == 127)
            return true;
    return false;
}

bool DigitsOnly(std::string_view t)
{
    if (t.empty())
        return false;
    for (unsigned char c : t)
        if (!std::isdigit(c))
            return false;
    return true;
}

namespace {

bool isIpv4(std::string_view t)
{
    int parts = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = t.find('.', start);
        const std::string_view part = t.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The order matters: std::stoi throws on an empty part or one without digits, and on a
        // number too large for int, so it sees only one to three digits.
        if (!DigitsOnly(part) || part.size() > 3 || std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

bool isIpv6(std::string_view t)
{
    if (t.size() < 2 || t.find(':') == std::string_view::npos)
        return false;
    const size_t doubleColon = t.find("::");
    // Searching from one character further on also catches ":::", where the two pairs overlap.
    if (doubleColon != std::string_view::npos && t.find("::", doubleColon + 1) != std::string_view::npos)
        return false;
    int groups = 0;
    size_t start = 0;
    while (start <= t.size()) {
        size_t colon = t.find(':', start);
        const std::string_view g = t.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (!g.empty()) {
            if (colon == std::string_view::npos && g.find('.') != std::string_view::npos) {
                if (!isIpv4(g))
                    return false;
                groups += 2;
            } else {
                if (g.size() > 4)
                    return false;
                for (unsigned char c : g)
                    if (!std::isxdigit(c))
                        return false;
                ++groups;
            }
        } else if (start != 0 && start != doubleColon + 1 && start != doubleColon + 2 && start != t.size()) {
            return false;   // an empty group outside "::"
        }
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    // "::" has to stand for at least one group, so at most seven may be written beside it.
    return doubleColon != std::string_view::npos ? groups < 8 : groups == 8;
}

} // namespace

bool IsNumericAddress(const std::string& text)
{
    return isIpv4(text) || isIpv6(text);
}

bool IsPlainEmailAddress(const std::string& text)
{
    if (text.empty())
        return false;
    if (HasBlankOrControl(text) || text.front() == '-')
        return false;
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : text)
        if (c == ',' || c == ';' || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' || c == '\\' ||
            c == '[' || c == ']' || c >= 128)
            return false;
    const std::string domain = text.substr(at + 1);
    if (domain.empty() || domain.front() == '.' || domain.back() == '.' ||
        domain.find("..") != std::string::npos || domain.find('.') == std::string::npos)
        return false;
    return true;
}

} // namespace zl
