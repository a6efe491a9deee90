// Segment list texts as a test's spec file or a segment layout file may hold
// them, damaged in any way: reading either form for any lap never crashes,
// and the count always matches the boundaries returned.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calc/Segments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int lap = data[0] % 16;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const zl::ParsedSegments p = zl::ParseSegmentText(text, lap);
    if (p.count != static_cast<int>(p.bounds.size())) std::abort();
    if (p.gpsForm == 1 && text.rfind("GPS", 0) != 0) std::abort();
    if (p.gpsForm == 0 && p.count > 0) {
        // A list read back from its own text keeps its length.
        const zl::ParsedSegments again = zl::ParseSegmentText(zl::SegmentListText(p.bounds), 1);
        if (again.count != p.count) std::abort();
    }
    return 0;
}
