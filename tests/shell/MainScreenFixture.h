// Generated dyno tests for the main-screen tests: a program folder with a
// test of one or more pulls (spec, data and lap files written with the
// program's own writers), and a main-screen port that records what the
// redraw asks of the window.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "calc/MakeOutputFixture.h"
#include "core/ProgramState.h"
#include "shell/MainGrid.h"
#include "shell/MainScreen.h"
#include "QuietMainWindow.h"
#include "support/FakeServices.h"

namespace zl::test {

// Pulls of 8 s from 2000 to 7000 RPM, each followed by 2 s back down, at
// 100 samples per second; one run per pull.
inline DatFileV2 PullData(int pulls)
{
    constexpr int rate = 100;
    DatFileV2 f = fixture::RampData(pulls * 10.0, rate, 2000, 0);
    auto& rpm = f.Rpm[1];
    for (size_t i = 0; i < rpm.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / rate, 10.0);
        rpm[i] = static_cast<int16_t>(std::lround(t < 8 ? 2000 + 625 * t : 7000 - 2500 * (t - 8)));
    }
    return f;
}

// PullData with noise: in each pull one engine RPM sample 3000 above its
// neighbours, which the noise-spike editor finds.
inline DatFileV2 SpikedPullData(int pulls)
{
    DatFileV2 f = PullData(pulls);
    for (int k = 0; k < pulls; ++k) {
        int16_t& sample = f.Rpm[1][static_cast<size_t>(k * 1000 + 300)];
        sample = static_cast<int16_t>(sample + 3000);
    }
    return f;
}

inline std::vector<fixture::Run> PullRuns(int pulls)
{
    std::vector<fixture::Run> runs;
    for (int k = 0; k < pulls; ++k)
        runs.push_back({k * 10.0, k * 10.0 + 8, k * 1000 + 1, k * 1000 + 800});
    return runs;
}

// A program folder whose current test is a generated inertia-dyno test of
// `pulls` runs, loaded as the start-up would load it.
struct GeneratedDynoTest {
    TempFolder folder;
    FakeServices fake;
    ProgramState s;
    std::string cfg;

    explicit GeneratedDynoTest(int pulls = 1, const std::string& name = "pulls")
    {
        s.programFolder = folder.path();
        fixture::InertiaDynoSpecs(s, 100);
        fixture::Spec(s, 2, 0) = "0";        // four stroke
        fixture::Spec(s, 2, 1) = "4";        // bore
        fixture::Spec(s, 2, 2) = "8";        // cylinders
        fixture::Spec(s, 2, 3) = "3.48";     // stroke
        fixture::Spec(s, 3, 23) = "Dale";    // operator
        cfg = fixture::WriteTest(s, name, PullData(pulls), PullRuns(pulls));
        SetDataGridHeaders(s);
        s.test.TestLoaded = 1;
        s.runs.CurrentRun = 0;
    }
    std::string file(const std::string& name) const { return folder.file(name); }
};

// Records what the redraw asks of the window.
class RecordingPort : public MainScreenPort {
public:
    int stripWidth = 15360;       // a 1024-pixel window
    int windowHeight = 10800;
    int presented = 0, pleaseWaitShown = 0, activations = 0, dynoSpecs = 0;
    std::vector<int> tips;
    bool busy = false;
    MainScreenView last;

    int stripWidthTwips() const override { return stripWidth; }
    int windowHeightTwips() const override { return windowHeight; }
    void setBusyPointer(bool b) override { busy = b; }
    void showPleaseWait(bool shown) override { pleaseWaitShown += shown ? 1 : 0; }
    void present(const MainScreenView& view) override
    {
        ++presented;
        last = view;
    }
    void activateMain() override { ++activations; }
    int showInfoTip(int tip) override
    {
        tips.push_back(tip);
        return tip;
    }
    void showDynoSpecs() override { ++dynoSpecs; }
    LibraryWindows libraryWindows() override { return {}; }
};

// The main window as far as the start-up and the redraw ask of it.
class RedrawingMainWindow : public QuietMainWindow {
public:
    RedrawingMainWindow(ProgramState& s, Services& services) : s_(s), services_(services) {}
    void updateMainScreen() override { UpdateMainScreen(s_, services_, port, view); }

    RecordingPort port;
    MainScreenView view;

private:
    ProgramState& s_;
    Services& services_;
};

} // namespace zl::test
