// The serial ports, as the logger links use them: a port is opened by its
// number ("Com 1" to "Com 20"), set up with a settings text ("9600,N,8,1"),
// read without blocking and written byte for byte. The Qt implementation is
// in src/platform; tests use scripted ports (tests/support) or the device
// simulator tools/devsim on a pseudo-terminal.
//
// A failing operation never throws: it leaves a fault number behind that
// the caller tests, as the links always have (see the kCommFault constants).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

// Fault numbers a port leaves behind.
constexpr int kCommFaultDeviceUnavailable = 68;   // a read or write failed, the device went away
constexpr int kCommFaultInvalidPort = 8002;       // no device for the number ("Invalid port number")
constexpr int kCommFaultPortOpen = 8005;          // the device is held elsewhere / the port is open
constexpr int kCommFaultPortClosed = 8018;        // the operation needs an open port
constexpr int kCommFaultCountWaiting = 8021;      // the waiting bytes could not be counted

// The only receive event code the program acts on: data arrived.
constexpr int kCommEventReceive = 2;

// Highest port number the program offers.
constexpr int kMaxComPort = 20;

// The line settings in use.
inline constexpr const char* kSettings9600 = "9600,N,8,1";     // classic link and its tools
inline constexpr const char* kSettings38400 = "38400,N,8,1";   // classic link, fast preference
inline constexpr const char* kSettings2400 = "2400,N,8,1";     // weather station
inline constexpr const char* kSettings256000 = "256000,N,8,1"; // USB box and USB weather station

// The description of a fault number.
std::string commFaultText(int fault);

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // The port number; changes only while the port is closed (on an open
    // port the fault is kCommFaultPortOpen and the number stays).
    virtual void setCommPort(int port) = 0;
    virtual int commPort() const = 0;
    // "baud,parity,data bits,stop bits"; takes effect at once on an open port.
    virtual void setSettings(const std::string& settings) = 0;
    virtual std::string settings() const = 0;
    virtual void setBufferSizes(int inSize, int outSize) = 0;

    // Opens or closes the port. Opening clears whatever was waiting; closing
    // a closed port is harmless.
    virtual void setPortOpen(bool open) = 0;
    virtual bool portOpen() const = 0;

    // 0: input() returns everything waiting; n: at most n bytes.
    virtual void setInputLen(int n) = 0;
    virtual int inputLen() const = 0;
    // What has arrived (up to inputLen), removed from the port; empty when
    // nothing waits. Never blocks.
    virtual std::string input() = 0;
    // Sends the bytes in order.
    virtual void output(std::string_view bytes) = 0;
    // Bytes received and waiting; current without running the event loop.
    virtual int inBufferCount() = 0;

    // Modem lines; a device without them ignores the request.
    virtual void setRTSEnable(bool on) = 0;
    virtual void setDTREnable(bool on) = 0;
    // The modem status lines (the port finder's modem check).
    virtual bool ctsHolding() { return false; }
    virtual bool dsrHolding() { return false; }

    // Called with kCommEventReceive when bytes arrive (never re-entered
    // while a call runs). An empty function removes the handler.
    virtual void setReceiveHandler(std::function<void(int event)> handler) = 0;

    // The device the port number stands for ("" when unmapped).
    virtual std::string devicePath() const = 0;

    // The fault of the last failing operation (0 = none) and its text.
    int fault() const { return fault_; }
    const std::string& faultText() const { return faultText_; }
    void clearFault() { fault_ = 0; faultText_.clear(); }

protected:
    void setFault(int fault, const std::string& detail = {})
    {
        fault_ = fault;
        faultText_ = commFaultText(fault);
        if (!detail.empty()) faultText_ += " (" + detail + ")";
    }

private:
    int fault_ = 0;
    std::string faultText_;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // A new, closed port.
    virtual std::unique_ptr<SerialPort> create() = 0;
    // The device a port number stands for now ("" when unmapped).
    virtual std::string devicePath(int port) = 0;
};

// ---- port numbers and device paths -----------------------------------------

// The entries of "ComPorts.txt": lines "COM<n>=<device path>" (n from 1 to
// kMaxComPort, "COM" in any case, blanks around the parts allowed); ";"
// starts a comment. Other lines are ignored. Index n holds the path of port
// n ("" when the file does not name it).
std::vector<std::string> parseComPortsFile(std::string_view text);

// The serial devices of the system in the order port numbers take them:
// USB-attached ones ("ttyUSB*", "ttyACM*") first, then the rest, each group
// in name order.
std::vector<std::string> orderSystemPorts(std::vector<std::string> devicePaths);

// The device of port `port`: the line of ComPorts.txt (`fileText`) when it
// names the port, else the port-th device of the list `systemPorts` gives
// (already ordered); "" when neither has one or the number is out of range.
// The system's list is asked for only when the file does not name the port:
// listing the system's devices costs far more than reading the file.
std::string comPortDevice(int port, std::string_view fileText,
                          const std::function<std::vector<std::string>()>& systemPorts);

// The file's name in the program folder.
inline constexpr const char* kComPortsFile = "ComPorts.txt";

} // namespace zl
