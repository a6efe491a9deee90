/*
 * Edits two sets of live display settings through the calculation window: the channel and range of
 * two gauges, and the low and high warning levels of the channels. In both, setup rearranges the
 * shared controls and fills them from s_.config, recalc greys the inputs that do not apply, and
 * apply stores the result. The gauge steps hold no copy and read the controls on apply. The
 * warning steps edit workLow_ and workHigh_, which setup must load before recalc runs, and config
 * takes them over only after the user answers Yes.
 */
#include "calcmenu/ui/LiveSettingsSteps.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calcmenu/LiveSettings.h"
#include "calcmenu/ui/ModeControls.h"
#include "calcmenu/ui/frmCalcData.h"
#include "comms/LiveConversion.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"

namespace zl {

namespace {

// Two groups of four inputs. For group g, input 4 * g + 1 is the channel, + 2 the range, + 3 the
// high end and + 4 the low end, so group 1 uses inputs 5 to 8.
constexpr int kGaugeInputs = 8;
constexpr int kExhaustSpreadChannels = 30;

// Leaves the list with no row chosen. Qt selects the first row when an entry goes into an empty
// drop-down, hence the reset to -1 after filling.
void fillChoices(QComboBox* c, const std::vector<std::string>& entries)
{
    c->clear();
    for (const std::string& e : entries)
        c->addItem(frmCalcData::toQt(e));
    c->setCurrentIndex(-1);
}

std::vector<std::string> choiceTexts(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int k = 0; k < c->count(); ++k)
        out.push_back(frmCalcData::fromQt(c->itemText(k)));
    return out;
}

void hideOutput0(frmCalcData& w)
{
    w.CalcOutName(0)->hide();
    w.CalcOutData(0)->hide();
}

} // namespace

// ---- mode 4: gauge settings ------------------------------------------------------------------

int GaugeSettingsSteps::slot(int group) const { return group + s_.ui.BarGaugeBase + s_.ui.TraceGaugeBase; }

// Edits two neighbouring slots of the gauge arrays, found by slot(). With BarGaugeBase 2 and
// TraceGaugeBase 0, groups 0 and 1 are slots 2 and 3. When neither base matches below, the frames
// keep the titles they had.
void GaugeSettingsSteps::setup(frmCalcData& w)
{
    hideOutput0(w);
    if (s_.ui.BarGaugeBase == 2) {
        w.Frame3D1()->setTitle("Bar Gauge #1");
        w.Frame3D2()->setTitle("Bar Gauge #2");
    } else if (s_.ui.TraceGaugeBase == 4) {
        w.Frame3D1()->setTitle("Trace Recorder #1");
        w.Frame3D2()->setTitle("Trace Recorder #2");
    }
    for (QWidget* c : {static_cast<QWidget*>(w.Frame3D1()), static_cast<QWidget*>(w.Frame3D2()),
                       static_cast<QWidget*>(w.Frame3D3()), static_cast<QWidget*>(w.Command1()),
                       static_cast<QWidget*>(w.Command2()), static_cast<QWidget*>(w.Command3()),
                       static_cast<QWidget*>(w.Command4())})
        frmCalcData::moveTwips(c, 0, -600);
    for (int i = 1; i <= kGaugeInputs; ++i) {
        const int up = i >= 5 ? 640 : 600;
        frmCalcData::moveTwips(w.CalcSpec(i), 0, -up);
        frmCalcData::moveTwips(w.CalcData(i), 0, -up);
        frmCalcData::moveTwips(w.Combo1(i), 0, -up);
    }
    w.growTwips(-600);

    const int loggerType = WholeNumber(s_.specs.SpecStrings[s_.layout.slot(kSpecLogger, kLoggerTypeItem)], 0);
    // The clamp keeps the loop below within names 1 to kMaxChannels; the names count from 1.
    const int n = std::clamp(LoggerFormatChannels(s_, loggerType), 0, static_cast<int>(kMaxChannels));
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k)
        names.push_back(s_.channels.ChannelName[static_cast<size_t>(k)]);
    const std::vector<std::string> entries = GaugeChannelEntries(names);

    // Stays 1 until both groups are filled, so that the choices made here do not run the click
    // handling.
    w.values().LoadingChoices = 1;
    for (int g = 0; g < 2; ++g) {
        const size_t s = static_cast<size_t>(slot(g));
        QComboBox* channels = w.Combo1(4 * g + 1);
        fillChoices(channels, entries);
        const int channel = s_.config.GaugeChannel[s];
        // GaugeChannel counts from 1 and rows from 0: channel 3 chooses row 2, and 0 gives row -1,
        // no choice. A channel past the end of the list keeps the empty choice left by
        // fillChoices.
        if (channel >= 0 && channel <= channels->count())
            channels->setCurrentIndex(channel - 1);
        QComboBox* ranges = w.Combo1(4 * g + 2);
        const int range = MatchingRangeEntry(choiceTexts(ranges), s_.config.GaugeLow[s], s_.config.GaugeHigh[s]);
        ranges->setCurrentIndex(range);
        // Row 0 is the typed range. Any other row carries its two ends in its own text, so the
        // boxes need no values then.
        if (range == 0) {
            w.setInputText(4 * g + 3, ScaleNumberText(s_.config.GaugeHigh[s]));
            w.setInputText(4 * g + 4, ScaleNumberText(s_.config.GaugeLow[s]));
        }
    }
    w.values().LoadingChoices = 0;
    w.Command3()->setText("Keep Options");
    // The live readings stop while the panel is open and start again when
    // it closes, whichever way.
    s_.flags.StopReadings = 1;
    s_.flags.RestartReadings = 1;
}

void GaugeSettingsSteps::recalc(frmCalcData& w)
{
    for (int g = 0; g < 2; ++g) {
        const bool typed = w.comboIndex(4 * g + 2) == 0;
        EnableInput(w, 4 * g + 3, typed);
        EnableInput(w, 4 * g + 4, typed);
    }
}

// A range row above 0 supplies the ends from its text; row 0 or no choice takes the two typed
// boxes, high end first. No channel chosen gives index -1 and so stores 0, which setup shows as no
// choice again.
bool GaugeSettingsSteps::apply(frmCalcData& w)
{
    for (int g = 0; g < 2; ++g) {
        const size_t s = static_cast<size_t>(slot(g));
        s_.config.GaugeChannel[s] = w.comboIndex(4 * g + 1) + 1;
        const int range = w.comboIndex(4 * g + 2);
        const GaugeEnds ends = range > 0 ? RangeEntryEnds(ChoiceText(w, 4 * g + 2))
                                         : TypedGaugeEnds(Val(w.inputText(4 * g + 3)), Val(w.inputText(4 * g + 4)));
        s_.config.GaugeLow[s] = ends.low;
        s_.config.GaugeHigh[s] = ends.high;
    }
    return true;
}

// ---- mode 26: colour warnings ------------------------------------------------------------------

void ColorWarningSteps::setup(frmCalcData& w)
{
    w.growTwips(150);
    w.Command3()->setText("Keep Changes");
    hideOutput0(w);
    // The top goes up by as much as the height grows, so the frame's bottom edge stays where it
    // was.
    TwipsRect frame = frmCalcData::twipsRect(w.Frame3D1());
    frame.top -= 600;
    frame.height += 600;
    frmCalcData::setTwipsRect(w.Frame3D1(), frame);
    TwipsRect caption = frmCalcData::twipsRect(w.CalcSpec(1));
    caption.top -= 550;
    caption.width = frame.width - 240;
    frmCalcData::setTwipsRect(w.CalcSpec(1), caption);
    QComboBox* channels = w.Combo1(1);
    TwipsRect list = frmCalcData::twipsRect(channels);
    frmCalcData::setTwipsRect(channels, {caption.left, list.top - 200, caption.width, list.height});
    QFont plain = channels->font();
    plain.setBold(false);
    channels->setFont(plain);

    // Row k - 1 stands for channel k, with unused channels listed too. Leaving any out would break
    // the index + 1 by which recalc and loadWarningLimits find the channel.
    const int m = WarningChannelCount(s_.dat.DatIsV2 == 1);
    std::vector<std::string> entries;
    for (int k = 1; k <= m; ++k) {
        const size_t c = static_cast<size_t>(k);
        entries.push_back(WarningChannelEntry(k, s_.channels.ChannelName[c], s_.channels.ChannelInUse[c] != 0,
                                              s_.channels.ChannelType[c]));
    }
    w.values().LoadingChoices = 1;
    fillChoices(channels, entries);
    w.values().LoadingChoices = 0;
    MapExhaustThermocouples(s_);
    // Edits go into these copies, so leaving the window without apply keeps the configured levels.
    workLow_ = s_.config.WarningLow;
    workHigh_ = s_.config.WarningHigh;
}

// The new channel's levels must reach the inputs before recalc runs: recalc stores whatever the
// inputs show under the chosen channel, and would otherwise give it the previous channel's levels.
void ColorWarningSteps::comboClicked(frmCalcData& w, int index)
{
    if (index == 1)
        loadWarningLimits(w);
}

// The working levels are loaded, so that edits made before choosing
// another channel are there when the user comes back.
void ColorWarningSteps::loadWarningLimits(frmCalcData& w)
{
    // No choice gives k = 0 and is turned away here. The drop-downs below are set without click
    // handling, because a recalc halfway through would store a mix of two channels' levels.
    const int k = w.comboIndex(1) + 1;
    if (k < 1 || k > kWarningChannels)
        return;
    const WarningInputs in = WarningInputsFor(workLow_[static_cast<size_t>(k)], workHigh_[static_cast<size_t>(k)]);
    SetChoiceQuietly(w, 2, in.onOff);
    SetChoiceQuietly(w, 3, in.lowDirection);
    w.setInputText(4, in.lowLevel);
    SetChoiceQuietly(w, 5, in.highDirection);
    w.setInputText(6, in.highLevel);
}

void ColorWarningSteps::recalc(frmCalcData& w)
{
    w.setOutputText(0, "1");
    const int k = w.comboIndex(1) + 1;
    if (k < 1 || k > kWarningChannels)
        return;
    const size_t c = static_cast<size_t>(k);
    // Row 0 means warnings are on. Any other row zeroes both working levels, but the texts in
    // inputs 4 and 6 stay, so switching back on before another channel is loaded takes the levels
    // from them again.
    if (w.comboIndex(2) != 0) {
        workLow_[c] = 0;
        workHigh_[c] = 0;
        for (int i = 3; i <= 7; ++i)
            EnableInput(w, i, false);
        return;
    }
    // The direction row and the typed text together make one stored number for each end.
    workLow_[c] = static_cast<float>(WarningLevel(w.comboIndex(3), w.inputText(4)));
    workHigh_[c] = static_cast<float>(WarningLevel(w.comboIndex(5), w.inputText(6)));
    for (int i = 3; i <= 7; ++i)
        EnableInput(w, i, true);
    if (!IsExhaustEntry(ChoiceText(w, 1))) {
        EnableInput(w, 7, false);
        return;
    }
    // Row 0 of input 7 spreads the chosen exhaust channel's levels. With channel 3 chosen, its two
    // levels go to every channel from 1 to 30 whose ExhaustChannelCylinder entry is 0 or more;
    // negative entries are passed over.
    if (w.comboIndex(7) != 0)
        return;
    for (int j = 1; j <= kExhaustSpreadChannels; ++j) {
        if (s_.live.ExhaustChannelCylinder[static_cast<size_t>(j)] < 0)
            continue;
        workLow_[static_cast<size_t>(j)] = workLow_[c];
        workHigh_[static_cast<size_t>(j)] = workHigh_[c];
    }
}

// Compares channels 1 to kWarningChannels exactly, and names those where either level differs. Yes
// stores both arrays, No returns true with the configuration untouched, and the remaining answer
// returns false so that the edits are not given up.
bool ColorWarningSteps::apply(frmCalcData&)
{
    std::vector<std::string> changed;
    for (size_t k = 1; k <= kWarningChannels; ++k)
        if (workLow_[k] != s_.config.WarningLow[k] || workHigh_[k] != s_.config.WarningHigh[k])
            changed.push_back(s_.channels.ChannelName[k]);
    if (changed.empty()) {
        services_.dialogs.message(kNoWarningChanges, MsgButtons::OK, MsgIcon::None, "Keep Changes?");
        return true;
    }
    switch (services_.dialogs.message(KeepWarningChangesQuestion(changed), MsgButtons::YesNoCancel,
                                      MsgIcon::Question, "Keep Changes?")) {
    case MsgAnswer::Yes:
        s_.config.WarningLow = workLow_;
        s_.config.WarningHigh = workHigh_;
        return true;
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

} // namespace zl
