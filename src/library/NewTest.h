// Starting a new test: what the new-test window shows when it opens, its
// customer folders and summary, and Start New Test, which checks the
// user's choices, turns the spec store into the new test's specs and hands
// over to the download window. The window (library/ui/frmNewTest) only
// reads and writes its controls around these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/CurrentTestCopy.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
class Dialogs;
class Clock;

// The run type a new test gets when the user picks a track type or none.
constexpr int kNewTestDynoRunType = 3;
// The run type selected when the stored one is unknown or "NOT ...".
constexpr int kNewTestFallbackRunType = 4;

// What the window shows after its load.
struct NewTestStart {
    bool weatherMenuVisible = true;
    std::string folderCaption;        // Label1(0)
    std::string comments;             // Text1 and the kept comments
    std::string engineNumber;         // Label5
    std::string operatorName;         // Label4
    std::string frameCaption;         // Frame3D1
    std::string fileName;             // SpecData(0)
    std::vector<std::string> folders; // cmbSpecData(0)
    int folderIndex = -1;
    int runTypeIndex = -1;            // cmbSpecData(1)
    // The current test as the window found it, before the masters replaced
    // its logger and dyno specs: what a start that saves no new test puts
    // back.
    CurrentTestCopy asOpened;
};

// The window's load: keeps the current test (in memory and as the working
// copy), replaces the logger and dyno specs by the masters, and works out
// what the controls show. `runTypes` are the entries of the type-of-test
// list.
NewTestStart LoadNewTest(ProgramState& s, Dialogs& dialogs, const std::vector<std::string>& runTypes,
                         const LibraryWindows& windows = {});

// The customer folders below "zlgdata" (all but EXAMPLES, in name order)
// and the index of SelectedTestFolder among them (else the first, -1 for
// none); SelectedTestFolder becomes the selected name.
std::vector<std::string> NewTestFolders(ProgramState& s, int& selected);

// Asks for a new customer name and makes its folder; true when one was
// made (SelectedTestFolder names it).
bool AddCustomerFolder(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

// The selection of the type-of-test list for a stored run type.
int NewTestRunTypeIndex(const std::string& stored, const std::vector<std::string>& runTypes);

// The summary labels Label2(0) to Label2(4) and what follows from the
// logger type's name (`loggerTypeName`, empty when the type is negative):
// the first menu's caption (empty: unchanged) and the EZ button. Sets
// LoggerFamily and LoggerSubModel for the logger type.
struct NewTestSummary {
    std::string labels[5];
    std::string startCaption;
    bool showEzTroubleshoot = false;
};
NewTestSummary ShowNewTestSummary(ProgramState& s, const std::string& loggerTypeName);

// Reloads the current test from the working copy (Cancel and every other
// close but Start); the failure message when it cannot.
void CancelNewTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

// The user's choices in the new-test window.
struct NewTestChoices {
    // The new test's name and its customer folder, as the file system
    // spells them (folders as listed; a typed name through NameOnDisk).
    std::string fileName;                 // SpecData(0)
    std::string folder;                   // the selected customer folder, empty for none
    int folderCount = 0;                  // entries of the customer list
    std::string operatorName;             // Label4
    std::string engineNumber;             // Label5
    int runType = -1;                     // list index of the type of test, -1 none
    std::vector<std::string> runTypes;    // the type-of-test list
    bool keepEngine = true;               // Check1(2)
    bool keepConditions = true;           // Check1(3)
    bool keepComments = true;             // Check1(4)
    std::string comments;                 // Text1
};

// Start New Test. Checks the choices in order (a refusal leaves everything
// but a corrected run type as it was and returns false), builds the new
// test's specs in the spec store, records its engine number, labels the
// weather channels with the weather station's corrections, then calls
// `closeWindow` and shows the download window (windows.showDownloadWindow)
// modally. `choices.runType` gives back the run type as corrected. When the
// download saves no new test, the current test is put back as `asOpened`
// holds it (the window's load), else as the start found it.
bool StartNewTest(ProgramState& s, Dialogs& dialogs, Clock& clock, NewTestChoices& choices,
                  const LibraryWindows& windows, const std::function<void()>& closeWindow = {},
                  const CurrentTestCopy* asOpened = nullptr);

// A sensor text with its weather correction: the text before "(corr:"
// (trimmed), with " (corr: x)" added for a correction other than 0.
std::string WithWeatherCorrection(const std::string& sensorText, double correction);

// The weather channels of a logger family in the order barometer,
// humidity, air temperature (none for families without weather sensors).
std::vector<int> WeatherCorrectionChannels(int loggerFamily);

// The EZ troubleshooting picture of one sound block (8-bit stereo bytes,
// left sample i at byte 2i) with its pulse positions (sample indexes): a
// line per sample from 4 on, in picture units 2100 wide and 256 high, the
// colour switching between 9 and 10 of the 16-colour palette at each pulse,
// and the distance of each pulse from the one before. The picture ends
// with the block's last sample.
struct EzPlotLine {
    int x1, y1, x2, y2;
    int colour;
};
struct EzPlot {
    std::vector<EzPlotLine> lines;
    std::vector<int> distances;
};
constexpr int kEzPlotLastSample = 4095;
EzPlot PlotEzFrame(const std::string& block, const std::vector<int>& pulses);

} // namespace zl
