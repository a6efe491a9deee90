// A classic logger box played by the device simulator, and what a download
// from it must store, computed here from the recording by the conversion
// rules (independently of the download code).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <fstream>
#include <sstream>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "devsim/ClassicBox.h"
#include "library/DataFile.h"
#include "platform/QtClock.h"
#include "platform/QtSerialPorts.h"
#include "support/DevSim.h"
#include "support/FakeServices.h"
#include "support/qt/QuickClock.h"

namespace zl::test {

inline devsim::Recording loadRecording(const std::string& name)
{
    std::string error;
    auto r = devsim::parseRecording(readFile(sourcePath("tests/fixtures/comms/" + name)), &error);
    EXPECT_TRUE(r) << error;
    return r ? *r : devsim::Recording{};
}

inline const devsim::RecordedChannel& channelOf(const devsim::Recording& r, int code)
{
    for (const auto& c : r.channels)
        if (c.code == code) return c;
    static devsim::RecordedChannel none;
    ADD_FAILURE() << "no channel " << code;
    return none;
}

// The logger II conversion: T = N0 / N1 / N3, RPM = round(T / PPR * 60 / raw);
// 65534 and 65535 store 0; the first value of a channel is not stored; a
// thermocouple value is stored `copies` times.
inline std::vector<int16_t> expectedRpm(const devsim::RecordedChannel& c, double timeBase, double ppr)
{
    const long f = std::lround(ppr != 0 ? timeBase / ppr * 60 : timeBase);
    std::vector<int16_t> out;
    for (size_t i = 1; i < c.values.size(); ++i) {
        const uint32_t raw = c.values[i];
        if (raw == 0 || raw >= 65534) out.push_back(0);
        else out.push_back(static_cast<int16_t>(std::nearbyint(static_cast<double>(f) / raw)));
    }
    return out;
}
inline std::vector<int16_t> expectedAnalog(const devsim::RecordedChannel& c, int copies = 1)
{
    std::vector<int16_t> out;
    for (size_t i = 1; i < c.values.size(); ++i)
        for (int k = 0; k < copies; ++k) out.push_back(static_cast<int16_t>(c.values[i]));
    return out;
}

// The services of a window test: scripted dialogs, the real clock and the
// ports of the test's own folder (with the stand-ins of `fx` for the rest).
template <class S = Services, class F = FakeServices>
S simServices(Dialogs& dialogs, Clock& clock, F& fx, SerialPorts* ports)
{
    if constexpr (requires(S& s) { s.printer; })
        return S{dialogs, clock, fx.processes, fx.services.printer, ports};
    else
        return S{dialogs, clock, fx.processes, ports};
}

// One test's own program folder with its ComPorts.txt and simulators.
struct SimHome {
    TempFolder home;
    QtSerialPorts ports{home.path()};
    std::vector<std::unique_ptr<DevSim>> sims;
    std::string log(int n) const { return home.file("box" + std::to_string(n) + ".log"); }

    // Starts a box on com port `n` with the extra devsim arguments.
    DevSim& box(int n, const std::string& recording, std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{"--mode", "box", "--recording",
                                      sourcePath("tests/fixtures/comms/" + recording), "--log", log(n)};
        args.insert(args.end(), extra.begin(), extra.end());
        sims.push_back(std::make_unique<DevSim>(args));
        EXPECT_TRUE(sims.back()->started());
        map(n, sims.back()->device());
        return *sims.back();
    }
    void map(int n, const std::string& device)
    {
        std::string text;
        try { text = readFile(home.file(kComPortsFile)); } catch (...) {}
        writeFile(home.file(kComPortsFile), text + "COM" + std::to_string(n) + "=" + device + "\n");
    }
    // The bytes the box on port n received, in order.
    std::vector<int> received(int n) const
    {
        std::vector<int> bytes;
        std::ifstream f(log(n));
        std::string tag;
        int b;
        while (f >> tag >> b) bytes.push_back(b);
        return bytes;
    }
};

// The real clock (or a quicker one: QuickClock::setFactor), with what a
// test runs at each yield of the code under test (not again inside itself).
struct SimClock : QuickClock {
    std::function<void()> atYield;
    void yield() override
    {
        QuickClock::yield();
        if (!atYield || inHook_) return;
        inHook_ = true;
        atYield();
        inHook_ = false;
    }

private:
    bool inHook_ = false;
};

// A window test against simulated devices: its own folder and ports, the
// program state, scripted dialogs and the real clock.
struct SimWindowTest : ::testing::Test {
    SimHome home;
    ProgramState s;
    FakeDialogs dialogs;
    SimClock clock;
    FakeServices fx;
    Services services = simServices(dialogs, clock, fx, &home.ports);
};

// The snapshot of a folder: every file's name and bytes.
inline std::map<std::string, std::string> folderBytes(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = readFile(e.path().string());
    return out;
}

// A program state set up for a logger II (logger type 2) with its RPM
// pick-up of 4 pulses per revolution and the recording-rate choice 1
// (divisor 2).
inline void setUpLoggerII(ProgramState& s)
{
    s.layout = dynoEditionSpecLayout();
    s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
    s.specs.SpecStrings[s.layout.slot(1, 5)] = "1";
    for (int ch : {1, 2, 6, 7, 8}) s.channels.ChannelInUse[ch] = 1;
}

} // namespace zl::test
