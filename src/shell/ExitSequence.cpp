#include "shell/ExitSequence.h"

#include "core/ConfigFile.h"
#include "core/ProgramState.h"
#include "library/LibraryWindows.h"
#include "library/QueryQuit.h"

namespace zl {

bool RunExitSequence(ProgramState& s, Dialogs& dialogs, const std::string& comment, const LibraryWindows& windows)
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

    // USB LOGGER BOX: when the current test's logger type (logger specs
    // item 0) is 4 or 5, or a USB weather station was found, and the USB
    // port is 1 to 16, the ports are closed and the box's fan switched off
    // here (CloseUSBBox) with the fan message, once the device links exist.
    // Until then no port is ever open.

    SaveLoadConfig(s, dialogs, 1);
    return true;
}

} // namespace zl
