// What the fuzz targets share.
//
// FuzzDialogs, the dialogs of every target: a message with only OK is acknowledged;
// a question takes the next answer byte (odd: Yes) and, once they are used
// up (or without any), No, so that no converted or changed file is saved and
// no question is asked for ever; every choice is cancelled.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/Printer.h"
#include "core/Services.h"

namespace fuzz {

// No program is started and no document opened.
class NoProcesses : public zl::Processes {
public:
    bool openDocument(const std::string&) override { return false; }
    bool openUrl(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&) override { return false; }
    zl::ProgramRun runProgram(const std::string&, const std::vector<std::string>&, zl::Cancellation*) override
    {
        return {};
    }
};

// No printer is there.
class NoPrinter : public zl::Printer {
public:
    std::vector<std::string> printers() const override { return {}; }
    std::string defaultPrinter() const override { return {}; }
    std::unique_ptr<zl::PrintJob> startJob(const std::string&, int, const std::string&, std::string& error) override
    {
        error = "no printer";
        return nullptr;
    }
    std::optional<zl::PrinterSetupChoice> setup(const std::string&, int) override { return {}; }
};

class FuzzDialogs : public zl::Dialogs {
public:
    explicit FuzzDialogs(std::string_view answers = {}) : answers_(answers) {}
    zl::MsgAnswer message(const std::string&, zl::MsgButtons buttons, zl::MsgIcon, const std::string&, int) override
    {
        if (buttons == zl::MsgButtons::OK) return zl::MsgAnswer::OK;
        const bool yes = next_ < answers_.size() && (answers_[next_++] & 1);
        return yes ? zl::MsgAnswer::Yes : zl::MsgAnswer::No;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> openFile(const zl::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const zl::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void inform(const zl::InfoScreen&) override {}

private:
    std::string_view answers_;
    size_t next_ = 0;
};

// A folder of this process for the files a target needs: in memory
// (/dev/shm) where there is such a file system, so that the program's
// flushed writes cost nothing, else in the temporary folder.
inline std::string FuzzFolder(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    return (base / (name + "-" + std::to_string(::getpid()))).string();
}

// A program folder of this process (FuzzFolder), made when it is first
// asked for and removed with everything in it when the process ends.
class FuzzProgramFolder {
public:
    explicit FuzzProgramFolder(const std::string& name) : path_(FuzzFolder(name))
    {
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
    }
    ~FuzzProgramFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzProgramFolder(const FuzzProgramFolder&) = delete;
    FuzzProgramFolder& operator=(const FuzzProgramFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace fuzz
