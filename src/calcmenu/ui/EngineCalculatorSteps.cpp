// Mode 5 (compression ratio from the engine specs) and mode 8 (the inertia
// an inertia dyno needs, with the safety check of its main wheel).
#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>

#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/CalcModes.h"
#include "calcmenu/EngineCalculators.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/CalculatorControls.h"
#include "calcmenu/ui/CalculatorSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "specs/DynoWheels.h"

namespace zl {

namespace {

// Item numbers inside the kSpecEngine section: bore and stroke are read, the ratio is overwritten
// by apply.
constexpr int kEngineBoreItem = 1;
constexpr int kEngineStrokeItem = 3;
constexpr int kEngineRatioItem = 5;

// ---- mode 5 ----------------------------------------------------------------------------

class CompressionRatioSteps : public CalcModeSteps {
public:
    explicit CompressionRatioSteps(ProgramState& s) : s_(s) {}

    void setup(frmCalcData& w) override
    {
        // The comment is built from the stored bore and stroke, and input 4 starts with the bore
        // as a value the user may change. The fitting comes last because it has to see the final
        // text.
        w.Label1()->setText(CalcLabelText(
            CompressionComment(w.values().CommentText, engine(kEngineBoreItem), engine(kEngineStrokeItem))));
        w.setInputText(4, engine(kEngineBoreItem));
        FitCalcComment(w);
    }

    void recalc(frmCalcData& w) override
    {
        // Either preference set to 1 makes the calculation metric.
        const bool metric = s_.prefs.Pref[kPrefMetric] == 1 || s_.prefs.Pref[kPrefMetricEngine] == 1;
        const CompressionView v =
            CompressionRatio(Val(engine(kEngineBoreItem)), Val(engine(kEngineStrokeItem)), CalcInputNumbers(w), metric);
        // Bore and stroke come from the engine specs at each recalculation, not from the window.
        // The clearance is already text and goes out as it is; apply stores the ratio alone.
        ShowCalcResult(w, 0, v.ratio);
        w.setOutputText(1, v.clearance);
    }

    bool apply(frmCalcData& w) override
    {
        s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecEngine, kEngineRatioItem))] = w.outputText(0);
        return true;
    }

private:
    // Returns a reference into the test's own strings, so it shows the current value and is not a
    // copy.
    const std::string& engine(int item) const
    {
        return s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecEngine, item))];
    }
    ProgramState& s_;
};

// ---- mode 8 ----------------------------------------------------------------------------

class RequiredInertiaSteps : public CalcModeSteps {
public:
    RequiredInertiaSteps(ProgramState& s, Services& services, const CalcMenuWindows& windows)
        : s_(s), services_(services), windows_(windows)
    {
    }

    void setup(frmCalcData& w) override
    {
        const int torqueUnit = s_.prefs.Pref[kPrefTqHpUnits];
        const bool metric = s_.prefs.Pref[kPrefMetric] == 1;
        // The new caption is made from the one on the control, so this belongs in setup, which
        // starts from the layout's text, and not in recalc.
        w.CalcSpec(1)->setText(
            frmCalcData::toQt(TorqueCaption(frmCalcData::fromQt(w.CalcSpec(1)->text()), torqueUnit)));
        w.CalcOutName(5)->setText(
            frmCalcData::toQt(SurfaceSpeedCaption(dynoText(kDynoOutsideItem), metric)));
        // The dyno's inertia as its screen showed it when the window opened.
        w.setOutputText(1, CurrentInertiaText(Val(dynoStore(kDynoTotalInertiaItem))));
        // The gear ratio starts with what an open dyno screen shows, while the inertia above it
        // comes from the stored item.
        w.setInputText(5, dynoText(kDynoRatioItem));
        // Both buttons are hidden, and this class has no apply of its own: the mode informs and
        // writes nothing to the test. Their positions can still be read below, since a hidden
        // widget keeps its geometry.
        w.Command3()->hide();
        w.Command2()->hide();
        // move() takes pixels, hence the division; the horizontal position is kept.
        w.move(w.pos().x(), 50 / kTwipsPerPixel);
        TwipsRect frame = frmCalcData::twipsRect(w.Frame3D1());
        frame.height -= 50;
        frmCalcData::setTwipsRect(w.Frame3D1(), frame);
        for (int i = 1; i <= 5; ++i) {
            frmCalcData::moveTwips(w.CalcSpec(i), 0, 60);
            frmCalcData::moveTwips(w.CalcData(i), 0, 60);
        }
        w.CalcOutName(5)->show();
        w.CalcOutData(5)->show();
        // Label5 takes the place of "Use Calc Value" and Help, level with Print.
        const TwipsRect print = frmCalcData::twipsRect(w.Command4());
        const TwipsRect help = frmCalcData::twipsRect(w.Command2());
        QLabel* line = w.Label5();
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignCenter);
        QFont bold = line->font();
        bold.setBold(true);
        line->setFont(bold);
        // The line runs from Help's left edge to 60 twips short of Print and stands out 60 above
        // and below it: with Print at top 3000, height 400, it covers 2940 to 3460. It stays
        // hidden until recalc has a warning to show.
        frmCalcData::setTwipsRect(line, {help.left, print.top - 60, print.left - help.left - 60, print.height + 120});
        line->hide();
        // Kept as the base text for each estimate, so that recalc does not build on a label it has
        // already rewritten.
        comment_ = w.values().CommentText;
    }

    void recalc(frmCalcData& w) override
    {
        // The inputs come from three places: the window's own fields, the stored dyno item for the
        // inertia, and for the diameters and material the dyno screen if it is open, else the
        // store.
        InertiaEstimateInputs in;
        in.a = CalcInputNumbers(w);
        in.torqueUnit = s_.prefs.Pref[kPrefTqHpUnits];
        in.metric = s_.prefs.Pref[kPrefMetric] == 1;
        in.inertia = Val(dynoStore(kDynoTotalInertiaItem));
        in.section1Diameter = Val(dynoText(kDynoOutsideItem));
        // A blank section count is one section, as the dyno screen counts it.
        const int wheels = std::max(0, dynoChoice(kDynoSectionsItem)) + 1;
        // The sections' outside and inside diameters sit in consecutive items from their first
        // one. For k = 1 both offsets are 0, so the first wheel repeats the diameter already put
        // in section1Diameter.
        for (int k = 1; k <= wheels; ++k)
            in.wheels.push_back({Val(dynoText(kDynoOutsideItem - 1 + k)), Val(dynoText(kDynoInsideItem + k - 1))});
        in.material = dynoChoice(kDynoMaterialItem);

        // The previous view goes in along with the inputs and is then replaced by the result, so
        // calls are not independent of each other.
        view_ = EstimateRequiredInertia(in, comment_, view_);
        w.setOutputText(0, view_.required);
        w.setOutputText(2, view_.sweepTime);
        w.setOutputText(3, view_.dynoRpm);
        w.setOutputText(4, view_.safetyFactor);
        w.setOutputText(5, view_.surfaceSpeed);
        // One colour serves the dyno RPM, the safety factor and the warning line.
        SetCalcTextColour(w.CalcOutData(3), view_.colour);
        SetCalcTextColour(w.CalcOutData(4), view_.colour);
        w.Label1()->setText(CalcLabelText(view_.comment));
        w.Label5()->setText(frmCalcData::toQt(view_.warning));
        SetCalcTextColour(w.Label5(), view_.colour);
        w.Label5()->setVisible(!view_.warning.empty());
        FitCalcComment(w);

        // Shown once per window, after the first results are in place. The flag is set before the
        // dialog opens, so a recalculation that arrives while it is up does not open a second one.
        if (!noticeShown_) {
            noticeShown_ = true;
            services_.dialogs.message(kInertiaSafetyNotice);
        }
    }

    void unload(frmCalcData& w) override
    {
        // Judged by the safety factor text still in output 4, so it reflects the last
        // recalculation before closing. An empty answer means nothing to say.
        const std::string warning = InertiaClosingWarning(w.outputText(4));
        if (!warning.empty())
            services_.dialogs.message(warning);
    }

private:
    // The dyno screen's input as it shows it, else the test's dyno item.
    std::string dynoText(int item) const
    {
        // The callback may be unset, and it may return no value when called; both cases end at the
        // stored item. A box that is shown but blank counts as a value and comes back blank.
        if (windows_.specScreenText)
            if (auto text = windows_.specScreenText(kSpecDyno, item))
                return *text;
        return dynoStore(item);
    }
    // Returns an index counted from 0, with -1 for a blank stored item. Callers must expect the
    // -1, as the wheel count does with its max.
    int dynoChoice(int item) const
    {
        if (windows_.specScreenChoice)
            if (auto choice = windows_.specScreenChoice(kSpecDyno, item))
                return *choice;
        const std::string& stored = dynoStore(item);
        return Trim(stored).empty() ? -1 : WholeNumber(stored, -1);
    }
    // Reads the test's item even while the dyno screen is open with something else typed in.
    const std::string& dynoStore(int item) const
    {
        return s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecDyno, item))];
    }

    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
    std::string comment_;
    InertiaEstimateView view_;
    bool noticeShown_ = false;
};

} // namespace

// Returns nullptr for modes not handled here. The steps keep references to s and services, so both
// must outlive them.
std::unique_ptr<CalcModeSteps> MakeEngineCalculatorSteps(int mode, ProgramState& s, Services& services,
                                                         const CalcMenuWindows& windows)
{
    switch (mode) {
    case kCalcCompressionRatio:
        return std::make_unique<CompressionRatioSteps>(s);
    case kCalcRequiredInertiaMode:
        return std::make_unique<RequiredInertiaSteps>(s, services, windows);
    default:
        return nullptr;
    }
}

} // namespace zl
