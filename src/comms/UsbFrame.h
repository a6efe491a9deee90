// The frames the PC sends to the USB logger box: 0x7E, the command code,
// the number of data bytes, the data, and the CRC-16/XMODEM (polynomial
// 0x1021, start 0) of code, count and data, low byte first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

constexpr int kUsbMaxPayload = 47;

// USB box command codes.
constexpr int kUsbTcZero = 6;
constexpr int kUsbTc40mV = 7;
constexpr int kUsbSetAccelerometers = 8;
constexpr int kUsbSetFan = 9;
constexpr int kUsbSaveSettings = 13;
constexpr int kUsbRpmDivider = 18;
constexpr int kUsbPrepareWrite = 19;

uint16_t Crc16Xmodem(std::string_view bytes);

// The frame for `code` with `payload` (each entry one byte, taken modulo
// 256; at most kUsbMaxPayload bytes are used).
std::string BuildUSBPacket(int code, const std::vector<int>& payload = {});

} // namespace zl
