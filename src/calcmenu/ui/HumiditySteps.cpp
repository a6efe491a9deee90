// Modes 50 (dew point) and 51 (relative humidity) for the test conditions'
// humidity figure.
#include <QComboBox>
#include <QLabel>

#include "calcmenu/CalcModes.h"
#include "calcmenu/Psychrometrics.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "calcmenu/ui/CalculatorControls.h"
#include "calcmenu/ui/CalculatorSteps.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"

namespace zl {

namespace {

// The dry bulb item is read to prefill the inputs; the humidity item is overwritten by apply in
// both modes.
constexpr int kConditionsDryBulbItem = 2;
constexpr int kConditionsHumidityItem = 3;

// Method 0 works from inputs 2 and 3, the other methods from inputs 4 and 5 and the table file.
// The mode decides which text is made of them.
class HumiditySteps : public CalcModeSteps {
public:
    HumiditySteps(int mode, ProgramState& s, Services& services) : mode_(mode), s_(s), services_(services) {}

    void setup(frmCalcData& w) override
    {
        if (mode_ != kCalcDewPoint)
            return;
        // The dry bulb starts at the test's air temperature.
        const std::string& dry = conditions(kConditionsDryBulbItem);
        // Inputs 2 and 4 both get it, so the value is there whichever method is chosen.
        w.setInputText(2, dry);
        w.setInputText(4, dry);
    }

    void recalc(frmCalcData& w) override
    {
        const int method = w.comboIndex(1);
        // With method 0 inputs 2 and 3 are enabled, with method 1 inputs 4 and 5, and with no
        // method none. The last result stays on view in that case.
        for (int i = 2; i <= 5; ++i)
            EnableCalcInput(w, i, method >= 0 && (method == 0) == (i <= 3));
        if (method < 0)
            return;
        HumidityInputs in;
        in.method = method;
        in.in2 = Val(w.inputText(2));
        in.in3 = Val(w.inputText(3));
        // Kept as text, unlike inputs 2 and 3, so that a blank can be told from a zero below.
        in.in4 = w.inputText(4);
        in.in5 = w.inputText(5);
        in.metric = s_.prefs.Pref[kPrefMetric] == 1;
        std::optional<RhTable> table;
        // The file is read again at each recalculation that has both inputs. A failed read is
        // reported once per window, and the calculation goes on without a table.
        if (method != 0 && !in.in4.empty() && !in.in5.empty()) {
            table = ReadRhTable(s_.path(kRhTableFile));
            if (!table && !tableMessageShown_) {
                tableMessageShown_ = true;
                services_.dialogs.message(RhTableMissingMessage(kRhTableFile), MsgButtons::OK, MsgIcon::Exclamation,
                                          "Psychrometric Table");
            }
        }
        // Points into the local optional, so it is valid until recalc returns and must not be
        // kept.
        in.table = table ? &*table : nullptr;
        ShowCalcResult(w, 0, mode_ == kCalcDewPoint ? DewPointText(in) : RelativeHumidityText(in));
    }

    bool apply(frmCalcData& w) override
    {
        s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecConditions, kConditionsHumidityItem))] =
            w.outputText(0);
        return true;
    }

private:
    const std::string& conditions(int item) const
    {
        return s_.specs.SpecStrings[static_cast<size_t>(s_.layout.slot(kSpecConditions, item))];
    }

    int mode_;
    ProgramState& s_;
    Services& services_;
    bool tableMessageShown_ = false;
};

} // namespace

// Returns nullptr for other modes. The state and services are held by reference and must outlive
// the steps.
std::unique_ptr<CalcModeSteps> MakeHumiditySteps(int mode, ProgramState& s, Services& services)
{
    if (mode != kCalcDewPoint && mode != kCalcRelHumidity)
        return nullptr;
    return std::make_unique<HumiditySteps>(mode, s, services);
}

} // namespace zl
