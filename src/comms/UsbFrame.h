// The frames of the USB boxes (the logger box and the weather box).
//
// PC to box: 0x7E, the command code, the number of data bytes, the data,
// and the CRC-16/XMODEM of code, count and data, low byte first; not
// escaped. Box to PC: 0x7E, the packet type, the length (at most 124), the
// payload and the CRC of type, length and payload; inside a frame 0x7D is
// an escape (dropped, the next byte taken ORed with 0x20).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/UsbSupport.h"

namespace zl {

constexpr int kUsbMaxPayload = 47;
constexpr int kUsbMaxFrameLength = 124;
constexpr uint8_t kUsbStart = 0x7E;
constexpr uint8_t kUsbEscape = 0x7D;

// USB box command codes.
constexpr int kUsbWriteCalibration = 3;
constexpr int kUsbReadCalibration = 4;
constexpr int kUsbTcZero = 6;
constexpr int kUsbTc40mV = 7;
constexpr int kUsbSetAccelerometers = 8;
constexpr int kUsbSetFan = 9;
constexpr int kUsbStream = 10;
constexpr int kUsbRpmConfiguration = 12;
constexpr int kUsbSaveSettings = 13;
constexpr int kUsbVersion = 14;
constexpr int kUsbOneRecord = 16;
constexpr int kUsbFilter = 17;
constexpr int kUsbRpmDivider = 18;
constexpr int kUsbPrepareWrite = 19;
constexpr int kUsbFilterSmall = 21;
constexpr int kUsbRpmDividerSmall = 22;

// Packet types the box sends.
constexpr int kUsbPacketData = 1;
constexpr int kUsbPacketText = 2;

// The frame for `code` with `payload` (each entry one byte, taken modulo
// 256; at most kUsbMaxPayload bytes are used).
std::string BuildUSBPacket(int code, const std::vector<int>& payload = {});

// A frame as the box sends it, escaped: 0x7E and 0x7D inside the frame
// become 0x7D followed by the byte XOR 0x20. The payload is cut at 124.
std::string BuildUsbReplyFrame(int type, std::string_view payload);

// One command frame taken from the front of what the PC sent (the box's
// side, for the simulator): bytes before a start byte are skipped.
struct UsbCommand {
    int code = 0;
    std::string payload;
    bool crcOk = false;
};
// nullopt while the frame is not complete; `consumed` is what was used
// (skipped bytes included).
std::optional<UsbCommand> TakeUsbCommand(std::string_view bytes, size_t& consumed);

// The receiver of the box's frames, one byte at a time.
enum class UsbRxEvent {
    None,      // byte taken, no frame ended
    Frame,     // a frame with a good CRC is complete: type() and payload()
    BadCrc,    // a complete frame failed its CRC and was dropped
    TooLong,   // a length above 124 dropped the frame
};

class UsbReceiver {
public:
    // Hunting for a start byte, nothing stored.
    void reset()
    {
        state_ = kHunting;
        index_ = 0;
        length_ = 0;
    }
    UsbRxEvent push(uint8_t byte);
    // The frame just completed (valid after UsbRxEvent::Frame until the next push).
    int type() const { return frame_[0]; }
    UsbBytes payload() const { return {frame_.data() + 2, static_cast<size_t>(length_)}; }
    bool hunting() const { return state_ == kHunting; }

private:
    static constexpr int kHunting = 1, kInFrame = 2, kEscaped = 3;
    void store(uint8_t byte);
    int state_ = kHunting;
    int index_ = 0;
    int length_ = 0;
    std::array<uint8_t, kUsbMaxFrameLength + 4> frame_{};
};

} // namespace zl
