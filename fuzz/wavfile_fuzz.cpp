// Sound files of arbitrary bytes: a file read as good has a rate, one or
// two channels and whole 8-bit stereo frames.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zl::WavSound sound;
    std::string error;
    if (zl::ReadWav(bytes, sound, error)) {
        if (sound.sampleRate <= 0 || sound.channels < 1 || sound.channels > 2 || sound.frames.size() % 2 != 0 ||
            sound.frames.size() > 2 * size)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
