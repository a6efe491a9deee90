/*
 * Paints overlapping lines of vertical pixel runs with one write per pixel. It groups the runs by
 * column with a counting sort, then walks each column from its last run to its first and fills
 * only the rows still open. The member vectors are work space reused from call to call, so one
 * painter cannot serve two threads at once.
 */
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
    // A single line has one pixel value, so the order of its runs cannot show and no sorting is
    // needed.
    if (lines.size() == 1) {
        for (const PixelSpan& s : lines.front().spans)
            FillRun(pixels, stride, s.column, s.top, s.bottom, lines.front().pixel);
        return;
    }

    // The runs by column, each column's in the order they were drawn.
    const size_t columns = static_cast<size_t>(right - left) + 1;
    // Counts are stored one place up so that the running sum turns them into starts: columns of 2
    // and 3 runs give 0, 2, 3 and then 0, 2, 5.
    columnStart_.assign(columns + 1, 0);
    for (const SpanLine& line : lines)
        for (const PixelSpan& s : line.spans)
            ++columnStart_[static_cast<size_t>(s.column - left) + 1];
    for (size_t c = 0; c < columns; ++c)
        columnStart_[c + 1] += columnStart_[c];
    runs_.resize(count);
    {
        // Filling advances the starts themselves: 0, 2, 5 becomes 2, 5, 5, which the shift brings
        // back to 0, 2, 5.
        std::vector<uint32_t>& next = columnStart_;
        for (const SpanLine& line : lines)
            for (const PixelSpan& s : line.spans)
                runs_[next[static_cast<size_t>(s.column - left)]++] = Run{s.top, s.bottom, line.pixel};
        // `next` now holds each column's end: shift back to the starts.
        for (size_t c = columns; c > 0; --c)
            columnStart_[c] = columnStart_[c - 1];
        columnStart_[0] = 0;
    }

    // Per column, from the last run back, the rows no later run covers
    // (kept as a few ordered, separate row ranges).
    ClearUpperVectorState();
    for (size_t c = 0; c < columns; ++c) {
        const uint32_t begin = columnStart_[c], end = columnStart_[c + 1];
        if (begin == end)
            continue;
        const int column = left + static_cast<int>(c);
        covered_.clear();
        // The test comes before the decrement, so the unsigned k can count down to a begin of 0.
        for (uint32_t k = end; k-- > begin;) {
            const Run& r = runs_[k];
            int row = r.top;
            size_t first = covered_.size();   // the first range that reaches r.top - 1
            for (size_t i = 0; i < covered_.size(); ++i) {
                const Rows& range = covered_[i];
                if (range.bottom < r.top - 1)
                    continue;
                if (first == covered_.size())
                    first = i;
                if (range.top > r.bottom + 1)
                    break;
                if (range.top > row)
                    FillRun(pixels, stride, column, row, std::min(range.top - 1, r.bottom), r.pixel);
                // A range ending just above the run leaves row at r.top; one reaching past its end
                // leaves nothing for the last fill.
                row = std::max(row, range.bottom + 1);
            }
            if (row <= r.bottom)
                FillRun(pixels, stride, column, row, r.bottom, r.pixel);
            // The run joins the ranges it touches.
            size_t last = first;
            Rows joined{r.top, r.bottom};
            // Ranges that overlap or only touch become one, so covered_ stays ordered with gaps
            // between. With 5 to 8 covered, a run of 3 to 10 fills rows 3, 4, 9 and 10 and leaves
            // the one range 3 to 10.
            while (last < covered_.size() && covered_[last].top <= r.bottom + 1) {
                joined.top = std::min(joined.top, covered_[last].top);
                joined.bottom = std::max(joined.bottom, covered_[last].bottom);
                ++last;
            }
            if (last == first) {
                covered_.insert(covered_.begin() + static_cast<std::ptrdiff_t>(first), joined);
            } else {
                covered_[first] = joined;
                covered_.erase(covered_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                               covered_.begin() + static_cast<std::ptrdiff_t>(last));
            }
        }
    }
}

} // namespace zl
