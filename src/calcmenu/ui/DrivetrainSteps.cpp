// Modes 3 and 14 (gear ratios from tooth counts), 23 (drive tire radius)
// and 30 (gear ratio of an example transmission).
#include <QComboBox>
#include <QLabel>

#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/CalcModes.h"
#include "calcmenu/Drivetrain.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/CalculatorControls.h"
#include "calcmenu/ui/CalculatorSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"

namespace zl {

namespace {

// Item numbers inside the kSpecConditions section. An apply step below overwrites one of them with
// the result text: the tire radius goes to 15, the transmission gear to 16 and the final drive
// ratio to 17.
constexpr int kConditionsTireItem = 15;
constexpr int kConditionsGearItem = 16;
constexpr int kConditionsFinalDriveItem = 17;
constexpr const char* kTransmissionsFile = "\\exmp\\trans";

// Widens drop-down 1 into its caption panel by `twips`.
void widenMethodList(frmCalcData& w, int twips)
{
    // The left edge moves out by the same amount the width grows, so the right edge stays put: a
    // list at left 3000, width 1500, widened by 1000, becomes left 2000, width 2500 and still ends
    // at 4500. The caption gives up the same width on its right side, which keeps the two from
    // overlapping more than before. The change is relative, so a second call would widen the list
    // again.
    TwipsRect c = frmCalcData::twipsRect(w.Combo1(1));
    c.left -= twips;
    c.width += twips;
    frmCalcData::setTwipsRect(w.Combo1(1), c);
    TwipsRect p = frmCalcData::twipsRect(w.CalcSpec(1));
    p.width -= twips;
    frmCalcData::setTwipsRect(w.CalcSpec(1), p);
}

// Sets absolute twips, so the outcome does not depend on the list's earlier place or size. With
// 650, 950 and 2700 the caption is 650 wide and the list runs from 950 to 3650. The caption's left
// edge is left alone.
void placeMethodList(frmCalcData& w, int captionWidth, int listLeft, int listWidth)
{
    TwipsRect p = frmCalcData::twipsRect(w.CalcSpec(1));
    p.width = captionWidth;
    frmCalcData::setTwipsRect(w.CalcSpec(1), p);
    TwipsRect c = frmCalcData::twipsRect(w.Combo1(1));
    c.left = listLeft;
    c.width = listWidth;
    frmCalcData::setTwipsRect(w.Combo1(1), c);
    PlainCalcCombo(w, 1);
}

// The result text goes into test-conditions item `item`.
void putConditionsItem(ProgramState& s, int item, const std::string& text)
{
    // SpecStrings is one flat array; slot() turns the section and item into its index.
    s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(kSpecConditions, item))] = text;
}

// ---- modes 3 and 14 ----------------------------------------------------------------

class GearRatioSteps : public CalcModeSteps {
public:
    // The state and services are held by reference and must outlive this object. The window
    // callbacks are copied, so the caller's struct need not.
    GearRatioSteps(int mode, ProgramState& s, Services& services, const CalcMenuWindows& windows)
        : mode_(mode), s_(s), services_(services), windows_(windows)
    {
    }

    void setup(frmCalcData& w) override
    {
        // This mode keeps the entries the list already has. The other one appends two motorcycle
        // entries, and since recalc passes the bare list index on as the method, the order of the
        // entries is part of the contract with FinalDriveRatio.
        if (mode_ == kCalcFinalDriveMode) {
            widenMethodList(w, 1000);
            return;
        }
        placeMethodList(w, 650, 950, 2700);
        // LoadingChoices is 1 while entries are added and has to be back at 0 before setup ends.
        w.values().LoadingChoices = 1;
        w.Combo1(1)->addItem(kMotorcycleKnownReduction);
        w.Combo1(1)->addItem(kMotorcycleCalcReduction);
        w.values().LoadingChoices = 0;
    }

    void recalc(frmCalcData& w) override
    {
        // The mode picks the calculation: kCalcFinalDriveMode goes to DynoGearRatio,
        // kCalcFinalDriveRatio to FinalDriveRatio. Both return the same kind of view, so the code
        // after this line does not care which one ran.
        const CalcNumbers a = CalcInputNumbers(w);
        const int method = w.comboIndex(1);
        const GearMethodView v = mode_ == kCalcFinalDriveMode ? DynoGearRatio(method, a) : FinalDriveRatio(method, a);
        for (int i = 2; i <= 5; ++i) {
            // A method without a caption for this input leaves the text that is already there,
            // possibly one set by an earlier method.
            if (v.caption[static_cast<size_t>(i)])
                w.CalcSpec(i)->setText(frmCalcData::toQt(*v.caption[static_cast<size_t>(i)]));
            EnableCalcInput(w, i, v.enabled[static_cast<size_t>(i)]);
        }
        // The limits of input 2 depend on the method, so they are replaced at each recalculation.
        w.values().InputUpper[2] = v.input2Upper;
        w.values().InputLower[2] = v.input2Lower;
        ShowCalcResult(w, 0, v.result);
    }

    bool precheck(frmCalcData& w) override
    {
        // Sized 6 so that the index equals the control number; entries 0 and 1 stay blank. The
        // captions are read from the window because recalc may have changed them for the chosen
        // method.
        std::array<std::string, 6> captions{};
        for (int i = 2; i <= 5; ++i)
            captions[static_cast<size_t>(i)] = frmCalcData::fromQt(w.CalcSpec(i)->text());
        // The questions come one after another, and the first answer other than Yes stops the
        // check and returns false without asking the rest.
        for (const std::string& q : GearCheckQuestions(w.comboIndex(1), CalcInputNumbers(w), captions))
            if (services_.dialogs.message(q, MsgButtons::YesNo, MsgIcon::Question, kUnusualGearTitle, 1) !=
                MsgAnswer::Yes)
                return false;
        return true;
    }

    // In the dyno case the stored item is written here just when the callback is unset or returns
    // false. When it returns true, the text went to the screen and the store is left alone.
    bool apply(frmCalcData& w) override
    {
        const std::string text = w.outputText(0);
        if (mode_ == kCalcFinalDriveRatio) {
            putConditionsItem(s_, kConditionsFinalDriveItem, text);
            return true;
        }
        // The dyno screen's gear-ratio box, as if typed; with no dyno screen
        // open, the dyno item of the test.
        if (!windows_.setSpecScreenText || !windows_.setSpecScreenText(kSpecDyno, kDynoRatioItem, text))
            s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecDyno, kDynoRatioItem))] = text;
        return true;
    }

private:
    int mode_;
    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
};

// ---- mode 23 -----------------------------------------------------------------------------

class TireRadiusSteps : public CalcModeSteps {
public:
    explicit TireRadiusSteps(ProgramState& s) : s_(s) {}

    void setup(frmCalcData& w) override { placeMethodList(w, 1250, 1600, 2130); }

    void recalc(frmCalcData& w) override
    {
        const TireRadiusView v = TireRadius(w.comboIndex(1), CalcInputNumbers(w), w.comboIndex(3),
                                            s_.prefs.Pref[kPrefMetric] == 1);
        // An unchanged view leaves the enabled inputs and both results as they were, so its other
        // fields must not be used.
        if (!v.changed)
            return;
        for (int i = 2; i <= 7; ++i)
            EnableCalcInput(w, i, v.enabled[static_cast<size_t>(i)]);
        ShowCalcResult(w, 0, v.radius);
        ShowCalcResult(w, 1, v.second);
    }

    bool apply(frmCalcData& w) override
    {
        // Output 0, the radius, is what gets stored; the second result is for display.
        putConditionsItem(s_, kConditionsTireItem, w.outputText(0));
        return true;
    }

private:
    ProgramState& s_;
};

// ---- mode 30 -----------------------------------------------------------------------------

class TransmissionGearSteps : public CalcModeSteps {
public:
    TransmissionGearSteps(ProgramState& s, Services& services) : s_(s), services_(services) {}

    void setup(frmCalcData& w) override
    {
        // List 2 stays without gears until a transmission is picked, so setup fills list 1 alone.
        widenMethodList(w, 900);
        PlainCalcCombo(w, 1);
        PlainCalcCombo(w, 2);
        FillTransmissionLists(w, 0);
    }

    // Just notes which list was clicked; the next recalc does the refill. The flag is assigned,
    // not accumulated, so a click on another list before that recalc would drop a pending refill.
    void comboClicked(frmCalcData&, int index) override { refillGears_ = index == 1; }

    void recalc(frmCalcData& w) override
    {
        // Refilling clears the chosen gear, so it must happen once per transmission click and not
        // on each recalculation. Otherwise picking a gear would wipe that same pick before its
        // ratio was read.
        if (refillGears_) {
            refillGears_ = false;
            FillTransmissionLists(w, 1);
        }
        // Right after a refill no gear is chosen, the index is -1 and the result is shown blank.
        const int gear = w.comboIndex(2);
        const std::string ratio = gear < 0 ? std::string() : GearRatioOfEntry(frmCalcData::fromQt(w.Combo1(2)->itemText(gear)));
        ShowCalcResult(w, 0, ratio);
    }

    bool apply(frmCalcData& w) override
    {
        putConditionsItem(s_, kConditionsGearItem, w.outputText(0));
        return true;
    }

private:
    // Kind 0 lists the transmissions, kind 1 the gears of the one chosen
    // (none chosen afterwards). The file is read whole each time.
    void FillTransmissionLists(frmCalcData& w, int kind)
    {
        std::string problem;
        // A problem met while filling the gears is not reported; the gear list then holds whatever
        // the records still give, which may be nothing.
        const auto records = ReadExampleTransmissions(s_.path(kTransmissionsFile), &problem);
        // Named once, when the list of transmissions is filled.
        if (!problem.empty() && kind == 0)
            services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, "Example Transmissions");
        w.values().LoadingChoices = 1;
        if (kind == 0) {
            w.Combo1(1)->clear();
            for (const auto& r : records)
                w.Combo1(1)->addItem(frmCalcData::toQt(r.name));
            // Qt selects the first entry added to an empty combo box, so the choice has to be
            // taken back explicitly.
            w.Combo1(1)->setCurrentIndex(-1);
        } else {
            QComboBox* gears = w.Combo1(2);
            gears->clear();
            // The row in list 1 is used as the index into records read afresh, which relies on the
            // list keeping file order. The bounds test covers no choice and a file that has become
            // shorter since the list was filled.
            const int chosen = w.comboIndex(1);
            if (chosen >= 0 && chosen < static_cast<int>(records.size()))
                for (const std::string& entry : TransmissionGearEntries(records[static_cast<size_t>(chosen)]))
                    gears->addItem(frmCalcData::toQt(entry));
            gears->setCurrentIndex(-1);
        }
        w.values().LoadingChoices = 0;
    }

    ProgramState& s_;
    Services& services_;
    bool refillGears_ = false;
};

} // namespace

// Returns nullptr for a mode that is not handled here, so the caller has to test the result. The
// steps keep references to s and services, which must live longer than they do.
std::unique_ptr<CalcModeSteps> MakeDrivetrainSteps(int mode, ProgramState& s, Services& services,
                                                   const CalcMenuWindows& windows)
{
    switch (mode) {
    case kCalcFinalDriveMode:
    case kCalcFinalDriveRatio:
        return std::make_unique<GearRatioSteps>(mode, s, services, windows);
    case kCalcTireDiameter:
        return std::make_unique<TireRadiusSteps>(s);
    case kCalcTransGear:
        return std::make_unique<TransmissionGearSteps>(s, services);
    default:
        return nullptr;
    }
}

} // namespace zl
