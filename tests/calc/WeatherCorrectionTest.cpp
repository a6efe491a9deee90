// Weather correction: the worked checks of the three correction standards,
// the dew-point and humidity routines, pressure and density altitude, the
// sources of the readings, and unusable readings.
#include <gtest/gtest.h>

#include "calc/WeatherCorrection.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

WeatherInput DewPointInput(double baro, double temp, double dewPoint, int standard)
{
    WeatherInput in;
    in.kind = 1;   // corrected barometer and dew point
    in.barometer = baro;
    in.temperature = temp;
    in.humidityOrDewPoint = dewPoint;
    in.standard = standard;
    return in;
}

struct FactorCase {
    double baro, temp, dewPoint;
    int standard;
    double factor;
    const char* shown;   // 1 / f as "##.000"
};

TEST(WeatherCorrection, WorkedChecksOfTheThreeStandards)
{
    const FactorCase cases[] = {
        {29.92, 60, 0, 0, 1.0, "1.000"},
        {28.5, 85, 50, 0, 0.9057, "1.104"},
        {28.5, 85, 50, 1, 0.9469, "1.056"},
        {28.5, 85, 50, 2, 0.9268, "1.079"},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.standard);
        const WeatherResult r = CalcWeatherCorrection(DewPointInput(c.baro, c.temp, c.dewPoint, c.standard));
        EXPECT_TRUE(r.usable);
        EXPECT_NEAR(r.factor, c.factor, 5e-5);
        EXPECT_EQ(Format(1 / r.factor, "##.000"), c.shown);
    }
}

TEST(WeatherCorrection, MetricReadingsGiveTheSameFactor)
{
    WeatherInput in = DewPointInput(28.5 * 33.86388, (85 - 32) * 5.0 / 9, (50 - 32) * 5.0 / 9, 0);
    in.metric = true;
    in.elevation = 1000;
    WeatherInput english = DewPointInput(28.5, 85, 50, 0);
    english.elevation = 1000 * 3.280839895013124;
    const WeatherResult m = CalcWeatherCorrection(in), e = CalcWeatherCorrection(english);
    EXPECT_NEAR(m.factor, e.factor, 1e-9);
    EXPECT_NEAR(m.pressure, e.pressure, 1e-9);   // the pressure stays in inHg
    EXPECT_NEAR(m.densityAltitude, e.densityAltitude * 0.3048, 1e-6);
    EXPECT_NEAR(m.dryDensityAltitude, e.dryDensityAltitude * 0.3048, 1e-6);
}

TEST(WeatherCorrection, PressureFromElevationOrAltimeter)
{
    WeatherInput in = DewPointInput(29.92, 70, 40, 0);
    in.kind = 0;   // corrected barometer and relative humidity
    in.humidityOrDewPoint = 30;
    in.elevation = 5000;
    EXPECT_NEAR(CalcWeatherCorrection(in).pressure, 24.99, 0.005);

    // Altimeter reading 0: the barometer is not used and P is 29.92.
    for (int kind : {4, 5}) {
        in.kind = kind;
        in.barometer = 17;
        in.elevation = 0;
        EXPECT_DOUBLE_EQ(CalcWeatherCorrection(in).pressure, 29.92);
        in.metric = true;
        EXPECT_NEAR(CalcWeatherCorrection(in).pressure, 29.92, 1e-9);
        in.metric = false;
    }
    // Observed barometers take no elevation.
    for (int kind : {2, 3, 6, 9}) {
        in.kind = kind;
        in.barometer = 28.1;
        in.elevation = 5000;
        EXPECT_DOUBLE_EQ(CalcWeatherCorrection(in).pressure, 28.1);
    }
}

TEST(WeatherCorrection, HumidityKindsMatchTheirDewPoint)
{
    // 80 F at 45 %: Psat = 1.03347 inHg, P = 0.46506, dew point fit 56.449,
    // rounded down to a tenth after adding 0.07: 56.5.
    WeatherInput rh = DewPointInput(29.5, 80, 45, 1);
    rh.kind = 2;
    WeatherInput dp = DewPointInput(29.5, 80, 56.5, 1);
    dp.kind = 3;
    EXPECT_DOUBLE_EQ(CalcWeatherCorrection(rh).factor, CalcWeatherCorrection(dp).factor);
}

TEST(WeatherCorrection, AbsurdElevationHitsTheLowerLimit)
{
    WeatherInput in = DewPointInput(29.92, 60, 40, 0);
    in.elevation = 1e6;   // the absolute pressure comes out below 0
    const WeatherResult r = CalcWeatherCorrection(in);
    EXPECT_TRUE(r.usable);
    EXPECT_DOUBLE_EQ(r.factor, 0.1);
    EXPECT_DOUBLE_EQ(r.pressure, 0);
    EXPECT_NEAR(r.densityAltitude, 145351, 1e-6);
    // The density is that of the reference condition: 29.92 / (0.754 x 520)
    // x (1 - 0.378 x 0.0365 / 29.92).
    EXPECT_NEAR(r.airDensity, 0.0762758, 1e-7);
}

// Fault mended: a blank or zero barometer gave the lowest factor (0.1), so
// corrected torque and power came out ten times the observed values.
TEST(WeatherCorrection, MissingBarometerIsUnusable)
{
    for (double baro : {0.0, -1.0}) {
        for (bool metric : {false, true}) {
            WeatherInput in = DewPointInput(baro, 60, 40, 0);
            in.metric = metric;
            const WeatherResult r = CalcWeatherCorrection(in);
            EXPECT_FALSE(r.usable);
            EXPECT_TRUE(r.barometerMissing);
            EXPECT_EQ(r.factor, 1);
            EXPECT_EQ(r.densityAltitude, 0);
            EXPECT_EQ(r.dryDensityAltitude, 0);
        }
    }
    // The altimeter kinds use no barometer: a blank one is no fault there.
    WeatherInput altimeter = DewPointInput(0, 60, 0, 0);
    altimeter.kind = 5;
    EXPECT_TRUE(CalcWeatherCorrection(altimeter).usable);

    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    RunWeatherCorrection(s, dialogs, DewPointInput(0, 60, 40, 0));
    RunWeatherCorrection(s, dialogs, DewPointInput(0, 60, 40, 0));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kWeatherNoBarometerMessage);
    EXPECT_EQ(s.calc.WeatherUsable, 0);
    EXPECT_EQ(s.calc.DensityAltitude, 0);
}

TEST(WeatherCorrection, StandardDayIsNearSeaLevel)
{
    const WeatherResult r = CalcWeatherCorrection(DewPointInput(29.92, 59, 0, 0));
    EXPECT_NEAR(r.densityAltitude, 0, 60);
    EXPECT_NEAR(r.airDensity, 0.0765, 0.0005);
    // Hot humid air is thin; its dry part alone is thinner still.
    const WeatherResult humid = CalcWeatherCorrection(DewPointInput(29.92, 90, 75, 0));
    EXPECT_GT(humid.densityAltitude, 2000);
    EXPECT_GT(humid.dryDensityAltitude, humid.densityAltitude);
}

// ---- unusable readings (fault mended: the factor used to keep its old value)

TEST(WeatherCorrection, UnusableReadingsGiveFactorOneAndAreReportedOnce)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    const WeatherInput bad = DewPointInput(29.92, -500, 0, 0);   // below absolute zero
    WeatherResult r = RunWeatherCorrection(s, dialogs, bad);
    EXPECT_FALSE(r.usable);
    EXPECT_EQ(r.factor, 1);
    r = RunWeatherCorrection(s, dialogs, bad);
    EXPECT_EQ(r.factor, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kWeatherUnusableMessage);

    // Good readings afterwards give their factor and keep the altitudes.
    r = RunWeatherCorrection(s, dialogs, DewPointInput(28.5, 85, 50, 0));
    EXPECT_NEAR(r.factor, 0.9057, 5e-5);
    EXPECT_EQ(s.calc.DensityAltitude, r.densityAltitude);
    EXPECT_EQ(s.calc.DryDensityAltitude, r.dryDensityAltitude);
    EXPECT_EQ(s.calc.WeatherUsable, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST(WeatherCorrection, HugeReadingsAreUnusable)
{
    const WeatherResult r = CalcWeatherCorrection(DewPointInput(1e308, 60, 1e300, 0));
    EXPECT_FALSE(r.usable);
    EXPECT_EQ(r.factor, 1);
}

// ---- dew point and humidity --------------------------------------------------

TEST(DewPoint, PairsWithHumidity)
{
    // 70 F at 50 % has a dew point of about 50.5 F.
    EXPECT_DOUBLE_EQ(DewPointFromHumidity(70, 50, false), 50.6);
    EXPECT_NEAR(HumidityFromDewPoint(70, 50.5, false), 50, 1.5);
    // Round trips within the search's resolution (one 0.025-inHg step of
    // vapour pressure).
    for (double t : {40.0, 60.0, 85.0, 100.0})
        for (double h : {20.0, 45.0, 80.0}) {
            const double td = DewPointFromHumidity(t, h, false);
            EXPECT_NEAR(HumidityFromDewPoint(t, td, false), h, 100 * 0.025 / SaturationVaporPressure(t))
                << t << " F, " << h << " %";
        }
    // Metric: the same pair in degrees C.
    EXPECT_NEAR(DewPointFromHumidity(21.1111, 50, true), (50.6 - 32) * 5 / 9, 0.06);
}

TEST(DewPoint, EdgeCases)
{
    EXPECT_EQ(DewPointFromHumidity(80, 0, false), 0);
    EXPECT_EQ(DewPointFromHumidity(25, 0, true), 0);
    EXPECT_EQ(DewPointFromHumidity(80, -5, false), 0);
    EXPECT_EQ(HumidityFromDewPoint(0, 0, false), 0);
    // A fit above 160 F is held there (71.1 C in metric).
    EXPECT_EQ(DewPointFromHumidity(200, 100, false), 160);
    EXPECT_NEAR(DewPointFromHumidity(ConvertTemperature(200, 1), 100, true), 71.11, 0.01);
    // A dew point above the air temperature is saturated air.
    EXPECT_EQ(HumidityFromDewPoint(60, 75, false), 100);
    // Rounded down to a tenth after adding 0.07.
    const double td = DewPointFromHumidity(70, 50, false);
    EXPECT_DOUBLE_EQ(td * 10, std::floor(td * 10));
}

TEST(DewPoint, TemperatureConversion)
{
    EXPECT_DOUBLE_EQ(ConvertTemperature(212, 1), 100);
    EXPECT_DOUBLE_EQ(ConvertTemperature(-40, 0), -40);
    EXPECT_DOUBLE_EQ(ConvertTemperature(20, 2), 68);
}

// ---- where the readings come from ------------------------------------------

TEST(WeatherInputs, TestConditionsAndLiveReadings)
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    auto item = [&](int i) -> std::string& { return s.specs.SpecStrings[s.layout.slot(3, i)]; };
    item(0) = " 1";
    item(1) = "28.5";
    item(2) = "85";
    item(3) = "50";
    item(4) = "";
    item(12) = " 2";
    const WeatherInput in = WeatherInputFromTestConditions(s);
    EXPECT_EQ(in.kind, 1);
    EXPECT_EQ(in.standard, 2);
    EXPECT_NEAR(CalcWeatherCorrection(in).factor, 0.9268, 5e-5);

    // Live readings: the humidity becomes a dew point with the station's
    // temperature; an intake-air thermocouple then stands in for it.
    const WeatherInput live = WeatherInputFromLiveReadings(s, 28.5, 70, 50, 3, 85);
    EXPECT_DOUBLE_EQ(live.humidityOrDewPoint, 50.6);   // 70 F at 50 %
    EXPECT_EQ(live.temperature, 85);
    EXPECT_EQ(WeatherInputFromLiveReadings(s, 28.5, 70, 50, 0, 85).temperature, 70);
    // A station reading has no elevation even when the test's kind has one.
    const WeatherInput station = WeatherInputFromStation(s, 28.5, 85, 50);
    EXPECT_NEAR(CalcWeatherCorrection(station).factor, 0.9268, 5e-5);
}

} // namespace
