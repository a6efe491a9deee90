// The serial ports on QSerialPort, built as the module zephlog-serial.so,
// which the program loads when a port is first made or a port number first
// looked up (platform/QtSerialPorts.h): Qt Serial Port and the device list
// below it (libudev) are not loaded at every start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SerialPorts.h"

namespace zl {

class SerialBackend {
public:
    virtual ~SerialBackend() = default;
    // A new, closed port; `ports` gives it the device of its number when it opens.
    virtual std::unique_ptr<SerialPort> create(SerialPorts& ports) = 0;
    // The system's serial devices (paths), as the system lists them.
    virtual std::vector<std::string> systemDevices() = 0;
};

} // namespace zl
