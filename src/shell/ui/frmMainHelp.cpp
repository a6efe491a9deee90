// The main window's Help menu and Preferences command.
#include "shell/ui/frmMain.h"

#include <QAction>

#include "core/ProgramState.h"
#include "shell/HelpPages.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmPref.h"

namespace zl {

void frmMain::connectHelpCommands()
{
    auto wire = [this](const char* item, auto handler) {
        built_.insert(item);
        QAction* a = items_.at(item);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    wire("mnuHelpHelp", [this] { ShowHelpTopic(s_, kHelpMain, false, this); });
    wire("mnuPreferences", [this] { ShowPreferences(s_, services_, this); });
}

} // namespace zl
