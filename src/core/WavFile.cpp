/*
 * Turns the bytes of a RIFF WAVE file into 8-bit unsigned stereo frames, and builds such a file
 * from frames. ReadWav walks the chunks in file order, takes the sound's layout from "fmt ", and
 * converts and returns at the first "data" chunk that follows it. Numbers are read and written
 * byte by byte as little-endian, so the machine's own byte order does not matter. The helpers do
 * no bounds checks; their callers make sure the bytes are there.
 */
#include "core/WavFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zl {

namespace {

// Starts at the highest byte and shifts down, so the bytes 44 AC (hex) give AC44, which is 44100.
// At most 4 bytes fit the result.
uint32_t wavLe(std::string_view b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

unsigned char wavSample8(std::string_view b, size_t at, int bits, bool isFloat)
{
    if (isFloat) {
        uint32_t u = wavLe(b, at, 4);
        float f;
        std::memcpy(&f, &u, sizeof f);
        if (!(f == f)) f = 0;   // NaN
        // Maps -1 to 0, 0 to 128 (127.5 rounds away from zero) and 1 to 255; louder samples are
        // clamped below, before the cast.
        double v = std::round((static_cast<double>(f) + 1.0) * 127.5);
        if (v < 0) v = 0;
        if (v > 255) v = 255;
        return static_cast<unsigned char>(v);
    }
    if (bits == 8) return static_cast<unsigned char>(b[at]);
    const auto s = static_cast<int16_t>(static_cast<uint16_t>(wavLe(b, at, 2)));
    // Keeps the high byte and moves the signed range to the unsigned one: -32768 gives 0, 0 gives
    // 128, 32767 gives 255.
    return static_cast<unsigned char>((s >> 8) + 128);
}

void wavPut(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

} // namespace

bool ReadWav(std::string_view b, WavSound& sound, std::string& error)
{
    // Drops an earlier sound first, so frames stays empty whenever false is returned.
    sound = WavSound{};
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "The file is not a WAV sound file.";
        return false;
    }
    bool haveFormat = false;
    int format = 0, blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = wavLe(b, at + 4, 4);
        const size_t body = at + 8;
        const size_t avail = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || avail < 16) break;
            format = static_cast<int>(wavLe(b, body, 2));
            sound.channels = static_cast<int>(wavLe(b, body + 2, 2));
            sound.sampleRate = static_cast<int>(wavLe(b, body + 4, 4));
            blockAlign = static_cast<int>(wavLe(b, body + 12, 2));
            sound.bitsPerSample = static_cast<int>(wavLe(b, body + 14, 2));
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format.
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = static_cast<int>(wavLe(b, body + 24, 2));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) break;
            sound.isFloat = format == 3;
            const bool pcm = format == 1 && (sound.bitsPerSample == 8 || sound.bitsPerSample == 16);
            const bool flt = format == 3 && sound.bitsPerSample == 32;
            // The blockAlign test also keeps the division below from dividing by zero, since
            // channels and sample width are at least 1 here.
            if (!(pcm || flt) || sound.channels < 1 || sound.channels > 2 || sound.sampleRate <= 0 ||
                blockAlign != sound.channels * sound.bitsPerSample / 8) {
                error = "The sound file holds a kind of sound this program does not read (it reads PCM of 8 or 16 "
                        "bits or 32-bit float, mono or stereo).";
                return false;
            }
            const size_t length = size < avail ? size : avail;
            // A partial last frame is dropped: 10 bytes of 16-bit stereo (4 bytes a frame) give 2
            // frames.
            const size_t frames = length / static_cast<size_t>(blockAlign);
            const size_t width = static_cast<size_t>(sound.bitsPerSample / 8);
            sound.frames.resize(frames * 2);
            for (size_t f = 0; f < frames; ++f) {
                const size_t p = body + f * static_cast<size_t>(blockAlign);
                const unsigned char left = wavSample8(b, p, sound.bitsPerSample, sound.isFloat);
                const unsigned char right = sound.channels == 2 ? wavSample8(b, p + width, sound.bitsPerSample, sound.isFloat) : left;
                sound.frames[2 * f] = static_cast<char>(left);
                sound.frames[2 * f + 1] = static_cast<char>(right);
            }
            return true;
        }
        if (size > avail) break;
        // Chunks start at even offsets, so a body of 5 bytes is followed by one pad byte that its
        // size leaves out.
        at = body + size + (size & 1);
    }
    error = haveFormat ? "The WAV sound file holds no sound data (it may be cut short)."
                       : "The WAV sound file is damaged: its format is missing.";
    return false;
}

std::string MakeWav8Stereo(const std::string& frames, int sampleRate)
{
    std::string w = "RIFF";
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the frames.
    wavPut(w, static_cast<uint32_t>(36 + frames.size()), 4);
    w += "WAVEfmt ";
    wavPut(w, 16, 4);
    wavPut(w, 1, 2);
    wavPut(w, 2, 2);
    wavPut(w, static_cast<uint32_t>(sampleRate), 4);
    wavPut(w, static_cast<uint32_t>(sampleRate) * 2, 4);
    wavPut(w, 2, 2);
    wavPut(w, 8, 2);
    w += "data";
    wavPut(w, static_cast<uint32_t>(frames.size()), 4);
    return w + frames;
}

} // namespace zl
