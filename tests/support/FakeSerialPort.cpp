/*
 * Passes bytes between a test and the code under test through a queue and a string in memory; a
 * closed or vanished port sets a fault and gives nothing.
 */
#include "support/FakeSerialPort.h"

namespace zl::test {

std::string FakeSerialPort::input()
{
    if (vanished || !portOpen()) {
        setFault(vanished ? kCommFaultDeviceUnavailable : kCommFaultPortClosed);
        return {};
    }
    // An input length of 0 takes all that waits; with length 4 and 3 bytes waiting, 3 are
    // returned.
    size_t n = inputLen() == 0 ? in_.size() : std::min<size_t>(in_.size(), static_cast<size_t>(inputLen()));
    std::string out(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

void FakeSerialPort::output(std::string_view bytes)
{
    if (vanished || !portOpen()) {
        setFault(vanished ? kCommFaultDeviceUnavailable : kCommFaultPortClosed);
        return;
    }
    sent.append(bytes);
    // Runs once `sent` holds the whole call; the replies are queued before output() returns.
    if (box)
        for (char c : bytes) box(*this, static_cast<uint8_t>(c));
}

int FakeSerialPort::inBufferCount()
{
    if (vanished || !portOpen()) {
        setFault(vanished ? kCommFaultCountWaiting : kCommFaultPortClosed);
        return 0;
    }
    return static_cast<int>(in_.size());
}

std::string boxPacket(std::string_view data)
{
    std::string p;
    p += '\x02';
    p += static_cast<char>(data.size() & 0xFF);
    p += static_cast<char>((data.size() >> 8) & 0xFF);
    unsigned sum = 0;
    for (char c : data) sum += static_cast<uint8_t>(c);
    p.append(data);
    // Data and checksum add up to 0 modulo 256: bytes 01 02 give 253. The outer modulo turns 256
    // into 0.
    p += static_cast<char>((256 - sum % 256) % 256);
    return p;
}

} // namespace zl::test
