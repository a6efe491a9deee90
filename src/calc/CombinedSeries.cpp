/*
 * Computes a series from two or three channels by stepping stage.flag through 1, 2 and, for the
 * slip angle, 3 until it is 0. A step that needs another channel saves the row in stage.kept, has
 * stage.convertAgain convert that channel, and loops; the next step combines the kept values with
 * the row. This relies on convertAgain writing into the same row without moving it, since the row
 * is held by reference throughout. A value of -99 means no value and is carried through the
 * point-by-point combinations.
 */
#include "calc/CombinedSeries.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/GpsLateral.h"
#include "calc/SeriesExtras.h"
#include "calc/SeriesSmoothing.h"
#include "core/NumberRange.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"

namespace zl {

namespace {

constexpr int kGpsAverage = 24;              // points of the moving average of the GPS positions
constexpr int kGpsSecondChannelCode = -24;   // logger channel 25, the other GPS position
constexpr int kVehicleSpeedCode = 4;
constexpr double kGravity = 32.167;          // feet per second squared
constexpr double kFeetPerSecondPerMph = 1.467;
constexpr double kDegreesPerRadian = 180 / 3.14159;

constexpr const char* kNoSteering = "No 'Steering' channel found for Slip Angle graph.";

bool has(const std::string& name, const char* what) { return InStr(name, what) > 0; }

// The first in-use logger channel whose sensor text holds "STEERING"; 0
// when none.
int steeringChannel(ProgramState& s)
{
    // The count comes from the logger type spec and is capped at kMaxChannels in the loop, which
    // keeps the channel arrays in bounds. Channels are numbered from 1, so 0 can stand for none.
    const int n = LoggerChannelCount(WholeNumber(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerTypeItem)], 0));
    for (int c = 1; c <= std::min(n, kMaxChannels); ++c)
        if (s.channels.ChannelInUse[static_cast<size_t>(c)] > 0 && InStr(UCase(s.channels.ChannelType[static_cast<size_t>(c)]), "STEERING") > 0)
            return c;
    return 0;
}

} // namespace

double CombinedAcceleration(double a, double b) { return std::sqrt(a * a + b * b); }

double AckermannAngle(double g, double mph, double wheelbaseFeet)
{
    // Speed is turned into feet per second, and the angle gets the opposite sign to g. For 1 g at
    // 60 mph on 10 feet, v is 88.02 and the result about -2.38 degrees. The caller must keep zero
    // speed out, as v is squared in the divisor.
    const double v = kFeetPerSecondPerMph * mph;
    return -kDegreesPerRadian * std::atan(wheelbaseFeet * kGravity * g / (v * v));
}

// The preference counts steps, so 0 gives 40 inches (3.33 feet) and 16 gives 120 inches (10 feet).
double WheelbaseFeet(double pref19) { return (pref19 * 5 + 40) / 12; }

void CombineSpecialSeries(ProgramState& s, Dialogs& dialogs, CombinedSeriesStage& stage)
{
    auto& res = s.results;
    const int series = stage.series;
    if (series < 0 || series >= static_cast<int>(res.CalcSeries.size()) || series >= static_cast<int>(res.PointsPerSeries.size())) {
        stage.flag = 0;
        return;
    }
    std::vector<float>& row = res.CalcSeries[static_cast<size_t>(series)];
    const int pps = res.PointsPerSeries[static_cast<size_t>(series)];
    // M is the last point index that fits the row. An empty row gives -1, so nothing is kept and
    // the point loops do not run.
    const int M = std::min(stage.maxSeriesPoints, static_cast<int>(row.size()) - 1);
    const bool gps = has(stage.name, "GPS Lat Gs");
    const bool slipAngle = !gps && has(stage.name, "Slip Ang");
    // A slip angle also counts as ackermann because it needs that angle first; flag 2 then leads
    // on to flag 3 instead of ending.
    const bool ackermann = !gps && (slipAngle || has(stage.name, "Ack Steer"));
    auto keep = [&] { stage.kept.assign(row.begin(), row.begin() + std::max(M + 1, 0)); };
    auto kept = [&](int j) { return j < static_cast<int>(stage.kept.size()) ? stage.kept[static_cast<size_t>(j)] : -99.0f; };

    while (stage.flag != 0) {
        if (stage.flag == 1) {
            // The first channel is converted: keep it, convert the second.
            if (gps) MovingAverage(row, pps, kGpsAverage);
            // The row must be kept before convertAgain overwrites it, and after the GPS averaging
            // so that the kept positions are the smoothed ones. Logger channel c has code 1 - c,
            // so code - 1 is the next channel: -4 (channel 5) leads to -5 (channel 6).
            stage.flag = 2;
            keep();
            stage.convertAgain(gps ? kGpsSecondChannelCode : ackermann ? kVehicleSpeedCode : stage.code - 1);
            continue;
        }
        if (stage.flag == 2 && gps) {
            auto& x = res.XData;
            if (static_cast<int>(x.size()) <= M) x.resize(static_cast<size_t>(M) + 1);
            std::copy(stage.kept.begin(), stage.kept.end(), x.begin());
            MovingAverage(row, pps, kGpsAverage);
            CalcGpsLateralG(s, x, row, M, stage.xStep);
            stage.labelText = "GPS Lat Gs";
        } else if (stage.flag == 2 && ackermann) {
            // Lateral acceleration (kept) and speed (the row): the steering
            // angle the car would need without slip.
            const double wheelbase = WheelbaseFeet(PrefChoice(s.prefs, kPrefWheelbase));
            double previous = 0;
            for (int j = 0; j < M; ++j) {
                const double a = kept(j), v = row[static_cast<size_t>(j)];
                float& point = row[static_cast<size_t>(j)];
                if (a == -99 || v == -99) {
                    point = -99.0f;
                    continue;
                }
                // A zero acceleration or speed repeats the last computed angle, which also avoids
                // dividing by zero at standstill. Before the first usable point the angle is 0,
                // and a gap does not reset it.
                if (a != 0 && v != 0) previous = AckermannAngle(a, v, wheelbase);
                point = static_cast<float>(previous);
            }
            stage.labelText = "Ack Steer";
            if (slipAngle) {
                keep();
                if (const int steering = steeringChannel(s); steering > 0) {
                    stage.flag = 3;
                    stage.convertAgain(1 - steering);
                    continue;
                }
                dialogs.message(kNoSteering, MsgButtons::OK, MsgIcon::None, "");
                std::fill(row.begin(), row.begin() + std::max(M + 1, 0), 0.0f);
            }
        } else if (stage.flag == 2) {
            for (int j = 0; j < M; ++j) {
                float& point = row[static_cast<size_t>(j)];
                const float b = kept(j);
                // Accelerations of 0.6 and 0.8 combine to 1.0.
                point = point == -99.0f || b == -99.0f ? -99.0f : static_cast<float>(CombinedAcceleration(point, b));
            }
            stage.labelText = "Combined Gs";
        } else if (stage.flag == 3) {
            // The steering channel less the Ackermann angle.
            for (int j = 0; j < M; ++j) {
                float& point = row[static_cast<size_t>(j)];
                const float b = kept(j);
                point = point == -99.0f || b == -99.0f ? -99.0f : point - b;
            }
            stage.labelText = "Slip Ang";
        }
        // Finished combinations arrive here and end the loop; steps that started another
        // conversion have skipped this line with continue.
        stage.flag = 0;
    }
}

} // namespace zl
