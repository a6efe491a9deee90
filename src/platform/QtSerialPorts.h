// Serial ports on QSerialPort. Port numbers become device paths through
// ComPorts.txt in the program folder, read at every open, else through the
// system's list of serial devices (USB-attached ones first).
#pragma once

#include <string>

#include "core/SerialPorts.h"

namespace zl {

class QtSerialPorts : public SerialPorts {
public:
    // `programFolder`: where ComPorts.txt lives (native path).
    explicit QtSerialPorts(std::string programFolder) : programFolder_(std::move(programFolder)) {}
    std::unique_ptr<SerialPort> create() override;
    std::string devicePath(int port) override;

private:
    std::string programFolder_;
};

} // namespace zl
