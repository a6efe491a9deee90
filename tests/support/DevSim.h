// Starts tools/devsim as a child process for one test and ends it when the
// object goes (also when the test fails half-way).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace zl::test {

class DevSim {
public:
    // `args` after the program name; the device path is read from its
    // first output line.
    explicit DevSim(const std::vector<std::string>& args);
    ~DevSim();
    DevSim(const DevSim&) = delete;
    DevSim& operator=(const DevSim&) = delete;

    bool started() const { return !device_.empty(); }
    const std::string& device() const { return device_; }
    // Ends the simulator now (the device goes away); waits for it.
    void stop();
    // True once the simulator ended by itself.
    bool exited();
    // Switches a simulated logger on (the boot mode's power switch).
    void powerOn();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string device_;
};

// The simulator program built beside the tests.
std::string devsimProgram();

// A USB box's recording for the simulator's "usb" mode, ten records of
// live readings: RPM periods on channels 1 to 3, channel 4 counting up
// from 1000, the analog channels at their own number plus 100 (rows 18 to
// 21 plus 300), channel 28 at 128.
std::string UsbBoxRecording();

} // namespace zl::test
