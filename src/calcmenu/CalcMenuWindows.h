// What the calculation menu asks of windows outside its subsystem. The
// shell fills these in (as it fills SpecWindows); an empty member means the
// window is not there yet and the command that needs it stays disabled.
#pragma once

#include <functional>

namespace zl {

struct CalcMenuWindows {
    // The help window on HelpTopic from page HelpPage (both set by the
    // caller, with KeepCalcOpen = 1); modal or modeless. The help window
    // clears KeepCalcOpen when it closes.
    std::function<void(bool modal)> showHelp;
    // Information note InfoNoteId (set by the caller), modal.
    std::function<void()> showInfoNote;
    // The graph window, loaded and shown; it builds its graph from the
    // program-wide graph settings.
    std::function<void()> showGraphWindow;
    // FillResultsGrid: the results grid for the report just computed.
    std::function<void()> fillResultsGrid;
};

} // namespace zl
