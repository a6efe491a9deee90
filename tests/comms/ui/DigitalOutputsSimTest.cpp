// The digital outputs of the Current Readings window against the simulated
// Mini Nimbulus on a pseudo-terminal, while the demonstration readings run.
#include "SimFixture.h"

#include <QAction>
#include <functional>
#include <string>

#include "comms/ui/frmRealTime.h"
#include "core/SerialPorts.h"

namespace zl {
namespace {

// The real clock that raises StopReadings once `seconds` have passed, or
// sooner once `done` says so.
class StopAfterClock : public Clock {
public:
    QtClock real;
    double stopAt = 0;
    std::function<bool()> done;
    int* stop = nullptr;
    double secondsSinceMidnight() override { return real.secondsSinceMidnight(); }
    DateTime now() override { return real.now(); }
    void yield() override { real.yield(); }
    void Delay(double s, const std::function<bool()>& until = {}) override
    {
        real.Delay(s, until);
        if (stop && (real.secondsSinceMidnight() >= stopAt || (done && done()))) *stop = 1;
    }
};

struct OutputsSim : ::testing::Test {
    test::SimHome home;
    ProgramState s;
    test::FakeDialogs dialogs;
    StopAfterClock clock;
    test::FakeServices fx;
    Services services = test::simServices(dialogs, clock, fx, &home.ports);

    OutputsSim()
    {
        s.programFolder = home.home.path();
        s.layout = dynoEditionSpecLayout();
        s.dat.DatIsV2 = 1;
        s.specs.SpecStrings[s.layout.slot(1, 0)] = "2";
        s.specs.SpecStrings[s.layout.slot(1, 2)] = "0";
        s.channels.ChannelInUse[1] = 1;
        s.channels.ChannelType[1] = "8 Cylinder,  4 Stroke";
        s.config.ScreenUpdatesPerSec = 10;
        s.ui.ChildFormOpen = 1;
        auto& d = s.config.DigitalOutSettings;
        d[0] = "1";
        d[1] = "Shift Light";
        d[2] = "0";
        d[3] = "0";        // engine RPM
        d[4] = "2300";
        d[5] = "1";
        d[6] = "2400";
        d[7] = "3";
        d[8] = "1";
        d[9] = "50";
        d[10] = "7";
        d[19] = "2";
        home.map(1, "/dev/no-such-logger");
        clock.stop = &s.flags.StopReadings;
    }
    std::string mini(const std::string& reply)
    {
        home.sims.push_back(std::make_unique<test::DevSim>(
            std::vector<std::string>{"--mode", "mini", "--reply", reply, "--log", home.log(2)}));
        EXPECT_TRUE(home.sims.back()->started());
        home.map(2, home.sims.back()->device());
        return home.sims.back()->device();
    }
    std::string received()
    {
        std::string out;
        for (int b : home.received(2)) out += static_cast<char>(b);
        return out;
    }
    void runFor(frmRealTime& w, double seconds, std::function<bool()> done = {})
    {
        w.menuItem("mnuShowDemo")->trigger();
        clock.stopAt = clock.secondsSinceMidnight() + seconds;
        clock.done = std::move(done);
        w.runReadings();
    }
};

TEST_F(OutputsSim, ProbeIdleSwitchOnSwitchOffAndTimedStep)
{
    mini("good");
    frmRealTime w(s, services, {});
    w.show();
    // Demonstration RPM climbs 40 a pass from 2000: above 2300, then 2400 a
    // pass later at the earliest, then the timed step 50 ms after. The passes
    // take what the machine gives them, so the readings run until the box has
    // all four steps (or a minute has gone).
    const std::string steps = "!0RA2!0SO0!0SO1!0SO3!0SO7";
    runFor(w, 60, [&] { return received().size() >= steps.size(); });
    EXPECT_EQ(s.comms.DemoReadingsActive, 1);
    EXPECT_EQ(received(), steps);
    EXPECT_EQ(w.outputsText(), "Shift Light goes ON at Freq 0 >2300 and OFF at >2400");
}

TEST_F(OutputsSim, NoBoxIsReportedAndTheStatusLineWarns)
{
    mini("none");
    dialogs.autoOk = true;
    frmRealTime w(s, services, {});
    w.show();
    runFor(w, 4.5);
    const auto texts = dialogs.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Mini Nimbulus, which controls Shift Light, was not found on Com 2"),
              texts.end());
    EXPECT_EQ(w.outputsText(), "WARNING:  Digital Output Settings for Shift Light are NOT working.");
    EXPECT_EQ(received().substr(0, 15), "!0RA2!0RA2!0RA2");
}

} // namespace
} // namespace zl
