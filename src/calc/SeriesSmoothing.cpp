/*
 * Smooths a converted series in its CalcSeries row, then writes its label and adds its name to the
 * graph title. FinishSeries takes the half width from SmoothingHalfWidth and passes four times
 * that to MovingAverage, which overwrites the row. Series against RPM (XType 1) skip the
 * averaging. The title grows by one call per series, so FinishGraphTitle has to come after the
 * last of them.
 */
#include "calc/SeriesSmoothing.h"

#include <algorithm>

#include "calc/OutputWork.h"
#include "core/ProgramState.h"
#include "core/VbText.h"

namespace zl {

void MovingAverage(std::vector<float>& row, int last, int W)
{
    last = std::min(last, static_cast<int>(row.size()) - 1);
    const int n = last - 1;
    for (int k = 1; k <= n; ++k) {
        if (row[static_cast<size_t>(k)] == -99.0f) continue;
        // The window shrinks near both ends to stay centred: with W 4 and last 10, point 2
        // averages 0 to 4, point 8 averages 7 to 9, and point 9 keeps its value.
        int h = k < W ? k : (n - k < W ? n - k : W);
        // Needed for short rows, where k < W alone could reach past the end: with W 4 and last 5,
        // point 3 gets 2 instead of 3.
        h = std::min(h, last - k);
        double sum = 0;
        int count = 2 * h + 1;
        for (int j = k - h; j <= k + h; ++j) {
            const float v = row[static_cast<size_t>(j)];
            if (v == -99.0f) --count;
            else sum += v;
        }
        if (count > 0) row[static_cast<size_t>(k)] = static_cast<float>(sum / count);
    }
}

int SmoothingHalfWidth(int code, int xType, int filtering, bool rpmLimit, int pointStep, int rate)
{
    int h;
    if (code == 6 || code == 7) {
        h = std::max(xType + 1, filtering);
        if (rpmLimit && filtering > 0) h += 2;
    } else if (code == 5 && rpmLimit) {
        h = filtering * 2 + 1 + (filtering > 0 ? 2 : 0);
    } else {
        h = filtering * 2 + 1;
    }
    // Widely spaced points need less smoothing: a step of 10 at rate 100 takes off 1, so filtering
    // 2 gives 5 - 1 = 4.
    if (rate > 0) h -= static_cast<int>(Int(static_cast<double>(pointStep) / rate * 5 + 0.5));
    return h < 1 ? 0 : h;
}

void FinishSeries(ProgramState& s, OutputWork& w, int series)
{
    auto& res = s.results;
    const size_t i = static_cast<size_t>(series);
    const int code = res.SeriesCodes[i];
    if (res.SeriesLabels.size() <= i) res.SeriesLabels.resize(i + 1);

    if (w.XType == 0 || w.XType == 2) {
        // Codes 5, 6 and 7 are smoothed even at filtering level 0.
        const bool smooth = code == 5 || code == 6 || code == 7 ||
                            (w.Filtering != 0 && code != 13 && code != 14 && code != 15 &&
                             InStr(w.channelLabel, "Swtch") == 0);
        if (smooth && i < res.CalcSeries.size()) {
            const int h = SmoothingHalfWidth(code, w.XType, w.Filtering, s.edition.DynoRpmLimit < 50000, w.PointStep,
                                             s.calc.OutputChannelIndex[1]);
            if (h >= 1) MovingAverage(res.CalcSeries[i], res.PointsPerSeries[i], 4 * h);
        }
    }

    if (w.OutputKind == 1) {
        const double scale = w.SeriesScale[i];
        const std::string scaleText = scale != 1 ? " x " + CStr(scale) : "";
        const std::string& name = code < 0 ? w.channelLabel : w.SeriesNames[i];
        res.SeriesLabels[i][0] = name + scaleText;
        if (res.GraphTitle.size() < 60) res.GraphTitle += name + ", ";
        res.SeriesLabels[i][1] = w.LapChoiceText == "All" ? "All" : "#" + w.LapChoiceText;
    } else {
        res.SeriesLabels[i][0] = w.SeriesNames[i];
    }
}

std::string FinishGraphTitle(const std::string& title, int xType, bool kph)
{
    if (title.size() < 2 || title.compare(title.size() - 2, 2, ", ") != 0) return title;
    std::string t = title.substr(0, title.size() - 2);
    // 58 matches the length of 60 at which FinishSeries stops adding names, less the ", " just
    // removed.
    if (t.size() >= 58) t += "...";
    if (xType == 1) t += " vs RPM";
    else if (xType == 2) t += kph ? " vs KPH" : " vs MPH";
    else t += " vs Time";
    return t;
}

} // namespace zl
