// The calculation menu opened from the main window and the windows it
// reaches through it.
#include "shell/ui/frmMain.h"

#include <QApplication>

#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmIntroHelp.h"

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
    if (infoTip_)
        w.showInfoNote = [this] { infoTip_(s_.ui.InfoNoteId); };
    return w;
}

void frmMain::showCalcMenu(int mode, QWidget* over, bool modal)
{
    s_.ui.ChildFormOpen = 1;
    s_.ui.CalcMode = mode;
    ShowCalcData(s_, services_, calcMenuWindows(), over ? over : this, modal);
}

} // namespace zl
