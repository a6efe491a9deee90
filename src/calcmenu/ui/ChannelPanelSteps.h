// The channel setup panels of the calculation menu: one logger channel's
// sensor and calibration (engine RPM 6, dyno pick-up 39, frequency 7,
// analog 20, switch 21, timer 22) and the digital output settings (55).
//
// A panel edits channel CalChannel of the channel setup the logger specs
// screen shows: the master copy while a new test is being set up, else the
// current test's own. Nothing is written before "Keep"; Cancel leaves the
// channel as it was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calcmenu/CalTable.h"
#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/ui/CalcModeSteps.h"
#include "comms/CalibrationRead.h"

class QLabel;
class QWidget;

namespace zl {

struct ProgramState;
struct Services;

class ChannelPanelBase : public CalcModeSteps {
public:
    ChannelPanelBase(ProgramState& s, Services& services, CalcMenuWindows windows);

protected:
    int channel() const;
    // The description and name of channel `c` in the copy the logger
    // screen shows.
    std::string& typeOf(int c);
    std::string& nameOf(int c);
    bool allowCorrection() const;   // preference 20
    bool metric() const;            // preference 36
    // The result line widened `by` twips to the left (its name panel
    // narrowed as much) and shown in plain type.
    static void widenResult(frmCalcData& w, int by);
    // The explanation, its frame, the buttons and the window grow by `by`.
    static void growComment(frmCalcData& w, int by);
    // A box widened `by` twips to the left and its caption narrowed.
    static void widenLeft(QWidget* box, int by, QWidget* caption, int captionBy);
    static std::string comboText(const frmCalcData& w, int i);
    // The list of drop-down `i` replaced (nothing selected).
    static void setChoices(frmCalcData& w, int i, const std::vector<std::string>& choices);
    static std::vector<std::string> choicesOf(const frmCalcData& w, int i);
    // Marks the channel setup changed for the logger screen.
    void changed();
    // Appends to the explanation (Label1); line breaks are carriage returns.
    static void addExplanation(frmCalcData& w, const std::string& text);
    static void showWithCaption(frmCalcData& w, int i, bool on);

    // While a panel loads: its choices run no recalculation.
    struct Loading {
        frmCalcData& w;
        bool& flag;
        Loading(frmCalcData& window, bool& f);
        ~Loading();
    };

    ProgramState& s_;
    Services& services_;
    CalcMenuWindows windows_;
    bool loading_ = false;
};

// Mode 6: the engine RPM channel.
class EngineRpmSteps : public ChannelPanelBase {
public:
    using ChannelPanelBase::ChannelPanelBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;

private:
    bool dynoShown_ = false;
    int row_ = 0;   // RpmPulseRow
};

// Mode 39: the dyno pick-up of the EZ dyno box.
class EzDynoSteps : public ChannelPanelBase {
public:
    using ChannelPanelBase::ChannelPanelBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
};

// Modes 21 and 22: a switch or timer channel's function and name.
class FunctionSteps : public ChannelPanelBase {
public:
    using ChannelPanelBase::ChannelPanelBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
};

// Mode 55: the digital output settings.
class DigitalOutSteps : public ChannelPanelBase {
public:
    using ChannelPanelBase::ChannelPanelBase;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
};

// What the frequency and analog panels share: the calibration table with
// its preview and row buttons, the Read buttons and the live read, the
// correction read and the "Details" menu.
class CalibrationPanelSteps : public ChannelPanelBase, public CalibrationReadTarget {
public:
    CalibrationPanelSteps(ProgramState& s, Services& services, CalcMenuWindows windows);
    ~CalibrationPanelSteps() override;

    void command6(frmCalcData& w, int index) override;
    void command7(frmCalcData& w, int index) override;
    void popupItem(frmCalcData& w, int index) override;

    // CalibrationReadTarget.
    void setInput(int index, const std::string& text) override;
    int rangeChoice() override;

    CalCells cells(const frmCalcData& w) const;
    void setCells(frmCalcData& w, const CalCells& cells);
    // The preview's scale labels (Label7(0..3)) and the table headings.
    QLabel* scaleLabel(int k) const { return scale_.at(static_cast<size_t>(k)); }
    QLabel* heading(int k) const { return headings_.at(static_cast<size_t>(k)); }

protected:
    // Builds the table frame's controls right of the panel (hidden).
    void buildTable(frmCalcData& w, int top);
    void showTable(frmCalcData& w, bool on);
    // Headings and preview from the 20 cells.
    void RefreshCalTable(frmCalcData& w);
    void SortCalRows(frmCalcData& w);
    // Places Read button `k` beside input `input` (the caption narrowed).
    void placeReadButton(frmCalcData& w, int k, int input);
    // The panel's range entry (mode 20's range list; counts in mode 7).
    virtual int rangeEntry(const frmCalcData& w) const = 0;
    virtual int correctionInput() const = 0;
    // The uncorrected engineering value of `reading` (the correction input's
    // text after the read) under the description composed so far.
    virtual double uncorrectedValue(frmCalcData& w, const std::string& reading) = 0;
    // The engine mode and sub-index of Read button `k`.
    virtual std::pair<int, int> readRequest(const frmCalcData& w, int k) const = 0;
    virtual void afterCorrectionRead(frmCalcData&, bool /*answered*/) {}
    // The desired reading of a correction read; nullopt when cancelled.
    virtual std::optional<std::string> desiredReading();
    bool readsAvailable() const;

    frmCalcData* window_ = nullptr;
    bool answered_ = false;
    int tableReadInput_ = 0;   // a table read's cell (the engine's input is redirected there)
    std::array<QLabel*, 10> rowLetters_{};
    std::array<QLabel*, 4> headings_{};
    std::array<QLabel*, 4> scale_{};
};

// Mode 7: a frequency channel.
class FrequencyPanelSteps : public CalibrationPanelSteps {
public:
    using CalibrationPanelSteps::CalibrationPanelSteps;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;

protected:
    int rangeEntry(const frmCalcData&) const override { return 0; }
    int correctionInput() const override { return 9; }
    double uncorrectedValue(frmCalcData& w, const std::string& reading) override;
    std::pair<int, int> readRequest(const frmCalcData& w, int k) const override;

private:
    void fillSensorTypeList(frmCalcData& w);
    std::string explanation_;
    std::string rememberedInput8_;
};

// Mode 20: an analog channel (and the accelerometer axes and switch inputs).
class AnalogPanelSteps : public CalibrationPanelSteps {
public:
    using CalibrationPanelSteps::CalibrationPanelSteps;
    void setup(frmCalcData& w) override;
    void recalc(frmCalcData& w) override;
    bool precheck(frmCalcData& w) override;
    bool apply(frmCalcData& w) override;
    QLabel* thermocouplePicture() const { return image1_; }

protected:
    int rangeEntry(const frmCalcData& w) const override;
    int correctionInput() const override { return 8; }
    double uncorrectedValue(frmCalcData& w, const std::string& reading) override;
    std::pair<int, int> readRequest(const frmCalcData& w, int k) const override;
    std::optional<std::string> desiredReading() override;
    void afterCorrectionRead(frmCalcData& w, bool answered) override;

private:
    // Ends a re-zero's channel as cancelled after a refusal.
    void refuse(frmCalcData& w, const std::string& message);
    std::string powerTag_;
    bool dynoWarned_ = false;
    bool signalShown_ = false;
    QLabel* image1_ = nullptr;
};

} // namespace zl
