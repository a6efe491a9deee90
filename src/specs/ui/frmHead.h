// The engine specs screen: the engine's geometry and build, valves and
// ports, fuel system, customer and engine number, the engine notes, the
// displacement and chamber volumes, and the engine-file menu.
#pragma once

#include "specs/ui/SpecScreen.h"

class QPlainTextEdit;

namespace zl {

class frmHead : public SpecScreen {
    Q_OBJECT
public:
    frmHead(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent = nullptr);

    QLabel* volumeLabel(int i) const { return label5_[i]; }
    QLabel* engineNumberLabel() const { return label4_; }
    QLabel* inertiaNote() const { return inertiaNote_; }
    QLabel* unitLabel(int item) const;
    QPlainTextEdit* notesBox() const { return text1_; }

    // The File menu and the engine-number change.
    void newEngine();
    void openEngine(bool example);
    void saveEngine();
    void saveEngineAs();
    void changeEngineNumber();
    // Print (a picture of the screen with the headings, the comment and
    // the test) or Print Blank Worksheet (the screen with every input
    // empty); true when a page was printed.
    bool printEngine(bool worksheet);
    void refreshVolumes();

protected:
    void beforeHelp() override;
    void afterHelp() override;
    void fillInputs() override;
    void afterFill() override;
    void offerTips() override;
    void store() override;
    void unloadStoreAndSave() override;
    std::string warningName(int item) const override;
    bool engineRules() const override { return true; }
    bool takesHelpCaption(int item) const override { return item < 23 || item > 30; }
    void afterRangeCheck(int item, const std::string& textAtFocus) override;
    void choiceEdited(int item) override;
    void keepFlags() override;
    void restoreFlags() override;
    void onEdited() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool metricUnits() const;
    void refreshFuelCaption();
    void refreshHighlight();
    void fillCustomers();
    void showTip(int tip);

    QLabel* label5_[3] = {};
    QLabel* label4_ = nullptr;
    QLabel* inertiaNote_ = nullptr;
    std::map<int, QLabel*> unitLabels_;
    QPlainTextEdit* text1_ = nullptr;
    bool fileCommand_ = false;
    int engineChangedKept_ = 0;
    int specsChangedKept_ = 0;
};

} // namespace zl
