// The calculation menu opened from the main window and the windows it
// reaches through it.
#include "shell/ui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "calcmenu/ui/frmCalcData.h"
#include "comms/CalibrationRead.h"
#include "comms/LiveBackend.h"
#include "comms/LiveEngine.h"
#include "comms/ui/frmComPort.h"
#include "shell/MessageScreen.h"
#include "core/ProgramState.h"
#include "library/ui/frmNewTest.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmIntroHelp.h"
#include "specs/ui/SpecScreen.h"

namespace zl {

CalcMenuWindows frmMain::calcMenuWindows()
{
    CalcMenuWindows w;
    w.showHelp = [this](bool modal) {
        QWidget* over = QApplication::activeWindow() ? QApplication::activeWindow() : static_cast<QWidget*>(this);
        ShowHelpTopic(s_, s_.ui.HelpTopic, modal, over);
    };
    w.showGraphWindow = [this] { showSelectedGraph(); };
    w.fillResultsGrid = [this] { showComputedReport(); };
    // The pickers of the new test's operator and engine number write into
    // the new-test window while it is open.
    w.newTestOperator = [this] {
        auto* n = qobject_cast<frmNewTest*>(newTest_.data());
        return n ? n->operatorName() : std::string();
    };
    w.setNewTestOperator = [this](const std::string& name) {
        if (auto* n = qobject_cast<frmNewTest*>(newTest_.data()))
            n->setOperator(name);
    };
    w.setNewTestEngineNumber = [this](const std::string& number) {
        if (auto* n = qobject_cast<frmNewTest*>(newTest_.data()))
            n->setEngineNumber(number);
    };
    if (auto tips = tipsOf({}))
        w.showInfoNote = [this, tips] { tips(s_.ui.InfoNoteId); };
    // The channel panels' Read buttons: one calibration read of the live
    // readings engine into the panel.
    w.readCurrentValues = [this](int mode, int subIndex, CalibrationReadTarget& target) {
        LiveWindows live;
        live.calibration = &target;
        live.messageScreen = [this] { ShowMessageScreen(s_, services_.dialogs); };
        std::array<int16_t, 5> divisors = s_.channels.RpmDivisor;
        ReadCurrentValues(s_, services_, live, divisors, mode, subIndex);
    };
    w.compareBoxConfiguration = [this] {
        s_.comms.NoiseEditMode = 0;
        showDownloadWindow(QApplication::activeWindow());
    };
    // The spec screen open behind the window (the one its calculator
    // buttons opened it from).
    w.specScreenText = [this](int section, int item) -> std::optional<std::string> {
        const SpecScreen* screen = specScreen();
        if (screen && screen->section() != section)
            screen = nullptr;
        QLineEdit* e = screen ? screen->specData(item) : nullptr;
        if (!e)
            return std::nullopt;
        return toProgramText(e->text());
    };
    w.setSpecScreenText = [this](int section, int item, const std::string& text) {
        const SpecScreen* screen = specScreen();
        if (screen && screen->section() != section)
            screen = nullptr;
        QLineEdit* e = screen ? screen->specData(item) : nullptr;
        if (!e)
            return false;
        e->setText(fromProgramText(text));
        return true;
    };
    w.specScreenChoice = [this](int section, int item) -> std::optional<int> {
        const SpecScreen* screen = specScreen();
        if (screen && screen->section() != section)
            screen = nullptr;
        QComboBox* c = screen ? screen->cmbSpecData(item) : nullptr;
        if (!c)
            return std::nullopt;
        return c->currentIndex();
    };
    return w;
}

void frmMain::showCalcMenu(int mode, QWidget* over, bool modal)
{
    s_.ui.ChildFormOpen = 1;
    s_.ui.CalcMode = mode;
    ShowCalcData(s_, services_, calcMenuWindows(), over ? over : this, modal);
}

} // namespace zl
