// The text and number readers on arbitrary bytes: item readers, Val, Format
// patterns and the code page conversion must never crash, loop or read
// outside their input, and every Windows-1252 text must survive a round trip.
#include "core/BinaryIO.h"
#include "core/Cp1252.h"
#include "core/TextFile.h"
#include "core/VbText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Item readers, in an order chosen by the bytes themselves.
    zl::TextReader r = zl::TextReader::fromBytes(bytes);
    size_t steps = 0;
    for (size_t k = 0; !r.eof(); ++k) {
        const size_t before = r.position();
        std::string s;
        double d;
        int16_t i;
        float f;
        switch (size ? static_cast<uint8_t>(bytes[k % size]) % 5 : 0) {
        case 0: r.readLine(s); break;
        case 1: r.readField(s); break;
        case 2: r.readLineField(s); break;
        case 3: r.readInt(i); break;
        default: r.readNumber(d); r.readSingle(f); break;
        }
        if (r.position() <= before || ++steps > size + 1)
            std::abort();   // every item read moves on
    }

    const double v = zl::Val(bytes);
    (void)zl::Str(v);
    (void)zl::StrSingle(static_cast<float>(v));
    (void)zl::CInt(v);
    const size_t cut = size / 2;
    (void)zl::Format(zl::Val(bytes.substr(cut)), bytes.substr(0, cut > 64 ? 64 : cut));

    if (zl::utf8ToCp1252(zl::cp1252ToUtf8(bytes)) != bytes)
        std::abort();
    (void)zl::utf8ToCp1252(bytes);

    zl::LeReader le(bytes);
    while (!le.failed()) {
        (void)le.f64();
        (void)le.fixedString(3);
    }
    return 0;
}
