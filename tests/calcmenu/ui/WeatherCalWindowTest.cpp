// The weather-station calibration in the calculation menu: the master
// factors in the calibration file and this test's factors in the sensor
// texts of its weather channels.
#include "CalcModeFixture.h"

#include <filesystem>

#include "calcmenu/CalcModes.h"
#include "calcmenu/WeatherCalibration.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using test::CalcModeFixture;

struct WeatherCalWindow : CalcModeFixture {
    std::string file() const { return f.path("WethrCal.kvo"); }
};

TEST_F(WeatherCalWindow, MasterFactorsAreSavedWithTheDate)
{
    test::writeFile(file(), "01/02/2003\r\n0.5\r\n-1\r\n0\r\n");
    s.logger.WeatherCalForTest = 0;
    frmCalcData& c = open(kCalcWeatherCalib);
    EXPECT_EQ(out(0), "01/02/2003");
    EXPECT_EQ(c.inputText(1), ".5");
    EXPECT_EQ(c.inputText(2), "-1");
    EXPECT_EQ(c.inputText(3), "0");
    ZL_EXPECT_WINDOW_FITS(c, "frmCalcData, weather-station calibration");
    save("calc-mode31-weather-calibration.png");

    // The barometer factor: an offset, or a reading above 10.
    d.autoOk = true;
    type(1, "14");
    EXPECT_EQ(c.inputText(1), "14");
    type(1, "10.5");
    EXPECT_EQ(c.inputText(1), "14");
    type(1, "8");
    EXPECT_EQ(c.inputText(1), "14");
    type(1, "-0.5");
    EXPECT_EQ(c.inputText(1), "-.5");
    EXPECT_EQ(d.texts().size(), 2u);

    // A humidity factor asks first.
    type(3, "0.5");
    d.autoOk = false;
    d.answer(MsgAnswer::No);
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());
    EXPECT_EQ(d.shown.back().title, kHumidityFactorTitle);
    d.answer(MsgAnswer::Yes);
    d.autoOk = true;
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(d.texts().back(), kWeatherCalSaved);
    EXPECT_EQ(test::readFile(file()), "12/14/2026\r\n-.5\r\n-1\r\n.5\r\n");
    EXPECT_EQ(s.weather.WeatherCalDate, "12/14/2026");
}

TEST_F(WeatherCalWindow, DamagedFileIsNamedAndLeftAsItIs)
{
    // Cut short after its barometer factor.
    test::writeFile(file(), "01/02/2003\r\n2.5\r\n");
    const auto before = test::folderHashes(f.home.path());
    s.logger.WeatherCalForTest = 0;
    d.autoOk = true;
    frmCalcData& c = open(kCalcWeatherCalib);
    ASSERT_EQ(d.texts().size(), 1u);
    EXPECT_EQ(d.texts()[0].rfind("The weather station calibration file:\r\r    " + file() + "\r\rIs damaged", 0), 0u)
        << d.texts()[0];
    EXPECT_EQ(d.shown[0].title, "Weather Station Calibration");
    EXPECT_EQ(s.weather.WeatherCalMissing, 1);
    EXPECT_EQ(s.calc.WeatherCalOffsets, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(out(0), "");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.inputText(i), "0") << i;
    c.cancel();
    EXPECT_EQ(test::folderHashes(f.home.path()), before);
}

TEST_F(WeatherCalWindow, AFolderInPlaceOfTheFileIsAskedAboutAndKept)
{
    s.logger.WeatherCalForTest = 0;
    d.autoOk = true;
    frmCalcData& c = open(kCalcWeatherCalib);
    // Missing when the window read it; then a folder in its place: the save
    // asks before it replaces it, and No keeps the folder and the window.
    std::filesystem::create_directory(file());
    d.onShow = [this](const test::ShownDialog& shown) {
        if (shown.buttons == MsgButtons::YesNo) d.answer(MsgAnswer::No);
    };
    c.Command3()->click();
    EXPECT_FALSE(c.unloaded());
    EXPECT_NE(d.texts().back().find(file()), std::string::npos) << d.texts().back();
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(WeatherCalWindow, TestFactorsGoIntoTheWeatherChannels)
{
    s.logger.WeatherCalForTest = 1;
    s.logger.WeatherCalChannels = {15, 16, 13};   // the USB box: barometer, humidity, temperature
    s.channels.ChannelType[15] = "Std Barometer (corr: 0.12)";
    s.channels.ChannelType[16] = "Std Humidity";
    s.channels.ChannelType[13] = "Std Air Temp (corr: 2)";
    frmCalcData& c = open(kCalcWeatherCalib);
    EXPECT_EQ(out(0), "");
    EXPECT_EQ(c.inputText(1), "0.12");
    EXPECT_EQ(c.inputText(2), "2");
    EXPECT_EQ(c.inputText(3), "");
    c.CalcData(2)->clear();
    type(1, "0.25");
    c.Command3()->click();
    EXPECT_TRUE(c.unloaded());
    EXPECT_EQ(s.channels.ChannelType[15], "Std Barometer (corr: .25)");
    EXPECT_EQ(s.channels.ChannelType[13], "Std Air Temp");
    EXPECT_EQ(s.channels.ChannelType[16], "Std Humidity");
    EXPECT_EQ(s.logger.LoggerSpecsChanged, 1);
}

} // namespace
} // namespace zl
