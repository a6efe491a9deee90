/*
 * Plays a sound file as though it were being recorded live. StartSoundFile reads and checks the
 * file, then hands its frames to a capture that notes the clock time at its creation. Later calls
 * work out from that clock how many bytes are due by now, and take() moves a read position through
 * them, so no thread or timer is needed.
 */
#include "core/SoundInput.h"

#include <algorithm>

#include "core/InputFile.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "core/WavFile.h"

namespace zl {

namespace {

constexpr double kSecondsPerDay = 86400;

class SoundFileCapture : public SoundCapture {
public:
    SoundFileCapture(std::string frames, int rate, Clock& clock)
        : frames_(std::move(frames)), rate_(rate), clock_(clock), start_(clock.secondsSinceMidnight())
    {
    }
    size_t available() override { return due() - taken_; }
    std::string take(size_t bytes) override
    {
        const size_t n = std::min(bytes, available());
        std::string out = frames_.substr(taken_, n);
        taken_ += n;
        return out;
    }
    // Nothing more comes once the whole file is due (its rest may still be
    // waiting to be taken).
    bool ended() override { return stopped_ || due() >= frames_.size(); }
    void stop() override
    {
        // What was due stays takeable; nothing more comes.
        frames_.resize(due());
        // Set only after the resize: once this is true, due() returns the whole size, and the
        // frames not yet due would stay takeable.
        stopped_ = true;
    }

private:
    // The bytes the file has "recorded" by now.
    size_t due()
    {
        if (stopped_) return frames_.size();
        double elapsed = clock_.secondsSinceMidnight() - start_;
        if (elapsed < 0) elapsed += kSecondsPerDay;   // past midnight
        const double frames = elapsed * rate_;
        // Cut to whole frames before doubling, so a left byte never comes due without its right
        // one: at 8000 frames per second, 0.25 s gives 4000 bytes.
        const double bytes = 2 * static_cast<double>(static_cast<long long>(frames));
        // Compared as doubles, so only a value below the file's size is cast.
        return bytes >= static_cast<double>(frames_.size()) ? frames_.size() : static_cast<size_t>(bytes);
    }

    std::string frames_;
    int rate_;
    Clock& clock_;
    double start_;
    size_t taken_ = 0;
    bool stopped_ = false;
};

} // namespace

std::unique_ptr<SoundCapture> StartSoundFile(const std::string& path, int rate, Clock& clock, std::string& error)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, nullptr, kRecordingFileLimit)) {
        error = "The sound file \"" + path + "\" cannot be read.";
        return nullptr;
    }
    WavSound sound;
    if (!ReadWav(bytes, sound, error)) return nullptr;
    if (sound.sampleRate != rate) {
        error = "The sound file is recorded at" + Str(static_cast<long long>(sound.sampleRate)) +
                " samples per second, but the EZ Zephlog needs" + Str(static_cast<long long>(rate)) +
                " samples per second.  Record the file again at" + Str(static_cast<long long>(rate)) + ".";
        return nullptr;
    }
    return std::make_unique<SoundFileCapture>(std::move(sound.frames), rate, clock);
}

} // namespace zl
