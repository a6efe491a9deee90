// The USB boxes' exchanges outside the data stream: the port settings, the
// receiver run over what a port holds, the service commands (version,
// configuration, the thermocouple calibrations) and the exit's fan-off.
#pragma once

#include <functional>
#include <string>

namespace zl {

struct ProgramState;
struct Services;
class SerialPort;
class UsbReceiver;

// Closes the port and gives it the USB boxes' settings: port `comPort`,
// "256000,N,8,1", buffers 1024 and 512, everything waiting per read. The
// caller opens it.
void SetUsbPortSettings(SerialPort& port, int comPort);

// Takes what waits on `port` through the receiver: data frames go to the
// record parser (and then to `afterData`, which returns false to stop
// taking bytes), text frames in the text mode too; damaged frames are
// counted in UsbBadFrames. Returns the number of data frames.
int TakeUsbFrames(ProgramState& s, SerialPort& port, UsbReceiver& rx, const std::function<bool()>& afterData = {});

// ConfigureUSBBox: asks the box for its firmware version and configures it,
// or in mode 25 reads and shows its thermocouple calibrations, in mode 26
// loads the default ones (both set StopReadings = 1 and show their
// result). With `weatherBox` only the output command is sent. The port is
// open; returns the firmware version (1.03 when none was read).
double ConfigureUSBBox(ProgramState& s, Services& services, SerialPort& port, UsbReceiver& rx, int mode,
                       bool weatherBox = false);

// CloseUSBBox: at exit, with UsbComPort 1 to 16, closes the live
// readings' port and switches the box's fan off on UsbComPort. True when
// the frame was sent.
bool CloseUSBBox(ProgramState& s, Services& services);

// The exit's word to the user after CloseUSBBox (the small box: "Mini").
std::string UsbFanOffMessage(int deviceMini);

} // namespace zl
