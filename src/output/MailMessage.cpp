/*
 * Builds the text of an e-mail and the byte stream that carries it through SMTP. BuildMailMessage
 * joins the headers, the text part and the attachments, whose base64 text must already exist, as
 * EncodeFileBase64 makes it. SmtpDataBytes turns a finished message into what follows the DATA
 * command. Text that plain mail lines cannot carry goes through QuotedPrintable, and such file
 * names through EncodedWords. SplitAddressList and CheckRecipients turn a typed list into single
 * addresses before they reach a header.
 */
#include "output/MailMessage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/MailAddress.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr const char* kCrLf = "\r\n";
// The mail standard's limit for one line, not counting its CR LF.
constexpr size_t kLongestMailLine = 998;

// Lines of a text typed in a window: CR LF, lone CR and lone LF all end a
// line.
std::vector<std::string> textLines(std::string_view text)
{
    // Starting with one line means that an empty text gives one empty line, and that a text ending
    // in a break has an empty last line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// A file name as a quoted header parameter: characters that would end the
// quotes or the header become "_"; a name beyond plain ASCII goes as
// encoded words.
std::string headerFileName(const std::string& name)
{
    std::string out;
    bool beyondAscii = false;
    for (unsigned char c : name) {
        // A CR or LF in the name would start a new header line, and a quote would end the
        // parameter early. The byte is unsigned, so bytes above 127 are not mistaken for control
        // characters.
        out += (c < ' ' || c == 127 || c == '"' || c == '\\') ? '_' : static_cast<char>(c);
        beyondAscii = beyondAscii || c > 127;
    }
    if (out.empty())
        return "attachment";
    return beyondAscii ? EncodedWords(asUtf8(out)) : out;
}

std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : separator) + item;
    return out;
}

} // namespace

std::string Base64Encode(std::string_view bytes, int lineLength)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The length is tested after each group of four characters, so a line ends at the first
    // multiple of four that reaches it: 70 gives lines of 72.
    const size_t breakAt = static_cast<size_t>(std::max(lineLength, 10));
    std::string out;
    // The second term allows a CR LF for every 54 bytes, which is one line of 72 characters.
    // Shorter lines need more, and the string then simply grows.
    out.reserve(bytes.size() / 3 * 4 + bytes.size() / 27 + 8);
    size_t onLine = 0;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
        onLine += 4;
        // Input that exactly fills its last line therefore ends in a CR LF; BuildMailMessage looks
        // for that.
        if (onLine >= breakAt) {
            out += kCrLf;
            onLine = 0;
        }
    }
    // One or two bytes may remain, and "=" fills their group up to four characters: "A" gives
    // "QQ==" and "AB" gives "QUI=".
    const size_t left = bytes.size() - i;
    if (left > 0) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = left == 2 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        if (left == 2)
            out += kAlphabet[(b1 & 15) << 2];
        out += left == 1 ? "==" : "=";
    }
    return out;
}

std::optional<std::string> EncodeFileBase64(const std::string& path, std::string* error)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, error, kRecordingFileLimit))
        return std::nullopt;
    return Base64Encode(bytes, 70);
}

std::string MailDateText(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes)
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The names bring their own blank, so the format below has none between month and year.
    static constexpr const char* kMonths[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                              "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
    using namespace std::chrono;
    // The month must be 1 to 12, since it also indexes kMonths. The weekday is worked out from the
    // date, so the caller cannot pass one that disagrees.
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    const unsigned weekdayIndex = weekday{sys_days{date}}.c_encoding();
    // The sign is printed separately, so hours and minutes are split from a positive number: -330
    // gives "-0530".
    const int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s%04d %02d:%02d:%02d %c%02d%02d", kDays[weekdayIndex % 7], day,
                  kMonths[(month - 1) % 12], year, hour, minute, second, utcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

std::string MailDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds and already contains daylight saving time, so the offset fits the
    // local time beside it.
    return MailDateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, static_cast<int>(local.tm_gmtoff / 60));
}

std::string FileNameFromPath(const std::string& path)
{
    // Both kinds of slash count, because stored paths may use either. A path that ends in one
    // gives an empty name.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string EncodedWords(std::string_view utf8)
{
    // 45 bytes make 60 base64 characters: with "=?UTF-8?B?" and "?=", 72.
    constexpr size_t kBytesPerWord = 45;
    std::string out;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = start;
        // The word grows by whole UTF-8 characters, so none is split between two words. A
        // character has at most 4 bytes, so each word takes at least one and the outer loop always
        // ends.
        while (end < utf8.size()) {
            const auto lead = static_cast<unsigned char>(utf8[end]);
            // The first byte tells the character's length; the minimum keeps a sequence cut off at
            // the end of the text from running past it.
            const size_t next =
                std::min(utf8.size(), end + (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1));
            if (next - start > kBytesPerWord)
                break;
            end = next;
        }
        // A line length of 80 is above the 60 characters a word can hold, so Base64Encode puts no
        // line break inside it. Readers drop the blank between neighbouring encoded words.
        out += (out.empty() ? "=?UTF-8?B?" : " =?UTF-8?B?") + Base64Encode(utf8.substr(start, end - start), 80) + "?=";
        start = end;
    }
    return out;
}

std::string QuotedPrintable(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    bool firstLine = true;
    for (const std::string& line : textLines(text)) {
        if (!firstLine)
            out += kCrLf;
        firstLine = false;
        size_t onLine = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            // A blank or tab at the end of a line is encoded, because mail systems may strip it on
            // the way.
            const bool last = i + 1 == line.size();
            std::string piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = static_cast<char>(c);
            else
                piece = {'=', kHex[c >> 4], kHex[c & 15]};
            // Stopping at 75 leaves room for the "=" of the soft break within the 76 characters
            // allowed. With 73 on the line, "=E9" would make 76, so it moves whole to the next
            // line.
            if (onLine + piece.size() > 75) {
                out += "=\r\n";
                onLine = 0;
            }
            out += piece;
            onLine += piece.size();
        }
    }
    return out;
}

std::string BuildMailMessage(const MailContent& mail)
{
    const std::string boundary = kMailBoundary;
    const std::string text = Trim(mail.text).empty() ? std::string(kSmtpSubject) : mail.text;
    bool highBytes = false, longLine = false;
    for (unsigned char c : text)
        highBytes = highBytes || c > 127;
    std::vector<std::string> lines = textLines(text);
    for (const std::string& line : lines)
        longLine = longLine || line.size() > kLongestMailLine;

    std::string m;
    auto line = [&m](const std::string& l) { m += l + kCrLf; };
    line("X-Originating-IP: [" + (mail.localIp.empty() ? std::string("x.x.x.x") : mail.localIp) + "]");
    line("X-Originating-Email: [" + mail.sender + " ]");
    line("X-Sender: " + mail.sender);
    line("X-Priority: 3");
    line("From: \"" + mail.sender + "\" <" + mail.sender + ">");
    line("To: " + joined(mail.recipients, ", "));
    line(std::string("Subject: ") + kSmtpSubject);
    line("Date: " + mail.date);
    line("MIME-Version: 1.0");
    line("Content-Type: multipart/mixed; boundary =\"" + boundary + "\"");
    line("");
    line("This is a multi-part message in MIME format.");
    line("");
    line("");
    line("");
    line("--" + boundary);
    // Plain 7bit is used only when the text is pure ASCII and no line is over the limit. One long
    // line is enough to choose quoted-printable, which breaks it up without changing the text.
    if (highBytes || longLine) {
        line(std::string("Content-Type: text/plain; charset=\"") + (highBytes ? "utf-8" : "iso-8859-1") + "\"");
        line("Content-Transfer-Encoding: quoted-printable");
        line("");
        line(QuotedPrintable(text));
    } else {
        line("Content-Type: text/plain; charset=\"iso-8859-1\"");
        line("Content-Transfer-Encoding: 7bit");
        line("");
        line(joined(lines, kCrLf));
    }
    line("");
    // A boundary must start on a new line. The empty line just written provides that for the first
    // attachment; later ones depend on how the base64 before them ended.
    bool endsWithBreak = true;
    for (const MailPart& part : mail.attachments) {
        const std::string name = headerFileName(part.fileName);
        if (!endsWithBreak)
            m += kCrLf;
        line("--" + boundary);
        line("Content-Type: application/octet-stream; name=\"" + name + "\"");
        line("Content-Transfer-Encoding: base64");
        line("Content-Disposition: attachment; filename=\"" + name + "\"");
        line("");
        m += part.base64;
        endsWithBreak = part.base64.size() >= 2 && part.base64.compare(part.base64.size() - 2, 2, kCrLf) == 0;
    }
    // This break is added even after base64 that ends in one; the extra empty line does not alter
    // the decoded file.
    m += kCrLf;
    line("--" + boundary + "--");
    return m;
}

std::string SmtpDataBytes(std::string_view message)
{
    std::string out;
    out.reserve(message.size() + message.size() / 64 + 8);
    // A line holding only "." ends the message in SMTP, so a dot at the start of a line is doubled
    // and the server removes it again. ".a\nb" becomes "..a\r\nb\r\n.\r\n".
    bool lineStart = true;
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
                ++i;
            out += kCrLf;
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    }
    // The closing dot needs a line of its own, so a missing last break is added, but a second one
    // is not.
    if (!lineStart)
        out += kCrLf;
    out += ".\r\n";
    return out;
}

std::vector<std::string> SplitAddressList(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Stepping past the end of the text is what stops the loop. "a; ;b" gives "a" and "b", as
    // pieces of nothing but blanks are dropped.
    while (start <= text.size()) {
        size_t semi = text.find(';', start);
        if (semi == std::string_view::npos)
            semi = text.size();
        const std::string piece = Trim(text.substr(start, semi - start));
        if (!piece.empty())
            out.push_back(piece);
        start = semi + 1;
    }
    return out;
}

std::optional<std::string> CheckRecipients(const std::vector<std::string>& addresses)
{
    if (addresses.empty())
        return "Enter or pick an email address first.";
    // The first address that fails is named and ends the check; an empty return value means the
    // whole list can be used.
    for (const std::string& a : addresses)
        if (!IsPlainEmailAddress(a))
            return "\"" + a + "\" is not one plain e-mail address (such as name@example.com).  Separate two "
                   "addresses with \";\".  Nothing was sent.";
    return std::nullopt;
}

} // namespace zl
