/*
 * Turns the sound reaching the PC into live engine-speed readings. start fixes the rate and block
 * size, lists the inputs, opens a device or a sound file and takes the first block; read then
 * fetches blocks through captureWaveBlock, which waits for the sound, stamps the block with its
 * time and finds its pulse spacing. Samples and times live in the program state, at index
 * WaveBlockNo of WaveBlocks and BlockTimes, so they outlast the backend, which owns just the open
 * capture. An empty capture_ means that the sound was stopped, and read then reports 0.
 */
#include "comms/EzBackend.h"

#include <filesystem>

#include "comms/EzCapture.h"
#include "comms/LiveDisplay.h"
#include "comms/LiveEngine.h"
#include "comms/LiveRules.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SoundInput.h"
#include "core/VbText.h"

namespace zl {

namespace {

// Seconds to wait for a full block before the user is asked. At 11025 frames a second a 4096-byte
// block fills in about 0.19 s, so a working input stays far below this.
constexpr double kBlockDeadline = 2.0;

class EzBackend : public LiveBackend {
public:
    LiveStep start(LiveContext& c) override;
    LiveStep read(LiveContext& c) override;
    // Closes the sound but leaves the kept blocks, their times and WaveBlockNo in the program
    // state.
    void finish(LiveContext& c) override { closeCapture(); }

private:
    // SetupPulseDetector with the device list (ListWaveInputDevices).
    void listDevices(LiveContext& c);
    LiveStep openWaveInput(LiveContext& c);
    LiveStep captureWaveBlock(LiveContext& c, int& interval);
    void stopWaveInput(LiveContext& c);
    void closeCapture()
    {
        if (capture_) capture_->stop();
        capture_.reset();
    }

    std::unique_ptr<SoundCapture> capture_;
    // Devices found by the last listDevices. openWaveInput takes a choice outside 0 to
    // deviceCount_ - 1 as the sound file entry, so the listing has to come first.
    int deviceCount_ = 0;
};

void EzBackend::listDevices(LiveContext& c)
{
    SoundState& snd = c.s.sound;
    const std::vector<std::string> names =
        c.services.soundInput ? c.services.soundInput->devices(static_cast<int>(snd.WaveSampleRate))
                              : std::vector<std::string>{};
    deviceCount_ = static_cast<int>(names.size());
    if (c.display()) c.display()->listSoundDevices(names);
    if (names.size() > 1)
        c.dialogs().message("You have" + Str(static_cast<long long>(names.size())) + " possible microphone inputs.");
    else if (names.empty())
        c.dialogs().message(kNoMicrophoneMessage, MsgButtons::OK, MsgIcon::Critical, kNoMicrophoneTitle);
}

// Gives up when the device does not open, the file dialog is cancelled or the file cannot be
// played; otherwise the result is that of capturing the first block.
LiveStep EzBackend::openWaveInput(LiveContext& c)
{
    SoundState& snd = c.s.sound;
    snd.WaveBlockNo = 0;
    closeCapture();
    const int rate = static_cast<int>(snd.WaveSampleRate);
    const int choice = c.display() ? c.display()->soundDeviceChoice() : 0;
    std::string error;
    // A missing display gives choice 0, the first device. With no device at all, 0 is not below
    // the count either, so the sound file is offered.
    if (choice >= 0 && choice < deviceCount_ && c.services.soundInput) {
        capture_ = c.services.soundInput->start(choice, rate, error);
        if (!capture_) {
            c.dialogs().message(kWaveInputNotOpened, MsgButtons::OK, MsgIcon::Exclamation, "Ack!");
            return LiveStep::GiveUp;
        }
    } else {
        // The entry after the devices plays a sound file: chosen at each
        // opening of Current Readings, the last one offered.
        std::string path = snd.SoundFilePath;
        if (!c.engine.soundFileChosen || path.empty()) {
            FileDialogRequest r;
            r.title = "Play a Sound File";
            r.filters = {{"Sound Files (*.wav)", "*.wav"}, {"All Files (*.*)", "*.*"}};
            if (!path.empty()) {
                const std::filesystem::path last(path);
                r.startFolder = last.parent_path().string();
                r.defaultName = last.filename().string();
            }
            const auto chosen = c.dialogs().openFile(r);
            if (!chosen) return LiveStep::GiveUp;
            path = *chosen;
        }
        capture_ = StartSoundFile(path, rate, c.clock(), error);
        if (!capture_) {
            c.dialogs().message(error, MsgButtons::OK, MsgIcon::Exclamation, "Ack!");
            return LiveStep::GiveUp;
        }
        // Kept only after the file has opened, so a file that fails does not replace the last one
        // that played.
        snd.SoundFilePath = path;
        c.engine.soundFileChosen = true;
    }
    int interval = 0;
    return captureWaveBlock(c, interval);
}

// Fills slot WaveBlockNo and hands back the pulse spacing in frames. WaveBlockNo is not advanced
// here: the caller decides whether the next block overwrites this one or follows it.
LiveStep EzBackend::captureWaveBlock(LiveContext& c, int& interval)
{
    SoundState& snd = c.s.sound;
    auto& blocks = c.s.comms.WaveBlocks;
    const size_t at = static_cast<size_t>(snd.WaveBlockNo);
    if (blocks.size() <= at) blocks.resize(at + 1);
    if (snd.BlockTimes.size() <= at) snd.BlockTimes.resize(at + 1);
    const size_t bytes = static_cast<size_t>(snd.WaveBufferBytes);
    double deadline = c.clock().secondsSinceMidnight() + kBlockDeadline;
    for (;;) {
        // Tested before StopReadings, so a block that is already complete is still taken after a
        // stop was asked for.
        if (!capture_ || capture_->available() >= bytes || capture_->ended()) break;
        if (c.s.flags.StopReadings == 1) return LiveStep::Stopped;
        const double now = c.clock().secondsSinceMidnight();
        if (now >= deadline) {
            const MsgAnswer a =
                c.dialogs().message("Timed Out.  Continue?", MsgButtons::YesNoCancel, MsgIcon::None, "Continue");
            if (a == MsgAnswer::Yes) {
                deadline = c.clock().secondsSinceMidnight() + kBlockDeadline;
                continue;
            }
            // No goes on with whatever sound has come; the missing rest is filled up below.
            if (a == MsgAnswer::No) break;
            // Cancel stops the capture and the live readings; nothing else
            // of the program ends.
            closeCapture();
            c.s.flags.StopReadings = 1;
            return LiveStep::Stopped;
        }
        c.clock().Delay(0.005);
    }
    // The block's time is when its first frame was recorded: the bytes
    // waiting before the take came over that much time up to now. Once the
    // sound has ended, what is left came right after the block before.
    const size_t waiting = capture_ ? capture_->available() : 0;
    if (capture_ && capture_->ended() && at > 0)
        snd.BlockTimes[at] = snd.BlockTimes[at - 1] + snd.FramesPerBlock / snd.WaveSampleRate;
    else
        snd.BlockTimes[at] = c.clock().secondsSinceMidnight() - static_cast<double>(waiting) / (2 * snd.WaveSampleRate);
    std::string block = capture_ ? capture_->take(bytes) : std::string();
    // A short or empty take still gives a full-length block, as the frame arithmetic of the
    // conversion expects; 0x80 is the middle value of unsigned 8-bit sound, that is, silence.
    block.resize(bytes, '\x80');
    blocks[at] = std::move(block);
    interval = FindPulseInterval(blocks[at], 2, snd.FramesPerBlock).interval;
    return LiveStep::Ok;
}

void EzBackend::stopWaveInput(LiveContext& c)
{
    closeCapture();
    // The recording only points at the vectors in the program state. read has already raised
    // WaveBlockNo past the last kept block, so here it is their count.
    EzRecording r{&c.s.comms.WaveBlocks, &c.s.sound.BlockTimes, c.s.sound.WaveBlockNo, c.s.sound.WaveSampleRate,
                  c.s.sound.FramesPerBlock};
    c.dialogs().message("Avg time per block = " + Format(EzMeanBlockTime(r), "##.000"));
}

LiveStep EzBackend::start(LiveContext& c)
{
    SoundState& snd = c.s.sound;
    // The rate comes first: the block size follows from it, and both the device listing and the
    // opening pass it on. Spacings are counted in frames, so the rate also serves as the engine's
    // clock.
    snd.WaveSampleRate = EzSoundRate(c.s.channels.ChannelType[1]);
    snd.WaveBufferBytes = WaveBufferBytesFor(snd.WaveSampleRate);
    snd.FramesPerBlock = snd.WaveBufferBytes / 2;
    c.engine.clock = snd.WaveSampleRate;
    listDevices(c);
    return openWaveInput(c);
}

LiveStep EzBackend::read(LiveContext& c)
{
    SoundState& snd = c.s.sound;
    if (!capture_) {
        // The capture was stopped (1001 blocks kept, or the sound file
        // played out): no more readings.
        c.s.live.LiveRawValues[1] = 0;
        c.clock().Delay(0.1, [&c] { return c.s.flags.StopReadings == 1; });
        return LiveStep::Ok;
    }
    const size_t bytes = static_cast<size_t>(snd.WaveBufferBytes);
    const bool recording = c.s.comms.RecordingStarted != 0;
    // Not recording, only the newest sound counts: the display never falls
    // behind the sound, however slowly its passes run.
    if (!recording)
        while (capture_->available() >= 2 * bytes) (void)capture_->take(bytes);
    for (;;) {
        // Must be asked before the capture takes its bytes: it tells that the coming block is the
        // last one, partly or wholly padding.
        const bool ended = capture_->ended() && capture_->available() < bytes;
        int interval = 0;
        const LiveStep st = captureWaveBlock(c, interval);
        if (st != LiveStep::Ok) return st;
        c.s.live.LiveRawValues[1] = interval;
        if (!recording) {
            // Slot 0 is reused while nothing is recorded, so the first recorded block overwrites
            // the last displayed one.
            snd.WaveBlockNo = 0;
            if (ended) closeCapture();
            return LiveStep::Ok;
        }
        ++snd.WaveBlockNo;
        // WaveBlockNo was just raised, so the limit of 1000 is passed once slots 0 to 1000 are
        // filled.
        if (snd.WaveBlockNo > kEzMaxBlocks || ended) {
            stopWaveInput(c);
            return LiveStep::Ok;
        }
        // Recording, every whole block that has come is kept, one after
        // the other, so that the recording keeps up with the sound.
        if (capture_->available() < bytes) return LiveStep::Ok;
    }
}

} // namespace

std::unique_ptr<LiveBackend> MakeEzBackend() { return std::make_unique<EzBackend>(); }

} // namespace zl
