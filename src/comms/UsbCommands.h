// The USB box's service commands as frames: what the configuration, the
// thermocouple calibrations, the stream and the exit send, and how the
// box's firmware version text is read. Pure rules; the exchange over the
// port is UsbBox.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zl {

// GetRpmConfiguration: the RPM configuration byte (171 with the second RPM
// set, Pref(39) = 1, else 255) and the RPM timer's ticks per second.
struct UsbRpmConfiguration {
    int byte = 255;
    long clock = 62500;
};
UsbRpmConfiguration GetRpmConfiguration(int pref39);

// The firmware version in a version text: a value from 1.0 to 1.2; a text
// of five or more characters is read again from its first "1.". nullopt:
// ask again (after four requests the version counts as 1.03).
std::optional<double> UsbVersionFromText(const std::string& text);
constexpr double kUsbDefaultVersion = 1.03;
constexpr int kUsbVersionRequests = 4;
// A version in hundredths (1.06 -> 106), the form versions are compared in.
int UsbVersionHundredths(double version);

// The configuration frames after the version (6.105 steps 6 to 9), in the
// order they are sent; each is sent with up to three tries.
struct UsbConfigurePlan {
    std::vector<std::string> frames;
};
struct UsbConfigureInput {
    double version = kUsbDefaultVersion;
    int subModel = 0;           // LoggerSubModel
    int pref39 = 0;             // second RPM set
    int pref40 = 0;             // the filter setting
    int pref47 = 0;             // outputs on the full box
    int rpmDivider = 1;         // channel 1's RPM divider
    int weatherSource = 0;      // logger slot 1 (3 = the box's own weather sensors)
    bool weatherBox = false;    // the USB weather box: only the output command
};
UsbConfigurePlan UsbConfigureFrames(const UsbConfigureInput& in);

// The default calibration of thermocouple t (0 to 3), the closing block,
// and the request for thermocouple t's calibration.
std::string UsbDefaultCalibrationFrame(int t);
std::string UsbCalibrationCloseFrame();
std::string UsbReadCalibrationFrame(int t);
// The exit's fan-off frame: code 9 with 0, 0, 255, 255.
std::string UsbFanOffFrame();
// The stream request: code 10 with the period byte (0 stops the stream).
std::string UsbStreamFrame(int periodByte);

} // namespace zl
