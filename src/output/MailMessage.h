// The e-mail message the program sends itself: a MIME multipart message
// with the message text and one base64 part per attached file, as bytes
// ready for an SMTP server; and the checks every address passes before it
// goes into a command or a header.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

inline constexpr const char* kMailBoundary = "simpleboundary";
// The subject of a message sent over SMTP, and of one handed to the user's
// mail program.
inline constexpr const char* kSmtpSubject = "Zephlog Files(s)";
inline constexpr const char* kMailProgramSubject = "Zephlog File(s)";

// Base64 of `bytes` (the standard alphabet and padding): a line break (CR
// LF) after every group of four characters that brings the line to
// `lineLength` or more (at least 10), so 72 characters a line for 70; the
// last one or two bytes follow the lines unbroken.
std::string Base64Encode(std::string_view bytes, int lineLength = 70);

// Base64 of a whole file; nullopt, with `error`, when it cannot be read.
std::optional<std::string> EncodeFileBase64(const std::string& path, std::string* error = nullptr);

// "Tue, 15 Dec 2026 07:05:09 +0100": the local date and time and the
// offset of local time from universal time, in minutes east.
std::string MailDateText(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes);
// The same for the present moment.
std::string MailDateText();

// The text after the last "\" or "/" (the whole path when there is none).
std::string FileNameFromPath(const std::string& path);

struct MailPart {
    std::string fileName;   // as the receiver sees it
    std::string base64;     // Base64Encode of the file's bytes
};

struct MailContent {
    std::string localIp;                 // "" gives "x.x.x.x"
    std::string sender;
    std::vector<std::string> recipients; // checked plain addresses
    std::string date;                    // MailDateText
    std::string text;                    // the message text in UTF-8, as typed; blank gives the subject
    std::vector<MailPart> attachments;
};

// The message, every line ending in CR LF, up to and with the closing
// delimiter line. A text with bytes above 127 (or a line too long for
// mail) goes quoted-printable, as UTF-8 when it has such bytes. A file
// name beyond plain ASCII (UTF-8, or Windows-1252 when it is not UTF-8)
// goes as encoded words.
std::string BuildMailMessage(const MailContent& mail);

// UTF-8 text as RFC 2047 encoded words ("=?UTF-8?B?...?="), each within 75
// characters and holding whole characters, separated by blanks.
std::string EncodedWords(std::string_view utf8);

// The message as the DATA command sends it: every bare CR or LF made CR
// LF, a leading "." doubled, and the ending line ".".
std::string SmtpDataBytes(std::string_view message);

// Quoted-printable lines (CR LF between them; soft breaks keep each line
// within 76 characters).
std::string QuotedPrintable(std::string_view text);

// The addresses of an address text: split at ";", each trimmed, empty
// pieces passed over.
std::vector<std::string> SplitAddressList(std::string_view text);

// Why `addresses` (split from the address text) cannot be sent to, or
// nothing: none at all, or one that is not a single plain address.
std::optional<std::string> CheckRecipients(const std::vector<std::string>& addresses);

} // namespace zl
