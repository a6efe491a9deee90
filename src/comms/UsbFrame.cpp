/*
 * Builds and takes apart the frames exchanged with the USB boxes, for both ends of the line.
 * Commands travel unescaped, so their end is found from the count byte alone; the box's replies
 * are escaped, so a raw start byte there always begins a new frame. The receiver is a small state
 * machine fed one byte at a time, which checks the CRC once the announced length has arrived.
 */
#include "comms/UsbFrame.h"

namespace zl {

std::string BuildUSBPacket(int code, const std::vector<int>& payload)
{
    // The count byte holds the cut length, so a payload that is too long still gives a consistent
    // frame of n + 5 bytes.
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

std::string BuildUsbReplyFrame(int type, std::string_view payload)
{
    if (payload.size() > kUsbMaxFrameLength) payload = payload.substr(0, kUsbMaxFrameLength);
    std::string body;
    body += static_cast<char>(type & 0xFF);
    body += static_cast<char>(payload.size());
    body += payload;
    const uint16_t crc = Crc16Xmodem(body);
    body += static_cast<char>(crc & 0xFF);
    body += static_cast<char>(crc >> 8);
    std::string frame(1, static_cast<char>(kUsbStart));
    // Length and CRC are worked out before escaping, and the CRC bytes are escaped too. A payload
    // byte 0x7E goes out as 0x7D 0x5E but counts as one.
    for (char c : body) {
        const auto b = static_cast<uint8_t>(c);
        if (b == kUsbStart || b == kUsbEscape) {
            frame += static_cast<char>(kUsbEscape);
            frame += static_cast<char>(b ^ 0x20);
        } else {
            frame += c;
        }
    }
    return frame;
}

std::optional<UsbCommand> TakeUsbCommand(std::string_view bytes, size_t& consumed)
{
    consumed = 0;
    const size_t start = bytes.find(static_cast<char>(kUsbStart));
    if (start == std::string_view::npos) {
        consumed = bytes.size();
        return std::nullopt;
    }
    // While the frame is incomplete only the bytes before the start byte are used up; the caller
    // keeps the rest and adds to it.
    consumed = start;
    if (bytes.size() - start < 3) return std::nullopt;
    const size_t n = static_cast<uint8_t>(bytes[start + 2]);
    // Start, code, count and two CRC bytes make the 5: a version request without data is complete
    // at 5 bytes.
    if (bytes.size() - start < n + 5) return std::nullopt;
    UsbCommand c;
    c.code = static_cast<uint8_t>(bytes[start + 1]);
    c.payload = std::string(bytes.substr(start + 3, n));
    const uint16_t crc = Crc16Xmodem(bytes.substr(start + 1, n + 2));
    const auto got = UsbGetUnsignedInt(UsbBytesOf(bytes), start + 3 + n);
    // A frame with a wrong CRC is still returned and used up, so the caller must look at crcOk.
    c.crcOk = got && *got == crc;
    consumed = start + n + 5;
    return c;
}

void UsbReceiver::store(uint8_t byte)
{
    if (index_ < static_cast<int>(frame_.size())) frame_[static_cast<size_t>(index_)] = byte;
    ++index_;
}

UsbRxEvent UsbReceiver::push(uint8_t b)
{
    if (b == kUsbStart) {
        // A new start byte drops a frame in progress.
        state_ = kInFrame;
        index_ = 0;
        length_ = 0;
        return UsbRxEvent::None;
    }
    switch (state_) {
    case kInFrame:
        if (b == kUsbEscape) {
            state_ = kEscaped;
            return UsbRxEvent::None;
        }
        store(b);
        break;
    case kEscaped:
        // The sender flips bit 0x20, which is set in both escaped values, so setting it restores
        // them: 0x5E becomes 0x7E and 0x5D becomes 0x7D.
        store(static_cast<uint8_t>(b | 0x20));
        state_ = kInFrame;
        break;
    default: return UsbRxEvent::None;
    }
    // The length is checked as soon as it arrives, which keeps the whole frame within the buffer:
    // 2 + 124 + 2 = 128 bytes.
    if (index_ == 2) {
        length_ = frame_[1];
        if (length_ > kUsbMaxFrameLength) {
            reset();
            return UsbRxEvent::TooLong;
        }
    }
    if (index_ >= 2 && index_ >= length_ + 4) {
        const auto n = static_cast<size_t>(length_);
        const uint16_t crc = Crc16Xmodem(UsbBytes{frame_.data(), n + 2});
        const uint16_t got = static_cast<uint16_t>(frame_[n + 2] | (frame_[n + 3] << 8));
        const int length = length_;
        // reset() clears the length but not the stored bytes, so after a good CRC restoring the
        // length is enough for payload().
        reset();
        if (crc != got) return UsbRxEvent::BadCrc;
        length_ = length;   // payload() stays readable until the next byte
        return UsbRxEvent::Frame;
    }
    return UsbRxEvent::None;
}

} // namespace zl
