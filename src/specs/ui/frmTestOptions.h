// The test conditions screen: the weather during the test and how it was
// entered, the type of run, the correction standard and the engine-inertia
// correction, the absorber dyno's pull specs and, for chassis dynos, a named
// vehicle description with three values that can be saved and recalled.
#pragma once

#include <array>

#include "specs/ui/SpecScreen.h"

class QGroupBox;

namespace zl {

class frmTestOptions : public SpecScreen {
    Q_OBJECT
public:
    frmTestOptions(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent = nullptr);

    QGroupBox* vehicleFrame() const { return vehicleFrame_; }
    QGroupBox* absorberFrame() const { return absorberFrame_; }
    QLabel* densityAltitudeLabel(int i) const { return valueLabel_[i]; }
    QPushButton* vehicleButton(int i) const { return command1_[i]; }

    // The weather captions and density altitudes for the kind chosen.
    void setWeatherCaptions();
    // Mode 0 saves the vehicle description shown, mode 1 offers the saved
    // values of the name chosen.
    void saveVehicleDescription(int mode);
    void measureButton();

protected:
    void afterFill() override;
    void helpRecordsRead(std::vector<HelpRecord>& records) override;
    void offerTips() override;
    void store() override;
    void unloadStoreAndSave() override;
    bool rangeChecked(int item) const override;
    void afterRangeCheck(int item, const std::string& textAtFocus) override;
    void choiceEdited(int item) override;

private:
    void refresh();
    void convertWeatherKind(int newKind);
    // Saves the test and finds its runs again; false when the save was
    // refused or failed (nothing found again).
    bool redetermineRuns();
    void openCalculator(int mode);
    std::array<std::string, 4> vehicleCaptions() const;

    QGroupBox* vehicleFrame_ = nullptr;
    QGroupBox* absorberFrame_ = nullptr;
    QLabel* valueLabel_[2] = {};          // items 5 and 6
    QPushButton* command1_[3] = {};       // Save, Open, Meas.
    int weatherKind_ = 0;                 // the kind before the current change
    std::array<std::string, 2> densityAltitudes_;
};

} // namespace zl
