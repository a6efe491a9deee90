#include "shell/ResultsSummary.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/HistoryLog.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr int kSummaryPeakItems[4] = {45, 46, 47, 48};

// A spec slot kept aside while the summary is computed and put back after.
class KeptSlot {
public:
    KeptSlot(ProgramState& s, int slot) : s_(s), slot_(slot), text_(s.specs.SpecStrings[static_cast<size_t>(slot)]) {}
    ~KeptSlot() { s_.specs.SpecStrings[static_cast<size_t>(slot_)] = text_; }
    KeptSlot(const KeptSlot&) = delete;
    KeptSlot& operator=(const KeptSlot&) = delete;

private:
    ProgramState& s_;
    int slot_;
    std::string text_;
};

double seriesValue(const Results& r, size_t series, int point)
{
    if (series >= r.CalcSeries.size() || point < 0)
        return 0;
    const auto& v = r.CalcSeries[series];
    return static_cast<size_t>(point) < v.size() ? v[static_cast<size_t>(point)] : 0;
}

} // namespace

SummaryThinning ThinSummary(int points)
{
    if (points < 200)
        return {1, std::max(points, 1)};
    int step = static_cast<int>(RoundHalfEven(points / 200.0 + 1));
    if (step == 3)
        step = 4;
    else if (step >= 6 && step <= 9)
        step = 10;
    else if (step >= 12 && step <= 14)
        step = 15;
    else if (step >= 17 && step <= 19)
        step = 20;
    else if (step >= 22 && step <= 24)
        step = 25;
    else if (step >= 26)
        step = 50;
    return {step, std::max(static_cast<int>(RoundHalfEven(static_cast<double>(points) / step)), 1)};
}

bool BuildResultsSummary(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows)
{
    Results& res = s.results;
    ResultsSummary& sum = s.summary;
    res.SeriesPerTest = 2;

    // Slots that the computation may change for GPS laps or a reaction-time
    // run are put back when it is done.
    std::optional<KeptSlot> gpsSlot, reactionSlot;
    if (s.runs.GpsLapState > 0) {
        gpsSlot.emplace(s, s.layout.SpecSectionBase[5] + 48);
        s.runs.GpsLapState = 0;
    }
    if (s.runs.ReactionTimeRun == 1) {
        reactionSlot.emplace(s, s.layout.SpecSectionBase[5] + 25);
        s.runs.ReactionTimeRun = 0;
    }

    // After a switch of the program's units the test in memory is in the
    // new units and its file still in the old: the computation reads the
    // file, so it is first saved as it now is. Read back through a
    // conversion it would come with that conversion's rounding, which a
    // switch back would then keep in its peaks.
    auto saveUnderItsName = [&] {
        s.files.ExternalDriveMode = 0;
        SaveTestUnderItsName(s, dialogs, windows);
    };
    // An example is never written for a switch: the request reads it
    // through the conversion, and it stays where it ships.
    const bool ownTest = !IsExampleTest(s, s.test.CurrentTestPath);
    if (s.ui.UnitsSwitched == 1 && s.test.TestLoaded == 1 && ownTest)
        saveUnderItsName();

    OutputRequest request;
    request.OutputKind = -1;
    bool computed = false;
    try {
        MakeOutput(s, dialogs, request);
        computed = request.SeriesCount > 0 && res.OutputRowCount != -1;
    } catch (const std::exception&) {
        computed = false;   // shown as a table of zeros, which the dyno notes explain
    }
    reactionSlot.reset();
    gpsSlot.reset();

    int rows = res.PointsPerSeries.size() > 10 ? res.PointsPerSeries[10] : 0;
    if (!computed || rows < 1)
        rows = 1;

    // Only a computed summary describes the test (FindPeaks takes peaks from
    // nothing else).
    sum.SummaryTestPath = computed ? s.test.CurrentTestPath : std::string();
    sum.SummaryTable.assign(2, {});
    if (!computed) {
        sum.SummaryRows = 1;
        sum.SummaryTable[1] = {"0", "0", "0"};
    } else {
        const SummaryThinning thin = ThinSummary(rows);
        const int step = thin.step;
        rows = thin.rows;
        sum.SummaryRows = rows;
        sum.SummaryTable.assign(static_cast<size_t>(rows) + 1, {});
        const std::string& format = s.prefs.TqHpFormat;
        for (int k = 1; k <= rows; ++k) {
            const int d = (k - 1) * step;
            auto& row = sum.SummaryTable[static_cast<size_t>(k)];
            row[0] = StrSingle(static_cast<float>(res.SeriesXStart[0] + d * res.SeriesXStep[0]));
            row[1] = Format(seriesValue(res, 0, d), format);
            row[2] = Format(seriesValue(res, 1, d), format);
        }
    }

    // Peaks are taken only from results: a request that was refused (its
    // reason shown) leaves the stored peaks alone, so that nothing saves
    // zeros or wrong numbers into the test or the history.
    if (computed)
        FindPeaks(s);

    HistoryLog& h = s.history;
    if (computed && s.runs.CurrentRun == 0 && h.OpenConvertFlag != 1 && s.flags.DownloadFlagB == 0) {
        auto item = [&](int i) { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecConditions, kSummaryPeakItems[i]))]; };
        h.HistPeak1[0] = item(0);
        h.HistPeak1Rpm[0] = item(1);
        h.HistPeak2[0] = item(2);
        h.HistPeak2Rpm[0] = item(3);
        h.HistExtra[0] = HistoryPeakBasis(s);
    }
    s.flags.DownloadFlagB = 0;

    if (s.ui.UnitsSwitched == 1) {
        if (ownTest)
            saveUnderItsName();   // with the peaks in the new units
        s.ui.UnitsSwitched = 0;
    }
    return computed;
}

} // namespace zl
