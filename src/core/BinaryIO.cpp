/*
 * Turns numbers into bytes by shifting, lowest byte first, so the result does not depend on the
 * host's byte order or alignment. The writer appends each field to one growing string. The reader
 * passes each read through need(), which checks the whole field before a byte is touched, and then
 * moves the position on by the field's width.
 */
#include "core/BinaryIO.h"

#include <bit>
#include <cstring>

namespace zl {
namespace {

template <typename U>
void putLe(std::string& out, U v)
{
    // For a 16-bit 0x1234, k = 0 appends 0x34 and k = 1 appends 0x12.
    for (size_t k = 0; k < sizeof(U); ++k)
        out += static_cast<char>(static_cast<uint8_t>(v >> (8 * k)));
}

template <typename U>
U getLe(const uint8_t* p)
{
    U v = 0;
    for (size_t k = 0; k < sizeof(U); ++k)
        v = static_cast<U>(v | (static_cast<U>(p[k]) << (8 * k)));
    return v;
}

} // namespace

void LeWriter::i8(uint8_t v) { data_ += static_cast<char>(v); }
void LeWriter::i16(int16_t v) { putLe(data_, static_cast<uint16_t>(v)); }
void LeWriter::u16(uint16_t v) { putLe(data_, v); }
void LeWriter::i32(int32_t v) { putLe(data_, static_cast<uint32_t>(v)); }
void LeWriter::u32(uint32_t v) { putLe(data_, v); }
// The bit pattern is stored, not a converted value, so f32() gets back the same float.
void LeWriter::f32(float v) { putLe(data_, std::bit_cast<uint32_t>(v)); }
void LeWriter::f64(double v) { putLe(data_, std::bit_cast<uint64_t>(v)); }

void LeWriter::fixedString(std::string_view s, size_t width, char pad)
{
    // With width 5, "abc" gains two pads and "abcdefg" is cut to "abcde".
    const size_t n = s.size() < width ? s.size() : width;
    data_.append(s.substr(0, n));
    data_.append(width - n, pad);
}

void LeWriter::bytes(std::string_view b) { data_.append(b); }

bool LeReader::need(size_t n)
{
    // Comparing with what remains, rather than adding n to pos_, cannot overflow for a huge n.
    if (remaining() < n) {
        failed_ = true;
        pos_ = size_;
        return false;
    }
    return true;
}

uint8_t LeReader::i8()
{
    if (!need(1))
        return 0;
    return p_[pos_++];
}

int16_t LeReader::i16() { return static_cast<int16_t>(u16()); }

uint16_t LeReader::u16()
{
    if (!need(2))
        return 0;
    const auto v = getLe<uint16_t>(p_ + pos_);
    pos_ += 2;
    return v;
}

int32_t LeReader::i32() { return static_cast<int32_t>(u32()); }

uint32_t LeReader::u32()
{
    if (!need(4))
        return 0;
    const auto v = getLe<uint32_t>(p_ + pos_);
    pos_ += 4;
    return v;
}

float LeReader::f32()
{
    if (!need(4))
        return 0;
    const auto v = getLe<uint32_t>(p_ + pos_);
    pos_ += 4;
    return std::bit_cast<float>(v);
}

double LeReader::f64()
{
    if (!need(8))
        return 0;
    const auto v = getLe<uint64_t>(p_ + pos_);
    pos_ += 8;
    return std::bit_cast<double>(v);
}

std::string LeReader::fixedString(size_t width)
{
    if (!need(width))
        return {};
    std::string s(reinterpret_cast<const char*>(p_ + pos_), width);
    pos_ += width;
    return s;
}

void LeReader::skip(size_t n)
{
    if (need(n))
        pos_ += n;
}

void LeReader::seek(size_t pos)
{
    // Seeking exactly to the end is allowed; only the next read of a byte fails.
    if (pos > size_) {
        failed_ = true;
        pos_ = size_;
        return;
    }
    pos_ = pos;
}

} // namespace zl
