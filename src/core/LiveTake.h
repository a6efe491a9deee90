// A take the live readings recorded on the PC (every logger but the
// classic boxes, which keep their own recording): whether it holds
// anything to hand over to a new test, and the message when it does not.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
class Dialogs;

// The take holds records: the EZ box's sound blocks, two columns of the
// USB box's sample table (the first only starts the time base), or a line
// of the weather-sensor boxes' stream.
bool LiveTakeHasRecords(const ProgramState& s);

// "No data was recorded in the Current Readings screen ...".
void NoTakeRecordedMessage(Dialogs& dialogs);

// A new take begins (Start Recording on the PC): the stream starts again
// at line 1 and the take is no test's yet.
void BeginLiveTake(ProgramState& s);

// The take was made into a test already (`TakeSavedAs`): nothing new was
// recorded since that download. The message names that test.
bool LiveTakeAlreadySaved(const ProgramState& s);
void TakeAlreadySavedMessage(const ProgramState& s, Dialogs& dialogs);

} // namespace zl
