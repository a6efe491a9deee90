/*
 * Computes the frame checksum and reads little-endian numbers out of a byte span. The signed
 * readers build on the unsigned ones, so the bounds are tested in one place for each width.
 */
#include "comms/UsbSupport.h"

#include <bit>

namespace zl {

uint16_t Crc16Xmodem(UsbBytes bytes)
{
    uint16_t crc = 0;
    for (uint8_t c : bytes) {
        // Each byte enters at the top of the register, highest bit first. An empty span leaves the
        // start value 0.
        crc = static_cast<uint16_t>(crc ^ (c << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

uint16_t Crc16Xmodem(std::string_view bytes)
{
    return Crc16Xmodem(UsbBytesOf(bytes));
}

std::optional<uint8_t> UsbGetByte(UsbBytes b, size_t offset)
{
    if (offset >= b.size()) return std::nullopt;
    return b[offset];
}

std::optional<int8_t> UsbGetSignedByte(UsbBytes b, size_t offset)
{
    const auto v = UsbGetByte(b, offset);
    if (!v) return std::nullopt;
    return static_cast<int8_t>(*v);
}

std::optional<uint16_t> UsbGetUnsignedInt(UsbBytes b, size_t offset)
{
    // The offset is tested first so that the subtraction cannot wrap below zero, and offset + 2 is
    // never formed, which could overflow.
    if (offset >= b.size() || b.size() - offset < 2) return std::nullopt;
    return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
}

std::optional<int16_t> UsbGetInt(UsbBytes b, size_t offset)
{
    const auto v = UsbGetUnsignedInt(b, offset);
    if (!v) return std::nullopt;
    return static_cast<int16_t>(*v);
}

std::optional<float> UsbGetSingle(UsbBytes b, size_t offset)
{
    if (offset >= b.size() || b.size() - offset < 4) return std::nullopt;
    // Each byte is widened before its shift, so the top byte never reaches a signed int's sign
    // bit.
    const uint32_t bits = static_cast<uint32_t>(b[offset]) | (static_cast<uint32_t>(b[offset + 1]) << 8) |
                          (static_cast<uint32_t>(b[offset + 2]) << 16) | (static_cast<uint32_t>(b[offset + 3]) << 24);
    return std::bit_cast<float>(bits);
}

} // namespace zl
