// Start-up of the program: the one-time initialisation at the main window's
// load (InitProgram) and the activation sequence of the main window
// (ActivateMain), with the settings taken from the special files of the
// program folder and the choice of the current test.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "library/Backup.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Services;
class Dialogs;

// The special files of the program folder, read once at start-up.
constexpr const char* kRpmLimitFile = "\\Halvex.txt";
constexpr const char* kDebugMarkerFile = "\\NimbulusDebug.txt";
constexpr const char* kCertifiedDynoFile = "\\KestrodyneCert.kvo";
constexpr const char* kComPortCheckFile = "\\CheckComPort.txt";
// The certified-dyno file's decoding table: one line of eleven coded
// characters, standing for 0 to 9 and the decimal point in that order.
constexpr const char* kCertifiedDynoKeyFile = "\\KestrodyneKey.kvo";
constexpr std::string_view kCertPlainCharacters = "0123456789.";

// The name of the Windows version for the version query's platform id
// (1 the 95 family, 2 the NT family) and version numbers; callers only look
// for "XP", "2000" and "Vista" in it.
std::string GetWindowsVersionName(int platform, int major, int minor);
// The same for the system the program runs on. This program does not run
// on Windows, so the query's platform is neither family: "Failed".
std::string GetWindowsVersionName();

// The certified-dyno file's character substitution. `coded` holds the
// coded character for each of kCertPlainCharacters. Direction 1 decodes
// (coded to plain), any other direction encodes. A character found on
// neither side passes unchanged and is counted in `unknown`.
std::string ConvertTo(std::string_view text, int Direction, std::string_view coded, int* unknown = nullptr);

// The decoding table from its file; empty when the file is missing or does
// not hold eleven different usable characters on its first line.
std::string ReadCertifiedDynoKey(const ProgramState& s);

// Reads "Halvex.txt", "NimbulusDebug.txt", "KestrodyneCert.kvo" and
// "CheckComPort.txt" in this order and sets the values they decide.
void ReadSpecialFiles(ProgramState& s, Dialogs& dialogs);

// The tool tips of the eight summary labels of the main screen.
const std::array<std::string, 8>& SummaryLabelTips();

// The one-time initialisation at the main window's load.
void InitProgram(ProgramState& s, Services& services);

// Picks the current test at start-up from the History Log, the program's
// own data folder, the examples and the my-tests folder, each test checked
// quietly (CheckTargetPath). The chosen path is kept as a native path.
void ChooseCurrentTest(ProgramState& s, Dialogs& dialogs);

// Reads the chosen current test's spec file into the program state (the
// test's specs, channels and notes), when the file exists. False when there
// is no such file or it was refused: the test is then not loaded.
bool OpenCurrentTest(ProgramState& s, Dialogs& dialogs, const LibraryWindows& windows = {});

// What the activation sequence asks of the main window.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    // Menu items by their names (mnuGraph, mnuOpenFloppy, ...).
    virtual void setMenuVisible(const std::string& item, bool visible) = 0;
    virtual void setMenuEnabled(const std::string& item, bool enabled) = 0;
    virtual void setMenuCaption(const std::string& item, const std::string& caption) = 0;
    // The run-tab strip and the summary area.
    virtual void showRunTabsAndSummary() = 0;
    virtual void setSummaryLabelVisible(int index, bool visible) = 0;
    virtual void restoreNormalPointer() = 0;
    virtual void setMainCaption() = 0;
    // The check of the system's decimal symbol after the start message.
    virtual void checkDecimalSymbol() = 0;
    // The main-screen redraw (UpdateMainScreen) that ends every activation;
    // a window without a main screen does nothing.
    virtual void updateMainScreen() {}
    // The windows the file library calls on when the current test is opened
    // (comment box, caption).
    virtual LibraryWindows libraryWindows() { return {}; }
    // Whether the summary area is shown, and the information tip window
    // (shown modally; returns InfoNoteId as the window left it). A window
    // without tips shows none.
    virtual bool summaryAreaVisible() const { return false; }
    virtual int showInfoTip(int tip) { return tip; }
    // The frame "Backup Progress" that the import of an older installation
    // shows its progress in; a window without it shows none.
    virtual BackupFrame backupFrame() { return {}; }
    // Work of the start that the first screen does not wait for: a window
    // with a screen runs it once the activation that hands it over has
    // presented that screen and returned, before any command of the user;
    // a window without one runs it at once.
    virtual void afterFirstScreen(std::function<void()> work) { work(); }
};

// The activation sequence: every time the main window becomes active.
void ActivateMain(ProgramState& s, Services& services, MainWindowPort& window);

// Removes the temporary files that a write cut short left (older than a
// minute) in the program folder and every folder below it.
// The first activation hands it to the window to run once the first screen
// is presented: it reads every folder of the library, and nothing on that
// screen reads a temporary file.
void RemoveStaleTemporaryFiles(const ProgramState& s);

// The File menu's captions for the external drive.
std::string OpenFloppyCaption(const std::string& driveRoot);
std::string SaveFloppyCaption(const std::string& driveRoot);

} // namespace zl
