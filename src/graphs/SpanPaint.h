#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphs/Chart.h"

namespace zl {

// The runs of pixels of one line and the 32-bit pixel value it paints.
struct SpanLine {
    std::vector<PixelSpan> spans;
    uint32_t pixel = 0;
};

// Paints lines given as runs of pixels into 32-bit pixels (`stride` pixels
// from one row to the next), each line over the lines before it. The
// pixels come out as painting the lines one after another leaves them,
// but each pixel is written once: a column's runs are taken from the last
// line back, and only the rows no later line covers are written. Runs must
// lie within the pixels.
class SpanPainter {
public:
    void paint(uint32_t* pixels, std::ptrdiff_t stride, const std::vector<SpanLine>& lines);

private:
    struct Run {
        int top, bottom;
        uint32_t pixel;
    };
    std::vector<uint32_t> columnStart_;
    std::vector<Run> runs_;
    struct Rows {
        int top, bottom;
    };
    std::vector<Rows> covered_;
};

} // namespace zl
