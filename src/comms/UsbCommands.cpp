/*
 * Turns settings into ready command frames and reads the version number out of the box's text,
 * without touching a port or the program state. The configuration plan depends on the firmware
 * version, compared in whole hundredths, and on whether the box is the small model. Callers send
 * the plan's frames in the order given; the calibration, fan and stream frames are each built on
 * their own.
 */
#include "comms/UsbCommands.h"

#include "comms/UsbFrame.h"
#include "core/VbText.h"

namespace zl {

namespace {
constexpr int kRpmSecondSetByte = 171;
constexpr int kRpmFirstSetByte = 255;
constexpr int kCalibrationAddress = 80;
constexpr int kCalibrationCloseAddress = 32;
// The default block of one thermocouple: offset -0.03392 and gain 0.00848
// as little-endian singles, then the integers 4 and 4721.
const std::vector<int> kDefaultCalibration = {142, 239, 10, 189, 142, 239, 10, 60, 4, 0, 113, 18};
}

UsbRpmConfiguration GetRpmConfiguration(int pref39)
{
    return {pref39 == 1 ? kRpmSecondSetByte : kRpmFirstSetByte, 62500};
}

std::optional<double> UsbVersionFromText(const std::string& text)
{
    std::string t = text;
    // Runs at most twice: after one cut the text begins with "1.", and a match at position 0 ends
    // the search. "v1.06" gives no usable value at first, is cut to "1.06" and then yields 1.06.
    for (;;) {
        const double v = Val(t);
        if (v >= 1.0 && v <= 1.2) return v;
        if (t.size() < 5) return std::nullopt;
        const size_t at = t.find("1.");
        if (at == std::string::npos || at == 0) return std::nullopt;
        t = t.substr(at);
    }
}

int UsbVersionHundredths(double version)
{
    // Rounding to an integer keeps binary fractions from upsetting comparisons such as v > 105.
    return CInt(version * 100);
}

UsbConfigurePlan UsbConfigureFrames(const UsbConfigureInput& in)
{
    UsbConfigurePlan plan;
    const int v = UsbVersionHundredths(in.version);
    const bool small = in.subModel == 1;
    if (!in.weatherBox) {
        plan.frames.push_back(BuildUSBPacket(kUsbRpmConfiguration, {GetRpmConfiguration(in.pref39).byte}));
        if (v > 103) {
            // A filter setting outside 1 to 100 falls back to 1.
            const int c = in.pref40 < 1 || in.pref40 > 100 ? 1 : in.pref40;
            plan.frames.push_back(BuildUSBPacket(small ? kUsbFilterSmall : kUsbFilter, {c, c, c}));
        }
        if ((small && v > 104) || (!small && v > 105)) {
            // The box gets the divider less one, and small boxes below 1.07 get one more in all
            // three bytes. Divider 4 is sent as 4, 1, 1 to a small box at 1.06 and as 3, 0, 0 at
            // 1.07.
            const int n = in.rpmDivider < 2 ? 0 : in.rpmDivider - 1;
            const int f = small && v < 107 ? 1 : 0;
            plan.frames.push_back(BuildUSBPacket(small ? kUsbRpmDividerSmall : kUsbRpmDivider, {n + f, f, f}));
        }
    }
    // The full box needs both its outputs preference and weather source 3, the small box only the
    // source, the weather box neither.
    if ((small || in.pref47 == 1 || in.weatherBox) && (in.weatherSource == 3 || in.weatherBox)) {
        if (small || in.weatherBox)
            plan.frames.push_back(BuildUSBPacket(kUsbSetFan, {255, 255, 0, 0}));
        else
            plan.frames.push_back(BuildUSBPacket(kUsbSetFan, {1, 2, 3, 4}));
    }
    return plan;
}

std::string UsbDefaultCalibrationFrame(int t)
{
    // The second byte advances by the 12 bytes of a block: 0, 12, 24 and 36 for t = 0 to 3.
    std::vector<int> payload = {kCalibrationAddress, 12 * t, 0};
    payload.insert(payload.end(), kDefaultCalibration.begin(), kDefaultCalibration.end());
    return BuildUSBPacket(kUsbWriteCalibration, payload);
}

std::string UsbCalibrationCloseFrame()
{
    return BuildUSBPacket(kUsbWriteCalibration, {kCalibrationAddress, kCalibrationCloseAddress, 0, 4, 0, 113, 18});
}

std::string UsbReadCalibrationFrame(int t)
{
    return BuildUSBPacket(kUsbReadCalibration, {kCalibrationAddress, kCalibrationCloseAddress, 12 * t, 0});
}

std::string UsbFanOffFrame()
{
    return BuildUSBPacket(kUsbSetFan, {0, 0, 255, 255});
}

std::string UsbStreamFrame(int periodByte)
{
    return BuildUSBPacket(kUsbStream, {periodByte});
}

} // namespace zl
