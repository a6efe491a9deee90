// Mode 20: an analog channel's sensor and calibration, also run modally by
// the logger screen's automatic re-zero.
#include <span>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "calc/AnalogCalibration.h"
#include "calcmenu/ChannelDescriptions.h"
#include "calcmenu/ChannelPanelRules.h"
#include "calcmenu/SensorLists.h"
#include "calcmenu/ui/ChannelPanelSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ChannelTexts.h"
#include "platform/CommandWatch.h"
#include "platform/PictureFile.h"
#include "specs/LoggerSpecs.h"

namespace zl {

namespace {

// Switches a set of inputs together with their captions. Input 7 is the range, which is a
// drop-down, so it is reached through Combo1 while the others are text boxes.
void enableAnalogInputs(frmCalcData& w, bool on, std::initializer_list<int> inputs)
{
    for (int i : inputs) {
        w.CalcSpec(i)->setEnabled(on);
        if (i == 7)
            w.Combo1(7)->setEnabled(on);
        else
            w.CalcData(i)->setEnabled(on);
    }
}

} // namespace

void AnalogPanelSteps::setup(frmCalcData& w)
{
    Loading guard(w, loading_);
    window_ = &w;
    const int ch = channel();
    const int family = s_.dat.LoggerFamily;
    // 1. The USB box's ranges.
    if (family == kFamilyUsb)
        setChoices(w, 7, {"0-1024 counts", "0-5 Volts", "0-10 Volts"});
    // 2. Wider type list and name, "Details" beside the name.
    widenResult(w, 2000);
    widenLeft(w.Combo1(1), 900, w.CalcSpec(1), 900);
    {
        // The left edge moves 1450 to the left and the width grows by 650, so the right edge ends
        // 800 further left. The "Details" button fills exactly that gap: 40 of space and 760 of
        // width. The caption gives up 1400 for the box that now starts earlier.
        TwipsRect r = frmCalcData::twipsRect(w.CalcData(2));
        r.left -= 1450;
        r.width += 650;
        frmCalcData::setTwipsRect(w.CalcData(2), r);
        TwipsRect c = frmCalcData::twipsRect(w.CalcSpec(2));
        c.width -= 1400;
        frmCalcData::setTwipsRect(w.CalcSpec(2), c);
        w.CalcData(2)->setMaxLength(kChannelNameMax);
        frmCalcData::setTwipsRect(w.Command9(), {r.left + r.width + 40, r.top, 760, r.height});
        w.Command9()->show();
        w.Command9()->raise();
    }
    w.Command3()->setText("Keep Specs");
    buildTable(w, 60);

    // 3-6. The description.
    const std::string desc = typeOf(ch);
    // The stored description is split into the panel's fields here; ComposeAnalogPanel puts them
    // together again on each recalculation, and the result in output 0 is what apply stores.
    const AnalogPanelLoad load = LoadAnalogPanel(desc, allowCorrection());
    w.setInputText(2, nameOf(ch));
    auto types = AnalogDataTypeList(ch, family, metric());
    // The row is worked out on the same list that goes to the drop-down afterwards. Keep this call
    // before setChoices, so that the row and the entries belong together.
    const int typeRow = RowShowingStored(types, AnalogTypeEntry(load, types), AddedTypeEntry(load));
    setChoices(w, 1, types);
    w.setComboIndex(1, typeRow);
    // The power tag is not shown in an input of its own, so it is remembered here for apply, which
    // hands it to RestorePowerTag.
    powerTag_ = load.powerTag;
    w.setInputText(3, load.value1);
    w.setInputText(4, load.reading1);
    w.setInputText(5, load.value2);
    w.setInputText(6, load.reading2);
    setCells(w, load.cells);

    // 7. Read buttons; the correction.
    placeReadButton(w, 0, 4);
    placeReadButton(w, 1, 6);
    placeReadButton(w, 3, 8);
    w.setInputText(8, load.correction);
    if (!allowCorrection()) {
        w.CalcSpec(8)->hide();
        w.CalcData(8)->hide();
        w.Command6(3)->hide();
    }

    // 8. Row 9: the amplifier type with its picture, or the dyno signal.
    const TwipsRect row9 = frmCalcData::twipsRect(w.CalcSpec(9));
    // Both drop-downs take the same place in row 9. Input 9 is shown for thermocouples and input
    // 10 for a dyno signal, as recalc decides.
    for (int i : {9, 10}) {
        frmCalcData::setTwipsRect(w.CalcSpec(i), {row9.left, row9.top, 700, row9.height});
        frmCalcData::setTwipsRect(w.Combo1(i), {row9.left + 720, row9.top, 1600, row9.height});
    }
    w.CalcSpec(9)->setText("Type");
    w.CalcSpec(10)->setText("Signal");
    setChoices(w, 9, {"A ZLG III Internal", "B Brevon Single", "C Large", "D Dual-Compact", "E Quad (4 channel)"});
    setChoices(w, 10, {"Signal is Std Dyno Tq", "Signal is Dyno HP", "Signal is Dyno Kw"});
    // The letter counts from 1 and the drop-down from 0, so letter 3 selects entry 2, "C Large". A
    // value outside the list leaves the selection alone.
    if (load.letter >= 1 && load.letter <= w.Combo1(9)->count())
        w.setComboIndex(9, load.letter - 1);
    w.setComboIndex(10, powerTag_ == "{KW} " ? 2 : powerTag_ == "{HP} " ? 1 : 0);
    image1_ = new QLabel(&w);
    image1_->setObjectName("Image1");
    image1_->setScaledContents(true);
    frmCalcData::setTwipsRect(image1_, {row9.left + 2360, row9.top - 20, 1180, 680});
    image1_->hide();

    // 9. The range; the re-zero's caption.
    w.setComboIndex(7, load.range < 0 ? 1 : load.range);
    // During a re-zero the window needs no input from the user, so it is cut to 820 twips, little
    // more than its title.
    if (s_.logger.RezeroState == 1) {
        w.setWindowTitle("Rezeroing, Please Wait");
        w.setHeightTwips(400 + 420);
    }
}

int AnalogPanelSteps::rangeEntry(const frmCalcData& w) const { return w.comboIndex(7); }

// Composes the channel description from the inputs and sets which controls can be used. It also
// drives the automatic re-zero through RezeroState: 1 queues the read and becomes 2, the
// recalculation after the read makes it 3, and the next pass stores the result. State -5, set by
// command6 when the read brought no answer, cancels the window.
void AnalogPanelSteps::recalc(frmCalcData& w)
{
    window_ = &w;
    // 1. A re-zero stores or cancels by itself.
    int& rezero = s_.logger.RezeroState;
    if (rezero == 3) {
        w.useCalcValue();
        // Whatever kept it from being stored was said once: the re-zero
        // goes on with its next channel.
        if (!w.unloaded())
            refuse(w, {});
        return;
    }
    if (rezero == -5) {
        w.cancel();
        return;
    }
    const int ch = channel();
    const int family = s_.dat.LoggerFamily;
    const std::string type = comboText(w, 1);
    // 2. Dyno torque on the wrong channel: said once per choice of that type.
    if (type.starts_with("Dyno Tor")) {
        const std::string message = DynoTorqueChannelMessage(ch, family);
        if (!message.empty() && !dynoWarned_)
            services_.dialogs.message(message);
        // Set even when there was nothing to say, and cleared as soon as another type is chosen.
        // Without it the message would return on each recalculation, since this runs after every
        // valid edit.
        dynoWarned_ = true;
    } else {
        dynoWarned_ = false;
    }

    AnalogPanelInputs in;
    in.channel = ch;
    in.types = choicesOf(w, 1);
    in.type = w.comboIndex(1);
    in.name = w.inputText(2);
    in.value1 = w.inputText(3);
    in.reading1 = w.inputText(4);
    in.value2 = w.inputText(5);
    in.reading2 = w.inputText(6);
    in.range = w.comboIndex(7);
    in.correction = w.inputText(8);
    in.thermocouple = w.comboIndex(9);
    // The signal choice needs the preference, a two-point dyno sensor and a channel up to 21. It
    // is kept in a member because apply needs the same decision when it restores the power tag.
    signalShown_ = s_.prefs.Pref[kPrefDynoPowerSignal] == 1 && InStr(type, "Dyno") > 0 &&
                   KindOfSensorType(type) == SensorKind::TwoPoint && ch <= 21;
    in.signalShown = signalShown_;
    in.signal = w.comboIndex(10);
    in.cells = cells(w);
    in.allowCorrection = allowCorrection();
    const AnalogPanelResult r = ComposeAnalogPanel(in);

    // Written back only when it differs from what the box shows, so an unchanged name leaves the
    // box and the cursor in it alone.
    if (r.name && frmCalcData::fromQt(w.CalcData(2)->text()) != *r.name)
        w.setInputText(2, *r.name);
    w.CalcData(2)->setEnabled(r.nameEnabled);
    w.CalcSpec(2)->setEnabled(r.nameEnabled);
    const bool reads = readsAvailable();
    // An axis or switch sensor has no calibration to enter, so everything is off. A table replaces
    // the two points but still needs its range, which also decides the table's signal heading. In
    // the last case the two points and their Read buttons follow twoPointEnabled, and the buttons
    // also need a logger that can be read.
    if (r.axisOrSwitch) {
        enableAnalogInputs(w, false, {3, 4, 5, 6, 7});
        w.Frame3D2()->setEnabled(true);
        w.Command6(0)->setEnabled(false);
        w.Command6(1)->setEnabled(false);
    } else if (r.table) {
        enableAnalogInputs(w, false, {3, 4, 5, 6});
        enableAnalogInputs(w, true, {7});
        w.Command6(0)->setEnabled(false);
        w.Command6(1)->setEnabled(false);
    } else {
        enableAnalogInputs(w, r.twoPointEnabled, {3, 4, 5, 6, 7});
        w.Command6(0)->setEnabled(r.twoPointEnabled && reads);
        w.Command6(1)->setEnabled(r.twoPointEnabled && reads);
    }
    if (r.twoPoint) {
        const bool dyno = InStr(type, "Dyno") > 0;
        const int signal = w.comboIndex(10);
        // Entry 0, standard dyno torque, has no tag, so the caption then falls back to the torque
        // unit. With entry 1 the first caption reads "1st Value, {HP} ".
        const std::string tag = signalShown_ && signal == 1 ? "{HP} " : signalShown_ && signal == 2 ? "{KW} " : "";
        const std::string what = !tag.empty() ? tag : dyno ? w.values().TorqueUnitText + " torque" : "engineering units";
        w.CalcSpec(3)->setText(frmCalcData::toQt("1st Value, " + what));
        w.CalcSpec(5)->setText(frmCalcData::toQt("2nd Value, " + what));
    } else {
        w.CalcSpec(3)->setText("1st Value, engineering units");
        w.CalcSpec(5)->setText("2nd Value, engineering units");
    }
    // Range entries 1 and 2 are voltages; any other entry, no selection included, is captioned in
    // counts.
    const bool volts = in.range == 1 || in.range == 2;
    w.CalcSpec(4)->setText(volts ? "1st Value, volts" : "1st Value, counts");
    w.CalcSpec(6)->setText(volts ? "2nd Value, volts" : "2nd Value, counts");
    // 7. The correction.
    w.CalcSpec(8)->setEnabled(r.correctionAllowed);
    w.CalcData(8)->setEnabled(r.correctionAllowed);
    w.Command6(3)->setEnabled(r.correctionAllowed && reads && !r.table);
    // Row 9 and the picture.
    showWithCaption(w, 9, r.thermocouple);
    showWithCaption(w, 10, signalShown_);
    bool picture = false;
    // The index is turned into a letter, so 0 gives "TC Type A.jpg" and 3 gives "TC Type D.jpg".
    // The check keeps an empty selection (-1) from becoming a character before "A". On the USB
    // box, type A has its own picture, A3.
    if (r.thermocouple && in.thermocouple >= 0 && in.thermocouple <= 8) {
        std::string letter(1, static_cast<char>('A' + in.thermocouple));
        if (letter == "A" && family == kFamilyUsb)
            letter = "A3";
        const QPixmap pm = ReadPixmap(s_.path("\\TEXT\\TC Type " + letter + ".jpg"));
        if (!pm.isNull()) {
            image1_->setPixmap(pm);
            picture = true;
        }
    }
    // A picture that cannot be read is no error: the label just stays hidden.
    image1_->setVisible(picture);
    // 9. The table.
    showTable(w, r.table);
    if (r.table)
        RefreshCalTable(w);
    w.setOutputText(0, r.description);

    // 11. The re-zero's read, once the window is up.
    if (rezero == 1) {
        // rezero refers to the program state itself. It moves on before the read is queued, so the
        // next recalculation does not queue a second one.
        rezero = 2;
        // The read may ask: a command of the window, never inside another.
        CommandLater(s_.steps, &w, "zl::frmCalcData: re-zero read", [this, &w] {
            // The command runs later, and the window may have been closed by then.
            if (!w.unloaded())
                command6(w, 3);
        });
    } else if (rezero == 2) {
        // Output 0 already holds the description with the new correction at this point. The state
        // must change before RecalcOutputs, because that call comes back into recalc, where 3
        // stores the value; with 2 still set it would repeat without end.
        rezero = 3;
        w.RecalcOutputs();
    }
}

// Ends an attempt to store. For a user the message is shown and the window stays open; an empty
// message shows nothing, for cases already answered in a dialog.
void AnalogPanelSteps::refuse(frmCalcData& w, const std::string& message)
{
    if (!message.empty())
        services_.dialogs.message(message);
    // A re-zero does not wait for the user: the channel is left as it was
    // and the re-zero goes on with the next one.
    if (s_.logger.RezeroState != 0) {
        s_.logger.RezeroState = 0;
        w.cancel();
    }
}

bool AnalogPanelSteps::precheck(frmCalcData& w)
{
    // The amplifier type counts only while its drop-down is shown. isVisibleTo asks whether it is
    // hidden within this window, so the answer does not depend on the window itself being on
    // screen.
    const std::string refusal = AnalogKeepRefusal(w.outputText(0), w.inputText(2), s_.dat.LoggerFamily,
                                                  w.Combo1(9)->isVisibleTo(&w), w.comboIndex(9));
    if (refusal.empty())
        return true;
    refuse(w, refusal);
    return false;
}

// Stores the description and name for the channel, after the questions that may still stop it.
// Nothing is stored before the set-of-four question has been answered with Yes, so a refusal
// leaves all channels as they were.
bool AnalogPanelSteps::apply(frmCalcData& w)
{
    const int ch = channel();
    std::string result = w.outputText(0);
    const std::string name = Trim(w.inputText(2));
    // 3. The set of four of a classic box.
    auto& types = s_.ui.NewTestInProgress == 1 ? s_.channels.MasterChannelType : s_.channels.ChannelType;
    if (const auto change = PlanSetOfFour(ch, result, s_.dat.LoggerFamily, w.comboIndex(9),
                                          std::span<const std::string>(types.data(), types.size()))) {
        if (services_.dialogs.message(change->question, MsgButtons::YesNo, MsgIcon::Question, change->title, 1) !=
            MsgAnswer::Yes) {
            refuse(w, {});
            return false;
        }
        for (int c : change->channels) {
            typeOf(c) = change->newType;
            // A thermocouple name on a channel that changes its sensor would name the wrong thing,
            // so it is cleared; names the user made up stay.
            if (change->clearThermocoupleNames && IsThermocoupleName(nameOf(c)))
                nameOf(c).clear();
        }
    }
    // 4. A table in order; the power tag kept.
    const bool thermocouple = IsThermocoupleType(result);
    if (!thermocouple) {
        if (result.find("Cstm Table") != std::string::npos) {
            // Sorting rewrites the cells and recalculates, which composes a new description. It
            // must be read again from output 0, or the rows would be stored in their old order.
            SortCalRows(w);
            result = w.outputText(0);
        }
        result = RestorePowerTag(result, powerTag_, signalShown_);
    }
    // 5. Stored; thermocouple names leave other sensors.
    typeOf(ch) = result;
    nameOf(ch) = CutChannelName(name);
    if (!thermocouple && IsThermocoupleName(name))
        nameOf(ch).clear();
    changed();
    return true;
}

// Tells the reader what to read. A table read passes the focused row plus 5, so row 0 becomes 5
// and row 3 becomes 8; the other buttons pass their own number.
std::pair<int, int> AnalogPanelSteps::readRequest(const frmCalcData& w, int k) const
{
    if (k == 2)
        return {kLiveModeTableRow, CalRowOfInput(w.values().FocusedInput) + 5};
    return {kLiveModeAnalog, k};
}

std::optional<std::string> AnalogPanelSteps::desiredReading()
{
    // A re-zero takes its target from the live state instead of asking, since nobody may be there
    // to answer.
    if (s_.logger.RezeroState != 0)
        return s_.live.RezeroResult;
    return CalibrationPanelSteps::desiredReading();
}

void AnalogPanelSteps::afterCorrectionRead(frmCalcData&, bool answered)
{
    // Moves on a re-zero that is still in state 1. The read queued by recalc already runs in state
    // 2 and passes through unchanged.
    if (answered && s_.logger.RezeroState == 1)
        s_.logger.RezeroState = 2;
}

// Converts the reading just taken into engineering units by running it through the normal channel
// conversion as a series of one sample. The sensor text comes from output 0, so the type and
// calibration are those on the panel, even if not yet stored.
double AnalogPanelSteps::uncorrectedValue(frmCalcData& w, const std::string& reading)
{
    AnalogSeriesInput in;
    in.channel = channel();
    in.column = RawColumnForChannel(in.channel, s_.dat.LoggerFamily);
    in.sensorText = SplitThermocoupleType(w.outputText(0), 0, true).name;
    in.channelName = Trim(w.inputText(2));
    in.seriesName = in.channelName;
    const long raw = CorrectionRawValue(Val(reading), rangeEntry(w), s_.dat.LoggerFamily == kFamilyUsb);
    // Samples are 16 bits wide. A raw value of 40000 is held at 32767 instead of wrapping to a
    // negative number.
    const int16_t sample[1] = {static_cast<int16_t>(std::clamp<long>(raw, -32768, 32767))};
    const AnalogSeries out = ConvertAnalogChannel(sample, in, SensorContextFrom(s_));
    // A conversion that yields no values counts as 0.
    return out.values.empty() ? 0 : out.values.front();
}

} // namespace zl
