/*
 * Loads, recomputes and stores the engine RPM, dyno pick-up, switch/timer and digital output
 * panels, which all borrow the same calculation window. In each panel setup() rearranges the
 * window and fills its controls from stored text while a Loading guard is held, recalc() reacts to
 * the current choices, and apply() writes back. The three channel panels store the text of the
 * result line itself as the channel description, so a recalc() has to follow the last choice
 * before apply() runs. The digital output panel has no result line and saves its controls directly
 * to the configuration. The base class helpers pick the channel copy to edit and do the layout
 * arithmetic in twips.
 */
#include "calcmenu/ui/ChannelPanelSteps.h"

#include <algorithm>

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "calcmenu/ChannelDescriptions.h"
#include "calcmenu/CalcModes.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/ProgramFonts.h"
#include "specs/LoggerSpecs.h"

namespace zl {

// ---- what every panel shares --------------------------------------------------------

ChannelPanelBase::ChannelPanelBase(ProgramState& s, Services& services, CalcMenuWindows windows)
    : s_(s), services_(services), windows_(std::move(windows))
{
}

// Clamped to 0..kMaxChannels inclusive, so a stray CalChannel selects the nearest end instead of
// indexing outside the channel arrays.
int ChannelPanelBase::channel() const { return std::clamp(s_.logger.CalChannel, 0, kMaxChannels); }

// Returns a reference into the program state, so the same call serves for reading in setup() and
// for storing in apply(). The copy is chosen anew on each call from NewTestInProgress, so a
// reference kept across a change of that flag would still point at the earlier copy.
std::string& ChannelPanelBase::typeOf(int c)
{
    auto& ch = s_.channels;
    const size_t at = static_cast<size_t>(std::clamp(c, 0, kMaxChannels));
    return s_.ui.NewTestInProgress == 1 ? ch.MasterChannelType[at] : ch.ChannelType[at];
}

std::string& ChannelPanelBase::nameOf(int c)
{
    auto& ch = s_.channels;
    const size_t at = static_cast<size_t>(std::clamp(c, 0, kMaxChannels));
    return s_.ui.NewTestInProgress == 1 ? ch.MasterChannelName[at] : ch.ChannelName[at];
}

bool ChannelPanelBase::allowCorrection() const { return s_.prefs.Pref[kPrefAllowCalCorrection] == 1; }
bool ChannelPanelBase::metric() const { return s_.prefs.Pref[kPrefMetric] == 1; }

// The right edge stays put: with by = 2000 the value's left edge moves 2000 twips left and its
// width grows by 2000, while the name panel gives up 2000 from its right side. The changes are
// relative, so a second call widens again.
void ChannelPanelBase::widenResult(frmCalcData& w, int by)
{
    QLabel* value = w.CalcOutData(0);
    TwipsRect r = frmCalcData::twipsRect(value);
    r.left -= by;
    r.width += by;
    frmCalcData::setTwipsRect(value, r);
    QFont f = value->font();
    f.setBold(false);
    value->setFont(f);
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* name = w.CalcOutName(0);
    TwipsRect n = frmCalcData::twipsRect(name);
    n.width -= by;
    frmCalcData::setTwipsRect(name, n);
}

// The frame and its label grow together, and the buttons and the window's bottom follow by the
// same amount, which keeps the buttons clear of the taller text.
void ChannelPanelBase::growComment(frmCalcData& w, int by)
{
    for (QWidget* g : {static_cast<QWidget*>(w.Frame3D3()), static_cast<QWidget*>(w.Label1())}) {
        TwipsRect r = frmCalcData::twipsRect(g);
        r.height += by;
        frmCalcData::setTwipsRect(g, r);
    }
    for (QPushButton* b : {w.Command1(), w.Command2(), w.Command3(), w.Command4()})
        frmCalcData::moveTwips(b, 0, by);
    w.growTwips(by);
}

// Negative amounts work the other way: -700 for both moves the box's left edge 700 twips right,
// narrows it by 700 and widens the caption by 700. The caption fitting below applies only to a
// positive captionBy.
void ChannelPanelBase::widenLeft(QWidget* box, int by, QWidget* caption, int captionBy)
{
    // A caption keeps the room its text takes (a narrower one would be set
    // in the narrow face, unlike the captions above and below it); the box
    // beside it grows only as far as that leaves.
    if (auto* label = qobject_cast<QLabel*>(caption); label && captionBy > 0) {
        // Spare caption width in twips; the label's needed width is scaled by kTwipsPerPixel to
        // match. For example, with by = 700, captionBy = 700 and 300 spare, kept is 300 and the
        // box also grows by only 300. If the text already overfills the caption, room is negative,
        // kept is 0 and the caption isn't narrowed.
        const int room = frmCalcData::twipsRect(label).width - LabelWidthFor(*label) * kTwipsPerPixel;
        const int kept = std::clamp(room, 0, captionBy);
        by -= captionBy - kept;
        captionBy = kept;
    }
    TwipsRect r = frmCalcData::twipsRect(box);
    r.left -= by;
    r.width += by;
    frmCalcData::setTwipsRect(box, r);
    if (caption) {
        TwipsRect c = frmCalcData::twipsRect(caption);
        c.width -= captionBy;
        frmCalcData::setTwipsRect(caption, c);
    }
}

std::string ChannelPanelBase::comboText(const frmCalcData& w, int i)
{
    return frmCalcData::fromQt(w.Combo1(i)->currentText());
}

void ChannelPanelBase::setChoices(frmCalcData& w, int i, const std::vector<std::string>& choices)
{
    QComboBox* c = w.Combo1(i);
    // Clearing and refilling a combo box emits index changes; blocked here, they can't reach the
    // panel with a half-built list.
    const QSignalBlocker block(c);
    c->clear();
    for (const std::string& t : choices)
        c->addItem(frmCalcData::toQt(t));
    // Qt selects the first item added to an empty combo box, so the selection has to be removed
    // after filling.
    c->setCurrentIndex(-1);
}

std::vector<std::string> ChannelPanelBase::choicesOf(const frmCalcData& w, int i)
{
    std::vector<std::string> out;
    for (int k = 0; k < w.Combo1(i)->count(); ++k)
        out.push_back(frmCalcData::fromQt(w.Combo1(i)->itemText(k)));
    return out;
}

void ChannelPanelBase::changed() { s_.logger.LoggerSpecsChanged = 1; }

void ChannelPanelBase::addExplanation(frmCalcData& w, const std::string& text)
{
    w.Label1()->setText(w.Label1()->text() + frmCalcData::toQt(Replace(text, "\r", "\n")));
}

void ChannelPanelBase::showWithCaption(frmCalcData& w, int i, bool on)
{
    w.CalcSpec(i)->setVisible(on);
    w.Combo1(i)->setVisible(on);
}

// Both flags are raised for the guard's lifetime and dropped in the destructor, so every way out
// of setup() ends the loading state. The destructor clears them outright instead of restoring
// earlier values, so guards must not be nested.
ChannelPanelBase::Loading::Loading(frmCalcData& window, bool& f) : w(window), flag(f)
{
    flag = true;
    w.values().LoadingChoices = 1;
}

ChannelPanelBase::Loading::~Loading()
{
    w.values().LoadingChoices = 0;
    flag = false;
}

// ---- mode 6: engine RPM ---------------------------------------------------------------

void EngineRpmSteps::setup(frmCalcData& w)
{
    Loading guard(w, loading_);
    widenResult(w, 2000);
    w.Command3()->setText("Keep Calib.");
    // Height the added explanations need, summed over the branches and used once at the end. A USB
    // logger without the dyno choice gives 800 + 800 = 1600 twips; with neither logger family
    // matching and the dyno choice shown it stays 400.
    int extra = 400;
    const std::string desc = typeOf(channel());
    RpmPulseRow row = RpmPulseRow::Hidden;
    if (s_.dat.DatIsV2 == 1 && s_.dat.LoggerFamily == kFamilyUsb) {
        row = RpmPulseRow::UsbPulses;
        w.CalcSpec(4)->setText("Use Ign. Pulses");
        setChoices(w, 4, {"All pulses", "Every 2nd pulse", "Every 3rd pulse", "Every 4th pulse"});
        addExplanation(w, "\r\rChange 'Use Pulses' from 'All pulses' to create smoother Engine RPM data on multi "
                          "cylinder engines at higher RPM (like V-8s).");
        extra = 800;
    } else if (s_.dat.DatIsV2 == 1 && s_.dat.LoggerFamily == kFamilyClassic) {
        row = RpmPulseRow::ClassicFilter;
        addExplanation(w, "\r\rTry switching the 'Active Filtering' setting if you are getting erratic Engine RPM data.");
        extra = 600;
    } else {
        showWithCaption(w, 4, false);
    }
    // Kept with dynoShown_ for recalc(), which must compose the description under the same row and
    // dyno conditions it was loaded with.
    row_ = static_cast<int>(row);
    dynoShown_ = CInt(Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, kDynoTypeItem)])) == 2;
    const EngineRpmInputs in = LoadEngineRpm(desc, dynoShown_, row);
    if (!dynoShown_) {
        // The hidden list still gets entry 0, so it holds no leftover dyno choice.
        w.setComboIndex(3, 0);
        showWithCaption(w, 3, false);
        addExplanation(w, "\r\rIf you need 'Dyno RPM' on this channel, you must set the 'Type' in Dyno Specs to "
                          "'Engine, no clutch'.");
        extra += 800;
    } else {
        w.setComboIndex(3, in.dyno ? 1 : 0);
    }
    w.setComboIndex(1, in.countEntry);
    w.setComboIndex(2, in.strokeEntry);
    if (row != RpmPulseRow::Hidden)
        w.setComboIndex(4, in.rowEntry);
    growComment(w, extra);
}

void EngineRpmSteps::recalc(frmCalcData& w)
{
    EngineRpmInputs in;
    in.countEntry = w.comboIndex(1);
    in.strokeEntry = w.comboIndex(2);
    in.dynoShown = dynoShown_;
    // The dyno choice counts only while its list is shown; entry 0 and no selection both mean
    // engine RPM.
    in.dyno = dynoShown_ && w.comboIndex(3) >= 1;
    in.row = static_cast<RpmPulseRow>(row_);
    in.rowEntry = w.comboIndex(4);
    w.CalcSpec(1)->setText(in.dyno ? "# Magnets" : "# Cylinders");
    w.Combo1(2)->setEnabled(!in.dyno);
    w.CalcSpec(2)->setEnabled(!in.dyno);
    // Without a count selected there is nothing to compose, so the result line is emptied.
    w.setOutputText(0, in.countEntry < 0 ? std::string() : ComposeEngineRpm(in));
}

bool EngineRpmSteps::apply(frmCalcData& w)
{
    typeOf(channel()) = w.outputText(0);
    changed();
    return true;
}

// ---- mode 39: dyno pick-up -------------------------------------------------------------

void EzDynoSteps::setup(frmCalcData& w)
{
    Loading guard(w, loading_);
    // Negative amounts narrow both boxes from the left and hand the 700 twips to their captions.
    for (int i : {1, 2})
        widenLeft(w.Combo1(i), -700, w.CalcSpec(i), -700);
    widenResult(w, 2000);
    w.Command3()->setText("Keep Calib.");
    const EzDynoInputs in = LoadEzDyno(typeOf(channel()));
    w.setComboIndex(1, in.magnetEntry);
    w.setComboIndex(2, in.rateEntry);
    growComment(w, 400);
}

void EzDynoSteps::recalc(frmCalcData& w)
{
    // List entries count from 0, so entry 0 means 1 magnet; with nothing selected m becomes 0.
    const int m = w.comboIndex(1) + 1;
    // The number comes from the entry's text, not its position, so rewording the list entries
    // changes what is composed.
    const long n = CLng(Val(comboText(w, 2)));
    w.setOutputText(0, ComposeEzDyno(m, n));
}

bool EzDynoSteps::apply(frmCalcData& w)
{
    typeOf(channel()) = w.outputText(0);
    changed();
    return true;
}

// ---- modes 21 and 22: switch and timer functions -----------------------------------

void FunctionSteps::setup(frmCalcData& w)
{
    Loading guard(w, loading_);
    widenResult(w, 1500);
    // Measured after widenResult(), because both boxes below are aligned to the widened result
    // line: same left edge, 200 twips narrower.
    const TwipsRect result = frmCalcData::twipsRect(w.CalcOutData(0));
    const TwipsRect resultName = frmCalcData::twipsRect(w.CalcOutName(0));
    for (int i : {1, 2}) {
        QWidget* box = i == 1 ? static_cast<QWidget*>(w.Combo1(1)) : static_cast<QWidget*>(w.CalcData(2));
        TwipsRect r = frmCalcData::twipsRect(box);
        r.left = result.left;
        r.width = result.width - 200;
        frmCalcData::setTwipsRect(box, r);
        TwipsRect c = frmCalcData::twipsRect(w.CalcSpec(i));
        c.width = resultName.width - 200;
        frmCalcData::setTwipsRect(w.CalcSpec(i), c);
    }
    const std::string desc = typeOf(channel());
    w.setComboIndex(1, FunctionEntryOf(desc, w.Combo1(1)->count()));
    w.setInputText(2, nameOf(channel()));
    w.Command3()->setText("Keep Calib.");
}

void FunctionSteps::recalc(frmCalcData& w)
{
    const std::string name = w.inputText(2);
    // Rewrites the input only when the name exceeds kChannelNameMax, leaving names that fit
    // untouched while they are typed.
    if (name.size() >= kChannelNameMax + 1)
        w.setInputText(2, CutChannelName(name));
    const int entry = w.comboIndex(1);
    w.setOutputText(0, entry < 0 ? std::string() : ComposeFunction(entry, comboText(w, 1)));
}

bool FunctionSteps::apply(frmCalcData& w)
{
    // Cut again on storing, so the saved name doesn't depend on recalc() having shortened the
    // input.
    nameOf(channel()) = CutChannelName(w.inputText(2));
    typeOf(channel()) = w.outputText(0);
    changed();
    return true;
}

// ---- mode 55: digital outputs ---------------------------------------------------------

namespace {
// Items 2, 3, 5, 7, 8 and 10 are drop-downs; 1, 4, 6 and 9 are text inputs. Layout, loading and
// saving all rely on this split, so it must match the controls the window provides for this mode.
bool digitalOutIsList(int i) { return i == 2 || i == 3 || i == 5 || i == 7 || i == 8 || i == 10; }
} // namespace

void DigitalOutSteps::setup(frmCalcData& w)
{
    Loading guard(w, loading_);
    constexpr int kWider = 1000, kUp = 600;
    w.setWidthTwips(w.widthTwips() + kWider);
    for (QGroupBox* g : {w.Frame3D1(), w.Frame3D2(), w.Frame3D3()}) {
        TwipsRect r = frmCalcData::twipsRect(g);
        r.width += kWider;
        r.top -= kUp;
        frmCalcData::setTwipsRect(g, r);
    }
    {
        TwipsRect r = frmCalcData::twipsRect(w.Label1());
        r.width += kWider;
        frmCalcData::setTwipsRect(w.Label1(), r);
    }
    for (int i = 1; i <= 10; ++i) {
        QWidget* box = digitalOutIsList(i) ? static_cast<QWidget*>(w.Combo1(i)) : static_cast<QWidget*>(w.CalcData(i));
        TwipsRect r = frmCalcData::twipsRect(box);
        r.width += kWider;
        r.top -= kUp;
        frmCalcData::setTwipsRect(box, r);
        frmCalcData::moveTwips(w.CalcSpec(i), 0, -kUp);
    }
    for (QPushButton* b : {w.Command1(), w.Command2(), w.Command3(), w.Command4()})
        frmCalcData::moveTwips(b, 0, -kUp);
    // The window loses the same 600 twips that the frames, boxes, captions and buttons moved up.
    w.growTwips(-kUp);
    w.CalcOutName(0)->hide();
    w.CalcOutData(0)->hide();
    w.Command3()->setText("Keep Settings");
    // Items are addressed by control number 1 to 10, so the container needs at least 11 elements;
    // element 0 isn't touched here.
    const auto& items = s_.config.DigitalOutSettings;
    for (int i = 1; i <= 10; ++i) {
        const std::string& item = items[static_cast<size_t>(i)];
        if (digitalOutIsList(i)) {
            const int entry = CInt(Val(item));
            // A stored entry beyond the list leaves nothing selected: "5" in a list of three gives
            // -1.
            w.setComboIndex(i, entry < w.Combo1(i)->count() ? entry : -1);
        } else {
            w.setInputText(i, item);
        }
    }
}

void DigitalOutSteps::recalc(frmCalcData& w)
{
    // Items 9 and 10 apply only with the second entry of list 8. Disabling them keeps their
    // contents, and apply() still saves them.
    const bool timed = w.comboIndex(8) == 1;
    for (int i : {9, 10})
        w.CalcSpec(i)->setEnabled(timed);
    w.CalcData(9)->setEnabled(timed);
    w.Combo1(10)->setEnabled(timed);
}

bool DigitalOutSteps::apply(frmCalcData& w)
{
    auto& items = s_.config.DigitalOutSettings;
    // Drop-downs are saved as their entry number and inputs as typed. No selection (-1) is saved
    // as "0", so a stored entry that was beyond its list on loading becomes 0 after a Keep.
    for (int i = 1; i <= 10; ++i)
        items[static_cast<size_t>(i)] =
            digitalOutIsList(i) ? std::to_string(std::max(0, w.comboIndex(i))) : w.inputText(i);
    services_.dialogs.message("VERY IMPORTANT:  These settings are only in effect when the 'Current Readings' (live "
                              "display) is showing on the computer screen.  The Zephlog II box DOES NOT do this by "
                              "itself.");
    return true;
}

} // namespace zl
