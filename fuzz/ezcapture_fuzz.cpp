// Recorded sound blocks of arbitrary bytes: the pulse search in its three
// modes and the conversion of the blocks into RPM records. Every pulse lies
// inside its block and the stream is whole records.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "comms/EzCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const double rate = data[0] & 1 ? 2756 : 11025;
    const int frames = zl::WaveBufferBytesFor(rate) / 2;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> blocks;
    std::vector<double> times;
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(frames) * 2) {
        blocks.push_back(bytes.substr(at, static_cast<size_t>(frames) * 2));
        times.push_back(100 + static_cast<double>(blocks.size()) * (data[1] + 1) / 1000.0);
    }
    for (int mode = 0; mode <= 2; ++mode) {
        const zl::PulseSearchResult r = zl::FindPulseInterval(blocks[0], mode, frames);
        if (r.interval < 0) std::abort();
        for (int p : r.positions)
            if (mode == 2 && (p < 6 || p >= frames)) std::abort();
    }
    const zl::EzRecording rec{&blocks, &times, static_cast<int>(blocks.size()), rate, frames};
    const std::string stream = zl::ConvertEzStream(rec);
    if (stream.size() % 6 != 0) std::abort();
    return 0;
}
