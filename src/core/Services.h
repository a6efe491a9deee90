// The services the program asks of its platform: dialogs, the clock and
// other programs. Domain code sees only these interfaces; src/platform
// implements them with Qt and tests script them (tests/support).
//
// All texts are the program's own bytes (Windows-1252), as everywhere in the
// domain layer; the Qt layer converts at its boundary.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zl {

class Printer;

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// One file-choice dialog. `filters` are pairs of a description and a pattern
// list ("Test Files (*.cfg)", "*.cfg").
struct FileDialogRequest {
    std::string title;
    std::string startFolder;                 // native path
    std::string defaultName;
    std::vector<std::pair<std::string, std::string>> filters;
};

// A modal window that only informs (the message screen and its kin): a
// caption, lines of body text and one button.
struct InfoScreen {
    std::string caption;
    std::vector<std::string> lines;
    std::string buttonCaption = "OK";
    int topTwips = 0;                        // placement hint, in twips
    int heightTwips = 0;                     // window height hint, in twips
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message box. An empty title shows the program's title.
    // `defaultButton` counts the buttons from 0, left to right.
    virtual MsgAnswer message(const std::string& text, MsgButtons buttons = MsgButtons::OK,
                              MsgIcon icon = MsgIcon::None, const std::string& title = {},
                              int defaultButton = 0) = 0;
    // An input box; nullopt when the user cancels.
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title = {},
                                             const std::string& defaultText = {}) = 0;
    // Standard open and save choices and the folder choice; nullopt on cancel.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& title, const std::string& startFolder) = 0;
    // A modal informing window; returns when the user closed it.
    virtual void inform(const InfoScreen& screen) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, local time, with fractions (the original Timer).
    virtual double secondsSinceMidnight() = 0;
    // Local date and time now.
    struct DateTime { int year, month, day, hour, minute, second; };
    virtual DateTime now() = 0;
    // Lets the event loop run once (window events, port events, timers).
    virtual void yield() = 0;
    // Waits `seconds` while the event loop runs. Ends early when `stop`
    // returns true (checked between event passes) or when the clock wraps
    // past midnight. Never spins the processor.
    virtual void Delay(double seconds, const std::function<bool()>& stop = {}) = 0;
    // Runs `then` from the event loop once `seconds` have passed: the
    // command that asks returns meanwhile, so `then` reaches its window
    // through a guarded pointer (it may have gone). A clock without an event
    // loop runs it at once.
    virtual void after(double seconds, std::function<void()> then)
    {
        (void)seconds;
        then();
    }
};

class Cancellation;

// How a program that was waited for ended.
struct ProgramRun {
    enum class Status {
        Finished,     // it ended by itself: exitCode says how
        NotStarted,   // there is no such program, or it could not be run
        Crashed,      // it ended on a signal
        Cancelled     // the user stopped the wait: the program was ended
    };
    Status status = Status::NotStarted;
    int exitCode = 0;
    // What it wrote (standard output and error together), its first few
    // kilobytes.
    std::string output;
};

class Processes {
public:
    virtual ~Processes() = default;
    // Opens a document with the program the desktop assigns to it.
    virtual bool openDocument(const std::string& path) = 0;
    virtual bool openUrl(const std::string& url) = 0;
    // Starts a program with an argument list, never through a shell; does
    // not wait for it.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& args) = 0;
    // Runs a program with an argument list, never through a shell, and
    // waits (the event loop running) until it ends, or until `cancel` (may
    // be null) is requested, which ends the program.
    virtual ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                                  Cancellation* cancel) = 0;
};

// What the program is handed at start: one of each service.
class SerialPorts;
class Drives;
class SoundInput;

struct Services {
    Dialogs& dialogs;
    Clock& clock;
    Processes& processes;
    Printer& printer;
    // The serial ports (core/SerialPorts.h); null where none are offered.
    SerialPorts* serialPorts = nullptr;
    // The drives and their letters (core/Drives.h); null where none are
    // offered.
    Drives* drives = nullptr;
    // The recording devices (core/SoundInput.h); null where none are
    // offered (a sound file can still be played).
    SoundInput* soundInput = nullptr;
};

} // namespace zl
