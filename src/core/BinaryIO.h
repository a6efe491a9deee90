// Little-endian binary fields with the widths of the original types
// (Integer 2 bytes, Long 4, Single 4, Double 8, fixed strings). Records are
// always read and written field by field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zl {

class LeWriter {
public:
    void i8(uint8_t v);
    void i16(int16_t v);
    void u16(uint16_t v);
    void i32(int32_t v);
    void u32(uint32_t v);
    void f32(float v);
    void f64(double v);
    // A fixed string of `width` bytes: cut, or padded with `pad`.
    void fixedString(std::string_view s, size_t width, char pad = ' ');
    void bytes(std::string_view b);
    const std::string& data() const { return data_; }
    std::string& data() { return data_; }

private:
    std::string data_;
};

// Reads fields from a byte range. A read past the end returns 0 (or an empty
// string) and sets failed(), and leaves the position at the end; the reader
// never touches memory outside the range. failed() stays set, but reads
// after a seek back into the range work again.
class LeReader {
public:
    LeReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit LeReader(std::string_view s) : LeReader(s.data(), s.size()) {}
    uint8_t i8();
    int16_t i16();
    uint16_t u16();
    int32_t i32();
    uint32_t u32();
    float f32();
    double f64();
    std::string fixedString(size_t width);
    void skip(size_t n);
    void seek(size_t pos);
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    bool failed() const { return failed_; }

private:
    bool need(size_t n);
    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace zl
