/*
 * Probes serial ports by opening each with the 9600 settings and looking at the fault code, and
 * tests a single port by sending text and judging what comes back. Each send is followed by a
 * timed wait, a short pause and a read of the input buffer, and the text read decides the message.
 * The functions that build messages touch no hardware. One port object is reused throughout, so it
 * is closed and its fault cleared before a new port number is set.
 */
#include "comms/PortTools.h"

#include <vector>

#include "core/SerialPorts.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

constexpr double kReplyLimit = 3.0;
constexpr double kBusyPause = 0.05;    // the old 5000-count pause
constexpr double kModemLateAnswer = 0.5;

std::string portNum(long long n) { return Str(n); }

} // namespace

// Reports no result: after a timeout, a cancel or a closed port the caller simply reads whatever
// has arrived.
void WaitForReply(SerialPort& port, Clock& clock, int bytes, const std::function<bool()>& cancel)
{
    const double start = clock.secondsSinceMidnight();
    for (;;) {
        if (cancel && cancel()) return;
        if (!port.portOpen() || port.inBufferCount() >= bytes) return;
        const double d = clock.secondsSinceMidnight() - start;
        // The clock restarts at midnight, so a negative difference ends the wait instead of
        // stretching it to nearly a day.
        if (d < 0 || d > kReplyLimit) return;
        clock.Delay(0.005);
    }
}

std::string FinderText(const std::vector<int>& found)
{
    std::string list = "    ";
    for (int n : found) list += portNum(n) + ",";
    if (list.find("3,") != std::string::npos)
        list += "\r\rNote that Com 3 is many times a modem port and may not be a good choice for connecting your data "
                "logger.";
    if (list.find("17,") != std::string::npos || list.find("18,") != std::string::npos ||
        list.find("19,") != std::string::npos || list.find("20,") != std::string::npos)
        list += "\r\rNote:  Com Ports greater than 16 can not be used by the program.  You must go into your "
                "computer's 'Control Panel' and manually force this Com Port to a lower number.";
    return "These appear to be possible Com Ports on this computer.\r\r" + list;
}

std::string FindPorts(SerialPort& port, SerialPorts& ports, Clock& clock)
{
    std::vector<int> found;
    std::string devices;
    for (int n = 1; n <= kFinderPorts; ++n) {
        port.setPortOpen(false);
        port.clearFault();
        port.setCommPort(n);
        port.setSettings(kSettings9600);
        port.setPortOpen(true);
        clock.yield();
        // A fault of kCommFaultPortOpen counts as found too, so the list is not limited to ports
        // that opened without a fault.
        if (port.fault() == 0 || port.fault() == kCommFaultPortOpen) {
            found.push_back(n);
            devices += "\r   Com" + portNum(n) + " = " + ports.devicePath(n);
        }
        port.clearFault();
    }
    std::string text = FinderText(found);
    if (!devices.empty()) text += "\r\rDevices:" + devices;
    return text;
}

std::string LoopBackVerdict(const std::string& reply)
{
    if (reply.empty()) return kNotResponding;
    // The search text stops at y, so a reply that lost only its final z still passes, and
    // characters before the a do not matter.
    if (reply.find("abcdefghijklmnopqrstuvwxy") != std::string::npos)
        return std::string("Com port is talking correctly") +
               (reply[0] == '\r' ? " (but has a Carriage Return character at the start)." : ".") +
               "\r\rTo double check, remove the paper clip and repeat test to check to see that the Com Port no "
               "longer 'talks correctly'.";
    return "Com port NOT talking correctly or dropping characters.";
}

std::string LoopBackMessage(int n, const std::string& reply)
{
    const std::string shown = reply.empty() ? " " : reply;
    return "Sent to Com" + portNum(n) + "\r\r      \"" + kLoopBackText + "\"\r\rReceived from Com" + portNum(n) +
           "\r\r      \"" + shown + "\"\r\r" + LoopBackVerdict(reply);
}

std::string TestComPort(SerialPort& port, Clock& clock, int n, const std::function<bool()>& cancel)
{
    port.setPortOpen(false);
    port.clearFault();
    port.setCommPort(n);
    port.setSettings(kSettings9600);
    port.setInputLen(0);
    port.setPortOpen(true);
    port.clearFault();

    // A modem answers "AT" with "OK" (also when the answer comes after the
    // echo of the command).
    port.output("AT\r");
    WaitForReply(port, clock, 2, cancel);
    clock.Delay(kBusyPause);
    std::string modem = port.input();
    if (port.portOpen()) {
        const double start = clock.secondsSinceMidnight();
        // Reads are appended, so an O and a K that arrive in separate polls still match. The >=
        // start test ends the loop if midnight passes.
        while (UCase(modem).find("OK") == std::string::npos &&
               clock.secondsSinceMidnight() - start < kModemLateAnswer &&
               clock.secondsSinceMidnight() >= start && !(cancel && cancel())) {
            clock.Delay(0.01);
            modem += port.input();
        }
    }
    if (UCase(modem).find("OK") != std::string::npos) {
        port.setPortOpen(false);
        port.clearFault();
        return kModemMessage;
    }
    // A cancel seen here gives an empty string; one during the next wait still produces a message
    // from whatever was received.
    if (cancel && cancel()) return {};

    port.output(kLoopBackText);
    WaitForReply(port, clock, 26, cancel);
    clock.Delay(kBusyPause);
    const std::string reply = port.input();
    port.setPortOpen(false);
    port.clearFault();
    return LoopBackMessage(n, reply);
}

std::string RpmLine(const std::string& text)
{
    if (text.size() <= 50) return {};
    for (size_t i = 29; i < text.size(); ++i) {
        if (text[i] == '\r' && text[i - 1] == '\t') {
            // A CR at index 29 is position 30, so the slice starts at position 4; beginning the
            // search at 29 keeps that start inside the text.
            const long pos = static_cast<long>(i) + 1;   // 1-based
            return "Tach 2   3    4    5" + Mid(text, pos - 26, 28);
        }
    }
    return {};
}

} // namespace zl
