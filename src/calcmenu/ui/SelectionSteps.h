// The calculation menu's graph selection (mode 1) and report selection
// (mode 2): their steps in the window, over the rules of GraphSelection and
// ReportSelection.
#pragma once

#include <vector>

#include <optional>

#include "calcmenu/CalcLayout.h"
#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/ReportSelection.h"
#include "calcmenu/SelectionLists.h"
#include "calcmenu/ui/CalcModeSteps.h"

class QWidget;

namespace zl {

struct ProgramState;
struct Services;

// What both selections do with the data-type list and the run choices.
class SelectionStepsBase : public CalcModeSteps {
public:
    SelectionStepsBase(ProgramState& s, Services& services, CalcMenuWindows windows)
        : s_(s), services_(services), windows_(std::move(windows))
    {
    }
    const std::vector<DataTypeItem>& dataTypes() const { return items_; }

protected:
    // Fills List1 from the data-type list `which` (PLOTTYPES kind) and picks
    // the items whose flag is at least `atLeast`.
    void fillDataTypes(frmCalcData& w, int which, const std::array<int, 100>& flags, int atLeast);
    std::vector<bool> picks(const frmCalcData& w) const;
    void setPicks(frmCalcData& w, const std::vector<bool>& picked);
    // AddMoreLaps: refills the run drop-down `combo` with the current test's
    // runs (when it has 2 or more) and widens it once by 100 to the left,
    // from where the layout put it, its caption narrowed by 100.
    void addMoreLaps(frmCalcData& w, int combo);
    // Drop-downs 1 to 10 in a normal font; output 0 hidden.
    static void plainCombosNoOutput(frmCalcData& w);
    // Appends "MPH" and "KPH" to drop-down `combo` for a chassis dyno.
    void addSpeedChoices(frmCalcData& w, int combo);
    // The last steps of both setups: "Use Calc Value" captioned, the window
    // kept open past its first deactivation, drop-down 1 given a choice, the
    // window's height.
    void finishSetup(frmCalcData& w, const char* useCaption);

    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
    std::vector<DataTypeItem> items_;

private:
    // The run drop-down and its caption as they stood before the first
    // widening.
    std::optional<TwipsRect> runCombo_, runCaption_;
};

class GraphSelectionSteps : public SelectionStepsBase {
public:
    using SelectionStepsBase::SelectionStepsBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
    void command8(frmCalcData& w, int index) override;
};

class ReportSelectionSteps : public SelectionStepsBase {
public:
    using SelectionStepsBase::SelectionStepsBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    void comboClicked(frmCalcData& w, int index) override;
    bool apply(frmCalcData& w) override;
    void command8(frmCalcData& w, int index) override;

    // RefreshReportSpecs: ReportSpecs back into the inputs, the run choices
    // and the data-type list rebuilt, the flagged types picked.
    void refreshReportSpecs(frmCalcData& w);

private:
    ReportInputs readInputs(const frmCalcData& w) const;
    void showSavedSettings(frmCalcData& w);
    void hideSavedSettings(frmCalcData& w);
    // The controls the saved-settings panel meets, hidden while it shows.
    std::vector<QWidget*> underPanel_;
    void listSavedSettings(frmCalcData& w);
};

} // namespace zl
