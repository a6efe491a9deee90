// The dew-point and relative-humidity calculators in the calculation menu,
// with the shipped layouts and psychrometric table.
#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QLabel>

#include "calcmenu/ui/CalculatorWindowFixture.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalculatorWindow;

TEST_F(CalculatorWindow, DewPointFromHumidityOrWetBulb)
{
    spec(kSpecConditions, 2) = "80";
    frmCalcData& d = open(kCalcDewPoint);
    EXPECT_EQ(d.inputText(2), "80");
    EXPECT_EQ(d.inputText(4), "80");
    EXPECT_FALSE(d.CalcData(2)->isEnabled());
    EXPECT_FALSE(d.CalcData(5)->isEnabled());
    d.setComboIndex(1, 0);
    EXPECT_TRUE(d.CalcData(3)->isEnabled());
    EXPECT_FALSE(d.CalcData(4)->isEnabled());
    type(3, "50");
    EXPECT_EQ(out(0), "59");
    type(3, "0");
    EXPECT_EQ(out(0), "");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, dew point");
    d.setComboIndex(1, 1);
    EXPECT_TRUE(d.CalcData(5)->isEnabled());
    EXPECT_FALSE(d.CalcData(3)->isEnabled());
    EXPECT_EQ(out(0), "");   // no wet bulb yet
    type(4, "77");
    type(5, "68");
    EXPECT_EQ(out(0), "64");
    d.useCalcValue();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(conditions(3), "64");
}

TEST_F(CalculatorWindow, RelativeHumidityAndAMissingTable)
{
    frmCalcData& d = open(kCalcRelHumidity);
    EXPECT_EQ(d.inputText(2), "");
    d.setComboIndex(1, 1);
    type(4, "77");
    type(5, "68");
    EXPECT_EQ(out(0), "64.0");
    ZL_EXPECT_WINDOW_FITS(d, "frmCalcData, relative humidity");
    d.useCalcValue();
    EXPECT_EQ(conditions(3), "64.0");

    // A short table gives no result and says which file is at fault, once.
    test::writeFile(f.path("CALC/RHDATA.CLC"), "100,82,64\r\n");
    frmCalcData& e = open(kCalcRelHumidity);
    e.setComboIndex(1, 1);
    f.d.autoOk = true;
    type(4, "77");
    type(5, "68");
    EXPECT_EQ(out(0), "");
    EXPECT_FALSE(e.CalcOutName(0)->isEnabled());
    ASSERT_EQ(f.d.shown.size(), 1u);
    EXPECT_NE(f.d.shown[0].text.find("\\CALC\\RHDATA.CLC"), std::string::npos);
    type(5, "60");
    EXPECT_EQ(f.d.shown.size(), 1u);
    // From the dew point the table is not needed.
    e.setComboIndex(1, 0);
    type(2, "80");
    type(3, "59");
    EXPECT_NE(out(0), "");
}

} // namespace
} // namespace zl
