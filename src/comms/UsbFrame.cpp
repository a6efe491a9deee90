#include "comms/UsbFrame.h"

namespace zl {

uint16_t Crc16Xmodem(std::string_view bytes)
{
    uint16_t crc = 0;
    for (char c : bytes) {
        crc = static_cast<uint16_t>(crc ^ (static_cast<uint8_t>(c) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::string BuildUSBPacket(int code, const std::vector<int>& payload)
{
    const size_t n = payload.size() < kUsbMaxPayload ? payload.size() : kUsbMaxPayload;
    std::string body;
    body += static_cast<char>(code & 0xFF);
    body += static_cast<char>(n);
    for (size_t i = 0; i < n; ++i) body += static_cast<char>(payload[i] & 0xFF);
    const uint16_t crc = Crc16Xmodem(body);
    std::string frame = "\x7E" + body;
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    return frame;
}

} // namespace zl
