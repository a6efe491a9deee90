// A sound file (RIFF WAVE) as the sound input plays it: PCM of 8 or 16
// bits or 32-bit float, mono or stereo, turned into 8-bit unsigned stereo
// frames (left byte, right byte; a mono file gives the same byte twice).
#pragma once

#include <string>
#include <string_view>

namespace zl {

struct WavSound {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    std::string frames;   // 8-bit unsigned stereo, two bytes a frame
};

// Reads the bytes of a WAV file. False with a message in `error` for a file
// that is not a WAV file, is damaged or cut short before its first sample,
// or holds a kind of sound the program does not read. A data chunk cut
// short keeps its whole frames.
bool ReadWav(std::string_view bytes, WavSound& sound, std::string& error);

// A WAV file of 8-bit unsigned stereo frames (for tests and the simulator).
std::string MakeWav8Stereo(const std::string& frames, int sampleRate);

} // namespace zl
