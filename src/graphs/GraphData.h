// The data sets of the graph window as plain values: every set holds the
// same number of points (the chart's point count), addressed from 1 as the
// graph commands count them; each point has an X, a Y and a hidden flag
// (set while a line blinks). Sets are numbered from 1: set k of line i and
// series s is i x SeriesPerTest + s + 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zl {

struct GraphDataSet {
    std::vector<double> x, y;          // index 0 unused
    std::vector<uint8_t> hidden;
    int color = -1;                    // palette index; -1 the default colour of the set
};

struct GraphData {
    std::vector<GraphDataSet> sets;    // sets[k - 1] is set k

    int setCount() const { return static_cast<int>(sets.size()); }
    int pointCount() const { return pointCount_; }

    // Sets the number of sets (new ones empty) and of points (new points
    // at 0, shown); existing values are kept.
    void resize(int setCount, int pointCount);
    void setPointCount(int pointCount) { resize(setCount(), pointCount); }

    double& X(int set, int point) { return sets[static_cast<size_t>(set - 1)].x[static_cast<size_t>(point)]; }
    double& Y(int set, int point) { return sets[static_cast<size_t>(set - 1)].y[static_cast<size_t>(point)]; }
    double X(int set, int point) const { return sets[static_cast<size_t>(set - 1)].x[static_cast<size_t>(point)]; }
    double Y(int set, int point) const { return sets[static_cast<size_t>(set - 1)].y[static_cast<size_t>(point)]; }
    bool hidden(int set, int point) const
    {
        return sets[static_cast<size_t>(set - 1)].hidden[static_cast<size_t>(point)] != 0;
    }
    void setHidden(int set, int point, bool h)
    {
        sets[static_cast<size_t>(set - 1)].hidden[static_cast<size_t>(point)] = h ? 1 : 0;
    }

private:
    int pointCount_ = 0;
};

} // namespace zl
