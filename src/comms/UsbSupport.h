// What the USB boxes' frames and records are read with: the CRC-16/XMODEM
// (polynomial 0x1021, start 0, no reflection, no final inversion) and
// little-endian readers of a byte span that check their bounds. A read past
// the end gives nullopt, never a byte of something else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zl {

using UsbBytes = std::span<const uint8_t>;

uint16_t Crc16Xmodem(UsbBytes bytes);
uint16_t Crc16Xmodem(std::string_view bytes);

// The bytes of a string as a span (no copy).
inline UsbBytes UsbBytesOf(std::string_view s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::optional<uint8_t> UsbGetByte(UsbBytes b, size_t offset);
std::optional<int8_t> UsbGetSignedByte(UsbBytes b, size_t offset);
std::optional<uint16_t> UsbGetUnsignedInt(UsbBytes b, size_t offset);
std::optional<int16_t> UsbGetInt(UsbBytes b, size_t offset);
std::optional<float> UsbGetSingle(UsbBytes b, size_t offset);

} // namespace zl
