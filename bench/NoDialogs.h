// Stand-ins of the services for benchmarks: nothing may ask the user
// anything there, so every dialog is counted (and answered No or cancelled);
// a run that shows one is not measuring what it meant to.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "core/Printer.h"
#include "core/Services.h"

namespace zl::bench {

class NoDialogs : public Dialogs {
public:
    int shown = 0;
    std::string last;
    MsgAnswer message(const std::string& text, MsgButtons, MsgIcon, const std::string&, int) override
    {
        ++shown;
        last = text;
        return MsgAnswer::No;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
    void inform(const InfoScreen& s) override
    {
        ++shown;
        last = s.caption;
    }
};

// True, with the benchmark stopped and the dialog named, when a dialog was
// shown.
inline bool Failed(benchmark::State& state, const NoDialogs& dialogs)
{
    if (dialogs.shown == 0) return false;
    state.SkipWithError(("a dialog during the run: " + dialogs.last).c_str());
    return true;
}

// A clock on the steady clock, and no other programs.
class SteadyClock : public Clock {
public:
    double secondsSinceMidnight() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    DateTime now() override { return {2026, 1, 1, 12, 0, 0}; }
    void yield() override { QCoreApplication::processEvents(); }
    void Delay(double seconds, const std::function<bool()>&) override
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
};

class NoProcesses : public Processes {
public:
    bool openDocument(const std::string&) override { return false; }
    bool openUrl(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    ProgramRun runProgram(const std::string&, const std::vector<std::string>&, Cancellation*) override
    {
        return {};
    }
};

// No printer is there.
class NoPrinter : public Printer {
public:
    std::vector<std::string> printers() const override { return {}; }
    std::string defaultPrinter() const override { return {}; }
    std::unique_ptr<PrintJob> startJob(const std::string&, int, const std::string&, std::string& error) override
    {
        error = "no printer";
        return nullptr;
    }
    std::optional<PrinterSetupChoice> setup(const std::string&, int) override { return {}; }
};

} // namespace zl::bench
