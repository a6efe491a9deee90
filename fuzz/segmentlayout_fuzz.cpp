// Segment layout files, damaged in any way: the two lines are read, the
// segment list is parsed and rescaled to a map of any size as "Open a
// Saved Segment Layout" does, and the rebuilt list reads back with as many
// boundaries, the last one the map's last point.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Segments.h"
#include "graphs/SegmentLayouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int mapPointCount = data[0] * 256 + data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const zl::SegmentLayout layout = zl::ReadSegmentLayoutText(bytes);
    if (layout.pointCount < 1) return 0;
    const zl::ParsedSegments p = zl::ParseSegmentText(layout.segments, 1);
    const std::vector<double> bounds = zl::RescaleSegmentBounds(p.bounds, layout.pointCount, mapPointCount);
    if (bounds.size() != p.bounds.size()) std::abort();
    if (bounds.empty()) return 0;
    if (bounds.back() != mapPointCount) std::abort();
    const zl::ParsedSegments again = zl::ParseSegmentText(zl::RescaledSegmentText(bounds), 1);
    if (again.count != static_cast<int>(bounds.size()) || again.bounds.back() != mapPointCount) std::abort();
    return 0;
}
