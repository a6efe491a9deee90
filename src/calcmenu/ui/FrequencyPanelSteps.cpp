// Mode 7: a frequency channel's sensor and calibration.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calc/AnalogCalibration.h"
#include "calcmenu/ChannelDescriptions.h"
#include "calcmenu/ChannelPanelRules.h"
#include "calcmenu/SensorLists.h"
#include "calcmenu/ui/ChannelPanelSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"

namespace zl {

namespace {

// Takes the place of the window's own explanation while the Rotating category is chosen.
constexpr const char* kRotatingExplanation =
    "Pick the location of the sensor and # of magnets (or 'targets' if a different type of sensor is being used) on "
    "the rotating component.";

// Frame3D2 follows the switch whatever range is given. Rows outside first to last keep their
// state, which lets recalc treat row 9, the correction, by a rule of its own.
void enableTwoPointInputs(frmCalcData& w, bool on, int first, int last)
{
    w.Frame3D2()->setEnabled(on);
    for (int i = first; i <= last; ++i) {
        w.CalcSpec(i)->setEnabled(on);
        w.CalcData(i)->setEnabled(on);
    }
}

void showTextInput(frmCalcData& w, int i, bool on)
{
    w.CalcSpec(i)->setVisible(on);
    w.CalcData(i)->setVisible(on);
}

} // namespace

void FrequencyPanelSteps::setup(frmCalcData& w)
{
    // The guard lives until setup returns, so the list and input changes below all happen while it
    // is in force.
    Loading guard(w, loading_);
    window_ = &w;
    const int ch = channel();
    // 1. The switch category of channel 3 on a version-1 test.
    if (ch == 3 && s_.dat.DatIsV2 == 0)
        w.Combo1(1)->addItem(kOnOffCategory);
    // 2. Wider lists and name, the name's limit, the button.
    widenLeft(w.Combo1(1), 450, w.CalcSpec(1), 400);
    // The sensor list a little wider still, so that its longest entry shows.
    widenLeft(w.Combo1(2), 600, w.CalcSpec(2), 550);
    widenLeft(w.CalcData(4), 950, w.CalcSpec(4), 900);
    w.CalcData(4)->setMaxLength(kChannelNameMax);
    w.Command3()->setText("Keep Specs");
    w.setInputText(4, nameOf(ch));
    widenResult(w, 2000);
    buildTable(w, 60);

    // 3. The description.
    const std::string desc = typeOf(ch);
    // The stored description is split into a category, sensor or magnets, values and table cells.
    // The category list goes in as it stands now, so the extra entry of step 1 has to be added
    // before this call.
    const FreqPanelLoad load = LoadFreqPanel(desc, choicesOf(w, 1), ch, allowCorrection());
    // An unreadable description is reported, but setup goes on with the fields the load result
    // holds.
    if (load.unknown)
        services_.dialogs.message(UnreadFreqDescriptionMessage(desc), MsgButtons::OK, MsgIcon::Exclamation,
                                  kFreqPanelTitle);
    w.setComboIndex(1, load.category);
    // Needs the category set just above, and must run before an entry of list 2 is chosen, because
    // it decides what that list contains.
    fillSensorTypeList(w);
    if (FreqCategoryOf(choicesOf(w, 1), load.category) == FreqCategory::Analog) {
        auto sensors = choicesOf(w, 2);
        int entry = -1;
        // The first sensor whose text contains the key wins; with a blank key the loop does not
        // run and the entry stays -1.
        for (size_t k = 0; k < sensors.size() && !load.sensorKey.empty(); ++k)
            if (InStr(sensors[k], load.sensorKey) > 0) {
                entry = static_cast<int>(k);
                break;
            }
        const size_t listed = sensors.size();
        // This call can add a row to the sensors when the stored one is not listed. A changed size
        // is the sign of that, and the list must then be loaded again before the entry is
        // selected.
        entry = RowShowingStored(sensors, entry, load.storedSensor);
        if (sensors.size() != listed)
            setChoices(w, 2, sensors);
        w.setComboIndex(2, entry);
    } else if (w.Combo1(2)->count() > 1) {
        // The magnet entry comes from stored text, so one outside the list is turned into no
        // choice.
        w.setComboIndex(2, load.magnetEntry >= 0 && load.magnetEntry < w.Combo1(2)->count() ? load.magnetEntry : -1);
    }
    w.setInputText(3, load.ratio);
    w.setInputText(5, load.value1);
    w.setInputText(6, load.freq1);
    w.setInputText(7, load.value2);
    w.setInputText(8, load.freq2);
    w.setInputText(9, load.correction);
    setCells(w, load.cells);

    // 4. The Read buttons beside the frequencies and the correction.
    placeReadButton(w, 0, 6);
    placeReadButton(w, 1, 8);
    placeReadButton(w, 3, 9);
    // 5. No correction without preference 20.
    explanation_ = frmCalcData::fromQt(w.Label1()->text());
    if (!allowCorrection()) {
        showTextInput(w, 9, false);
        w.Command6(3)->hide();
        // InStr counts from 1 and points at the blank before "The", so Left keeps that blank and
        // drops the rest: a match at 40 keeps 40 characters.
        if (const long at = InStr(explanation_, " The 'Corr"); at > 0)
            explanation_ = Left(explanation_, at);
    }
    w.Label1()->setText(frmCalcData::toQt(explanation_));
}

// Run by setup and by each recalc. List 2 is rebuilt just when its first entry shows that it
// belongs to another category; rebuilding it each time would lose the user's choice. The visible
// and enabled rows are set again on each run.
void FrequencyPanelSteps::fillSensorTypeList(frmCalcData& w)
{
    const auto categories = choicesOf(w, 1);
    const FreqCategory category = FreqCategoryOf(categories, w.comboIndex(1));
    const std::string first = w.Combo1(2)->count() > 0 ? frmCalcData::fromQt(w.Combo1(2)->itemText(0)) : "";
    switch (category) {
    case FreqCategory::NoSensor:
        // The single entry has to be the right one as well, since another list could also be down
        // to one row.
        if (w.Combo1(2)->count() != 1 || first != kNotUsedCategory) {
            setChoices(w, 2, {kNotUsedCategory});
            w.setComboIndex(2, 0);
        }
        showWithCaption(w, 2, false);
        showTextInput(w, 3, false);
        enableTwoPointInputs(w, false, 5, 9);
        break;
    case FreqCategory::Analog:
        // The sensor list is recognised by a first entry that starts with "Std". If
        // FrequencySensorList began with anything else, the list would be rebuilt at each
        // recalculation.
        if (!first.starts_with("Std")) {
            w.CalcSpec(2)->setText("Sensor Type");
            setChoices(w, 2, FrequencySensorList(metric()));
        }
        showTextInput(w, 3, false);
        showWithCaption(w, 2, true);
        enableTwoPointInputs(w, true, 5, 9);
        break;
    case FreqCategory::Rotating:
        // The magnet list is recognised by its first entry, "1".
        if (first != "1") {
            w.CalcSpec(2)->setText("# Magnets");
            setChoices(w, 2, MagnetCountList());
        }
        showTextInput(w, 3, true);
        showWithCaption(w, 2, true);
        enableTwoPointInputs(w, false, 5, 9);
        break;
    case FreqCategory::Flow:
        // A flow meter counts its own pulses: a ratio, no magnets.
        showTextInput(w, 3, true);
        // The list is hidden but not emptied, so recalc still reads an entry left from the
        // category before.
        showWithCaption(w, 2, false);
        enableTwoPointInputs(w, false, 5, 9);
        break;
    }
}

void FrequencyPanelSteps::recalc(frmCalcData& w)
{
    window_ = &w;
    // Comes before the inputs are gathered, because it can replace list 2, whose index and text
    // are read below.
    fillSensorTypeList(w);
    FreqPanelInputs in;
    in.categories = choicesOf(w, 1);
    in.category = w.comboIndex(1);
    in.magnetEntry = w.comboIndex(2);
    in.ratio = w.inputText(3);
    in.sensor = comboText(w, 2);
    in.name = w.inputText(4);
    in.value1 = w.inputText(5);
    in.freq1 = w.inputText(6);
    in.value2 = w.inputText(7);
    in.freq2 = w.inputText(8);
    in.correction = w.inputText(9);
    in.cells = cells(w);
    in.allowCorrection = allowCorrection();
    const FreqPanelResult r = ComposeFreqPanel(in);

    w.Label1()->setText(
        frmCalcData::toQt(r.category == FreqCategory::Rotating ? std::string(kRotatingExplanation) : explanation_));
    // Asked once per recalculation; a Read button needs this as well as the rule for its own
    // field.
    const bool reads = readsAvailable();
    if (r.category == FreqCategory::Rotating || r.category == FreqCategory::Flow) {
        // This panel places buttons 0, 1 and 3, so number 2 is left out.
        for (int k : {0, 1, 3})
            w.Command6(k)->setEnabled(false);
        // Overrides the visibility fillSensorTypeList has just given the ratio, so it has to come
        // after that call.
        showTextInput(w, 3, r.ratioShown);
    } else if (r.category == FreqCategory::Analog) {
        // A sensor with "Dyno" in its text is calibrated in torque, so both value captions name
        // the torque unit instead of engineering units.
        const bool dyno = InStr(in.sensor, "Dyno") > 0;
        w.CalcSpec(5)->setText(frmCalcData::toQt(dyno ? "1st Value, " + w.values().TorqueUnitText + " torque"
                                                      : "1st Value, engineering units"));
        w.CalcSpec(7)->setText(frmCalcData::toQt(dyno ? "2nd Value, " + w.values().TorqueUnitText + " torque"
                                                      : "2nd Value, engineering units"));
        // Stops at row 8: the correction in row 9 can be allowed while the two points are not, and
        // the other way round.
        enableTwoPointInputs(w, r.twoPointEnabled, 5, 8);
        w.Command6(0)->setEnabled(r.twoPointEnabled && reads);
        w.Command6(1)->setEnabled(r.twoPointEnabled && reads);
        w.CalcSpec(9)->setEnabled(r.correctionAllowed);
        w.CalcData(9)->setEnabled(r.correctionAllowed);
        w.Command6(3)->setEnabled(r.correctionAllowed && reads);
    } else {
        for (int k : {0, 1, 3})
            w.Command6(k)->setEnabled(false);
    }
    showTable(w, r.tableShown);
    if (r.tableShown)
        RefreshCalTable(w);
    // This text is both the display and what apply later stores as the channel's type.
    w.setOutputText(0, r.description);
}

bool FrequencyPanelSteps::apply(frmCalcData& w)
{
    // The rows are sorted before the description is read again below, so that any change the
    // sorting makes to that text is the one kept.
    if (w.outputText(0).starts_with("Cstm Table"))
        SortCalRows(w);
    const std::string result = FreqKeepText(w.outputText(0));
    const int ch = channel();
    // typeOf and nameOf give access to the test's own strings, so these assignments change the
    // test directly. A blank name keeps the channel's old one, and changed() follows both writes.
    typeOf(ch) = result;
    if (const std::string name = Trim(w.inputText(4)); !name.empty())
        nameOf(ch) = CutChannelName(name);
    changed();
    return true;
}

// The correction is read from the analog live mode under number 3. The frequency buttons pass
// their own number on: 0 gives {kLiveModeFrequency, 0}, 1 gives {kLiveModeFrequency, 1}.
std::pair<int, int> FrequencyPanelSteps::readRequest(const frmCalcData&, int k) const
{
    if (k == 3)
        return {kLiveModeAnalog, 3};
    return {kLiveModeFrequency, k};
}

double FrequencyPanelSteps::uncorrectedValue(frmCalcData& w, const std::string& reading)
{
    // Converts one reading as a series of a single sample, using the description shown in the
    // window and not the one stored, so edits not yet kept count.
    AnalogSeriesInput in;
    in.channel = channel();
    in.column = 2;
    in.sensorText = SplitThermocoupleType(w.outputText(0), 0, true).name;
    in.channelName = Trim(w.inputText(4));
    in.seriesName = in.channelName;
    // The converter takes 16-bit samples. The clamp makes 40000 into 32767; without it the cast
    // would turn it into -25536.
    const int16_t raw[1] = {static_cast<int16_t>(std::clamp<long>(CLng(Val(reading)), -32768, 32767))};
    const AnalogSeries out = ConvertAnalogChannel(raw, in, SensorContextFrom(s_));
    // No converted sample gives 0, which the caller cannot tell from a true zero.
    return out.values.empty() ? 0 : out.values.front();
}

} // namespace zl
