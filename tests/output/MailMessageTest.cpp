// The message the program sends itself: base64, date, the MIME template
// with its mends, the data phase's protection of lines, and the address
// checks.
#include <gtest/gtest.h>

#include "output/MailMessage.h"

namespace zl {
namespace {

TEST(Base64, StandardTextWithItsLineBreaks)
{
    // The standard's own examples, then the line breaks of the mail sender.
    const std::pair<std::string, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00\x80", 4), "//4AgA=="},
    };
    // The inputs are std::string and not char pointers because one of them holds a zero byte,
    // which is why that one is built with its length of 4.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Base64Encode(in, 70), out) << in;

    std::string hundred(100, '\0');
    // The cast keeps the low eight bits, so the input also has bytes above 127, where a mistake
    // with signed characters would show.
    for (int i = 0; i < 100; ++i)
        hundred[static_cast<size_t>(i)] = static_cast<char>(i * 7 + 3);
    const std::string b = Base64Encode(hundred, 70);
    // 100 bytes make 34 groups of four, 136 characters. The limit of 70 is not a multiple of four,
    // and the line ends with the group that reaches it, after 72, which leaves 64 for the second
    // line.
    ASSERT_EQ(b.size(), 72u + 2 + 64);
    EXPECT_EQ(b.substr(72, 2), "\r\n");
    EXPECT_EQ(b.substr(b.size() - 2), "==");
    // The second line is shorter than 72 characters, so no break follows it.
    EXPECT_EQ(b.find('\r', 74), std::string::npos);

    // 54 bytes fill exactly one line of 72 characters. The break comes when the line is full, even
    // with nothing after it, so the text ends in CR LF. The message template below depends on
    // this.
    const std::string fiftyFour = Base64Encode(std::string(54, 'z'), 70);
    EXPECT_EQ(fiftyFour.size(), 74u);
    EXPECT_EQ(fiftyFour.substr(72), "\r\n");
    // A short line length still breaks after 12 characters at the least.
    EXPECT_EQ(Base64Encode(std::string(9, 'a'), 1).substr(12, 2), "\r\n");
}

TEST(MailDate, WeekdayMonthAndOffset)
{
    // The last argument is the offset from UTC in minutes. 60 gives +0100, and -330 gives -0530,
    // with hours and minutes taken from the size of the number and the sign put in front. The day
    // has no leading zero, but the time fields have two digits.
    EXPECT_EQ(MailDateText(2026, 12, 15, 7, 5, 9, 60), "Tue, 15 Dec 2026 07:05:09 +0100");
    EXPECT_EQ(MailDateText(2024, 2, 29, 23, 59, 0, -330), "Thu, 29 Feb 2024 23:59:00 -0530");
    EXPECT_EQ(MailDateText(2000, 1, 1, 0, 0, 0, 0), "Sat, 1 Jan 2000 00:00:00 +0000");
    // This call reads the clock, so only fixed places can be checked: the comma after the three
    // letters of the weekday, and the sign that starts the last five characters.
    const std::string now = MailDateText();
    EXPECT_EQ(now[3], ',');
    EXPECT_TRUE(now[now.size() - 5] == '+' || now[now.size() - 5] == '-') << now;
}

TEST(MailMessage, TheTemplateLineByLine)
{
    MailContent m;
    m.sender = "dyno@shop.example";
    m.recipients = {"a@one.example", "b@two.example"};
    m.date = "Tue, 15 Dec 2026 07:05:09 +0100";
    m.text = "Run 3\nlooks good";
    // The two attachments cover both ends a base64 text can have. "YWJj" has no line break of its
    // own, while the 54 bytes end in one, so the template's own CR LF leaves an empty line before
    // the closing boundary.
    m.attachments = {{"run3.cfg", Base64Encode("abc", 70)}, {"run3.dat", Base64Encode(std::string(54, 'x'), 70)}};
    const std::string expected =
        "X-Originating-IP: [x.x.x.x]\r\n"
        "X-Originating-Email: [dyno@shop.example ]\r\n"
        "X-Sender: dyno@shop.example\r\n"
        "X-Priority: 3\r\n"
        "From: \"dyno@shop.example\" <dyno@shop.example>\r\n"
        "To: a@one.example, b@two.example\r\n"
        "Subject: Zephlog Files(s)\r\n"
        "Date: Tue, 15 Dec 2026 07:05:09 +0100\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary =\"simpleboundary\"\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "\r\n\r\n\r\n"
        "--simpleboundary\r\n"
        "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: 7bit\r\n"
        "\r\n"
        "Run 3\r\nlooks good\r\n"
        "\r\n"
        "--simpleboundary\r\n"
        "Content-Type: application/octet-stream; name=\"run3.cfg\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"run3.cfg\"\r\n"
        "\r\n"
        "YWJj\r\n"
        "--simpleboundary\r\n"
        "Content-Type: application/octet-stream; name=\"run3.dat\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"run3.dat\"\r\n"
        "\r\n" +
        Base64Encode(std::string(54, 'x'), 70) +
        "\r\n"
        "--simpleboundary--\r\n";
    EXPECT_EQ(BuildMailMessage(m), expected);

    // A blank text sends the subject; the IP text is shown when given.
    m.text = "  ";
    m.localIp = "192.168.1.20";
    // With no attachments the closing boundary follows the text part directly, which the second
    // search below relies on.
    m.attachments.clear();
    const std::string plain = BuildMailMessage(m);
    EXPECT_NE(plain.find("X-Originating-IP: [192.168.1.20]\r\n"), std::string::npos);
    EXPECT_NE(plain.find("\r\n\r\nZephlog Files(s)\r\n\r\n\r\n--simpleboundary--\r\n"), std::string::npos) << plain;
}

TEST(MailMessage, TextAndNamesBeyondAsciiGoAsUtf8)
{
    MailContent m;
    m.sender = "dyno@shop.example";
    m.recipients = {"a@one.example"};
    // The literal is split before "C" because C is a hex digit and would otherwise be read as part
    // of the escape before it. The names below are split before "e" for the same reason.
    m.text = "Temp 25\xc2\xb0" "C = ok \r\nsecond";
    m.attachments = {{"Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93.txt", "AA=="}};
    const std::string msg = BuildMailMessage(m);
    // The two bytes of the degree sign switch the whole text part to utf-8 and quoted-printable.
    // An "=" in the text must then become =3D, and the blank before the line end =20, since blanks
    // at the end of a line may be lost on the way.
    EXPECT_NE(msg.find("Content-Type: text/plain; charset=\"utf-8\"\r\n"
                       "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                       "Temp 25=C2=B0C =3D ok=20\r\nsecond\r\n"),
              std::string::npos)
        << msg;
    // Encoded words, worked out by hand from RFC 2047 and RFC 2045.
    EXPECT_NE(msg.find("Content-Type: application/octet-stream; name=\"=?UTF-8?B?R3LDvMOfZSDinJMudHh0?=\"\r\n"),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("Content-Disposition: attachment; filename=\"=?UTF-8?B?R3LDvMOfZSDinJMudHh0?=\"\r\n"),
              std::string::npos);
    // A name the disk holds in Windows-1252 ("Grüße.cfg").
    m.attachments = {{"Gr\xfc\xdf" "e.cfg", "AA=="}};
    // The bytes FC and DF are not valid UTF-8, so the name is converted first. The encoded word
    // therefore starts with R3LDvMOf, the same six bytes for "Grüß" as in the name above.
    EXPECT_NE(BuildMailMessage(m).find("name=\"=?UTF-8?B?R3LDvMOfZS5jZmc=?=\""), std::string::npos);
    // 50 "é": words of 22 whole characters (44 bytes), then the rest.
    std::string e50;
    for (int i = 0; i < 50; ++i)
        e50 += "\xc3\xa9";
    std::string word22;
    // Each "w6nDqcOp" stands for three characters, so seven of them make 21 and the "w6k=" added
    // below is the 22nd.
    for (int i = 0; i < 7; ++i)
        word22 += "w6nDqcOp";
    word22 = "=?UTF-8?B?" + word22 + "w6k=?=";
    // 44 bytes take 60 base64 characters, and with 12 for the frame the word is 72 long. One more
    // character would make it 76, over the 75 that RFC 2047 allows. 50 characters thus split into
    // 22, 22 and 6.
    EXPECT_EQ(EncodedWords(e50), word22 + " " + word22 + " =?UTF-8?B?w6nDqcOpw6nDqcOp?=");
    // A file name cannot break out of its quotes or its header.
    m.attachments = {{"a\"b\r\nX: y.cfg", "AA=="}};
    // The quote, the CR and the LF each become one underscore, so the name keeps its length and
    // stays on its header line.
    EXPECT_NE(BuildMailMessage(m).find("filename=\"a_b__X: y.cfg\""), std::string::npos);
}

TEST(QuotedPrintable, BytesAndSoftBreaksWithin76Characters)
{
    // "Unicode → ✓ 日本 Grüße €", each UTF-8 byte an escape.
    EXPECT_EQ(QuotedPrintable("Unicode \xe2\x86\x92 \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac Gr\xc3\xbc\xc3\x9f"
                              "e \xe2\x82\xac"),
              "Unicode =E2=86=92 =E2=9C=93 =E6=97=A5=E6=9C=AC Gr=C3=BC=C3=9Fe =E2=82=AC");
    // The soft break ("=" at the end of a line of at most 76) comes before
    // an escape that would cross the limit, never inside it.
    const std::string a72(72, 'a'), a73(73, 'a');
    // 73 characters and the three of the escape fill all 76 places, which leaves none for the "="
    // of the soft break, so the escape moves to the next line. With 72 characters the escape and
    // the "=" end exactly at 76.
    EXPECT_EQ(QuotedPrintable(a73 + "\xe9" + "b"), a73 + "=\r\n=E9b");
    EXPECT_EQ(QuotedPrintable(a72 + "\xe9" + "b"), a72 + "=E9=\r\nb");
    // A line that goes on holds 75 characters and the "=", so 80 split into 75 and 5.
    EXPECT_EQ(QuotedPrintable(std::string(80, 'x')), std::string(75, 'x') + "=\r\nxxxxx");
    const std::string qp = QuotedPrintable(std::string(200, '\xe9') + "\r\n" + std::string(100, ' ') + "x");
    size_t start = 0;
    while (start < qp.size()) {
        const size_t end = qp.find("\r\n", start);
        // The last line has no CR LF after it, so its length runs to the end of the text. The "="
        // of a soft break counts towards the 76.
        EXPECT_LE((end == std::string::npos ? qp.size() : end) - start, 76u);
        start = end == std::string::npos ? qp.size() : end + 2;
    }
}

TEST(SmtpData, LineEndsAndLeadingDots)
{
    // A line that starts with a dot gets a second one, because a dot alone ends the message in
    // SMTP. A dot inside a line stays single. Lone CR and lone LF become CR LF, a missing last
    // line end is added before the closing dot, and an empty message is that closing line alone.
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n.\r\n"},
        {".start\nmid\rend", "..start\r\nmid\r\nend\r\n.\r\n"},
        {"x\r\n\r\n", "x\r\n\r\n.\r\n"},
        {"", ".\r\n"},
        {"a.b\r\n..\r\n", "a.b\r\n...\r\n.\r\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SmtpDataBytes(in), out) << in;
}

TEST(MailAddresses, SplitAndChecked)
{
    // Blanks around an address are dropped, and empty pieces, as after the last semicolon, give no
    // entry.
    EXPECT_EQ(SplitAddressList("a@one.example; b@two.example;"),
              (std::vector<std::string>{"a@one.example", "b@two.example"}));
    EXPECT_EQ(SplitAddressList(" ;; "), std::vector<std::string>{});
    EXPECT_EQ(CheckRecipients({}), "Enter or pick an email address first.");
    // No value means that the recipients are accepted; otherwise the result is the message for the
    // user.
    EXPECT_EQ(CheckRecipients({"a@one.example", "b@two.example"}), std::nullopt);
    // A line break inside an address would end the SMTP command it is put into and start another,
    // so it is refused even at the very end. A comma is refused too, since only the semicolon
    // separates addresses.
    for (const char* bad : {"a@one.example\r\nRCPT TO:<x@y.example>", "a@one.example, b@two.example",
                            "Name <a@one.example>", "-oQ/tmp@x.example", "plain", "a@b", "a@@b.example",
                            "a@one.example\n", "a b@one.example"})
        EXPECT_NE(CheckRecipients({bad}), std::nullopt) << bad;
    // Both kinds of slash separate folders on every platform, and a path without one is returned
    // whole.
    EXPECT_EQ(FileNameFromPath("/home/a/My-Tests/run3.cfg"), "run3.cfg");
    EXPECT_EQ(FileNameFromPath("C:\\ZLG\\x.dat"), "x.dat");
    EXPECT_EQ(FileNameFromPath("x.lap"), "x.lap");
}

} // namespace
} // namespace zl
