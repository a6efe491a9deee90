/*
 * Gives all sets arrays of one common length, treating negative counts as zero.
 */
#include "graphs/GraphData.h"

#include <algorithm>

namespace zl {

void GraphData::resize(int setCount, int pointCount)
{
    pointCount_ = std::max(pointCount, 0);
    sets.resize(static_cast<size_t>(std::max(setCount, 0)));
    // Points count from 1, so 5 points need 6 elements.
    const size_t n = static_cast<size_t>(pointCount_) + 1;
    for (GraphDataSet& s : sets) {
        s.x.resize(n, 0);
        s.y.resize(n, 0);
        s.hidden.resize(n, 0);
    }
}

} // namespace zl
