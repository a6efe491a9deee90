// The track map on generated GPS recordings of the USB box (an oval of two
// 1000-foot straights and two turns of 200 feet, lap after lap, GPS
// position and speed at every sample) of 10 and 60 minutes at 20 and 100
// samples per second:
//   MapRequest/M/R   the output request MakeMap makes (speed, lateral
//                    acceleration from the GPS positions, speed, the two
//                    positions) over all data: the floor
//   MapAndLaps/M/R   MakeMap in mode 0 over all data with FindLapsFromGPS,
//                    as the track map window does for the run finder
//   PaneRedraw/M/R   one drawing of that map in the pane at 1000 x 700
// M is the length in minutes, R the samples per second. A dialog is a
// fault of the set-up and stops the benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <QImage>
#include <QPainter>

#include "../tests/calc/MakeOutputFixture.h"
#include "calc/MakeOutput.h"
#include "core/ProgramState.h"
#include "graphs/GpsLaps.h"
#include "graphs/TrackMap.h"
#include "graphs/TrackMapPane.h"
#include "graphs/ui/MapPaneWidget.h"

#include "BenchMain.h"
#include "NoDialogs.h"

#ifndef ZL_BINARY_DIR
#error "ZL_BINARY_DIR names the build folder"
#endif

namespace {

using namespace zl;
using bench::NoDialogs;

constexpr double kPi = 3.14159265358979323846;
constexpr double kStraight = 1000, kRadius = 200;
constexpr double kFeetPerCount = 0.365, kMphPerCount = 0.01150779;

void place(double u, double length, double& x, double& y)
{
    u = std::fmod(u, length);
    if (u < kStraight) {
        x = kRadius, y = u;
    } else if ((u -= kStraight) < kPi * kRadius) {
        x = kRadius * std::cos(u / kRadius), y = kStraight + kRadius * std::sin(u / kRadius);
    } else if ((u -= kPi * kRadius) < kStraight) {
        x = -kRadius, y = kStraight - u;
    } else {
        u -= kStraight;
        x = -kRadius * std::cos(u / kRadius), y = -kRadius * std::sin(u / kRadius);
    }
}

std::unique_ptr<ProgramState> MakeTest(int minutes, int rate)
{
    auto s = std::make_unique<ProgramState>();
    s->programFolder = std::string(ZL_BINARY_DIR) + "/bench-trackmap/" + std::to_string(minutes) + "min" +
                       std::to_string(rate);
    std::filesystem::create_directories(s->programFolder);
    fixture::InertiaDynoSpecs(*s, 100);
    fixture::Spec(*s, 1, 0) = " 4";   // the USB box
    fixture::Spec(*s, 3, 7) = " 2";   // road race
    auto& ch = s->channels;
    const char* texts[3] = {"GPS Latitude", "GPS Longitude", "GPS Speed"};
    for (int k = 0; k < 3; ++k) {
        ch.ChannelInUse[25 + k] = 1;
        ch.ChannelKind[25 + k] = 2;
        ch.ChannelName[25 + k] = texts[k];
        ch.ChannelType[25 + k] = texts[k];
    }

    const double length = 2 * kStraight + 2 * kPi * kRadius;
    const int n = minutes * 60 * rate;
    DatFileV2 f;
    f.header.Product = "Zephy-log v23.1 ";
    f.header.NumRPMChannels = 1;
    f.header.NumAnalogChannels = 24;
    f.header.Rpm.Freq[1] = 10000;
    f.header.Rpm.Clock[1] = 10000 * rate;
    for (int a : {1, 22, 23, 24}) {
        f.header.Analog.Freq[a] = 10000;
        f.header.Analog.Clock[a] = 10000 * rate;
    }
    f.header.Analog.PPR[22] = 35418712;   // a float: the nearest it holds to 35418710
    f.header.Analog.PPR[23] = -81054320;
    auto& rpm = f.Rpm[1];
    auto& lat = f.Analog[22];
    auto& lon = f.Analog[23];
    auto& speed = f.Analog[24];
    f.Analog[1].assign(static_cast<size_t>(n), 0);
    double u = 0;
    for (int i = 0; i < n; ++i) {
        const double mph = 70 + 30 * std::cos(2 * kPi * (u - kStraight / 2) * 2 / length);
        double x = 0, y = 0;
        place(u, length, x, y);
        rpm.push_back(static_cast<int16_t>(std::lround(60 * mph)));
        lat.push_back(static_cast<int16_t>(std::lround(y / kFeetPerCount)));
        lon.push_back(static_cast<int16_t>(std::lround(x / kFeetPerCount)));
        speed.push_back(static_cast<int16_t>(std::lround(mph / kMphPerCount)));
        u += mph * 5280 / 3600 / rate;
    }
    fixture::WriteTest(*s, "bench", f, {{0, minutes * 60.0, 1, n}});
    return s;
}

void MapRequest(benchmark::State& state)
{
    auto s = MakeTest(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    NoDialogs d;
    s->config.GraphRunChoice = 0;
    for (auto _ : state) {
        OutputRequest r;
        r.OutputKind = 1;
        r.RunChoiceText = "All";
        r.Series = MapRequestFor(*s, kMapTrack).series;
        MakeOutput(*s, d, r);
        if (bench::Failed(state, d)) break;
    }
    state.counters["points"] = s->results.PointsPerSeries[10];
}

void MapAndLaps(benchmark::State& state)
{
    auto s = MakeTest(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    NoDialogs d;
    for (auto _ : state) {
        s->runs.GpsLapState = 1;
        s->runs.MapMode = kMapTrack;
        s->test.MapBuilt = 0;
        MakeMap(*s, d, 1, 0);
        FindLapsFromGPS(*s, d);
        if (bench::Failed(state, d)) break;
    }
    state.counters["points"] = s->map.MapPointCount;
    state.counters["laps"] = s->runs.GpsLapCount;
}

void PaneRedraw(benchmark::State& state)
{
    auto s = MakeTest(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    NoDialogs d;
    s->runs.GpsLapState = 1;
    s->runs.MapMode = kMapTrack;
    MakeMap(*s, d, 1, 0);
    if (bench::Failed(state, d)) return;
    MapPicture picture;
    QImage image(1000, 700, QImage::Format_RGB32);
    DrawMapPanes(*s, picture, image.width(), image.height());
    for (auto _ : state) {
        QPainter p(&image);
        PaintMapPicture(p, *s, picture, QRectF(image.rect()));
    }
    state.counters["points"] = s->map.MapPointCount;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int minutes : {10, 60})
        for (int rate : {20, 100}) b->Args({minutes, rate});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(MapRequest)->Apply(Sizes);
BENCHMARK(MapAndLaps)->Apply(Sizes);
BENCHMARK(PaneRedraw)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    return zl::bench::runWidgetBenchmarks(argc, argv);
}
