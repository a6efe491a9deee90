// The sound input: the PC's recording devices and, always offered beside
// them, a sound file played as if it were being recorded. The EZ logger
// feeds its engine-speed pulses into it. The Qt form of the devices is in
// src/platform; the file source is plain C++ on the program's clock.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zl {

class Clock;

// One running capture of 8-bit unsigned stereo frames (left byte, right byte).
class SoundCapture {
public:
    virtual ~SoundCapture() = default;
    // Bytes captured and not yet taken.
    virtual size_t available() = 0;
    // Takes up to `bytes` of the bytes captured.
    virtual std::string take(size_t bytes) = 0;
    // True once nothing more will come (the device closed, the file played out).
    virtual bool ended() = 0;
    // Stops the capture; what was captured can still be taken.
    virtual void stop() = 0;
};

class SoundInput {
public:
    virtual ~SoundInput() = default;
    // The names of the recording devices that take 8-bit stereo at `rate`
    // samples per second, in the devices' order.
    virtual std::vector<std::string> devices(int rate) = 0;
    // Starts device `index` of that list; nullptr with `error` when it does
    // not start (no such device, the system refuses it).
    virtual std::unique_ptr<SoundCapture> start(int index, int rate, std::string& error) = 0;
};

// A sound file (WAV: PCM of 8 or 16 bits or 32-bit float, mono or stereo)
// played as a capture: its frames become available as the clock passes,
// from the moment of the call. nullptr with a message in `error` when the
// file cannot be read or its rate is not `rate`.
std::unique_ptr<SoundCapture> StartSoundFile(const std::string& path, int rate, Clock& clock, std::string& error);

} // namespace zl
