/*
 * Finds engine pulses in blocks of sound and turns a finished recording into evenly timed RPM
 * records. FindPulseInterval marks steep rises in a block; for a recording it also has
 * RepairPulseIntervals smooth out missed or false pulses. ConvertEzStream walks the blocks in
 * order, carrying the last pulse and the clock from block to block, with the real block length
 * taken from EzMeanBlockTime. Nothing is kept between calls, and the recording passed in is only
 * read.
 */
#include "comms/EzCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/VbText.h"

namespace zl {

int WaveBufferBytesFor(double sampleRate)
{
    if (sampleRate < 3000) return 1024;
    if (sampleRate < 7000) return 2048;
    return 4096;
}

PulseSearchResult FindPulseInterval(const std::string& block, int mode, int framesPerBlock)
{
    PulseSearchResult r;
    const long frames = static_cast<long>(block.size() / 2);
    // The left byte of frame i, read as 0 to 255.
    auto x = [&](long i) { return static_cast<double>(static_cast<unsigned char>(block[static_cast<size_t>(2 * i)])); };
    int first = 0, second = 0;
    for (long i = 6; i < frames; ++i) {
        // A pulse is a rise of more than 50 within two frames. Starting at frame 6 keeps i - 2
        // inside the block.
        if (!(x(i) > x(i - 2) + kEzPulseThreshold)) continue;
        if (first == 0) {
            if (mode == 0) {
                first = static_cast<int>(i);
            } else {
                // `first` stays 0 in modes 1 and 2, so this branch takes every pulse and the
                // spacing computed from first and second comes out 0.
                r.positions.push_back(static_cast<int>(i));
                if (mode == 2 && r.positions.size() >= 5) break;
            }
            // Skips the rest of the same pulse: with the loop's own step, a pulse at frame 100
            // makes 113 the next frame tested.
            i += kEzPulseDeadBand;
        } else {
            second = static_cast<int>(i);
            break;
        }
    }
    const size_t count = r.positions.size();
    if (mode == 0 || count < 3) {
        // With one pulse or none, `second` is still 0 and the difference is not positive, so the
        // spacing is 0.
        r.interval = second - first > 0 ? second - first : 0;
        return r;
    }
    if (mode == 2) r.interval = r.positions[2] - r.positions[1];
    else RepairPulseIntervals(r.positions, framesPerBlock);
    return r;
}

// Needs four pulses to change anything: with three, neither the middle rule nor the last-interval
// rule can apply.
void RepairPulseIntervals(std::vector<int>& pos, int framesPerBlock)
{
    const int count = static_cast<int>(pos.size());
    if (count < 3) return;
    std::vector<long> d(static_cast<size_t>(count));   // d[k] = pos[k] - pos[k - 1], k from 1
    for (int k = 1; k < count; ++k) d[static_cast<size_t>(k)] = pos[static_cast<size_t>(k)] - pos[static_cast<size_t>(k - 1)];
    auto D = [&d](int k) -> long& { return d[static_cast<size_t>(k)]; };
    const double mean = RoundHalfEven(static_cast<double>(framesPerBlock) / count);
    // Intervals may differ by about 4 % plus 2 frames. For 10 pulses in 2048 frames the mean is
    // 205 and the tolerance 10.
    const double tol = RoundHalfEven(mean * 0.04 + 2);
    bool repaired = false;
    for (int pass = 0; pass < count - 1; ++pass) {
        bool changed = false;
        // Stops at the first repair and starts over from the front, because a changed interval
        // alters the comparison with both its neighbours.
        for (int k = 2; k <= count - 1 && !changed; ++k) {
            if (std::labs(D(k - 1) - D(k)) <= tol) continue;
            if (k < count - 1) {
                if (k == 2 && std::fabs(static_cast<double>(std::labs(D(1) - D(2)) - std::labs(D(2) - D(3)))) > tol) {
                    // The first interval is the odd one, so it is extended back from the next two:
                    // 150, 200, 202 becomes 198, 200, 202.
                    D(1) = D(2) + (D(2) - D(3));
                    changed = true;
                } else if (std::labs(D(k - 1) - D(k + 1)) < tol) {
                    // Both neighbours agree, so the interval between them takes their mean: 200,
                    // 150, 202 becomes 200, 201, 202.
                    D(k) = static_cast<long>(RoundHalfEven((D(k - 1) + D(k + 1)) / 2.0));
                    changed = true;
                }
            } else if (k >= 3 && std::labs((D(k) - D(k - 1)) - (D(k - 1) - D(k - 2))) > tol) {
                // The last interval has no right neighbour and continues the trend of the two
                // before it: 200, 202, 150 becomes 200, 202, 204.
                D(k) = D(k - 1) + (D(k - 1) - D(k - 2));
                changed = true;
            }
        }
        if (!changed) break;
        repaired = true;
    }
    if (!repaired) return;
    // The first pulse stays in place; later ones move by the sum of the changes before them.
    long at = pos[0];
    for (int k = 1; k < count; ++k) {
        at += D(k);
        pos[static_cast<size_t>(k)] = static_cast<int>(at);
    }
}

double EzMeanBlockTime(const EzRecording& r)
{
    const double nominal = r.framesPerBlock / r.sampleRate;
    const int n = r.blockCount;
    if (n < 2 || !r.blockTimes || static_cast<int>(r.blockTimes->size()) < n) return nominal;
    // n block starts span n - 1 blocks: 11 starts over 1.9 s give 0.19 s a block.
    const double measured = ((*r.blockTimes)[static_cast<size_t>(n - 1)] - (*r.blockTimes)[0]) / (n - 1);
    // A recording across midnight (the clock went back) or with a stalled
    // block keeps the nominal time: it would stretch the test beyond use.
    if (!(measured > 0 && measured < 10 * nominal)) return nominal;
    return measured;
}

std::string ConvertEzStream(const EzRecording& r)
{
    std::string out;
    if (r.blockCount <= 0 || !r.blocks || r.sampleRate <= 0) return out;
    const double frameTime = 1 / r.sampleRate;
    const double nominal = r.framesPerBlock / r.sampleRate;
    // Time lost between blocks, in seconds; it shifts both the block start and the carried pulse
    // position.
    const double gap = EzMeanBlockTime(r) - nominal;
    const double gapFrames = gap / frameTime;
    // At 11025 frames a second this is about 40.31, so a spacing of 200 frames becomes 8062 ticks.
    const float ticksPerFrame = static_cast<float>(444444.4375 / r.sampleRate);
    const double period = 1.0 / kEzRecordsPerSecond;
    double t = 0;
    unsigned record = 0;
    double s = 0, previous = 0, last = 0;
    bool started = false;
    auto put16 = [&out](unsigned v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    };
    const int n = std::min<int>(r.blockCount, static_cast<int>(r.blocks->size()));
    for (int b = 0; b < n; ++b) {
        const PulseSearchResult found = FindPulseInterval((*r.blocks)[static_cast<size_t>(b)], 1, r.framesPerBlock);
        const auto& F = found.positions;
        if (!F.empty()) {
            // The spacing across a block border is not measured when the block before gave one:
            // that last spacing is repeated for the first pulse here.
            if (last > 0) previous = F[0] - last;
            for (int f0 : F) {
                if (!started) {
                    // The recording's first pulse has no pulse before it:
                    // it only starts the first interval, whose value the
                    // records up to the second pulse carry.
                    started = true;
                    previous = f0;
                    continue;
                }
                const double pulseTime = f0 * frameTime + s;
                double f = f0 - previous;
                if (f < 0) f = 0;
                const double g = RoundHalfEven(f * ticksPerFrame);
                if (f > 0) last = f;
                previous = f0;
                // The cap keeps the value's two bytes from both being 255, like the marker.
                const unsigned v = g < 65535 ? static_cast<unsigned>(g) : 65534u;
                // Writes the records due before this pulse, all with its interval. A second pulse
                // at 0.05 s gets those for 0, 0.02 and 0.04 s; a pulse closer than 0.02 s to the
                // one before may get none.
                while (t < pulseTime) {
                    out += '\xff';
                    out += '\xff';
                    put16(record);
                    put16(v);
                    record = (record + 1) & 0xffff;
                    t += period;
                }
            }
        } else {
            // Without a last spacing, the next pulse is measured from the carried position, across
            // the silence.
            last = 0;
        }
        // Restates the last pulse relative to the next block's start. Without gaps, a pulse at
        // 1900, an empty block and a pulse at 60 give 1900 - 4096 = -2196, a spacing of 2256
        // frames.
        previous = previous - r.framesPerBlock - gapFrames;
        s = s + nominal + gap;
    }
    return out;
}

std::string EzBlockDump(const EzRecording& r, int streamLineCount, const std::string& channelMask)
{
    std::string t;
    t += Str(static_cast<long long>(r.blockCount)) + "\r\n";
    t += Str(r.sampleRate) + "\r\n";
    t += Str(static_cast<long long>(streamLineCount)) + "\r\n";
    t += Str(static_cast<long long>(r.framesPerBlock)) + "\r\n";
    t += channelMask + "\r\n";
    if (!r.blocks) return t;
    for (int b = 0; b <= r.blockCount && b < static_cast<int>(r.blocks->size()); ++b) {
        const double time = r.blockTimes && b < static_cast<int>(r.blockTimes->size()) ? (*r.blockTimes)[static_cast<size_t>(b)] : 0;
        t += Str(time) + "\r\n";
        const std::string& block = (*r.blocks)[static_cast<size_t>(b)];
        std::string line;
        // Up to three digits and a blank for each byte.
        line.reserve(block.size() * 4);
        for (size_t i = 0; i < block.size(); ++i) {
            if (i) line += ' ';
            line += std::to_string(static_cast<unsigned char>(block[i]));
        }
        t += line + "\r\n";
    }
    return t;
}

} // namespace zl
