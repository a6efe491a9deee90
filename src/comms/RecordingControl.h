// The recording control of a classic serial logger box (the version-1 box
// and the logger II) while the Current Readings window shows live values:
// start and stop recording, erase the memory and start again, the box's
// setup mode with its channel display, and the recording and memory state
// shown in the window. The live-readings engine calls it between passes
// for the requests the window posted (StartRecordingRequest,
// LoggerCommandRequest).
#pragma once

namespace zl {

struct LiveContext;
class SerialPort;

// `command` 0 for a start request, 1 for a logger command (the routine acts
// on the request flags); `mode` 2 only reads and shows the state. On return
// `mode` holds the recording state when a state byte was read. A box that
// does not answer within 2 seconds ends the routine silently, the requests
// kept.
void RecordingControl(LiveContext& c, SerialPort& port, int command, int& mode);

} // namespace zl
