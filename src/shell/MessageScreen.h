// The message screen: one numbered message whose wording is read from a
// text file in the TEXT folder ("\TEXT\" + code + ".TXT"). Line 1 of the
// file is the window caption, line 2 is never shown, lines 3 up to the
// message's line count form the body. The run and lap messages get values
// of the current test (RunTypeTexts) inserted into fixed lines.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/InputFile.h"
#include "core/Services.h"

namespace zl {

struct ProgramState;

struct MessageEntry {
    int number;
    const char* code;      // file name without ".TXT"
    int top;               // distance from the top of the screen, twips
    int lines;             // file lines read, caption and unshown line included
};

// The entry of a message number; nullptr for a number the program never
// shows.
const MessageEntry* FindMessage(int number);

constexpr const char* kMessageButtonCaption =
    "OK  (click here or just press the <space bar> to clear this screen)";

// Builds the screen of s.ui.MessageNumber: caption, body lines, button,
// placement and height (the line count times 160 twips, plus 1185). Missing
// file lines are empty lines. nullopt when the number is not a message or
// its file cannot be read; `error` then says why (naming a file that is
// there but does not read), and `found` (when given) what was found.
std::optional<InfoScreen> BuildMessageScreen(const ProgramState& s, std::string* error = nullptr,
                                             FileLook* found = nullptr);

// Shows the message screen of s.ui.MessageNumber and waits until it is
// closed. When the start-up message (number 1) closes, `startMessageClosed`
// runs (the check of the system's decimal symbol). A message file that
// is missing shows nothing and gives false: the caller decides (the
// start-up passes over it); one that is there but does not read is named.
bool ShowMessageScreen(ProgramState& s, Dialogs& dialogs, const std::function<void()>& startMessageClosed = {});

} // namespace zl
