// Inertia factor, coastdown losses and the least-squares fits.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/CurveFit.h"
#include "calc/DynoInertia.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

using namespace zl;

namespace {

// ---- CurveFit ---------------------------------------------------------------

TEST(CurveFit, StraightLine)
{
    // The means are 2 and 2, so B = 1 / 2 and A = 2 - 0.5 * 2 = 1. The residuals -0.5, 1 and -0.5
    // square to 1.5, divided by n - 2 = 1 before the root.
    const double x[] = {1, 2, 3}, y[] = {1, 3, 2};
    const CurveFitResult r = CurveFit(x, y, 1);
    EXPECT_TRUE(r.ok);
    EXPECT_DOUBLE_EQ(r.A, 1);
    EXPECT_DOUBLE_EQ(r.B, 0.5);
    EXPECT_NEAR(r.StdError, std::sqrt(1.5), 1e-12);
    EXPECT_EQ(r.C, 0);

    // Points on y = 3x - 2. StdError is compared with exactly 0, so even a trace of rounding left
    // in it fails here.
    const double xe[] = {0, 10, 20, 30}, ye[] = {-2, 28, 58, 88};
    const CurveFitResult exact = CurveFit(xe, ye, 1);
    EXPECT_NEAR(exact.A, -2, 1e-12);
    EXPECT_NEAR(exact.B, 3, 1e-12);
    EXPECT_EQ(exact.StdError, 0);
}

TEST(CurveFit, StraightLineThroughOneXIsRefused)
{
    // With one x the slope's denominator, n * sum(x^2) - sum(x)^2 = 2 * 32 - 64, is 0.
    const double x[] = {4, 4}, y[] = {1, 9};
    const CurveFitResult r = CurveFit(x, y, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.A, 0);
    EXPECT_EQ(r.B, 0);
    EXPECT_EQ(r.StdError, 0);
}

TEST(CurveFit, Quadratic)
{
    // A third argument of 0 selects the quadratic. The squared residuals sum to 0.0662857, and the
    // expected StdError divides them by 3, the same n - 2 as for the line.
    const double x[] = {0, 1, 2, 3, 4}, y[] = {1.2, 2.9, 9.1, 19.2, 33.0};
    const CurveFitResult r = CurveFit(x, y, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_NEAR(r.A, 1.1142857142857, 1e-9);
    EXPECT_NEAR(r.B, -0.0385714285714, 1e-9);
    EXPECT_NEAR(r.C, 2.0071428571429, 1e-9);
    EXPECT_NEAR(r.StdError, 0.1486446705914, 1e-9);

    const double xe[] = {-1, 0.5, 2, 7}, ye[] = {2, 2.75, 17, 162};   // 1 + 2x + 3x^2
    const CurveFitResult exact = CurveFit(xe, ye, 0);
    EXPECT_NEAR(exact.A, 1, 1e-9);
    EXPECT_NEAR(exact.B, 2, 1e-9);
    EXPECT_NEAR(exact.C, 3, 1e-9);
    // The root magnifies rounding: a residual sum of 1e-14 already gives 1e-7, hence the wider
    // tolerance.
    EXPECT_NEAR(exact.StdError, 0, 1e-6);
}

TEST(CurveFit, QuadraticThroughTwoXIsRefused)
{
    // Four points are enough by count, but with two distinct x values, many parabolas pass equally
    // well through the means 1.5 and 3.5.
    const double x[] = {1, 1, 2, 2}, y[] = {1, 2, 3, 4};
    EXPECT_FALSE(CurveFit(x, y, 0).ok);
}

// ---- InertiaFactor ------------------------------------------------------------

TEST(InertiaFactor, EnglishAndMetric)
{
    const InertiaFactorResult e = InertiaFactor(100, 1, false);
    // Dividing by 32.17 turns lb ft^2 into slug ft^2, and 2 pi / 60 turns RPM per second into
    // rad/s^2. The tolerance is so tight that a more exact pi would fail.
    EXPECT_NEAR(e.factor, 1 / 32.17 / 60.0 * 2 * 3.14159, 1e-15);
    EXPECT_NEAR(e.result, 0.3255196, 1e-6);
    EXPECT_EQ(e.metricFactor, 1);
    EXPECT_EQ(e.inertia, 100);
    // 1 kg m^2 is 2.2046 x 3.280839895013124^2 = 23.7301 lb ft^2, taken
    // whole: it undoes the units conversion of a dyno's inertia (pounds by
    // 2.2046, feet by 0.3048), so a test converted to metric is the same dyno.
    const InertiaFactorResult m = InertiaFactor(1, 1, true);
    EXPECT_NEAR(m.metricFactor, 23.7301, 5e-5);
    EXPECT_DOUBLE_EQ(m.inertia * (1 / 2.2046) * 0.3048 * 0.3048, 1.0);
    // Units enter through the converted inertia alone.
    EXPECT_DOUBLE_EQ(m.result, InertiaFactor(m.metricFactor, 1, false).result);
    // The ratio enters squared.
    EXPECT_NEAR(InertiaFactor(100, 2, false).result, 4 * e.result, 1e-12);
}

// ---- coastdown losses -----------------------------------------------------------

CoastdownReadings Readings(double n1, double n2, double n3, double t2, double t3)
{
    // Times count from the first reading, so its time is fixed at 0.
    return CoastdownReadings{{n1, n2, n3}, {0, t2, t3}};
}

TEST(Coastdown, TypicalReadings)
{
    const CoastdownResult r = CalcCoastdownLosses(Readings(3000, 2000, 1000, 16.5, 42.2));
    ASSERT_EQ(r.status, CoastdownResult::Fitted);
    // The expected values fit RPM as a quadratic in time counted back from the last reading: 25.7
    // s back, 1000 + 25.70 * 25.7 + 0.514 * 25.7^2 = 2000. Its slope there, 25.70 + 2 * 0.514 *
    // 25.7 = 52.1, is the deceleration at 2000 RPM.
    EXPECT_NEAR(r.a0, 1000, 1e-6);
    EXPECT_NEAR(r.a1, 25.70, 0.005);
    EXPECT_NEAR(r.a2, 0.514, 0.0005);
    EXPECT_FALSE(r.unusual());
    EXPECT_NEAR(r.deceleration(3000), 69.1, 0.05);
    EXPECT_NEAR(r.deceleration(2000), 52.1, 0.05);
    EXPECT_NEAR(r.deceleration(1000), 25.7, 0.05);
}

TEST(Coastdown, RefusedAndMissingReadings)
{
    EXPECT_EQ(CalcCoastdownLosses(Readings(3000, 2000, 1000, 16.5, 16.5)).status, CoastdownResult::Refused);
    EXPECT_EQ(CalcCoastdownLosses(Readings(3000, 3000, 1000, 16.5, 42.2)).status, CoastdownResult::Refused);
    EXPECT_EQ(CalcCoastdownLosses(Readings(3000, 2000, 1000, 50, 42.2)).status, CoastdownResult::Refused);
    // A zero is also out of order here, yet must give Missing: the screen reports refused readings
    // but stays silent on missing ones.
    EXPECT_EQ(CalcCoastdownLosses(Readings(3000, 0, 1000, 16.5, 42.2)).status, CoastdownResult::Missing);
    EXPECT_EQ(CalcCoastdownLosses(Readings(3000, 2000, 1000, 16.5, 0)).status, CoastdownResult::Missing);
}

ProgramState StateWithDyno()
{
    ProgramState s;
    s.layout = dynoEditionSpecLayout();
    return s;
}

TEST(Coastdown, FromTheStoredSpecs)
{
    ProgramState s = StateWithDyno();
    const char* specs[] = {"3000", "5", "2000", "16.5", "1000", "42.2"};   // the first time is taken as 0
    // Slots 55 to 60 alternate RPM and time, so 60 is the last time.
    for (int i = 0; i < 6; ++i) s.specs.SpecStrings[s.layout.slot(6, 55 + i)] = specs[i];
    CoastdownResult r = CoastdownLossesFromSpecs(s);
    EXPECT_NEAR(r.deceleration(3000), 69.1, 0.05);
    // Equal second and last times are refused, which must leave zero coefficients.
    s.specs.SpecStrings[s.layout.slot(6, 60)] = "16.5";
    r = CoastdownLossesFromSpecs(s);
    EXPECT_EQ(r.A, 0);
    EXPECT_EQ(r.B, 0);
    EXPECT_EQ(r.C, 0);
}

TEST(Coastdown, ScreenShowsLossPower)
{
    ProgramState s = StateWithDyno();
    test::FakeDialogs dialogs;
    const CoastdownScreenResult r =
        CoastdownLossesForScreen(s, dialogs, {"3000", "0", "2000", "16.5", "1000", "42.2"}, 100);
    EXPECT_TRUE(dialogs.shown.empty());
    // Power is inertia result * deceleration * RPM / 5252: at 3000 RPM, 0.32552 * 69.1 * 3000 /
    // 5252 = 12.85.
    EXPECT_EQ(r.lossPowerTexts, (std::array<std::string, 3>{"12.85", "6.46", "1.59"}));
}

TEST(Coastdown, ScreenExplainsBadReadings)
{
    ProgramState s = StateWithDyno();
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the messages are expected
    CoastdownScreenResult r = CoastdownLossesForScreen(s, dialogs, {"3000", "0", "2000", "16.5", "1000", "16.5"}, 100);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Your coastdown readings should be something like:\r\r    3000      2000    1000\r      0.0        16.5     42.2"
              "\r\rCheck you inputs.  Your current inputs can NOT be used.");
    EXPECT_EQ(r.lossPowerTexts, (std::array<std::string, 3>{}));

    // A missing reading clears the labels and says nothing.
    r = CoastdownLossesForScreen(s, dialogs, {"3000", "0", "", "16.5", "1000", "42.2"}, 100);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(r.lossPowerTexts, (std::array<std::string, 3>{}));

    // Unusual readings: one note per screen load.
    r = CoastdownLossesForScreen(s, dialogs, {"3000", "0", "2000", "10", "1000", "42.2"}, 100);
    // With 10 s the fitted deceleration at 1000 RPM is about -21.6, a dyno gaining speed.
    EXPECT_TRUE(r.model.unusual());
    r = CoastdownLossesForScreen(s, dialogs, {"3000", "0", "2000", "10", "1000", "42.2"}, 100);
    // The refusal above plus one note for two calls: CoastdownMsgShown in the shared state
    // silences the second.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text.rfind("Your Coastdown data looks unusual.  Usually readings look like:\r\r", 0), 0u);
    EXPECT_EQ(s.calc.CoastdownMsgShown, 1);
    // Unusual readings are still used, unlike refused ones.
    EXPECT_FALSE(r.lossPowerTexts[0].empty());
}

} // namespace
