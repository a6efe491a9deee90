/*
 * Edits the three weather correction factors, which live in one of two places. With
 * WeatherCalForTest at 1 they belong to the channels of the current screen, otherwise to the saved
 * weather calibration. setup and apply both test that flag, so it has to keep its value while the
 * window is open.
 */
#include "calcmenu/ui/WeatherCalSteps.h"

#include <QLabel>

#include "calcmenu/LiveSettings.h"
#include "calcmenu/WeatherCalibration.h"
#include "calcmenu/ui/ModeControls.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"
#include "library/WeatherCal.h"
#include "specs/LoggerSpecs.h"

namespace zl {

namespace {

// The inputs of the three factors by the order of the weather channels
// (barometer, humidity, air temperature): inputs 1, 3 and 2.
constexpr int kFactorInput[3] = {1, 3, 2};

} // namespace

void WeatherCalSteps::setup(frmCalcData& w)
{
    WidenToTheLeft(w.CalcOutData(0), 500);
    NarrowBy(w.CalcOutName(0), 500);
    if (s_.logger.WeatherCalForTest != 1) {
        // The saved offsets have to be loaded before the inputs are filled from them. They go
        // straight across, offset 0 to input 1 and so on, without kFactorInput.
        LoadWeatherCal(s_, services_.dialogs);
        w.setOutputText(0, s_.weather.WeatherCalDate);
        w.setInputText(1, ScaleNumberText(s_.calc.WeatherCalOffsets[0]));
        w.setInputText(2, ScaleNumberText(s_.calc.WeatherCalOffsets[1]));
        w.setInputText(3, ScaleNumberText(s_.calc.WeatherCalOffsets[2]));
        return;
    }
    const ChannelCopy ch = ScreenChannels(s_);
    // WeatherCalChannels holds channel positions in weather order, so j = 1, humidity, fills input
    // 3.
    for (size_t j = 0; j < 3; ++j)
        w.setInputText(kFactorInput[j], CorrectionFactorOf(ch.type[static_cast<size_t>(s_.logger.WeatherCalChannels[j])]));
}

bool WeatherCalSteps::inputLeft(frmCalcData& w, int index)
{
    if (index == 1) {
        // The limits depend on the barometer factor just typed, so they are worked out anew each
        // time input 1 is left.
        const CalcLimits limits = BarometerFactorLimits(Val(w.inputText(1)));
        w.values().InputLower[1] = limits.lower;
        w.values().InputUpper[1] = limits.upper;
    }
    return true;
}

bool WeatherCalSteps::apply(frmCalcData& w)
{
    // An empty or zero humidity factor skips the question. Any answer but Yes returns false before
    // anything is stored.
    if (Val(w.inputText(3)) != 0 &&
        services_.dialogs.message(kHumidityFactorQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  kHumidityFactorTitle, 1) != MsgAnswer::Yes)
        return false;
    if (s_.logger.WeatherCalForTest != 1) {
        const Clock::DateTime now = services_.clock.now();
        return SaveWeatherCal(s_, services_.dialogs, WeatherCalDateText(now.year, now.month, now.day),
                              {w.inputText(1), w.inputText(2), w.inputText(3)});
    }
    ChannelCopy ch = ScreenChannels(s_);
    for (size_t j = 0; j < 3; ++j) {
        SetChannelCorrection(ch.type[static_cast<size_t>(s_.logger.WeatherCalChannels[j])],
                             w.inputText(kFactorInput[j]));
    }
    s_.logger.LoggerSpecsChanged = 1;
    return true;
}

} // namespace zl
