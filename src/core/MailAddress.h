// Checks of the texts that go into mail commands and headers: e-mail
// addresses and numeric network addresses. The preferences check the
// e-mail settings with them and the mail sender checks every address again
// before it is sent anywhere.
#pragma once

#include <string>
#include <string_view>

namespace zl {

// True when `text` holds a blank, a control character or DEL.
bool HasBlankOrControl(const std::string& text);

// True when `text` is not empty and holds only the digits 0 to 9.
bool DigitsOnly(std::string_view text);

// A numeric IPv4 ("192.168.1.20") or IPv6 address.
bool IsNumericAddress(const std::string& text);

// One plain address "name@domain.tld": one "@" with text on both sides, a
// dotted domain, no blank, control character, bracket, quote, comma,
// semicolon or backslash, no byte above 127, and no leading "-" (so that it
// can never be taken for an option of a program it is handed to).
bool IsPlainEmailAddress(const std::string& text);

} // namespace zl
