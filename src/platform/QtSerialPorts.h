// The serial ports of the running program. Port numbers become device paths
// through ComPorts.txt in the program folder, read at every open, else
// through the system's list of serial devices (USB-attached ones first).
// The ports themselves (QSerialPort) and the system's list come from the
// module zephlog-serial.so (platform/serial), loaded when a port is first
// made or a number first looked up, so that Qt Serial Port and the device
// list below it are not loaded at every start.
#pragma once

#include <memory>
#include <string>

#include "core/SerialPorts.h"
#include "platform/PlatformModule.h"

namespace zl {

class SerialBackend;

class QtSerialPorts : public SerialPorts {
public:
    // `programFolder`: where ComPorts.txt lives (native path).
    explicit QtSerialPorts(std::string programFolder);
    ~QtSerialPorts() override;
    // Where the module cannot be loaded, a port that refuses to open and
    // says why.
    std::unique_ptr<SerialPort> create() override;
    std::string devicePath(int port) override;

private:
    std::string programFolder_;
    LazyModule<SerialBackend> backend_;
};

} // namespace zl
