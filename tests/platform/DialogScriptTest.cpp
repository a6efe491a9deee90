// The answers file and the log of unattended dialogs (no windows here).
#include <gtest/gtest.h>

#include "platform/DialogScript.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

using A = MsgAnswer;
using B = MsgButtons;

// Entries keep their order in the text, and each carries the number of its physical line. Of the
// nine lines here, 4, 6, 7 and 9 become entries; the others are passed over but still counted.
TEST(DialogScript, ParsesLinesAndPassesOverCommentsBlanksAndLinesWithoutArrow)
{
    // The byte order mark has to go before the first line is looked at. Left in place, it would
    // hide the "#", and because that comment holds an arrow it would count as a fifth entry.
    const DialogScript s = DialogScript::parse("\xEF\xBB\xBF# a comment => Yes\r\n"
                                               "\r\n"
                                               "   \n"
                                               "  Quit Zephlog  =>   Yes  \r\n"
                                               "no arrow on this line\n"
                                               "Name of test =>\"  Cancel \"\n"
                                               "=> No\n"
                                               "  # indented comment => OK\n"
                                               "a => b => c");
    // Asserted rather than expected, since the checks below index up to lines()[3].
    ASSERT_EQ(s.lines().size(), 4u);
    EXPECT_EQ(s.lines()[0].fragment, "Quit Zephlog");
    EXPECT_EQ(s.lines()[0].answer, "Yes");
    EXPECT_FALSE(s.lines()[0].quoted);
    EXPECT_EQ(s.lines()[0].lineNumber, 4);
    // Quotes keep the spaces inside them, while an unquoted answer is trimmed like "Yes" above.
    // The quoted flag stays with the entry so that a quoted word can later be told from a command
    // word.
    EXPECT_EQ(s.lines()[1].answer, "  Cancel ");
    EXPECT_TRUE(s.lines()[1].quoted);
    EXPECT_EQ(s.lines()[2].fragment, "");
    EXPECT_EQ(s.lines()[2].answer, "No");
    // The first "=>" separates fragment and answer.
    EXPECT_EQ(s.lines()[3].fragment, "a");
    EXPECT_EQ(s.lines()[3].answer, "b => c");
    EXPECT_EQ(s.lines()[3].lineNumber, 9);
}

TEST(DialogScript, FirstLineWhoseFragmentOccursInTitleOrTextWins)
{
    const DialogScript s = DialogScript::parse("Overwrite => No\n"
                                               "Zephlog => Yes\n"
                                               "overwrite => Cancel\n"
                                               "Pick Acrobat => F\n");
    struct Case { const char* title; const char* text; int line; };
    const Case cases[] = {
        {" Dyno Zephlog v3.7", "Overwrite the file?", 1},   // both match: the earlier line wins
        {" Dyno Zephlog v3.7", "Something else", 2},        // title only
        {"Save", "Quit Zephlog Data Analyzer ?", 2},        // text only
        {"Save", "overwrite it?", 3},                       // matched with case
        {"Pick Acrobat File to Use", "", 4},
        {"Save", "Nothing here", 0},
    };
    for (const Case& c : cases) {
        // match gives null when no line fits. That is mapped to 0, which cannot be mistaken for an
        // entry because line numbers start at 1.
        const ScriptLine* line = s.match(c.title, c.text);
        EXPECT_EQ(line ? line->lineNumber : 0, c.line) << c.title << " / " << c.text;
    }
    // An empty fragment answers every dialog that reaches it.
    EXPECT_NE(DialogScript::parse("=> OK").match("", ""), nullptr);
}

TEST(DialogScript, MessageTakesScriptedButtonOrItsDefault)
{
    // Answer words are read without regard to case ("yes", "RETRY"), although fragments are
    // matched with case.
    const DialogScript s = DialogScript::parse("Quit => yes\n"
                                               "Overwrite => Cancel\n"
                                               "Retry => RETRY\n"
                                               "Odd => Maybe\n");
    // def is the index of the default button and by is the reason that goes with the answer. An
    // index past the last button falls back to the first: 7 on a Yes/No box gives Yes, while 2 on
    // Abort/Retry/Ignore gives Ignore.
    struct Case { const char* text; B buttons; int def; A answer; const char* by; };
    const Case cases[] = {
        {"Quit Zephlog Data Analyzer ?", B::YesNoCancel, 2, A::Yes, "script line 1"},
        {"Overwrite the file?", B::YesNoCancel, 0, A::Cancel, "script line 2"},
        // A button the box does not have: its default instead.
        {"Overwrite the file?", B::YesNo, 1, A::No, "default (line 2: \"Cancel\" is not a button of this box)"},
        {"Odd question", B::OKCancel, 1, A::Cancel, "default (line 4: \"Maybe\" is not a button of this box)"},
        {"Retry the port?", B::RetryCancel, 1, A::Retry, "script line 3"},
        // No line: the default button, counted from 0, left to right.
        {"Save changes?", B::YesNoCancel, 1, A::No, "default (no line matched)"},
        {"Save changes?", B::AbortRetryIgnore, 2, A::Ignore, "default (no line matched)"},
        {"Save changes?", B::YesNo, 7, A::Yes, "default (no line matched)"},
        // A box with only OK closes at once.
        {"Option Not Yet available.", B::OK, 0, A::OK, "default (no line matched)"},
        {"Quit is in this text too", B::OK, 0, A::OK, "default (line 1: \"yes\" is not a button of this box)"},
    };
    for (const Case& c : cases) {
        const ScriptedMessage m = answerMessage(&s, "Title", c.text, c.buttons, c.def);
        EXPECT_EQ(m.answer, c.answer) << c.text;
        EXPECT_EQ(m.by, c.by) << c.text;
    }
    // Without a readable script every box takes its default and says why.
    const ScriptedMessage m = answerMessage(nullptr, "T", "Quit", B::YesNo, 1, "answers file unreadable");
    // With no script the text "Quit" selects nothing, so index 1 of Yes/No decides, and the reason
    // passed in takes the place of "no line matched".
    EXPECT_EQ(m.answer, A::No);
    EXPECT_EQ(m.by, "default (answers file unreadable)");
}

TEST(DialogScript, InputAndChoiceAnswers)
{
    // A bare Cancel cancels and a bare OK, in either case, accepts the default. Any other answer,
    // or a quoted one, is itself the value.
    const DialogScript s = DialogScript::parse("Enter a letter => f\n"
                                               "Run number => Cancel\n"
                                               "Engine number => \"Cancel\"\n"
                                               "Spaces => \" f \"\n"
                                               "Keep => ok\n"
                                               "Open Test => /data/tests/run 1.cfg\n"
                                               "Save As => OK\n");
    // An empty optional means the dialog was cancelled, which differs from an empty string given
    // as the value.
    struct Case { const char* text; std::optional<std::string> value; };
    const Case inputs[] = {
        {"Enter a letter and press <Enter>", "f"},
        {"Run number?", std::nullopt},
        {"Engine number?", "Cancel"},    // quoted: the word itself
        {"Spaces kept", " f "},
        {"Keep the default", "R"},
        {"Unmatched prompt", "R"},       // no line: the default text
    };
    for (const Case& c : inputs)
        EXPECT_EQ(answerInput(&s, "Pick", c.text, "R").value, c.value) << c.text;

    EXPECT_EQ(answerChoice(&s, "Open Test", "/data", "").value, "/data/tests/run 1.cfg");
    // OK takes the last argument. In the next check that argument is empty, and the "/data" before
    // it is not used in its place.
    EXPECT_EQ(answerChoice(&s, "Save As", "/data/x.cfg", "/data/x.cfg").value, "/data/x.cfg");
    EXPECT_EQ(answerChoice(&s, "Save As", "/data", "").value, std::nullopt);   // OK with nothing to take
    EXPECT_EQ(answerChoice(&s, "Run number", "", "/x").value, std::nullopt);
    // Unlike a text input, which falls back to its default text, an unmatched choice does not take
    // the "/media" it was offered.
    const ScriptedChoice none = answerChoice(&s, "Backup folder", "/media", "/media");
    EXPECT_EQ(none.value, std::nullopt);   // no line: a file or folder choice is cancelled
    EXPECT_EQ(none.by, "default (no line matched)");
}

TEST(DialogScript, ButtonWords)
{
    EXPECT_EQ(buttonsName(B::YesNoCancel), "Yes/No/Cancel");
    EXPECT_EQ(buttonsName(B::AbortRetryIgnore), "Abort/Retry/Ignore");
    // Spaces around the word and its case are ignored, but the whole word must fit: "Yess" is not
    // read as Yes.
    EXPECT_EQ(parseAnswerWord(" ignore "), A::Ignore);
    EXPECT_EQ(parseAnswerWord("Yess"), std::nullopt);
}

TEST(DialogLog, RecordIsOneJsonLine)
{
    // The literal is split before "C" because C is a hex digit and would otherwise be read as part
    // of the \xB0 escape.
    DialogRecord r{"message", "T \"q\"", "25 \xC2\xB0" "C\nback\\slash\ttab\x01", "Yes/No", "Yes", std::nullopt,
                   "script line 2"};
    // The line break in the text is escaped, so the only real one ends the record. The degree
    // sign's two UTF-8 bytes pass through unchanged, and no "value" key appears because the
    // optional is empty.
    EXPECT_EQ(formatRecord(r), "{\"kind\":\"message\",\"title\":\"T \\\"q\\\"\","
                               "\"text\":\"25 \xC2\xB0" "C\\nback\\\\slash\\ttab\\u0001\","
                               "\"buttons\":\"Yes/No\",\"answer\":\"Yes\",\"by\":\"script line 2\"}\n");
    // A value only when one was given; bytes that are not UTF-8 are read as
    // Windows-1252 so the log stays valid UTF-8.
    DialogRecord v{"open", "", "", "OK/Cancel", "OK", std::string("/t/caf\xE9.cfg"), "user"};
    // Byte E9 is é in Windows-1252, which is C3 A9 in UTF-8.
    EXPECT_NE(formatRecord(v).find("\"value\":\"/t/caf\xC3\xA9.cfg\""), std::string::npos);
}

TEST(DialogLog, AppendsRecordsAndReportsAFileItCannotWrite)
{
    test::TempFolder dir;
    const std::string path = dir.file("dialogs.log");
    DialogRecord r{"inform", "Caption", "line", "OK", "OK", std::nullopt, "user"};
    ASSERT_TRUE(appendRecord(path, r));
    r.title = "Second";
    ASSERT_TRUE(appendRecord(path, r));
    const std::string log = test::readFile(path);
    // r now holds the second title, so the first record is spelled out again. Finding both, in
    // order, shows that the second call added to the file rather than replacing it.
    EXPECT_EQ(log, formatRecord({"inform", "Caption", "line", "OK", "OK", std::nullopt, "user"}) + formatRecord(r));

    std::string error;
    // Missing folders are not created: the call fails and the error names the path.
    EXPECT_FALSE(appendRecord(dir.file("missing/folder/x.log"), r, &error));
    EXPECT_NE(error.find("missing/folder/x.log"), std::string::npos);
}

TEST(DialogText, LineBreaksAndEncodings)
{
    struct Case { const char* in; const char* out; };
    // CR LF is one break and a lone CR is one too, but LF followed by CR is two.
    const Case breaks[] = {
        {"a\rb", "a\nb"},
        {"a\r\rb", "a\n\nb"},      // two breaks leave an empty line
        {"a\r\nb", "a\nb"},
        {"a\r\n\r\nb", "a\n\nb"},
        {"a\nb\r", "a\nb\n"},
        {"\n\r", "\n\n"},
    };
    for (const Case& c : breaks)
        EXPECT_EQ(normalizeLineBreaks(c.in), c.out) << c.in;

    EXPECT_EQ(asUtf8("caf\xC3\xA9"), "caf\xC3\xA9");          // valid UTF-8 stays
    EXPECT_EQ(asUtf8("25 \xB0" "C"), "25 \xC2\xB0" "C");      // a lone Windows-1252 byte
    // C3 opens a two-byte sequence that never ends, so it is read as Windows-1252 Ã, U+00C3,
    // written C3 83.
    EXPECT_EQ(asUtf8("\xC3"), "\xC3\x83");                   // cut-off sequence
    EXPECT_EQ(asUtf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");       // overlong form
    // These three bytes would encode U+D800, which UTF-8 forbids, so each is converted alone: ED
    // to í, A0 to a no-break space and 80 to the euro sign, E2 82 AC.
    EXPECT_EQ(asUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC");   // surrogate
}

} // namespace
} // namespace zl
