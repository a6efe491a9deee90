// Sound files as the sound input plays them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/WavFile.h"

namespace zl {
namespace {

// Appends the lowest byte first, as WAV fields are stored: 11025 is 2B11 hex, so four bytes come
// out as 11 2B 00 00.
void wavLe(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A WAV file with the given format fields and sample bytes.
std::string wavOf(int format, int channels, int rate, int bits, const std::string& data)
{
    std::string fmt;
    wavLe(fmt, static_cast<uint32_t>(format), 2);
    wavLe(fmt, static_cast<uint32_t>(channels), 2);
    wavLe(fmt, static_cast<uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 11025 gives 44100 and 4.
    wavLe(fmt, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    wavLe(fmt, static_cast<uint32_t>(channels * bits / 8), 2);
    wavLe(fmt, static_cast<uint32_t>(bits), 2);
    std::string w = "RIFF";
    // Counts everything after this field. The format fields take 16 bytes, so the sum is 48 plus
    // the sample bytes.
    wavLe(w, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + 4 + 8 + data.size()), 4);
    w += "WAVEfmt ";
    wavLe(w, static_cast<uint32_t>(fmt.size()), 4);
    w += fmt;
    w += "LIST";   // a chunk the reader steps over
    wavLe(w, 4, 4);
    w += "INFO";
    w += "data";
    wavLe(w, static_cast<uint32_t>(data.size()), 4);
    return w + data;
}

TEST(WavFile, ReadsEachKindIntoEightBitStereo)
{
    std::string s16;
    // The lowest and highest 16-bit samples, which must land on 0 and 255.
    wavLe(s16, static_cast<uint16_t>(int16_t{-32768}), 2);
    wavLe(s16, 0x7fff, 2);
    std::string f32;
    for (float f : {1.0f, -1.0f, 0.0f}) {
        uint32_t u;
        // Copies the bits of the float; a cast would convert its value instead.
        std::memcpy(&u, &f, 4);
        wavLe(f32, u, 4);
    }
    // Mono samples are doubled into left and right, and silence is 80 hex. Expected frames holding
    // a zero byte need an explicit length, or the string would end at that byte.
    struct Case {
        const char* what;
        std::string file;
        std::string frames;
    } cases[] = {
        {"8-bit mono", wavOf(1, 1, 11025, 8, "\x10\xf0"), "\x10\x10\xf0\xf0"},
        {"8-bit stereo", MakeWav8Stereo("\x10\x20", 11025), "\x10\x20"},
        {"16-bit stereo", wavOf(1, 2, 11025, 16, s16), std::string("\x00\xff", 2)},
        {"float mono", wavOf(3, 1, 11025, 32, f32), std::string("\xff\xff\x00\x00\x80\x80", 6)},
    };
    for (const Case& c : cases) {
        WavSound w;
        std::string error;
        ASSERT_TRUE(ReadWav(c.file, w, error)) << c.what << ": " << error;
        EXPECT_EQ(w.sampleRate, 11025) << c.what;
        EXPECT_EQ(w.frames, c.frames) << c.what;
    }
}

TEST(WavFile, RefusesWhatItCannotPlay)
{
    // A hundred sample bytes make fifty stereo frames.
    const std::string good = MakeWav8Stereo(std::string(100, '\x80'), 11025);
    // The 24-bit and four-channel rows carry whole frames, so it is the format that is refused,
    // not the length.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"not a WAV", "hello, this is text"},
        {"empty", ""},
        {"cut in the header", good.substr(0, 30)},
        {"24-bit", wavOf(1, 1, 11025, 24, std::string(6, '\0'))},
        {"four channels", wavOf(1, 4, 11025, 8, std::string(8, '\0'))},
        {"compressed", wavOf(2, 1, 11025, 4, std::string(8, '\0'))},
    };
    for (const Case& c : cases) {
        WavSound w;
        std::string error;
        EXPECT_FALSE(ReadWav(c.file, w, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // A data chunk cut short keeps its whole frames.
    WavSound w;
    std::string error;
    // Cutting 51 of the 100 sample bytes leaves 49: 24 whole frames, or 48 bytes, and the odd byte
    // is dropped.
    ASSERT_TRUE(ReadWav(good.substr(0, good.size() - 51), w, error));
    EXPECT_EQ(w.frames.size(), 48u);
}

} // namespace
} // namespace zl
