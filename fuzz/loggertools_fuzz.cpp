// The logger tools on devices that answer anything: the boot check with an
// arbitrary boot message and prompt answer, the digital output box with an
// arbitrary reply, the pulse search and picture of an arbitrary sound
// block, and the card tool on an arbitrary "DIR.TXT". Every run ends, and
// the card tool changes at most byte 7 of a file of 7 bytes or more.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "comms/LoggerTools.h"
#include "comms/PulseSearch.h"
#include "core/Printer.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "devsim/MemoryLink.h"
#include "library/NewTest.h"
#include "FuzzSupport.h"

namespace {

class YesDialogs : public zl::Dialogs {
public:
    zl::MsgAnswer message(const std::string&, zl::MsgButtons, zl::MsgIcon, const std::string&, int) override
    {
        return zl::MsgAnswer::Yes;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override
    {
        return std::string("G");
    }
    std::optional<std::string> openFile(const zl::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const zl::FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
    void inform(const zl::InfoScreen&) override {}
};

std::string cardFolder()
{
    static const std::string folder = [] {
        std::string f = (std::filesystem::temp_directory_path() / ("zl-fuzz-card-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t half = bytes.size() / 2;

    zl::ProgramState s;
    YesDialogs dialogs;
    zl::devsim::StepClock clock;
    fuzz::NoProcesses processes;
    fuzz::NoPrinter printer;
    zl::Services services{dialogs, clock, processes, printer};

    // A logger that sends the first half at power-up and the rest as the
    // answer to the carriage return.
    zl::devsim::MemoryPort port;
    port.clock = &clock;
    bool booted = false;
    port.idle = [&](double) {
        if (booted) return std::string();
        booted = true;
        return bytes.substr(0, half);
    };
    port.answer = [&](std::string_view, double) { return bytes.substr(half); };
    zl::CheckBootMessage(s, services, port, 1, size % 2 == 1);
    if (port.portOpen()) std::abort();

    // The output box answering anything.
    zl::devsim::MemoryPort box;
    box.clock = &clock;
    box.answer = [&](std::string_view sent, double) { return sent == "!0RA3" ? bytes : std::string(); };
    s.config.DigitalOutSettings[zl::kDigitalOutPortSetting] = "2";
    zl::TestDigitalOutputs(s, services, box, 1);
    if (box.portOpen()) std::abort();

    const auto pulses = zl::FindPulsePositions(bytes);
    const zl::EzPlot plot = zl::PlotEzFrame(bytes, pulses);
    if (plot.lines.size() * 2 > bytes.size()) std::abort();

    // The card tool on these bytes as DIR.TXT.
    const std::string dir = cardFolder() + "/DIR.TXT";
    { std::ofstream(dir, std::ios::binary | std::ios::trunc) << bytes; }
    zl::SetCardSampleRate(dialogs, "50", [](char) { return std::optional<std::string>(cardFolder()); });
    std::ifstream in(dir, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after.size() != bytes.size()) std::abort();
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != bytes[i] && !(i == 6 && bytes.size() >= 7)) std::abort();
    return 0;
}
