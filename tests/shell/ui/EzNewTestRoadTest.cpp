// The EZ logger's whole road, as a user takes it in one run of the program:
// File, New with the EZ logger in the master specs; Current Readings from
// the new-test window plays a sound file the test wrote (in place of the
// sound input), records it and closes; "Save Data?" Yes downloads the
// recording into the new test. Its engine RPM matches the played signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "../MainScreenFixture.h"
#include "comms/ui/frmRealTime.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/WavFile.h"
#include "library/DataFile.h"
#include "library/MasterSpecs.h"
#include "library/PathHelpers.h"
#include "library/ui/frmNewTest.h"
#include "platform/QtSerialPorts.h"
#include "shell/ui/frmMain.h"
#include "support/FakeServices.h"

namespace zl {
namespace {


// The fake clock with the user's hand on it: what the user does at a moment
// of the live readings runs when the program waits past it.
class UserClock : public test::FakeClock {
public:
    std::function<void()> user;
    void Delay(double s, const std::function<bool()>& until = {}) override
    {
        test::FakeClock::Delay(s, until);
        if (user) user();
    }
};

// A played engine signal: RPM from `rpm0` to `rpm1` over `seconds`
// (equal for a hold), `ppr` pulses a revolution.
struct Signal {
    const char* name;
    int ppr;
    double rpm0, rpm1, seconds;
    int soundRate = 11025;   // what the EZ channel's description asks of the sound input
    double rpmAt(double t) const { return rpm0 + (rpm1 - rpm0) * std::clamp(t / seconds, 0.0, 1.0); }
};

// The signal as the EZ logger's pick-up feeds the sound input: 8-bit
// stereo at rest at 128, a pulse of three high samples on the left.
std::string pulseWav(const Signal& sig)
{
    const size_t frames = static_cast<size_t>(sig.seconds * sig.soundRate);
    std::string f(frames * 2, '\x80');
    for (double t = 0.01; t < sig.seconds; t += 60.0 / (sig.ppr * sig.rpmAt(t))) {
        const size_t at = static_cast<size_t>(std::lround(t * sig.soundRate));
        for (size_t k = at; k < at + 3 && k < frames; ++k) f[2 * k] = '\xf0';
    }
    return MakeWav8Stereo(f, sig.soundRate);
}

// The largest relative difference between the recorded RPM (50 a second)
// and the signal, with the recording's start placed where it fits best
// (the user pressed F1 somewhere in the file).
double worstMismatch(const std::vector<int16_t>& rpm, const Signal& sig)
{
    double best = 1e9;
    const double span = static_cast<double>(rpm.size()) / 50;
    for (double start = 0; start + span <= sig.seconds + 0.2; start += 0.001) {
        double worst = 0;
        for (size_t k = 0; k < rpm.size() && worst < best; ++k) {
            const double want = sig.rpmAt(start + static_cast<double>(k) / 50);
            worst = std::max(worst, std::fabs(rpm[k] - want) / want);
        }
        best = std::min(best, worst);
    }
    return best;
}

TEST(EzNewTestRoad, RecordingsOfHoldsAndSweepsBecomeTheNewTestsEngineRpm)
{
    namespace fs = std::filesystem;
    test::GeneratedDynoTest t;
    for (const char* sub : {"TEXT", "COMBO", "COMBO-M"})
        fs::copy(test::sourcePath(std::string("data/") + sub), t.file(sub), fs::copy_options::recursive);
    ProgramState& s = t.s;
    test::FakeDialogs& d = t.fake.dialogs;
    UserClock clock;
    QtSerialPorts ports(t.folder.path());   // the machine's ports: the EZ logger needs none
    Services services{d, clock, t.fake.processes, t.fake.printer, &ports, &t.fake.drives};
    s.prefs.Pref[kPrefAutoEditNoise] = 0;   // noise spikes: counted and asked about
    d.autoOk = true;                        // the program's reports are looked at below
    std::string soundFile;
    d.onShow = [&](const test::ShownDialog& shown) {
        if (shown.kind == "open" && shown.title == "Play a Sound File") d.answerText(soundFile);
        else if (shown.title == "Save Data?") d.answer(MsgAnswer::Yes);
        else if (shown.title == "Edit Out 'Noise Spikes' ?") d.answer(MsgAnswer::No);
        else if (shown.title == "Switch Type of Run to 'Meas Tq/HP from Accel' ?") d.answer(MsgAnswer::No);
    };
    frmMain w(s, services);

    const Signal played[] = {
        {"hold, one pulse a revolution", 1, 3000, 3000, 5},
        {"sweep, one pulse a revolution", 1, 1500, 3300, 6},
        {"hold, two pulses a revolution", 2, 2400, 2400, 5},
        {"sweep, two pulses a revolution", 2, 1200, 2400, 6},
        {"sweep at the highest sound rate", 2, 2000, 7000, 6, 44100},
    };
    std::string lastFile;
    for (const Signal& sig : played) {
        SCOPED_TRACE(sig.name);
        // The master specs: the EZ logger, its engine RPM on channel 1.
        auto& logger = s.specs.SpecStrings;
        logger[s.layout.slot(kSpecLogger, kLoggerTypeItem)] = "7";
        logger[s.layout.slot(kSpecLogger, 1)] = "0";   // no weather station
        s.channels.ChannelInUse.fill(0);
        s.channels.ChannelInUse[1] = 1;
        s.channels.ChannelName[1] = "Engine RPM";
        s.channels.ChannelType[1] = std::string(sig.ppr == 1 ? "2 Cylinder,  4 Stroke" : "4 Cylinder,  4 Stroke") +
                                    (sig.soundRate == 44100 ? " (30000 RPM)" : "");
        MasterLoggerSpecs(s, d, 1);

        soundFile = t.file(std::string(sig.name) + ".wav");
        test::writeFile(soundFile, pulseWav(sig));
        const size_t before = d.shown.size();

        w.menuItem("mnuNew")->trigger();
        QPointer<frmNewTest> newTest = qobject_cast<frmNewTest*>(w.newTestWindow());
        ASSERT_TRUE(newTest);
        newTest->menuItem("mnuCurrentReadings")->trigger();
        QPointer<frmRealTime> readings;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<frmRealTime*>(top); r && r->isVisible()) readings = r;
        ASSERT_TRUE(readings);

        // F1 half a second in; Close once the file has played out.
        const double start = clock.seconds;
        clock.user = [&] {
            if (!readings) return;
            if (clock.seconds > start + 0.5 && s.comms.RecordingStarted == 0)
                readings->menuItem("mnuStartRecording")->trigger();
            if (clock.seconds > start + sig.seconds + 1) readings->menuItem("mnuClose")->trigger();
        };
        readings->runReadings();
        clock.user = {};
        for (int i = 0; i < 20 && readings; ++i) QApplication::processEvents();
        EXPECT_FALSE(readings);

        // The sound file was asked for at this opening, the last one offered.
        std::vector<test::ShownDialog> opens;
        for (size_t i = before; i < d.shown.size(); ++i)
            if (d.shown[i].kind == "open") opens.push_back(d.shown[i]);
        ASSERT_EQ(opens.size(), 1u) << ::testing::PrintToString(d.texts());
        EXPECT_EQ(opens[0].name, lastFile.empty() ? std::string() : fs::path(lastFile).filename().string());
        lastFile = soundFile;

        // Back in the new-test window: "Save Data?" Yes downloads the recording.
        if (newTest) newTest->activateWindowState();
        bool asked = false, complete = false;
        for (size_t i = before; i < d.shown.size(); ++i) {
            asked = asked || d.shown[i].title == "Save Data?";
            complete = complete || d.shown[i].text == "Data Download Complete.";
        }
        EXPECT_TRUE(asked);
        ASSERT_TRUE(complete) << ::testing::PrintToString(d.texts());

        // The new test's engine RPM.
        std::string error;
        const auto file = loadDatFile(NativeTestFile(s, s.test.CurrentTestPath, ".DAT"), &error);
        ASSERT_TRUE(file) << error;
        ASSERT_TRUE(file->v2);
        const std::vector<int16_t>& rpm = file->v2file.Rpm[1];
        // 50 values a second from F1 to the end of the sound, none lost or
        // stretched, each within 1 % of the signal played at its time.
        EXPECT_GE(rpm.size(), static_cast<size_t>((sig.seconds - 0.9) * 50)) << ::testing::PrintToString(d.texts());
        EXPECT_LE(rpm.size(), static_cast<size_t>((sig.seconds - 0.5) * 50));
        EXPECT_LE(worstMismatch(rpm, sig), 0.01);
        // Back in the main window: the closed windows go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace zl
