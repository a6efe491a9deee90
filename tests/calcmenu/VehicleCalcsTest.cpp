// The measurement of a tire radius or a gear ratio from engine and dyno
// RPMs, and the summary of a saved vehicle.
#include <gtest/gtest.h>

#include "calcmenu/VehicleCalcs.h"
#include "specs/VehicleDescriptions.h"

namespace zl {
namespace {

TEST(MeasureFromRpms, SolvesForTheChosenSpec)
{
    const SlipFigures f{24.5, 13, 1.00, 3.73};
    struct Case {
        SlipMeasure what;
        double engine, dyno;
        SlipFigures figures;
        std::optional<std::string> result;
    } cases[] = {
        {SlipMeasure::TireRadius, 3000, 1000, f, "15.23"},
        {SlipMeasure::FinalDrive, 3000, 1000, f, "3.18"},
        {SlipMeasure::GearRatio, 3000, 1000, {24.5, 13, 1.00, 3.18}, "1.00"},
        // No RPMs yet: the output keeps what it shows.
        {SlipMeasure::TireRadius, 0, 1000, f, std::nullopt},
        {SlipMeasure::TireRadius, 3000, -5, f, std::nullopt},
        // No divisor: the spec's own text.
        {SlipMeasure::GearRatio, 3000, 1000, {24.5, 13, 1.00, 0}, "(own)"},
        {SlipMeasure::FinalDrive, 3000, 1000, {0, 13, 1.00, 3.73}, "(own)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureFromRpms(c.what, c.figures, c.engine, c.dyno, "(own)"), c.result)
            << static_cast<int>(c.what) << " " << c.engine;
    EXPECT_EQ(OnlyMeasurableNote("Final Drive Ratio"),
              "Since Final Drive Ratio is zero, then this is the only spec which can be measured by knowing the "
              "engine and dyno RPMs.  ");
}

TEST(VehicleSummary, ShowsTheStoredTexts)
{
    EXPECT_EQ(VehicleSummary("Camaro", {"13.2", "1.00", "3.730"}),
              "Summary:\r\n    Veh Desc:               Camaro\r\n    Drive Tire Dia:         13.2\r\n"
              "    Trans Gear Ratio:     1.00\r\n    Final Drive Ratio:      3.730");
}

TEST(VehicleSummary, RecordsCutShortAreNotComplete)
{
    const auto list = ParseVehicleDescriptions("A\r\n1\r\n2\r\n3\r\nB\r\n4\r\n5\r\n6\r\nC\r\n7\r\n");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[1].complete);
    EXPECT_FALSE(list[2].complete);
    EXPECT_EQ(CompleteVehicleDescriptions(list).size(), 2u);
}

} // namespace
} // namespace zl
