// A take the live readings recorded on the PC (every logger but the
// classic boxes, which keep their own recording): whether it holds
// anything to hand over to a new test, and the message when it does not.
#pragma once

namespace zl {

struct ProgramState;
class Dialogs;

// The take holds records: the EZ box's sound blocks, two columns of the
// USB box's sample table (the first only starts the time base), or a line
// of the weather-sensor boxes' stream.
bool LiveTakeHasRecords(const ProgramState& s);

// "No data was recorded in the Current Readings screen ...".
void NoTakeRecordedMessage(Dialogs& dialogs);

} // namespace zl
