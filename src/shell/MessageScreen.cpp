/*
 * Turns a message number into a window text: FindMessage gives the file code, placement and line
 * count, BuildMessageScreen reads that many lines and has insertValues add the current test's
 * values, and ShowMessageScreen shows the result. The number and the values come from the program
 * state, so both must be set before the call.
 */
#include "shell/MessageScreen.h"

#include <array>

#include "core/ProgramState.h"
#include "core/TextFile.h"

namespace zl {

namespace {

constexpr std::array<MessageEntry, 8> kMessages{{
    {1, "WARNING", 420, 24},
    {51, "BOXERR", 180, 21},
    {52, "LAPD", 120, 26},
    {53, "LAPC", 120, 24},
    {54, "LAPR", 120, 21},
    {55, "LAPA", 120, 29},
    {56, "LAPCUS", 120, 21},
    {57, "LAPCUSN", 120, 28},
}};

// The values of the current test put into line `line` (counted from 1) of
// message `number`.
void insertValues(int number, int line, std::string& text, const std::array<std::string, 6>& rt)
{
    if (number < 52 || number > 57)
        return;
    if (line == 3) {
        text += rt[0];
        return;
    }
    if (line == 5) {
        text += number == 56 ? rt[2] : rt[1];
        return;
    }
    if (number == 52) {
        if (line >= 8 && line <= 11)
            text += rt[line - 6];
        return;
    }
    if (number >= 53 && number <= 55) {
        if (line >= 9 && line <= 12)
            text += rt[line - 7];
        return;
    }
    if (number == 57) {
        if (line == 9)
            text += rt[2];
        else if (line == 14)
            text = "'" + rt[1] + "'" + text;
        else if (line == 19)
            text += "'" + rt[2] + "':";
    }
}

} // namespace

const MessageEntry* FindMessage(int number)
{
    for (const auto& m : kMessages)
        if (m.number == number)
            return &m;
    return nullptr;
}

std::optional<InfoScreen> BuildMessageScreen(const ProgramState& s, std::string* error, FileLook* found)
{
    const int number = s.ui.MessageNumber;
    const MessageEntry* m = FindMessage(number);
    if (!m) {
        if (error)
            *error = "There is no message number " + std::to_string(number) + ".";
        return std::nullopt;
    }
    const std::string name = std::string("\\TEXT\\") + m->code + ".TXT";
    const std::string path = s.path(name);
    FileLook look;
    // A message is a few dozen short lines.
    auto in = TextReader::open(path, look, kListFileLimit);
    // Set before the test for failure, so the caller can tell a missing file from an unreadable
    // one.
    if (found) *found = look;
    if (!in) {
        if (error)
            *error = look.missing() ? "The message file \"" + name + "\" could not be read."
                                    : FileProblemText(path, look, "The message is not shown.");
        return std::nullopt;
    }

    // 160 twips for each file line: message 1 has 24 lines, so its height is 3840 + 1185 = 5025.
    const int H = m->lines * 160;
    InfoScreen screen;
    screen.buttonCaption = kMessageButtonCaption;
    screen.topTwips = m->top;
    screen.heightTwips = H + 1185;
    for (int line = 1; line <= m->lines; ++line) {
        std::string text;
        in->readLine(text);   // a line past the end of the file stays empty
        insertValues(number, line, text, s.ui.RunTypeTexts);
        if (line == 1)
            screen.caption = text;
        else if (line >= 3)
            screen.lines.push_back(text);
    }
    return screen;
}

bool ShowMessageScreen(ProgramState& s, Dialogs& dialogs, const std::function<void()>& startMessageClosed)
{
    std::string error;
    FileLook look;
    auto screen = BuildMessageScreen(s, &error, &look);
    if (!screen) {
        // A missing file shows nothing; one that is there but does not read
        // is named.
        if (look.unusable()) dialogs.message(error, MsgButtons::OK, MsgIcon::Exclamation, {});
        return false;
    }
    dialogs.inform(*screen);
    // Runs after inform returns, and for message 1 only; the callback may be empty.
    if (s.ui.MessageNumber == 1 && startMessageClosed)
        startMessageClosed();
    return true;
}

} // namespace zl
