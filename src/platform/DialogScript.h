// Unattended dialogs: the answers file and the dialog log.
//
// ZEPHLOG_DIALOG_ANSWERS=<file> answers every dialog without showing a
// window. Each line of the file is
//
//     text fragment => answer
//
// and a dialog takes the answer of the first line whose fragment occurs in
// its title or its text (matched exactly, case and all; an empty fragment
// matches every dialog). Blank lines, lines starting with '#' and lines
// without "=>" are passed over. The answer is a button word (OK, Cancel,
// Yes, No, Retry, Abort, Ignore; any case) for a message box; for an input
// box "OK" keeps the default text, "Cancel" cancels and anything else is the
// text typed; for a file or folder choice "Cancel" cancels, "OK" takes the
// default name and anything else is the path chosen. Blanks around the
// answer are dropped; an answer in double quotes is taken literally
// ("\"Cancel\"" types the word Cancel, "\" 7 \"" keeps its blanks). A dialog
// that matches no line, or whose line names a button it does not have,
// takes its default button; an input box then keeps its default text and a
// file or folder choice is cancelled.
//
// ZEPHLOG_DIALOG_LOG=<file> appends one line per dialog shown, a JSON object
// with "kind", "title", "text", "buttons", "answer" (a button word), "value"
// (the text or path given, only when one was) and "by" (who answered:
// "user", "script line N" or "default ...").
//
// Everything here is UTF-8 with line breaks as '\n'; the Qt layer converts
// the program's Windows-1252 texts before they get here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp1252.h"
#include "core/Services.h"

namespace zl {

struct DialogOptions {
    std::string logPath;        // empty: no log
    std::string answersPath;    // empty: dialogs are shown to the user
    bool unattended() const { return !answersPath.empty(); }
    // From ZEPHLOG_DIALOG_LOG and ZEPHLOG_DIALOG_ANSWERS.
    static DialogOptions fromEnvironment();
};

struct ScriptLine {
    std::string fragment;
    std::string answer;
    bool quoted = false;        // the answer was given in double quotes
    int lineNumber = 0;         // counted from 1
};

class DialogScript {
public:
    static DialogScript parse(std::string_view utf8);
    // nullopt when the file cannot be read; `error` says why.
    static std::optional<DialogScript> load(const std::string& path, std::string* error = nullptr);

    // The first line whose fragment occurs in the title or the text.
    const ScriptLine* match(std::string_view title, std::string_view text) const;
    const std::vector<ScriptLine>& lines() const { return lines_; }

private:
    std::vector<ScriptLine> lines_;
};

// The buttons of a box, left to right, and their words.
std::vector<MsgAnswer> buttonsOf(MsgButtons buttons);
std::string buttonsName(MsgButtons buttons);     // "Yes/No/Cancel"
std::string answerName(MsgAnswer answer);        // "Yes"
std::optional<MsgAnswer> parseAnswerWord(std::string_view word);
// The button counted from 0, left to right; the first when out of range.
MsgAnswer defaultAnswer(MsgButtons buttons, int defaultButton);

// How a scripted dialog ends.
struct ScriptedMessage {
    MsgAnswer answer;
    std::string by;
};
struct ScriptedChoice {
    std::optional<std::string> value;   // nullopt: cancelled
    std::string by;
};

// `script` is nullptr when there is none to consult (the answers file could
// not be read); `why` then says so in the "by" of a default answer.
ScriptedMessage answerMessage(const DialogScript* script, std::string_view title, std::string_view text,
                              MsgButtons buttons, int defaultButton, std::string_view why = {});
// An input box; OK without a line keeps `defaultText`.
ScriptedChoice answerInput(const DialogScript* script, std::string_view title, std::string_view text,
                           const std::string& defaultText, std::string_view why = {});
// A file or folder choice; "OK" takes `okValue` (cancel when it is empty).
ScriptedChoice answerChoice(const DialogScript* script, std::string_view title, std::string_view text,
                            const std::string& okValue, std::string_view why = {});

// One dialog as the log keeps it.
struct DialogRecord {
    std::string kind;       // message, input, open, save, folder, inform
    std::string title;
    std::string text;
    std::string buttons;
    std::string answer;     // button word
    std::optional<std::string> value;
    std::string by;
};

// The record as one line of JSON, ending in '\n'.
std::string formatRecord(const DialogRecord& record);
// Appends the record to the log file (created when missing).
bool appendRecord(const std::string& path, const DialogRecord& record, std::string* error = nullptr);

// CR LF, a lone CR and a lone LF all become '\n'.
std::string normalizeLineBreaks(std::string_view text);

} // namespace zl
