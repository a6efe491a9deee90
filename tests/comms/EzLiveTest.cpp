// The EZ logger in the live readings: a sound file played through the file
// entry of the device list, its pulses shown as engine RPM, the blocks kept
// while recording and converted into RPM records.
#include <gtest/gtest.h>

#include "comms/EzBackend.h"
#include "comms/EzCapture.h"
#include "comms/LiveEngine.h"
#include "comms/LiveFixture.h"
#include "core/SoundInput.h"
#include "core/WavFile.h"

namespace zl {
namespace {

// The sound inputs of a machine: `names` record at any rate; none starts.
struct EzSoundDevices : SoundInput {
    std::vector<std::string> names;
    std::vector<std::string> devices(int) override { return names; }
    std::unique_ptr<SoundCapture> start(int, int, std::string& error) override
    {
        error = "busy";
        return nullptr;
    }
};

struct EzDisplay : test::RecordingDisplay {
    std::vector<std::string> listed{"(none)"};
    int choice = 0;
    void listSoundDevices(const std::vector<std::string>& names) override { listed = names; }
    int soundDeviceChoice() override { return choice; }
};

struct EzLive : ::testing::Test {
    test::FakeServices fx;
    test::RoutedPorts ports;
    EzSoundDevices sound;
    Services services{fx.dialogs, fx.clock, fx.processes, fx.printer, &ports, &fx.drives, &sound};
    test::TempFolder folder;
    ProgramState s;
    EzDisplay display;
    LiveWindows windows;
    std::array<int16_t, 5> divisors{};

    EzLive()
    {
        s.programFolder = folder.path();
        test::setUpLiveState(s, true);
        s.dat.LoggerFamily = 2;
        s.channels.ChannelType[1] = "4 Cylinder,  4 Stroke";   // 2 pulses per revolution
        windows.display = &display;
        display.stopFlag = &s.flags.StopReadings;
        fx.dialogs.autoOk = true;
    }
    // A WAV file at `rate` with a pulse every `every` frames for `seconds`.
    std::string pulseWav(int rate, int every, double seconds)
    {
        const size_t frames = static_cast<size_t>(rate * seconds);
        std::string f(frames * 2, '\x80');
        for (size_t i = 20; i < frames; i += static_cast<size_t>(every))
            for (size_t k = i; k < i + 3 && k < frames; ++k) f[2 * k] = '\xf0';
        const std::string path = folder.file("pulses.wav");
        test::writeFile(path, MakeWav8Stereo(f, rate));
        return path;
    }
    void run() { ReadCurrentValues(s, services, windows, divisors, 0, 0); }
};

TEST_F(EzLive, NoDeviceTellsTheUserAndTheSoundFileGivesTheRpm)
{
    fx.dialogs.answer(MsgAnswer::OK);                   // no sound input
    fx.dialogs.answerText(pulseWav(11025, 100, 3));   // the sound file entry asks for the file
    display.stopAfter = 5;
    run();
    ASSERT_FALSE(fx.dialogs.shown.empty());
    EXPECT_EQ(fx.dialogs.shown[0].text, kNoMicrophoneMessage);
    EXPECT_EQ(fx.dialogs.shown[0].title, kNoMicrophoneTitle);
    EXPECT_TRUE(display.listed.empty());
    EXPECT_DOUBLE_EQ(TheLiveEngine(s).clock, 11025);
    ASSERT_GE(display.passes.size(), 3u);
    // A pulse every 100 frames: the engine's RPM is its clock (the sound
    // rate) over the pulses per revolution and the spacing.
    EXPECT_EQ(s.live.LiveRawValues[1], 100);
    EXPECT_EQ(s.sound.WaveBlockNo, 0);   // not recording: nothing kept
}

TEST_F(EzLive, RecordingKeepsTheBlocksUntilTheFileEnds)
{
    sound.names = {"Line In", "Microphone"};
    display.choice = 2;   // after the two devices: the sound file
    fx.dialogs.answer(MsgAnswer::OK);                   // the two sound inputs
    fx.dialogs.answerText(pulseWav(11025, 100, 2));   // the sound file entry asks for the file
    display.onPass = [this](int pass) {
        if (pass == 1) s.flags.StartRecordingRequest = 1;
    };
    display.stopAfter = 30;
    run();
    ASSERT_GE(fx.dialogs.shown.size(), 2u);
    EXPECT_EQ(fx.dialogs.shown[0].text, "You have 2 possible microphone inputs.");
    EXPECT_EQ(fx.dialogs.shown.back().text.rfind("Avg time per block = ", 0), 0u);
    EXPECT_EQ(s.comms.RecordingStarted, 1);
    // 2 seconds of 2048-frame blocks: 10 whole blocks and the rest.
    EXPECT_GE(s.sound.WaveBlockNo, 10);
    EXPECT_LE(s.sound.WaveBlockNo, 12);
    EzRecording r{&s.comms.WaveBlocks, &s.sound.BlockTimes, s.sound.WaveBlockNo, s.sound.WaveSampleRate,
                  s.sound.FramesPerBlock};
    const std::string stream = ConvertEzStream(r);
    ASSERT_GT(stream.size(), 60u);
    EXPECT_EQ(static_cast<unsigned char>(stream[6 * 5 + 4]) + 256 * static_cast<unsigned char>(stream[6 * 5 + 5]),
              4031);
}

TEST_F(EzLive, AFileAtAnotherRateIsRefused)
{
    fx.dialogs.answer(MsgAnswer::OK);                   // no sound input
    fx.dialogs.answerText(pulseWav(22050, 100, 1));   // the sound file entry asks for the file
    run();
    ASSERT_GE(fx.dialogs.shown.size(), 3u);
    EXPECT_EQ(fx.dialogs.shown[1].kind, "open");
    EXPECT_EQ(fx.dialogs.shown[2].text,
              "The sound file is recorded at 22050 samples per second, but the EZ Zephlog needs 11025 samples per "
              "second.  Record the file again at 11025.");
    EXPECT_EQ(s.flags.StopReadings, 1);
}

} // namespace
} // namespace zl
