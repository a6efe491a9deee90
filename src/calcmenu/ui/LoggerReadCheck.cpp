// The logger check that comes before every live read of the calculation menu.
#include "calcmenu/ui/LoggerReadCheck.h"

#include <QApplication>
#include <string>

#include "calcmenu/CalcMenuWindows.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "specs/LoggerSpecs.h"

namespace zl {

bool LoggerNeedsCheckBeforeRead(const ProgramState& s)
{
    return s.dat.DatIsV2 > 0 && s.dat.LoggerFamily == kFamilyClassic;
}

bool CheckLoggerBeforeRead(ProgramState& s, Services& services, const CalcMenuWindows& windows, frmCalcData& w)
{
    auto& ui = s.ui;
    // A match of 2 from an earlier read skips the question. Values 0 and -1 ask again, so a
    // mismatch the user declined to mend comes up at the next read.
    if (ui.BoxConfigMatch > 0)
        return true;
    if (services.dialogs.message("To have the program read the Zephlog II's signals, you must have the box attached "
                                 "to your computer through the Downloading cable.  Is this attached now?",
                                 MsgButtons::YesNo, MsgIcon::Question, "Zephlog II Hooked Up?") != MsgAnswer::Yes) {
        // True does not mean the box was compared: BoxConfigMatch keeps its value of 0 or below,
        // and the caller has to look at it.
        QApplication::restoreOverrideCursor();
        return true;
    }
    s.logger.ConfigSendContinue = 0;
    ui.KeepCalcOpen = 1;
    ui.ChildFormOpen = 1;
    s.flags.AbortRequest = 0;
    ui.BoxCommand = 1;
    // Marks the comparison as not yet decided. Only 2 counts as a match afterwards, so a
    // comparison that leaves 1 here, or an empty callback, ends in the mismatch question.
    ui.BoxConfigMatch = 1;
    s.comms.DownloadStarted = 0;
    if (windows.compareBoxConfiguration)
        windows.compareBoxConfiguration();
    ui.KeepCalcOpen = 0;
    if (ui.BoxConfigMatch == 2)
        return true;
    // Set before the question, so that a Yes leaves 0 and the next read compares afresh; a No
    // changes it to -1.
    ui.BoxConfigMatch = 0;
    const std::string CR = "\r";
    if (services.dialogs.message(
            "The current Zephlog settings do not match the Zephlog II configuration.  Reading the Zephlog II's "
            "signals is not reliable." + CR + CR +
                "To be able to read the Zephlog II's signals accurately, you must return to the Zephlog Specs screen "
                "and save the current specs as the Master Zephlog specs (click on File, then Save as Master Zephlog)." +
                CR + CR + "Do you want to return to the Zephlog Specs screen now?",
            MsgButtons::YesNo, MsgIcon::Question, "Return to Zephlog Specs Screen?") == MsgAnswer::Yes) {
        QApplication::restoreOverrideCursor();
        w.cancel();
        return false;
    }
    ui.BoxConfigMatch = -1;
    return true;
}

} // namespace zl
