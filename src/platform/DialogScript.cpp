/*
 * Turns an answers file into dialog results and turns finished dialogs into JSON log lines. The
 * text is parsed once into lines kept in file order; the three answer functions each ask match()
 * for the first fitting line and then read its answer by their own rules. Every result carries a
 * "by" text naming the script line or the default that decided it, which formatRecord later writes
 * out. The functions share no state beyond the parsed script, which they only read, so they may be
 * called in any order once it is loaded.
 */
#include "platform/DialogScript.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/Cp1252.h"
#include "core/InputFile.h"

namespace zl {

namespace {

// Narrows the view without copying, so the result is valid only as long as the caller's text. Only
// spaces and tabs count as blanks; an input of nothing but blanks comes back empty.
std::string_view trimBlanks(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // tolower takes an int that must fit an unsigned char, hence the casts: a byte of a multi-byte
    // UTF-8 character may be negative as a plain char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string envValue(const char* name)
{
    // getenv returns null for a variable that is not set; this becomes an empty string, so unset
    // and set-but-empty look the same to DialogOptions.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

bool offers(MsgButtons buttons, MsgAnswer answer)
{
    for (MsgAnswer a : buttonsOf(buttons))
        if (a == answer)
            return true;
    return false;
}

std::string defaultBy(std::string_view why)
{
    return why.empty() ? std::string("default (no line matched)") : "default (" + std::string(why) + ")";
}

std::string lineBy(const ScriptLine& line)
{
    return "script line " + std::to_string(line.lineNumber);
}

// A text or choice dialog's keyword answer: "OK" or "Cancel" unless quoted.
std::optional<MsgAnswer> keyword(const ScriptLine& line)
{
    // Quoting is what lets an input box receive the word OK or Cancel as text: without a keyword
    // the callers pass the answer on as it stands.
    if (line.quoted)
        return std::nullopt;
    if (equalsNoCase(line.answer, "OK"))
        return MsgAnswer::OK;
    if (equalsNoCase(line.answer, "Cancel"))
        return MsgAnswer::Cancel;
    return std::nullopt;
}

void appendJsonString(std::string& out, std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

} // namespace

DialogOptions DialogOptions::fromEnvironment()
{
    return {envValue("ZEPHLOG_DIALOG_LOG"), envValue("ZEPHLOG_DIALOG_ANSWERS")};
}

DialogScript DialogScript::parse(std::string_view text)
{
    DialogScript script;
    // A UTF-8 byte order mark would otherwise become part of the first line's fragment and keep it
    // from matching.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Without a final '\n', end is npos and substr takes all that is left, so the last line
        // counts too.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before any line is skipped, so the number reported in "by" is the one an editor
        // shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view trimmed = trimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        // The first "=>" divides the line: "a => b => c" has the fragment "a" and the answer "b =>
        // c".
        const size_t arrow = line.find("=>");
        if (arrow == std::string_view::npos)
            continue;
        ScriptLine entry;
        entry.fragment = std::string(trimBlanks(line.substr(0, arrow)));
        std::string_view answer = trimBlanks(line.substr(arrow + 2));
        // The size check keeps a single '"' from serving as both opening and closing quote. Quotes
        // further inside are kept, and blanks inside the quotes survive because trimming came
        // first.
        if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"') {
            answer = answer.substr(1, answer.size() - 2);
            entry.quoted = true;
        }
        entry.answer = std::string(answer);
        entry.lineNumber = number;
        script.lines_.push_back(std::move(entry));
    }
    return script;
}

std::optional<DialogScript> DialogScript::load(const std::string& path, std::string* error)
{
    std::string bytes, why;
    if (!readWholeFile(path, bytes, &why)) {
        if (error)
            *error = "cannot read " + path + ": " + why;
        return std::nullopt;
    }
    return parse(bytes);
}

// The pointer refers to an element of lines_, so it must not outlive the script.
const ScriptLine* DialogScript::match(std::string_view title, std::string_view text) const
{
    for (const ScriptLine& line : lines_)
        if (title.find(line.fragment) != std::string_view::npos || text.find(line.fragment) != std::string_view::npos)
            return &line;
    return nullptr;
}

std::vector<MsgAnswer> buttonsOf(MsgButtons buttons)
{
    using A = MsgAnswer;
    switch (buttons) {
    case MsgButtons::OK: return {A::OK};
    case MsgButtons::OKCancel: return {A::OK, A::Cancel};
    case MsgButtons::YesNo: return {A::Yes, A::No};
    case MsgButtons::YesNoCancel: return {A::Yes, A::No, A::Cancel};
    case MsgButtons::RetryCancel: return {A::Retry, A::Cancel};
    case MsgButtons::AbortRetryIgnore: return {A::Abort, A::Retry, A::Ignore};
    }
    // Reached only by a value outside the enumeration; the list is never empty, which
    // defaultAnswer relies on when it calls front().
    return {A::OK};
}

std::string buttonsName(MsgButtons buttons)
{
    std::string out;
    for (MsgAnswer a : buttonsOf(buttons))
        out += (out.empty() ? "" : "/") + answerName(a);
    return out;
}

std::string answerName(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::OK: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Ignore: return "Ignore";
    }
    return "OK";
}

std::optional<MsgAnswer> parseAnswerWord(std::string_view word)
{
    word = trimBlanks(word);
    for (MsgAnswer a : {MsgAnswer::OK, MsgAnswer::Cancel, MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Retry,
                        MsgAnswer::Abort, MsgAnswer::Ignore})
        if (equalsNoCase(word, answerName(a)))
            return a;
    return std::nullopt;
}

MsgAnswer defaultAnswer(MsgButtons buttons, int defaultButton)
{
    const std::vector<MsgAnswer> all = buttonsOf(buttons);
    // The negative test comes before the cast to size_t. For YesNoCancel, 1 gives No, while 3 or
    // -1 gives Yes.
    if (defaultButton < 0 || defaultButton >= static_cast<int>(all.size()))
        return all.front();
    return all[static_cast<size_t>(defaultButton)];
}

ScriptedMessage answerMessage(const DialogScript* script, std::string_view title, std::string_view text,
                              MsgButtons buttons, int defaultButton, std::string_view why)
{
    const MsgAnswer fallback = defaultAnswer(buttons, defaultButton);
    const ScriptLine* line = script ? script->match(title, text) : nullptr;
    if (!line)
        return {fallback, defaultBy(why)};
    // The quoted flag is not consulted here: a message box can only take a button, so "Yes" in
    // quotes also presses Yes.
    const std::optional<MsgAnswer> word = parseAnswerWord(line->answer);
    // A known word is not enough: Cancel on a Yes/No box falls through to the default, and "by"
    // then quotes the line.
    if (word && offers(buttons, *word))
        return {*word, lineBy(*line)};
    return {fallback, "default (line " + std::to_string(line->lineNumber) + ": \"" + line->answer +
                          "\" is not a button of this box)"};
}

ScriptedChoice answerInput(const DialogScript* script, std::string_view title, std::string_view text,
                           const std::string& defaultText, std::string_view why)
{
    const ScriptLine* line = script ? script->match(title, text) : nullptr;
    if (!line)
        return {defaultText, defaultBy(why)};
    const std::optional<MsgAnswer> word = keyword(*line);
    // An empty optional compares unequal to any answer, so ordinary text passes both tests and is
    // returned as typed.
    if (word == MsgAnswer::Cancel)
        return {std::nullopt, lineBy(*line)};
    if (word == MsgAnswer::OK)
        return {defaultText, lineBy(*line)};
    return {line->answer, lineBy(*line)};
}

ScriptedChoice answerChoice(const DialogScript* script, std::string_view title, std::string_view text,
                            const std::string& okValue, std::string_view why)
{
    const ScriptLine* line = script ? script->match(title, text) : nullptr;
    // Unlike answerInput, no match means cancelled, even when okValue holds a name.
    if (!line)
        return {std::nullopt, defaultBy(why)};
    const std::optional<MsgAnswer> word = keyword(*line);
    if (word == MsgAnswer::Cancel || (word == MsgAnswer::OK && okValue.empty()))
        return {std::nullopt, lineBy(*line)};
    if (word == MsgAnswer::OK)
        return {okValue, lineBy(*line)};
    return {line->answer, lineBy(*line)};
}

// Line breaks within the fields are escaped, so the only raw '\n' is the last one and each record
// stays on one line.
std::string formatRecord(const DialogRecord& r)
{
    std::string out = "{\"kind\":";
    appendJsonString(out, asUtf8(r.kind));
    out += ",\"title\":";
    appendJsonString(out, asUtf8(r.title));
    out += ",\"text\":";
    appendJsonString(out, asUtf8(r.text));
    out += ",\"buttons\":";
    appendJsonString(out, asUtf8(r.buttons));
    out += ",\"answer\":";
    appendJsonString(out, asUtf8(r.answer));
    if (r.value) {
        out += ",\"value\":";
        appendJsonString(out, asUtf8(*r.value));
    }
    out += ",\"by\":";
    appendJsonString(out, asUtf8(r.by));
    out += "}\n";
    return out;
}

bool appendRecord(const std::string& path, const DialogRecord& record, std::string* error)
{
    const std::string line = formatRecord(record);
    // Binary mode keeps '\n' a single byte on Windows as well.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out)
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Flushed before the final test, so that a failure to write out buffered data is reported too,
    // not just a failed open.
    if (out)
        out.flush();
    if (!out) {
        if (error)
            *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string normalizeLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a CR LF pair, so "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace zl
