// The digital outputs of the Mini Nimbulus box on a second serial port,
// driven while the Current Readings window runs: the probe when the live
// readings open their port, one step of the output sequence per pass
// (idle pattern, switch-on, switch-off, the timed step), and all outputs
// off at the dyno RPM limit. The settings are DigitalOutSettings items 0 to
// 10 (item 19 the box's port, read by the engine).
#pragma once

#include <array>
#include <string>

namespace zl {

class Clock;
class SerialPort;

class DigitalOutputs {
public:
    // `settings`: DigitalOutSettings as the window holds them.
    DigitalOutputs(const std::array<std::string, 20>& settings, SerialPort& port, Clock& clock);

    // Looks for the box on `comPort` (three attempts). False when it did not
    // answer: `message` is then the warning to show, and the description
    // becomes the warning text; the sequence is still sent.
    bool probe(int comPort, std::string& message);
    // The value of the watched channel when `channel` is it.
    void showChannel(int channel, double value);
    // One step of the output sequence after the channels of a pass.
    void pass();
    // The dyno RPM limit: all outputs off, nothing more follows.
    void off();
    // What the status line shows while the outputs are in use.
    const std::string& text() const { return text_; }
    int step() const { return step_; }

private:
    void send(const std::string& pattern);
    const std::string& item(int i) const { return settings_[static_cast<size_t>(i)]; }

    std::array<std::string, 20> settings_;
    SerialPort& port_;
    Clock& clock_;
    std::string text_;
    int step_ = 0;
    double watched_ = 0;
    double delayedTime_ = 0;
};

} // namespace zl
