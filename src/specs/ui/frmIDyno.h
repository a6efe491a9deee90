// The dyno specs screen: how torque is measured, the rotating parts of an
// inertia dyno with their computed inertia and RPM limit, the coastdown
// readings with the loss power they imply, the dyno type and ratio, and the
// master dyno specs.
#pragma once

#include <array>
#include <vector>

#include "specs/DynoSection.h"
#include "specs/DynoWheels.h"
#include "specs/ui/SpecScreen.h"

class QCheckBox;
class QGroupBox;

namespace zl {

class DynoSketch;
struct DynoSpecsScreen;

class frmIDyno : public SpecScreen {
    Q_OBJECT
public:
    frmIDyno(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent = nullptr);

    QLabel* inertiaLabel(int index) const { return label3_[index]; }   // rows 0-9, percents 10-19, total 20
    QLabel* rpmLimitLine() const { return label8_; }
    QPushButton* rpmLimitButton() const { return command3_; }
    QLabel* torqueChannelLine() const { return label4_; }
    QGroupBox* inertiaFrame() const { return frame3D1_; }
    QGroupBox* torqueFrame() const { return frame3D8_; }
    QLabel* lossLabel(int k) const { return lossLabel_[k]; }
    QCheckBox* includeBox(int k) const { return check1_[k]; }
    int dynoChanged() const { return edited() ? 1 : 0; }

    void setDynoTypeFrames();
    void refreshDynoSpecs();
    void layoutDynoScreen(int mode);
    void updateChecks();
    void loadDynoControls();
    bool saveDynoSpecs();
    // The torque measurement menu: 0 inertia, -97 torque arm, -98 pump.
    void chooseTorqueMethod(int method);
    void openMasterDynoSpecs();
    void saveAsMasterDynoSpecs();
    void showRpmNotice();
    void showKestrodyneLosses();
    // Print: a picture of the screen with the test, the time and the
    // comment; true when a page was printed.
    bool printDynoSpecs();
    QLabel* reportCommentLabel() const { return label6_; }
    void leaveTextInput(int item) override;

protected:
    void beforeHelp() override;
    void afterHelp() override;
    void fillInputs() override;
    void afterFill() override;
    void offerTips() override;
    void store() override { saveDynoSpecs(); }
    void unloadStoreAndSave() override;
    void choiceEdited(int item) override;
    std::string textUsedWhenBlank(int item) const override;
    std::string shownBeyondInputs() const override;
    bool derivedDisplay(int item) const override;
    void onEdited() override;
    bool setsSpecsEdited() const override { return false; }
    void keepFlags() override;
    void restoreFlags() override;

private:
    DynoTableInput tableInput() const;
    void saveMaster();
    bool chassis() const;
    int torqueMethod() const;
    bool armWithInertia() const;
    DynoSpecsScreen screenValues() const;
    void storeSection();

    QGroupBox* frame3D1_ = nullptr;
    QGroupBox* frame3D2_ = nullptr;
    QGroupBox* frame3D8_ = nullptr;
    QLabel* rowCaption_[kDynoRows] = {};
    QLabel* label3_[21] = {};
    QLabel* label8_ = nullptr;
    QLabel* label6_ = nullptr;
    QPushButton* command3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* chassisNote_ = nullptr;
    QLabel* unitLine_ = nullptr;
    QLabel* weightCaption_ = nullptr;
    QLabel* lossLabel_[3] = {};
    std::vector<QLabel*> coastdownCaptions_;
    QCheckBox* check1_[6] = {};
    DynoSketch* picture1_ = nullptr;
    int torqueTypeAtLoad_ = 0;
    std::array<double, 4> absorberAnswered_{};     // items 53..56 as last answered for
    bool loadPending_ = true;
    bool masterCompared_ = false;
    int specsChangedKept_ = 0;
    DynoTableResult table_;
    bool tableComputed_ = false;   // the table's figures stand for the boxes as they are
};

} // namespace zl
