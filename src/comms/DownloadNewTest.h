// The download of a new test (DownloadNewTest) and the noise-edit run of
// the download window: the logger family's road to the data file, the
// retry and port questions, and the hand-over of the new test to the test
// library and the calculation engine in its fixed order.
#pragma once

#include <functional>
#include <string>

#include "calc/RunFinder.h"
#include "comms/ClassicDownload.h"
#include "library/LibraryWindows.h"

namespace zl {

struct Services;

// What the download window offers its procedure.
struct DownloadWindowPort {
    DownloadWindow driver;                                   // status lines, segments, abort caption
    std::function<void(const std::string&)> setCommand1Caption;
    std::function<void(bool)> setBusy;                       // hourglass pointer
    std::function<void()> unload;                            // closes the window
    LibraryWindows library;                                  // SaveFile's windows, SetMainCaption
    RunFinderWindows runs;                                   // FindRunsAndLaps' windows
    std::function<void(const std::string&)> noiseProgress;   // Label1(4)
};

// The lines of the "Zephlog Not Responding" explanation (without the
// question), with the ports tried and each one's fault: the port of the
// specs (`configuredPort`) first, then the others in the order tried.
std::string NotRespondingText(const std::vector<int>& portsTried,
                              const std::vector<std::pair<int, std::string>>& portFaults, int configuredPort);

// Runs the download of a new test (NewTestDataPath) on `port` (Comm1).
void DownloadNewTest(ProgramState& s, Services& services, SerialPort& port, DownloadWindowPort& window);

// The noise-edit mode: EditNoiseSpikes on the current test.
void RunNoiseEdit(ProgramState& s, Services& services, DownloadWindowPort& window);

} // namespace zl
