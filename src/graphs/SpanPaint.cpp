#include "graphs/SpanPaint.h"

#include <algorithm>
#include <climits>

#include "core/VectorState.h"

namespace zl {

namespace {

void FillRun(uint32_t* pixels, std::ptrdiff_t stride, int column, int top, int bottom, uint32_t pixel)
{
    uint32_t* at = pixels + top * stride + column;
    for (int row = top; row <= bottom; ++row, at += stride)
        *at = pixel;
}

} // namespace

void SpanPainter::paint(uint32_t* pixels, std::ptrdiff_t stride, const std::vector<SpanLine>& lines)
{
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    size_t count = 0;
    for (const SpanLine& line : lines) {
        for (const PixelSpan& s : line.spans) {
            left = std::min(left, s.column);
            right = std::max(right, s.column);
            top = std::min(top, s.top);
            bottom = std::max(bottom, s.bottom);
        }
        count += line.spans.size();
    }
    if (count == 0)
        return;
    if (lines.size() == 1) {
        for (const PixelSpan& s : lines.front().spans)
            FillRun(pixels, stride, s.column, s.top, s.bottom, lines.front().pixel);
        return;
    }

    // The runs by column, each column's in the order they were drawn.
    const size_t columns = static_cast<size_t>(right - left) + 1;
    columnStart_.assign(columns + 1, 0);
    for (const SpanLine& line : lines)
        for (const PixelSpan& s : line.spans)
            ++columnStart_[static_cast<size_t>(s.column - left) + 1];
    for (size_t c = 0; c < columns; ++c)
        columnStart_[c + 1] += columnStart_[c];
    runs_.resize(count);
    {
        std::vector<uint32_t>& next = columnStart_;
        for (const SpanLine& line : lines)
            for (const PixelSpan& s : line.spans)
                runs_[next[static_cast<size_t>(s.column - left)]++] = Run{s.top, s.bottom, line.pixel};
        // `next` now holds each column's end: shift back to the starts.
        for (size_t c = columns; c > 0; --c)
            columnStart_[c] = columnStart_[c - 1];
        columnStart_[0] = 0;
    }

    // Per column, from the last run back, the rows not yet covered.
    const size_t words = static_cast<size_t>(bottom - top) / 64 + 1;
    covered_.resize(words);
    ClearUpperVectorState();
    for (size_t c = 0; c < columns; ++c) {
        const uint32_t begin = columnStart_[c], end = columnStart_[c + 1];
        if (begin == end)
            continue;
        const int column = left + static_cast<int>(c);
        if (end - begin == 1) {
            const Run& r = runs_[begin];
            FillRun(pixels, stride, column, r.top, r.bottom, r.pixel);
            continue;
        }
        std::fill(covered_.begin(), covered_.end(), 0);
        for (uint32_t k = end; k-- > begin;) {
            const Run& r = runs_[k];
            const int from = r.top - top, to = r.bottom - top;   // rows within the cover
            for (int w = from / 64; w <= to / 64; ++w) {
                const int lo = std::max(from - w * 64, 0), hi = std::min(to - w * 64, 63);
                const uint64_t mask = (~0ULL >> (63 - hi)) & (~0ULL << lo);
                uint64_t free = mask & ~covered_[static_cast<size_t>(w)];
                covered_[static_cast<size_t>(w)] |= mask;
                while (free != 0) {
                    const int first = __builtin_ctzll(free);
                    const uint64_t rest = ~free & (~0ULL << first);   // the first covered row after it
                    const int last = rest != 0 ? __builtin_ctzll(rest) - 1 : 63;
                    FillRun(pixels, stride, column, top + w * 64 + first, top + w * 64 + last, r.pixel);
                    free &= last == 63 ? 0 : ~0ULL << (last + 1);
                }
            }
        }
    }
}

} // namespace zl
