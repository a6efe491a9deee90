// The serial-port tools: the port finder, the loop-back test with its
// modem check, and the logger II RPM line. Plain C++ over the SerialPorts
// service; the window frmCkCom shows the results.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zl {

class Clock;
class SerialPort;
class SerialPorts;

// Ports the finder tries, and the highest the program can use.
constexpr int kFinderPorts = 20;
constexpr int kUsablePorts = 16;

inline constexpr const char* kLoopBackText = "abcdefghijklmnopqrstuvwxyz";
inline constexpr const char* kModemMessage = "This port appears to be a Modem port and can not be used with this hardware.";
inline constexpr const char* kNotResponding = "Com port NOT responding.  Check paper clip, cable, etc. and repeat.";

// The finder: tries ports 1 to 20 on `port` and returns the message text
// (the list of ports that opened, the notes on Com 3 and on ports above 16,
// then each listed port's device).
std::string FindPorts(SerialPort& port, SerialPorts& ports, Clock& clock);

// The list part of the finder's text for the ports found, with its notes.
std::string FinderText(const std::vector<int>& found);

// The verdict on the reply of a loop-back test.
std::string LoopBackVerdict(const std::string& reply);

// The whole loop-back message for port `n`.
std::string LoopBackMessage(int n, const std::string& reply);

// Runs the modem check and the loop-back test on com port `n`. `cancel`
// is read between polls. Returns the message to show.
std::string TestComPort(SerialPort& port, Clock& clock, int n, const std::function<bool()>& cancel);

// The RPM line of the logger II's debug output: "Tach 2   3    4    5"
// and the 28 characters that end at a CR preceded by a TAB found from
// position 30 of `text`; empty when `text` holds none (or is 50 characters
// or shorter).
std::string RpmLine(const std::string& text);

// Waits (yielding) until `bytes` are waiting, 3 seconds passed, midnight
// passed or `cancel` says so.
void WaitForReply(SerialPort& port, Clock& clock, int bytes, const std::function<bool()>& cancel);

} // namespace zl
