/*
 * Lets the user choose what a graph or a report shows, with drop-downs for axis, run and options
 * and a list of data types to pick from. The base class fills the list from items_, and both must
 * keep the same order because picks are read back by row number. A setup first arranges the
 * controls, then fills and chooses under LoadingChoices, and ends with finishSetup. After that
 * recalc refreshes the summary and the greying, and apply passes the choices on to make the graph
 * or report. The report steps also run a panel of named settings that covers the list while it is
 * open.
 */
#include "calcmenu/ui/SelectionSteps.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "calcmenu/CalcModes.h"
#include "calcmenu/GraphSelection.h"
#include "calcmenu/ReportFormats.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/ResultsGrid.h"
#include "library/PlotTypes.h"
#include "platform/ProgramFonts.h"
#include "platform/KeyChoice.h"

namespace zl {

namespace {

constexpr int kListTop = 100;
constexpr int kSpeedDynoTypes = 2;     // dyno types above this measure road speed
constexpr int kCommand8Button = 4;     // the button outside the saved-settings panel
constexpr int kRunWidening = 100;

// The mode's own values while the window changes its controls: choices set
// by the dialog itself do not run the click steps.
struct LoadingChoices {
    CalcWindowValues& v;
    // The value found on entry, put back at the end of the scope. Scopes can therefore nest, as
    // setPicks does inside fillDataTypes, without the inner one ending the outer one's loading.
    int kept;
    explicit LoadingChoices(frmCalcData& w) : v(w.values()), kept(w.values().LoadingChoices) { v.LoadingChoices = 1; }
    ~LoadingChoices() { v.LoadingChoices = kept; }
};

void shiftTwips(QWidget* w, int dx, int dy, int dWidth = 0, int dHeight = 0)
{
    TwipsRect r = frmCalcData::twipsRect(w);
    r.left += dx;
    r.top += dy;
    r.width += dWidth;
    r.height += dHeight;
    frmCalcData::setTwipsRect(w, r);
}

// A move of one control of the window (twips), as the selection modes'
// layouts give them: inputs by index, the frames, the four main buttons.
enum class Ctl { Combo, Caption, Data, Frame1, Frame2, Frame3, Cancel, Help, Use, Print };
// The distances are relative and add up when a control appears in several entries, so a table must
// be applied once to a fresh layout; a second pass would shift everything again.
struct TwipsMove {
    Ctl ctl;
    int first, last;   // inputs first..last (one control: 0, 0)
    int dx, dy, dWidth, dHeight;
};

QWidget* control(frmCalcData& w, Ctl c, int i)
{
    switch (c) {
    // There are fewer drop-downs than inputs. A table may still run up to kCalcLastInput, as
    // kReportGroupMoves does, since applyMoves passes over the null.
    case Ctl::Combo: return i <= kCalcLastCombo ? w.Combo1(i) : nullptr;
    case Ctl::Caption: return w.CalcSpec(i);
    case Ctl::Data: return w.CalcData(i);
    case Ctl::Frame1: return w.Frame3D1();
    case Ctl::Frame2: return w.Frame3D2();
    case Ctl::Frame3: return w.Frame3D3();
    case Ctl::Cancel: return w.Command1();
    case Ctl::Help: return w.Command2();
    case Ctl::Use: return w.Command3();
    case Ctl::Print: return w.Command4();
    }
    return nullptr;
}

template <size_t N>
void applyMoves(frmCalcData& w, const TwipsMove (&moves)[N])
{
    for (const TwipsMove& m : moves)
        for (int i = m.first; i <= m.last; ++i)
            if (QWidget* c = control(w, m.ctl, i)) shiftTwips(c, m.dx, m.dy, m.dWidth, m.dHeight);
}

// Graph selection: the X-axis drop-down narrowed to the right, everything
// moved down under the data-type list.
constexpr int kGraphListRoom = 1100;
// Drop-down 1 is listed twice: first 900 to the right and 900 narrower, which keeps its right
// edge, then 1100 down with the others. Its caption takes up the 900 on the left.
constexpr TwipsMove kGraphSelectionMoves[] = {
    {Ctl::Combo, 1, 1, 900, 0, -900, 0},
    {Ctl::Caption, 1, 1, 0, 0, 900, 0},
    {Ctl::Frame2, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Frame3, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Frame1, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Cancel, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Help, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Use, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Print, 0, 0, 0, kGraphListRoom, 0, 0},
    {Ctl::Caption, 1, 4, 0, kGraphListRoom, 0, 0},
    {Ctl::Combo, 1, 4, 0, kGraphListRoom, 0, 0},
};
// Comes to 1270, which is 170 more than the 1100 the controls move down.
constexpr int kGraphSelectionGrowth = 120 + 1150;
constexpr int kGraphListHeight = 1700;

// Report selection: a wider window; the report-type drop-down widened to the
// left, the run drop-down narrowed to the right; the comment frame to the
// right of the groups; the groups and the buttons moved up.
constexpr int kReportExtraWidth = 3100;
constexpr TwipsMove kReportSelectionMoves[] = {
    {Ctl::Combo, 1, 1, -1100, 0, 1100, 0},
    {Ctl::Caption, 1, 1, 0, 0, -1100, 0},
    {Ctl::Combo, 2, 2, 900, 0, -900, 0},
    {Ctl::Caption, 2, 2, 0, 0, 900, 0},
    {Ctl::Frame3, 0, 0, 3900, 0, -800, 0},
};
// Frame 2 is missing here because setup places it from the height of frame 1. The inputs from 5 on
// go up 840, and the buttons 2700.
constexpr TwipsMove kReportGroupMoves[] = {
    {Ctl::Frame1, 0, 0, 0, -700, 0, 0},
    {Ctl::Caption, 1, 4, 0, -700, 0, 0},
    {Ctl::Combo, 1, 4, 0, -700, 0, 0},
    {Ctl::Caption, 5, kCalcLastInput, 0, -840, 0, 0},
    {Ctl::Data, 5, kCalcLastInput, 0, -840, 0, 0},
    {Ctl::Combo, 5, kCalcLastInput, 0, -840, 0, 0},
    {Ctl::Cancel, 0, 0, 0, -1500 - 1200, 0, 0},
    {Ctl::Help, 0, 0, 0, -1500 - 1200, 0, 0},
    {Ctl::Use, 0, 0, 0, -1500 - 1200, 0, 0},
    {Ctl::Print, 0, 0, 0, -1500 - 1200, 0, 0},
};
constexpr int kReportSelectionGrowth = -1450 - 600;
constexpr TwipsRect kReportCommentFrame{0, 2900, 0, 2500};   // top and height; left and width as moved
constexpr int kReportCommentLabelHeight = 2200;
constexpr int kReportCommentLabelNarrower = 800;
constexpr int kReportGroupGap = 50;
constexpr int kReportListHeight = 2700;

// A caption left of its drop-down that the moves left too narrow for its
// text takes the room it needs from the drop-down's left side.
void keepCaptionWhole(frmCalcData& w, int i)
{
    // Measured in pixels and turned into twips. A caption 4 pixels short, at 15 twips per pixel,
    // grows by 60 while the drop-down starts 60 further right and is 60 narrower, so its right
    // edge stays.
    const int missing = LabelWidthFor(*w.CalcSpec(i)) - w.CalcSpec(i)->width();
    if (missing <= 0) return;
    const int twips = missing * kTwipsPerPixel;
    shiftTwips(w.CalcSpec(i), 0, 0, twips);
    shiftTwips(w.Combo1(i), twips, 0, -twips);
}

// An index outside the list is ignored and the present choice stays, so a saved row that this list
// does not have does no more than leave the drop-down as it was; -1 clears the choice.
void setCombo(frmCalcData& w, int i, int index)
{
    QComboBox* c = w.Combo1(i);
    if (index >= -1 && index < c->count()) w.setComboIndex(i, index);
}

std::string comboText(const frmCalcData& w, int i)
{
    return frmCalcData::fromQt(w.Combo1(i)->currentText());
}

void setEnabledInput(frmCalcData& w, int i, bool on)
{
    w.CalcSpec(i)->setEnabled(on);
    w.CalcData(i)->setEnabled(on);
    if (i <= kCalcLastCombo) w.Combo1(i)->setEnabled(on);
}

// Takes its place from the Cancel button, so it must follow the moves that bring the main buttons
// to their final position.
void placeSettingsButton(frmCalcData& w, const char* caption)
{
    QPushButton* b = w.Command8(kCommand8Button);
    const TwipsRect cancel = frmCalcData::twipsRect(w.Command1());
    b->setText(caption);
    frmCalcData::setTwipsRect(b, {cancel.left, cancel.top + 460, 3780, cancel.height});
    b->show();
    w.growTwips(360);
}

// The window's rules leave room for a caption bar and border that differ
// between systems: the window grows where its lowest control would be cut.
void fitHeight(frmCalcData& w)
{
    int bottom = 0;
    // isVisibleTo also counts controls that will show once the window does, so the measure works
    // before the window is on screen. Controls inside frames are left out; their frame stands for
    // them.
    for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(&w)) bottom = std::max(bottom, c->geometry().bottom());
    const int margin = 120 / kTwipsPerPixel;
    if (bottom + margin > w.height()) w.growTwips((bottom + margin - w.height()) * kTwipsPerPixel);
}

} // namespace

// Belongs at the end of a setup, since fitHeight measures the controls where they finally stand.
// Drop-down 1 gets its first row only if the saved settings left it without a choice.
void SelectionStepsBase::finishSetup(frmCalcData& w, const char* useCaption)
{
    w.Command3()->setText(useCaption);
    s_.ui.KeepCalcOpen = kKeepCalcOpenOnce;
    if (w.comboIndex(1) < 0) {
        LoadingChoices loading(w);
        setCombo(w, 1, 0);
    }
    w.growTwips(100);
    fitHeight(w);
}

// ---- shared ----------------------------------------------------------------------------

void SelectionStepsBase::plainCombosNoOutput(frmCalcData& w)
{
    for (int i = 1; i <= kCalcLastCombo; ++i) {
        QFont f = w.Combo1(i)->font();
        f.setBold(false);
        w.Combo1(i)->setFont(f);
    }
    w.CalcOutName(0)->hide();
    w.CalcOutData(0)->hide();
}

// The two entries go at the end, so the rows before them keep their numbers. Call this before
// choosing a saved row: setCombo would ignore a saved MPH or KPH row that is not there yet.
void SelectionStepsBase::addSpeedChoices(frmCalcData& w, int combo)
{
    if (Val(s_.specs.SpecStrings[s_.layout.slot(kSpecDyno, kDynoTypeItem)]) <= kSpeedDynoTypes) return;
    LoadingChoices loading(w);
    w.Combo1(combo)->addItem("MPH");
    w.Combo1(combo)->addItem("KPH");
}

void SelectionStepsBase::fillDataTypes(frmCalcData& w, int which, const std::array<int, 100>& flags, int atLeast)
{
    // items_ is replaced together with the rows below. A list that no longer matched it would make
    // picks() report the wrong data types.
    items_ = SelectableDataTypes(PLOTTYPES(s_, services_.dialogs, which));
    LoadingChoices loading(w);
    const QSignalBlocker block(w.List1());
    w.List1()->clear();
    for (const DataTypeItem& item : items_) w.List1()->addItem(frmCalcData::toQt(item.text));
    setPicks(w, PicksFromFlags(flags, items_, atLeast));
}

// The result has one entry for each of items_, even if the list has fewer rows; an item without a
// row counts as not picked.
std::vector<bool> SelectionStepsBase::picks(const frmCalcData& w) const
{
    std::vector<bool> picked(items_.size(), false);
    for (size_t j = 0; j < items_.size() && static_cast<int>(j) < w.List1()->count(); ++j)
        picked[j] = w.List1()->item(static_cast<int>(j))->isSelected();
    return picked;
}

// Rows beyond the end of `picked` are deselected, so a short or empty vector clears the rest of
// the list.
void SelectionStepsBase::setPicks(frmCalcData& w, const std::vector<bool>& picked)
{
    LoadingChoices loading(w);
    const QSignalBlocker block(w.List1());
    for (int j = 0; j < w.List1()->count(); ++j)
        w.List1()->item(j)->setSelected(static_cast<size_t>(j) < picked.size() && picked[static_cast<size_t>(j)]);
    w.List1()->viewport()->update();
}

// Rebuilds the run drop-down and leaves it without a choice, so the caller has to choose the row
// afterwards. With no entries the drop-down keeps its rows, its choice and its place.
void SelectionStepsBase::addMoreLaps(frmCalcData& w, int combo)
{
    const std::vector<std::string> entries = RunChoiceEntries(SelectionRunCount(s_));
    if (entries.empty()) return;
    {
        LoadingChoices loading(w);
        QComboBox* c = w.Combo1(combo);
        c->clear();
        for (const std::string& e : entries) c->addItem(frmCalcData::toQt(e));
        c->setCurrentIndex(-1);
    }
    // The first call remembers the places from before the widening, and each later call starts
    // from them. refreshReportSpecs comes here again after a load or a save; without this the
    // drop-down would grow by another 100 each time, and the room given by keepCaptionWhole would
    // add up too.
    if (!runCombo_) {
        runCombo_ = frmCalcData::twipsRect(w.Combo1(combo));
        runCaption_ = frmCalcData::twipsRect(w.CalcSpec(combo));
    }
    TwipsRect box = *runCombo_, caption = *runCaption_;
    box.left -= kRunWidening;
    box.width += kRunWidening;
    caption.width -= kRunWidening;
    frmCalcData::setTwipsRect(w.Combo1(combo), box);
    frmCalcData::setTwipsRect(w.CalcSpec(combo), caption);
    keepCaptionWhole(w, combo);
}

// ---- graph selection (mode 1) -----------------------------------------------------------

void GraphSelectionSteps::setup(frmCalcData& w)
{
    plainCombosNoOutput(w);
    applyMoves(w, kGraphSelectionMoves);
    w.growTwips(kGraphSelectionGrowth);
    addSpeedChoices(w, 1);

    // Read after the moves, so that the list lines up with the comment frame's final left edge and
    // width. It covers 100 to 1800 from the top.
    const TwipsRect comment = frmCalcData::twipsRect(w.Frame3D3());
    frmCalcData::setTwipsRect(w.List1(), {comment.left, kListTop, comment.width, kGraphListHeight});
    placeSettingsButton(w, kStdGraphButtonCaption);
    w.List1()->show();

    {
        LoadingChoices loading(w);
        setCombo(w, 1, s_.config.GraphXType);
        setCombo(w, 3, s_.config.GraphChoice3);
        setCombo(w, 4, 0);
    }
    // Must come before the run is chosen, because it clears the entries and the choice of
    // drop-down 2.
    addMoreLaps(w, 2);
    {
        LoadingChoices loading(w);
        setCombo(w, 2, GraphRunChoiceShown(s_.config.GraphRunChoice, w.Combo1(2)->count()));
    }
    fillDataTypes(w, kPlotTypesGraph, s_.config.GraphChannelFlags, 1);

    finishSetup(w, "Make Graph");
}

void GraphSelectionSteps::recalc(frmCalcData& w)
{
    w.Label1()->setText(frmCalcData::toQt(
        PickedTypesSummary(kGraphSummaryHeading, items_, picks(w), s_.config.MaxSeriesPerTest)));
    const bool greyed = GraphChoice3Greyed(s_, w.comboIndex(1));
    w.Combo1(3)->setEnabled(!greyed);
    w.CalcSpec(3)->setEnabled(!greyed);
}

// If the choices are refused, false is returned before the graph window is asked for.
bool GraphSelectionSteps::apply(frmCalcData& w)
{
    const GraphPicks p{w.comboIndex(1), w.comboIndex(2), w.comboIndex(3), w.comboIndex(4)};
    if (!MakeGraphChoices(s_, services_.dialogs, p, items_, picks(w))) return false;
    if (windows_.showGraphWindow) windows_.showGraphWindow();
    return true;
}

// Puts back the standard picks and the standard rows of drop-downs 1 to 3; drop-down 4 keeps its
// choice. The recalculation at the end brings the summary in line, as setPicks blocks the list's
// own signals.
void GraphSelectionSteps::command8(frmCalcData& w, int index)
{
    if (index != kCommand8Button) return;
    setPicks(w, StandardGraphPicks(items_));
    setCombo(w, 1, 0);
    setCombo(w, 2, 1);
    setCombo(w, 3, 1);
    w.RecalcOutputs();
}

// ---- report selection (mode 2) -----------------------------------------------------------

void ReportSelectionSteps::setup(frmCalcData& w)
{
    plainCombosNoOutput(w);
    w.setWidthTwips(w.widthTwips() + kReportExtraWidth);
    applyMoves(w, kReportSelectionMoves);
    keepCaptionWhole(w, 1);
    // Input 11 is part of the layout's second group: shown where the
    // layout put it.
    w.CalcSpec(11)->show();
    w.CalcData(11)->show();
    TwipsRect comment = frmCalcData::twipsRect(w.Frame3D3());
    comment.top = kReportCommentFrame.top;
    comment.height = kReportCommentFrame.height;
    frmCalcData::setTwipsRect(w.Frame3D3(), comment);
    TwipsRect label = frmCalcData::twipsRect(w.Label1());
    label.width -= kReportCommentLabelNarrower;
    label.height = kReportCommentLabelHeight;
    frmCalcData::setTwipsRect(w.Label1(), label);
    const TwipsRect group1 = frmCalcData::twipsRect(w.Frame3D1());
    TwipsRect group2 = frmCalcData::twipsRect(w.Frame3D2());
    // Uses the height of frame 1, not its bottom edge, because frame 1 itself moves up 700 just
    // below. If it starts at 700 it ends at 0, and the gap is then exactly kReportGroupGap.
    group2.top = group1.height + kReportGroupGap;
    frmCalcData::setTwipsRect(w.Frame3D2(), group2);
    applyMoves(w, kReportGroupMoves);
    w.growTwips(kReportSelectionGrowth);

    addSpeedChoices(w, 2);
    frmCalcData::setTwipsRect(w.List1(), {comment.left, kListTop, comment.width, kReportListHeight});
    w.List1()->show();

    const TwipsRect use = frmCalcData::twipsRect(w.Command3());
    const TwipsRect cancel = frmCalcData::twipsRect(w.Command1());
    w.Label3()->setWordWrap(true);
    w.Label3()->setText(frmCalcData::toQt(kReportComparisonHint));
    // As wide as the window allows; as high as its wrapped text needs.
    const int hintWidth = w.widthTwips() - 400 - use.left;
    // heightForWidth works in pixels, hence the two conversions. The text and word wrap must be
    // set before this, or the height would be that of other text.
    const int hintHeight = std::max(400, w.Label3()->heightForWidth(hintWidth / kTwipsPerPixel) * kTwipsPerPixel);
    frmCalcData::setTwipsRect(w.Label3(), {use.left, cancel.top + cancel.height + 160, hintWidth, hintHeight});
    w.Label3()->show();
    placeSettingsButton(w, kReportSettingsButtonCaption);
    // The settings button has just been placed under Cancel, where the hint was, so the hint makes
    // way by the 360 that the window grew.
    shiftTwips(w.Label3(), 0, 360);

    // The saved-settings panel over the data-type list.
    frmCalcData::setTwipsRect(w.Frame1(), {comment.left, kListTop, comment.width, 4000});
    w.Frame1()->setTitle("Saved Report Settings");
    frmCalcData::setTwipsRect(w.File1(), {120, 300, comment.width - 240, 2400});
    frmCalcData::setTwipsRect(w.Text1(), {120, 2800, comment.width - 240, 330});
    // Four buttons with three gaps of 60 and 120 at either side. A width of 3000 gives (3000 - 240
    // - 180) / 4 = 645, so they start at 120, 825, 1530 and 2235 and the last ends at 2880.
    const int buttonWidth = (comment.width - 240 - 3 * 60) / 4;
    for (int i = 0; i < 4; ++i)
        frmCalcData::setTwipsRect(w.Command8(i), {120 + i * (buttonWidth + 60), 3300, buttonWidth, 375});
    // Choosing a saved name copies it to the text box, which is where command8 takes the name from
    // for loading, deleting and saving.
    OnListChoice(w.File1(), ListChoiceKeys::Moving,
                 [&w](int row) { w.Text1()->setText(w.File1()->item(row)->text()); });

    refreshReportSpecs(w);

    finishSetup(w, "Make Report");
}

// Takes a snapshot of the window for the report functions, so that they can work on plain values.
// The arrays are indexed by input number, and entries outside the input lists keep their defaults.
ReportInputs ReportSelectionSteps::readInputs(const frmCalcData& w) const
{
    ReportInputs in;
    for (int i : kReportChoiceInputs) {
        in.choice[static_cast<size_t>(i)] = w.comboIndex(i);
        in.choiceText[static_cast<size_t>(i)] = comboText(w, i);
    }
    for (int i : kReportTextInputs) in.text[static_cast<size_t>(i)] = w.inputText(i);
    for (int i = 1; i <= kCalcLastInput; ++i)
        in.caption[static_cast<size_t>(i)] = frmCalcData::fromQt(w.CalcSpec(i)->text());
    return in;
}

// Starts from what the window shows, so an input that ReportInputsFromSpecs leaves alone goes back
// unchanged. Used on opening and again after a load or a save.
void ReportSelectionSteps::refreshReportSpecs(frmCalcData& w)
{
    ReportInputs in = readInputs(w);
    std::array<int, 12> counts{};
    for (int i : kReportChoiceInputs) counts[static_cast<size_t>(i)] = w.Combo1(i)->count();
    ReportInputsFromSpecs(s_, in, counts);
    {
        LoadingChoices loading(w);
        for (int i : kReportChoiceInputs) setCombo(w, i, in.choice[static_cast<size_t>(i)]);
        for (int i : kReportTextInputs) w.setInputText(i, in.text[static_cast<size_t>(i)]);
    }
    addMoreLaps(w, 3);
    {
        LoadingChoices loading(w);
        // Drop-down 3 needs this second step because addMoreLaps has just cleared the choice made
        // in the loop above.
        setCombo(w, 3, RoundedWholeNumber(s_.config.ReportSpecs[2], 0));
    }
    fillDataTypes(w, kPlotTypesReport, s_.config.ReportChannelFlags, 1);
}

void ReportSelectionSteps::recalc(frmCalcData& w)
{
    const ReportLook look = ReportSelectionLook(s_, readInputs(w), items_, picks(w));
    w.Label1()->setText(frmCalcData::toQt(look.summary));
    for (int k = 0; k < 3; ++k) w.CalcSpec(5 + k)->setText(frmCalcData::toQt(look.rangeCaptions[static_cast<size_t>(k)]));
    // Starts at 2, so the report type in input 1 stays open whatever the look says, and the user
    // can move on from a type that greys the rest.
    for (int i = 2; i <= kCalcLastInput; ++i) setEnabledInput(w, i, look.enabled[static_cast<size_t>(i)]);
    w.List1()->setEnabled(look.listEnabled);
    w.Frame3D3()->setEnabled(look.listEnabled);
    QPalette p = w.Label1()->palette();
    p.setColor(QPalette::WindowText, look.listEnabled ? QColor(Qt::black) : QColor(128, 128, 128));
    w.Label1()->setPalette(p);
}

// Only a new axis in drop-down 2 rewrites these texts. Doing it in recalc instead would overwrite
// what the user types.
void ReportSelectionSteps::comboClicked(frmCalcData& w, int index)
{
    if (index != 2) return;
    ReportInputs in = readInputs(w);
    ReportAxisChosen(s_, in);
    for (int i : {5, 6, 7, 10, 11}) w.setInputText(i, in.text[static_cast<size_t>(i)]);
}

bool ReportSelectionSteps::apply(frmCalcData& w)
{
    const ReportInputs in = readInputs(w);
    // Checked before the wait cursor is set, so a refused request returns with the cursor
    // unchanged.
    if (!CheckReportRequest(s_, services_.dialogs, in, items_, picks(w))) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    NameReportType(s_, services_.dialogs, in);
    const bool output = RunReport(s_, services_.dialogs);
    // A run without output skips the grid, but apply still returns true.
    if (output && windows_.fillResultsGrid) windows_.fillResultsGrid();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return true;
}

void ReportSelectionSteps::listSavedSettings(frmCalcData& w)
{
    w.File1()->clear();
    for (const std::string& name : ReportFormatNames(s_)) w.File1()->addItem(frmCalcData::toQt(name));
}

void ReportSelectionSteps::showSavedSettings(frmCalcData& w)
{
    // The panel has a background of its own and hides every control it
    // meets while it shows: nothing shows through or half under it.
    w.Frame1()->setAutoFillBackground(true);
    // Only controls that were showing are noted, so hideSavedSettings does not bring up ones the
    // mode had hidden itself.
    underPanel_.clear();
    for (QObject* o : w.children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && c != w.Frame1() && !c->isWindow() && c->isVisibleTo(&w) &&
            c->geometry().intersects(w.Frame1()->geometry())) {
            underPanel_.push_back(c);
            c->hide();
        }
    }
    w.Frame1()->show();
    w.Frame1()->raise();
    listSavedSettings(w);
    w.Text1()->clear();
}

void ReportSelectionSteps::hideSavedSettings(frmCalcData& w)
{
    w.Frame1()->hide();
    for (QWidget* c : underPanel_)
        c->show();
    underPanel_.clear();
}

// Buttons 0 to 3 sit in the panel and kCommand8Button opens it. OK and Save can change the inputs
// and so go on to the recalculation at the end; the others return early.
void ReportSelectionSteps::command8(frmCalcData& w, int index)
{
    const std::string name = frmCalcData::fromQt(w.Text1()->text());
    switch (index) {
    case 0:   // OK
        LoadReportFormat(s_, services_.dialogs, name);
        hideSavedSettings(w);
        refreshReportSpecs(w);
        break;
    case 1:   // Delete
        // When nothing was deleted, the list and the typed name stay as they are.
        if (DeleteReportFormat(s_, services_.dialogs, name)) {
            listSavedSettings(w);
            w.Text1()->clear();
        }
        return;
    case 2:   // Close
        hideSavedSettings(w);
        return;
    case 3: {   // Save
        // The window's choices go into the specs first, because SaveReportFormat is given just the
        // state and the name; in the other order it would not see the current choices.
        SaveReportSpecs(s_, readInputs(w), items_, picks(w));
        SaveReportFormat(s_, services_.dialogs, name);
        listSavedSettings(w);
        for (int j = 0; j < w.File1()->count(); ++j) {
            const std::string listed = frmCalcData::fromQt(w.File1()->item(j)->text());
            // Compared without regard to case, so a name typed as "abc" finds "ABC" in the list,
            // and the text box then takes the listed spelling.
            if (!EqualsNoCase(listed, name)) continue;
            w.File1()->setCurrentRow(j);
            w.Text1()->setText(w.File1()->item(j)->text());
        }
        refreshReportSpecs(w);
        break;
    }
    case kCommand8Button:
        showSavedSettings(w);
        return;
    default:
        return;
    }
    w.RecalcOutputs();
}

} // namespace zl
