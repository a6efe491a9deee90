// A take the live readings recorded on the PC (every logger but the
// classic boxes, which keep their own recording): whether it holds
// anything to hand over to a new test, and the message when it does not.
#pragma once

#include <string>

namespace zl {

struct ProgramState;
struct UsbState;
class UsbSampleTable;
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

// What column `k` (from 1 on) of the USB box's sample table adds to the
// time base of the test made from it: the jump of the box's record counter
// from column k - 1, where the take carries the box's timer (`timed`) no
// more samples than the box records at `rate` in the time between the two,
// without it one. `jump` gets the counter's jump itself.
long UsbColumnSamples(const UsbSampleTable& t, int k, bool timed, int rate, long* jump = nullptr);

// Brings UsbTakeSpan up to the columns recorded (UsbSampleCount); a table
// started again starts it again.
void CountUsbTake(UsbState& usb, int rate);

// The samples a channel of the test made from the USB take as it stands
// (after column 1, which only starts the time base).
long UsbTakeSamples(const UsbState& usb);

// The take holds as many samples as a test's channel can (TakeSampleLimit
// of the state; the EZ box's capture keeps its own bound of sound blocks):
// no record is added to it, and the live readings stop the recording.
bool LiveTakeFull(const ProgramState& s);

// "a test holds at most 2000000 samples a channel (11.1 hours at 50
// samples a second)" for a take of `rate` samples a second.
std::string TakeBoundText(int rate);

// The recording stopped at the bound: says so, and that the take is kept.
void TakeFullMessage(Dialogs& dialogs, int rate);

// The take was made into a test already (`TakeSavedAs`): nothing new was
// recorded since that download. The message names that test.
bool LiveTakeAlreadySaved(const ProgramState& s);
void TakeAlreadySavedMessage(const ProgramState& s, Dialogs& dialogs);

} // namespace zl
