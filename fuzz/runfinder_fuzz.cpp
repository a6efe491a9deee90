// Arbitrary channel data for the run search: the bytes are samples (and the
// first bytes the search's settings) for the filter, the pull, drag and lap
// searches, the coastdown fit and the noise-spike tests; or, when the first
// byte is 1 modulo 8, a test's data file on which FindRunsAndLaps runs for
// the type of run the first byte's upper bits pick.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "calc/DragRuns.h"
#include "calc/DynoPulls.h"
#include "calc/LapFilter.h"
#include "calc/Laps.h"
#include "calc/NoiseSpikes.h"
#include "calc/RunFinder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

#include "FuzzSupport.h"

namespace {

constexpr size_t kMaxSamples = 6000;

void Searches(const uint8_t* data, size_t size)
{
    if (size < 8) return;
    const uint8_t kind = data[1], rateCode = data[2], stepCode = data[3];
    std::vector<int16_t> x;
    x.reserve(std::min(kMaxSamples, (size - 8) / 2));
    for (size_t i = 8; i + 1 < size && x.size() < kMaxSamples; i += 2)
        x.push_back(static_cast<int16_t>(data[i] | (data[i + 1] << 8)));
    if (x.empty()) return;
    const int64_t N = static_cast<int64_t>(x.size()) - 1;
    const int64_t step = 1 + stepCode % 8;
    const int rate = 1 + rateCode;
    const double P = static_cast<double>(step) / rate;
    fuzz::FuzzDialogs dialogs;

    std::vector<int16_t> filtered = x;
    int gap = 0;
    float f = 0;
    double g = 0;
    zl::FILTERFORLAP(filtered, N, gap, f, g);

    zl::FindWotRuns(x, N, P, zl::WotThreshold(kind & 1, kind % 4));
    zl::PullSearch ps;
    ps.kind = kind % 4;
    ps.maxRpm = static_cast<int16_t>(data[4] << 6);
    ps.minRpm = static_cast<int16_t>(data[5] << 4);
    ps.wholeRecording = (kind & 8) != 0;
    ps.datIsV1 = (kind & 16) != 0;
    zl::FindRpmPulls(filtered, N, P, ps);
    zl::FitCoastdown(x, N, P, zl::FindTracePeak(x, N));

    zl::DragSearch in;
    in.speed = &filtered;
    in.second = &x;
    in.N = N;
    in.period = P;
    in.step = step;
    in.mode = kind % 3;
    in.channel = 1 + kind % 2;
    in.minRunSeconds = zl::DragMinRunSeconds(data[6] % 4);
    zl::DragLengthFactors((kind & 32) ? 660 : 1320, in.lengthFactorG, in.lengthFactorH);
    in.mphPerRpm = (kind & 64) ? 0.01 : 0;
    zl::FindDragRuns(in, dialogs);

    const int64_t W = zl::LapPeakHalfWidth(step);
    const std::vector<zl::LapPeak> peaks = zl::FindLapPeaks(filtered, N, W);
    zl::CircleTrackLaps(filtered, N, P, step, peaks);
    zl::RoadCourseLaps(filtered, N, P, step, W, peaks, 10 + data[7]);
    zl::LapsFromBeaconColumn(x, N, P, step);
    std::vector<float> times{0};
    times.reserve(x.size() + 1);
    for (int16_t v : x) times.push_back(v / 10.0f);
    zl::LapsFromTimerValues(times, static_cast<int>(times.size()) - 1, rate);

    zl::SpikeChannelParams sp;
    sp.rate = rate;
    sp.floor = data[4];
    sp.number = 1 + kind % 3;
    sp.analog = (kind & 4) != 0;
    sp.wheelChannel = kind % 3;
    std::vector<int16_t> edited = x;
    zl::CheckSpikeChannel(edited, sp, true);
}

// The program folder of this process: made once, its files removed after
// every input (the folders stay), the whole of it removed at the end.
class FuzzHome {
public:
    FuzzHome() : home_(fuzz::FuzzFolder("zl-runfinder-fuzz")), folder_(home_ + "/zlgdata/Fuzz")
    {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
    }
    ~FuzzHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    const std::string& home() const { return home_; }
    const std::string& folder() const { return folder_; }
    // What the input left: every file, none of the folders.
    void clear() const
    {
        std::error_code ec;
        for (const std::string& dir : {home_, folder_})
            for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code fileEc;
                if (!it->is_directory(fileEc)) std::filesystem::remove(it->path(), fileEc);
            }
    }

private:
    std::string home_, folder_;
};

void WholeTest(const uint8_t* data, size_t size)
{
    static const FuzzHome place;
    const std::string& home = place.home();
    const std::string& folder = place.folder();
    {
        // The test's data file, written plainly: nothing here needs the
        // program's safe writes.
        std::ofstream out(folder + "/run1.DAT", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
        if (!out) return;
    }
    const std::vector<std::string> types = {"Drag Race", "Circle Track", "Road Race", "Measure Tq/HP from Accel",
                                            "Custom", "Coastdown Test", "Measure Tq/HP from Dyno"};
    {
        const size_t t = (data[0] >> 3) % types.size();
        zl::ProgramState s;
        s.layout = zl::dynoEditionSpecLayout();
        s.programFolder = home;
        // The history's configuration file is written once at the end of a
        // session, not per input.
        s.config.ConfigWritesHeld = 1;
        s.test.CurrentTestPath = folder + "/run1.cfg";
        zl::SplitCurrentTestPath(s);
        s.prefs.Pref[zl::kPrefRunSummary] = 1;
        const uint8_t k = size > 1 ? data[1] : 0;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = zl::Str(static_cast<long long>(k % 8));
        s.specs.SpecStrings[s.layout.slot(6, 61)] = zl::Str(static_cast<long long>(k % 5));
        s.specs.SpecStrings[s.layout.slot(6, 54)] = (k & 8) ? "-97" : "0";
        s.specs.SpecStrings[s.layout.slot(3, 18)] = zl::Str(static_cast<long long>((k >> 4) % 3));
        s.specs.SpecStrings[s.layout.slot(3, 19)] = "6000";
        s.specs.SpecStrings[s.layout.slot(3, 20)] = "3000";
        s.specs.SpecStrings[s.layout.slot(3, 7)] = zl::Str(static_cast<long long>(t));
        for (int c = 1; c <= 31; ++c) s.channels.ChannelInUse[c] = 1;
        s.channels.ChannelType[2] = "Dyno Wheel RPM";
        s.channels.ChannelType[3] = (k & 64) ? "Trans Brake" : "WOT Switch";
        s.channels.ChannelType[5] = "WOT Switch";
        s.channels.ChannelType[30] = "2 Lap Timer";
        s.channels.ChannelType[27] = "2 Lap Timer";
        fuzz::FuzzDialogs dialogs;
        zl::RunFinderWindows w;
        w.runTypeName = [&](int i) { return i >= 0 && i < static_cast<int>(types.size()) ? types[i] : std::string(); };
        w.timeSlipReport = [](zl::ProgramState&, zl::Dialogs&, zl::TimeSlipTimes& times) {
            times.total = {0, 1, 2, 3, 4, 5};
            times.step = times.total;
            return true;
        };
        const zl::RunFinderResult r = zl::FindRunsAndLaps(s, dialogs, w);
        // Every run holds samples of the file: never more runs than samples
        // (one piece for a file without any).
        if (r.runCount > std::max<int64_t>(1, static_cast<int64_t>(size - 1) / 2)) std::abort();
    }
    place.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    if ((data[0] & 7) == 1) WholeTest(data, size);
    else Searches(data, size);
    return 0;
}
