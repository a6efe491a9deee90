#include "shell/ExitSequence.h"

#include "comms/UsbBox.h"
#include "core/ConfigFile.h"
#include "core/PrefFiles.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "library/LibraryWindows.h"
#include "library/QueryQuit.h"

namespace zl {

bool RunExitSequence(ProgramState& s, Dialogs& dialogs, const std::string& comment, const LibraryWindows& windows,
                     Services* services)
{
    s.specs.notes.TestNotes = comment;

    // The save of the current test adds it to the history log, which writes
    // the configuration file; the exit writes it once, below.
    int cancel = 0;
    ++s.config.ConfigWritesHeld;
    QueryQuit(s, dialogs, cancel, windows);
    --s.config.ConfigWritesHeld;
    if (cancel == 1)
        return false;

    // Preferences whose save failed are not in the files: the program does
    // not end over them without asking again.
    if (!s.prefs.NotSavedFile.empty() &&
        dialogs.message(PrefsNotSavedText(s.prefs, "The Preferences could not be saved.  This file could not be written:",
                                          "Quit without saving the Preferences?"),
                        MsgButtons::YesNo, MsgIcon::Exclamation, "Preferences Not Saved", 1) != MsgAnswer::Yes)
        return false;

    // The USB boxes: the ports are closed and the box's fan switched off.
    const double loggerType = Val(s.specs.SpecStrings[s.layout.slot(kSpecLogger, kLoggerTypeItem)]);
    if (services && (loggerType == 4 || loggerType == 5 || s.usb.UsbWeatherFound == 1) && s.usb.UsbComPort >= 1 &&
        s.usb.UsbComPort <= 16) {
        CloseUSBBox(s, *services);
        dialogs.message(UsbFanOffMessage(s.usb.UsbDeviceMini));
    }

    SaveLoadConfig(s, dialogs, 1);
    return true;
}

} // namespace zl
