// The dew-point and relative-humidity calculators and the psychrometric
// table they read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calcmenu/Psychrometrics.h"
#include "core/VbText.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

RhTable shippedTable()
{
    const auto table = ReadRhTable(test::sourcePath("data/CALC/RHDATA.CLC"));
    EXPECT_TRUE(table.has_value());
    return table.value_or(RhTable{});
}

TEST(DewPoint, FromDryBulbAndHumidity)
{
    struct Case {
        double t, h;
        const char* dewPoint;
    } cases[] = {{80, 50, "59"}, {60, 100, "60"}, {70, 30, "38"}, {80, 0, ""}, {20, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " F " << c.h << " %");
        HumidityInputs in;
        in.in2 = c.t;
        in.in3 = c.h;
        EXPECT_EQ(DewPointText(in), c.dewPoint);
    }
    EXPECT_NEAR(VaporPressureFit(80, 50), 0.51674, 5e-5);
}

TEST(DewPoint, TableLookupInterpolates)
{
    const RhTable table = shippedTable();
    // 77 F dry, 68 F wet: 25 C, a depression of 5 C, halfway between the
    // 4 and 6 C columns of the 25 C row.
    const double expected = std::floor(0.5 + table[5][4] + 0.5 * (table[5][5] - table[5][4]));
    EXPECT_EQ(TableHumidity(table, 77, 68), expected);
    HumidityInputs in;
    in.method = 1;
    in.in4 = "77";
    in.in5 = "68";
    in.table = &table;
    EXPECT_EQ(RelativeHumidityText(in), Format(expected + 0.049, "###.0"));
    EXPECT_EQ(DewPointText(in), Format(DewPointFit(VaporPressureFit(77, expected)), "##0"));
    EXPECT_EQ(RelativeHumidityText(in), "64.0");
    EXPECT_EQ(DewPointText(in), "64");
    // Wet above dry is no depression; below freezing is 0 C; beyond 40 C
    // the last row holds; more than 20 C of depression is 20.
    EXPECT_EQ(TableHumidity(table, 77, 80), table[5][0]);
    EXPECT_EQ(TableHumidity(table, 20, 20), table[0][0]);
    EXPECT_EQ(TableHumidity(table, 120, 120), table[8][0]);
    EXPECT_EQ(TableHumidity(table, 104, 50), table[8][12]);
    // An empty wet bulb, or no table, gives no result.
    in.in5 = "";
    EXPECT_EQ(DewPointText(in), "");
    in.in5 = "68";
    in.table = nullptr;
    EXPECT_EQ(RelativeHumidityText(in), "");
}

TEST(RelativeHumidity, FromDryBulbAndDewPoint)
{
    HumidityInputs in;
    in.in2 = 80;
    in.in3 = 59;
    const std::string h = RelativeHumidityText(in);
    EXPECT_NEAR(Val(h), 50, 2);
    EXPECT_EQ(h.find('.'), h.size() - 2);   // one decimal
    in.in2 = 0;
    in.in3 = 0;
    EXPECT_EQ(RelativeHumidityText(in), "");
}

TEST(RhTableFile, ShortOrDamagedTablesAreRefused)
{
    std::string whole;
    for (int r = 0; r < kRhRows; ++r) {
        for (int c = 0; c < kRhColumns; ++c)
            whole += (c ? "," : "") + std::to_string(100 - r - c);
        whole += "\r\n";
    }
    const auto table = ParseRhTable(whole);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ((*table)[8][12], 80);
    EXPECT_FALSE(ParseRhTable(whole.substr(0, whole.rfind(','))).has_value());
    EXPECT_FALSE(ParseRhTable("").has_value());
    std::string damaged = whole;
    damaged[0] = 'x';
    EXPECT_FALSE(ParseRhTable(damaged).has_value());
    EXPECT_FALSE(ReadRhTable("/nonexistent/RHDATA.CLC").has_value());
    EXPECT_NE(RhTableMissingMessage("\\CALC\\RHDATA.CLC").find("\\CALC\\RHDATA.CLC"), std::string::npos);
}

} // namespace
} // namespace zl
