/*
 * Reads a test's data file into memory, walks its channels one at a time and redraws short spikes
 * and dropouts in their 16-bit samples. EditNoiseSpikes drives the work: ReadDatHeader must fill
 * the header in ProgramState first, because ChannelsOf turns that header into channel stretches
 * and rates. Each stretch is decoded and passed to CheckSpikeChannel, which runs the tests in turn
 * over one SpikePass, so that later tests work on samples already repaired. An editing run puts
 * the samples back into the byte buffer and, when the buffer has changed, makes the backup and
 * then replaces the data file. A counting run changes no data and may turn into an editing run if
 * the user agrees.
 */
#include "calc/NoiseSpikes.h"

#include "core/SystemError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "calc/SpeedChannels.h"
#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

// Marks a sample with no reading. It must be tested for before any arithmetic, since as a number
// it would look like a deep dropout.
constexpr int16_t kSpikeGap = -99;

// A result outside the 16-bit range is held at the nearest limit, so 40000 becomes 32767 instead
// of wrapping to a negative sample.
int16_t Rounded(double v)
{
    return static_cast<int16_t>(std::clamp(RoundHalfEven(v), -32768.0, 32767.0));
}

// One channel's samples, 1-based as the tests count them, with the edit.
// Spikes are always repaired in the working samples, so a spike that one
// test has found is not found again by the next; only an editing run hands
// the repaired samples back.
class SpikePass {
public:
    // The size is taken from x_ after the move, which works because x_ is declared before n_ and
    // members are initialised in that order.
    explicit SpikePass(std::vector<int16_t> x) : x_(std::move(x)), n_(static_cast<int64_t>(x_.size())) {}
    int64_t n() const { return n_; }
    // There is no range check here: callers must keep k within 1 .. n(), which is why the tests
    // bound each look-ahead before reading.
    int16_t at(int64_t k) const { return x_[static_cast<size_t>(k - 1)]; }
    std::vector<int16_t>& samples() { return x_; }
    int count = 0;

    // Samples i .. e - 1 are a spike between p (sample i - 1) and v (sample
    // e): they are redrawn on the straight line from p to v. A spike that
    // ends at a gap is filled with p instead. Gaps stay gaps.
    void edit(int64_t i, int64_t e, int16_t p, int16_t v)
    {
        // Counts one spike per call, however many samples it covers.
        ++count;
        // The range takes in both neighbours. At m = i - 1 the fraction is 0 and gives p, at m = e
        // it is 1 and gives v, so only the samples between them move. With p = 1000, v = 1090 and
        // two spike samples the divisor is 3 and they become 1030 and 1060.
        for (int64_t m = i - 1; m <= e; ++m) {
            if (m < 1 || m > n_ || at(m) == kSpikeGap) continue;
            if (v == kSpikeGap) {
                if (m >= i && m < e) set(m, p);
                continue;
            }
            set(m, Rounded(p + static_cast<double>(v - p) * static_cast<double>(m - i + 1) / static_cast<double>(e - i + 1)));
        }
    }

private:
    void set(int64_t k, int16_t v) { x_[static_cast<size_t>(k - 1)] = v; }
    std::vector<int16_t> x_;
    int64_t n_;
};

// k1 and k2 bound the ratio of a sample to the one before it. Outside that band, k3 limits how
// uneven the lead-in may be and k4 how far from the lead-in's mean the signal may return, both as
// fractions of the spike's own height. The defaults are for frequency channels; CheckSpikeChannel
// puts in tighter ones for analog channels.
struct Thresholds {
    double k1 = 0.9, k2 = 1.1, k3 = 0.25, k4 = 0.3;
};

// First test: a spike against a calm lead-in.
void FirstTest(SpikePass& c, const Thresholds& t, int F)
{
    const int64_t n = c.n();
    int16_t p = c.at(1), q = p;
    for (int64_t i = 2; i <= n;) {
        const int16_t x = c.at(i);
        if (x != kSpikeGap && p != kSpikeGap && q != kSpikeGap) {
            // A ratio of 1 means no spike. It is forced when p is not above the floor F, or when
            // the change is under 3 units, where a small value would give a large ratio. With F at
            // 0 or more, it also means p is above zero wherever it divides below.
            const double r = (p <= F || std::abs(x - p) < 3) ? 1.0 : std::fabs(static_cast<double>(x) / p);
            const double a = 0.5 * q + 0.5 * p;
            if ((r < t.k1 || r > t.k2) && a != 0) {
                const double d1 = std::fabs(static_cast<double>(q) / p - 1);
                const double d2 = std::fabs(x / a - 1);
                if (d1 < t.k3 * d2) {
                    int s = 1;
                    bool found = false;
                    int16_t v = 0;
                    // Looks at most five samples ahead and not past the channel's end. A gap uses
                    // up one of the five but cannot serve as the return sample.
                    for (; s <= 5 && i + s <= n; ++s) {
                        v = c.at(i + s);
                        if (v == kSpikeGap) continue;
                        if (std::fabs(v / a - 1) < t.k4 * d2) {
                            found = true;
                            break;
                        }
                    }
                    // Without a return the level is left as recorded. Setting s to 6 matters when
                    // the channel ended before five samples were seen: j then lands on or beyond
                    // the last sample and the pass finishes.
                    if (!found) s = 6;
                    else c.edit(i, i + s, p, v);
                    // The pass resumes at j + 1 with sample j as the new p: a return after 1 to 3
                    // samples gives j = i + 1, after 5 samples j = i + 3, and no return j = i + 4.
                    const int64_t j = i + std::max(s - 2, 1);
                    // Only the case without a return can get here with j beyond the channel, and
                    // reading sample j would then run off the vector.
                    if (j > n) break;
                    q = p;
                    p = c.at(j);
                    i = j + 1;
                    continue;
                }
            }
        }
        q = p;
        p = x;
        ++i;
    }
}

// Second test: dropouts of engine RPM (c = 1) and short plateaus of other
// channels. `narrow` is the second plateau pass.
void SecondTest(SpikePass& c, int number, int F, int rate, bool narrow)
{
    const int64_t n = c.n();
    // The window is two seconds of samples, for example 200 at 100 samples per second.
    const int64_t W2 = 2 * static_cast<int64_t>(rate);
    // The smallest rise that starts a plateau, scaled so that it is the same rise per second at
    // every rate: 400 per sample at 100 samples per second, 800 at 50.
    const double M = 40000.0 / rate;
    int16_t p = c.at(1);
    for (int64_t i = 2; i <= n;) {
        const int16_t x = c.at(i);
        if (x != kSpikeGap && p != kSpikeGap) {
            bool candidate = false;
            int64_t j = i + 1;
            const int64_t last = std::min(i + W2, n);
            if (number == 1) {
                if (x < 250 && p > 600) {
                    candidate = true;
                    while (j <= last && c.at(j) == x) ++j;
                }
            } else if (x > F && x - p > M) {
                candidate = true;
                // The wide band is 15% of the level, the narrow one 10% of the step. From p = 1000
                // to x = 2000 they are 300 and 100, so the narrow pass ends a plateau at 1750 that
                // the wide pass would have followed on.
                const int t = static_cast<int>(RoundHalfEven(narrow ? 0.1 * std::abs(x - p) : 0.15 * x));
                while (j <= last && c.at(j) >= x - t && c.at(j) <= x + t) ++j;
            }
            if (candidate) {
                if (j > last) {
                    // The level held for the whole window (or to the channel's
                    // end): a real change.
                    p = x;
                    // Resumes just after the window, so the level that has been accepted is not
                    // tested again sample by sample.
                    i = i + W2 + 1;
                    continue;
                }
                // Here j is at most last, so it lies within the channel.
                const int16_t v = c.at(j);
                // An RPM dropout counts if the signal comes back to within half of p: after 3000,
                // anything between 1500 and 4500. A plateau counts if the signal falls back below
                // a limit that grows with its length. At 100 samples per second, with p = 1000 and
                // three samples on the plateau, the limit is 1000 + 120 * 4 + 250 = 1730. A level
                // ended by a gap counts in both forms.
                const bool spike = number == 1
                                       ? (v == kSpikeGap || std::fabs(1 - static_cast<double>(v) / p) < 0.5)
                                       : (v == kSpikeGap || v < p + 0.3 * M * static_cast<double>(j - i + 1) + 250);
                if (spike) c.edit(i, j, p, v);
                // Read after the edit and used whether or not it was a spike; if sample j is a
                // gap, the next sample is not compared with it.
                p = c.at(j);
                i = j + 1;
                continue;
            }
        }
        p = x;
        ++i;
    }
}

// Third test: a step against the trend of the last samples.
void ThirdTest(SpikePass& c, int number, int rate)
{
    const int64_t n = c.n();
    // A fifth of a second of samples, 20 at 100 samples per second. It must be at least 2 because
    // w - 1 is a divisor below.
    const int64_t w = static_cast<int64_t>(RoundHalfEven(2.0 * rate / 10));
    if (w < 2) return;   // no trend to follow below 7.5 samples per second
    // D is both the smallest jump examined and the allowed distance from the trend; C is the level
    // to which A falls back. Channel 1 uses much coarser values than the others.
    const double D = number == 1 ? 100 : 10, C = number == 1 ? 200 : 10;
    double A = 0, T = 0;
    int64_t G = 0;
    int16_t p = c.at(1), q = p;
    for (int64_t i = 2; i <= n;) {
        const int16_t x = c.at(i);
        int64_t next = -1;     // where the pass resumes, when it jumps
        int16_t nextP = 0;
        // Jumps from or to values under 101 are ignored, which also keeps p away from zero in the
        // ratio below.
        if (x != kSpikeGap && p != kSpikeGap && x >= 101 && p >= 101 && x != p) {
            const double J = std::abs(x - p);
            // The trend needs 2w - 1 samples before x within the channel.
            if (J > T && J > D && i >= 2 * w) {
                // The bound i >= 2 * w keeps this index at 1 or more: with w = 20 the first sample
                // examined is 40, and y is then sample 1.
                const int16_t y = c.at(i - 2 * w + 1);
                if (q != kSpikeGap && y != kSpikeGap) {
                    const double g = static_cast<double>(q - y) / static_cast<double>(w - 1);
                    bool back = false;
                    int64_t m = 1;
                    int16_t v = 0;
                    for (; m <= w && i + m <= n; ++m) {
                        v = c.at(i + m);
                        const double trend = p + g * static_cast<double>(m);
                        // On a channel other than 1 with p = 1000 and a level trend, v must lie
                        // between 990 and 1010, limits excluded. A sample equal to x is still the
                        // jumped level and does not count as a return.
                        if (v > trend - D && v < trend + D && v != x) {
                            back = true;
                            break;
                        }
                    }
                    if (back) {
                        if (p != 0 && (v == kSpikeGap || std::fabs(1 - static_cast<double>(v) / p) < 0.5))
                            c.edit(i, i + m, p, v);
                        next = i + m;
                        nextP = c.at(next);
                        // Setting A to J here makes the comparison A < J below fail, so a jump
                        // that came back does not raise T.
                        A = J;
                    } else {
                        // No return within w samples: the jump is taken as real, x becomes the new
                        // level, and the pass moves on by w samples.
                        next = i + w;
                        nextP = x;
                    }
                }
            }
            // The hold is counted from where the pass will resume, so samples that are jumped over
            // do not use it up.
            const int64_t reached = next >= 0 ? next : i;
            // With w = 20, a lasting jump of 400 on channel 1 sets T to 600 for the 40 samples
            // after the resume point. Once G is passed, A returns to 200 and T to 300. T is raised
            // only after J has been compared with it, so a jump is judged by the jumps before it.
            if (A < J) {
                T = RoundHalfEven(1.5 * J);
                G = reached + 2 * w;
                A = J;
            }
        }
        const int64_t reached = next >= 0 ? next : i;
        if (C < A && G < reached) {
            T = RoundHalfEven(1.5 * C);
            A = C;
        }
        // A real change near the end can put next beyond the channel, and sample next - 1 could
        // then not be read.
        if (next > n) break;
        if (next >= 0) {
            q = next - 1 >= 1 ? c.at(next - 1) : nextP;
            p = nextP;
            i = next + 1;
        } else {
            q = p;
            p = x;
            ++i;
        }
    }
}

// A channel of the data file as the editor walks it.
struct FileChannel {
    int64_t start = 0;    // byte position of the first sample, from 1
    int64_t n = 0;
    SpikeChannelParams params;
    std::string progress;
    std::string name;
};

// Lists the channels in the order they are checked, taking positions, counts and rates from the
// header read last. What the header says is not relied on alone: a channel without a position,
// points or rate is dropped, and its length is cut to what the file holds.
std::vector<FileChannel> ChannelsOf(const ProgramState& s, int64_t fileSize)
{
    std::vector<FileChannel> out;
    auto add = [&](int64_t start, int64_t n, int rate, int F, int c, bool analog, std::string progress,
                   std::string name) {
        if (start < 1 || n < 1 || rate < 1) return;
        // The channel's samples must lie in the file.
        n = std::min(n, std::max<int64_t>(0, (fileSize - (start - 1)) / 2));
        // After the cut, a channel that starts beyond the end of the file has no samples left.
        // With start 101 in a file of 120 bytes, at most 10 samples remain.
        if (n < 1) return;
        FileChannel ch;
        ch.start = start;
        ch.n = n;
        ch.params.rate = rate;
        ch.params.floor = analog ? 0 : F;
        ch.params.number = c;
        // A frequency channel whose type text contains "Analog" is also treated as analog, with
        // the tighter thresholds and a floor of 0.
        ch.params.analog = analog || InStr(s.channels.ChannelType[std::clamp(c, 0, kMaxChannels)], "Analog") > 0;
        if (ch.params.analog) ch.params.floor = 0;
        ch.progress = std::move(progress);
        ch.name = std::move(name);
        out.push_back(std::move(ch));
    };
    // The rate is the clock divided by the stored count, rounded. A count of 0 gives rate 0, which
    // makes add skip the channel instead of dividing by zero.
    auto rateOf = [](int32_t clock, int32_t freq) {
        return freq == 0 ? 0 : static_cast<int>(RoundHalfEven(static_cast<double>(clock) / freq));
    };
    if (s.dat.DatIsV2 == 1) {
        const DatHeader2& h = s.dat.DatHeader2;
        // The counts come from the file, so they are limited before they index the header's
        // channel tables.
        const int rpm = std::clamp<int>(h.NumRPMChannels, 0, 10);
        for (int k = 1; k <= rpm; ++k)
            add(h.Rpm.Strt[k], h.Rpm.Pts[k], rateOf(h.Rpm.Clock[k], h.Rpm.Freq[k]), k == 1 ? 300 : 50, k, false,
                "Checking RPM Channel" + Str(static_cast<long long>(k)),
                k == 1 ? "Engine RPM" : "Freq Channel #" + Str(static_cast<long long>(k)));
        const int analog = std::clamp<int>(h.NumAnalogChannels, 0, 50);
        for (int k = 1; k <= analog; ++k)
            if (h.Analog.Strt[k] > 0)
                add(h.Analog.Strt[k], h.Analog.Pts[k], rateOf(h.Analog.Clock[k], h.Analog.Freq[k]), 0, k, true,
                    "Checking Analog Channel" + Str(static_cast<long long>(k)),
                    "Channel #" + Str(static_cast<long long>(h.NumRPMChannels + k)) + "   (Analog Channel #" +
                        Str(static_cast<long long>(k)) + ")");
        return out;
    }
    // The version 1 header gives only the first channel's position, so the others are worked out
    // from the point counts at two bytes a sample. With S = 101, E = 1000 and Ax = 500, channel 2
    // starts at byte 2101, channel 3 at 3101 and channel 4 at 4101.
    const DatHeader1& h = s.dat.DatHeader1;
    const int64_t S = h.DataStartByteCh1, E = h.EngPts, Ax = h.AxlePts, Wh = h.WheelPts;
    // A stored rate of 0 means that the channel takes the first channel's rate.
    auto orFirst = [&](int16_t r) { return r == 0 ? h.FreqHz1 : r; };
    add(S, E, h.FreqHz1, 300, 1, false, "Checking Engine RPM", "Engine RPM");
    // Each channel is scanned over its own stretch only.
    if (h.Channels > 1) add(S + 2 * E, std::min(E, Ax), orFirst(h.FreqHz2), 50, 2, false, "Checking Channel 2", "Freq Channel # 2");
    if (h.Channels >= 3 && h.FreqHz3 != -99)
        add(S + 2 * (E + Ax), std::min(E, Wh), orFirst(h.FreqHz3), 50, 3, false, "Checking Channel 3", "Freq Channel # 3");
    if (h.Channels > 3) add(S + 2 * E + 4 * Ax, E, orFirst(h.FreqHz2), 50, 4, false, "Checking Channel 4", "Freq Channel # 4");
    return out;
}

} // namespace

int CheckSpikeChannel(std::vector<int16_t>& samples, const SpikeChannelParams& p, bool edit)
{
    // The tests read sample 1 without asking and divide by the rate, so anything shorter or
    // without a rate is turned away here.
    if (samples.size() < 2 || p.rate < 1) return 0;
    // SpikePass takes a copy, which is what leaves the caller's samples alone in a counting run.
    SpikePass c(samples);
    Thresholds t;
    if (p.analog) t = {0.975, 1.025, 0.05, 0.1};
    const int F = p.analog ? 0 : p.floor;
    FirstTest(c, t, F);
    SecondTest(c, p.number, F, p.rate, false);
    // Channel 1 needs no second run, since its dropout form does not use the band that `narrow`
    // changes.
    if (p.number > 1) SecondTest(c, p.number, F, p.rate, true);
    const int H = p.wheelChannel;
    if (H >= 1 && (p.number == H || p.number == 1)) ThirdTest(c, p.number, p.rate);
    if (edit) samples = std::move(c.samples());
    return c.count;
}

// The ending is matched without regard to case, and a name without it just gets ".BAK" added:
// "run1.dat" and "run1" both give "run1.BAK".
std::string NoiseBackupPath(const std::string& datPath)
{
    std::string base = datPath;
    if (base.size() >= 4 && EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".dat")) base.resize(base.size() - 4);
    return base + ".BAK";
}

// Each turn of the loop is a complete run from reading the file to reporting. A counting run that
// the user turns into an editing run goes round again with mode 0, and mode is the caller's
// variable, so the change stays after the return.
void EditNoiseSpikes(ProgramState& s, Dialogs& dialogs, const std::string& testPath, int& mode,
                     const NoiseSpikeWindows& windows)
{
    auto events = [&] { if (windows.doEvents) windows.doEvents(); };
    const int style = s.prefs.Pref[kPrefAutoEditNoise];
    // The data file (and the backup copy beside it) is written: what is in
    // the way is said before anything is asked, once. An example is edited
    // only as the current test (in the user's own copy of it).
    const bool current = EqualsNoCase(testPath, s.test.CurrentTestPath);
    auto mayEdit = [&] {
        if (IsExampleTest(s, testPath) && !current) {
            dialogs.message("The noise spikes were not edited out: the data file of an example is not "
                            "changed.  Save the example under a new name, then edit that copy.",
                            MsgButtons::OK, MsgIcon::Exclamation);
            return false;
        }
        return OwnTestMayBeWritten(s, dialogs, {}, kTestRecordingFiles, testPath);
    };
    // Only an editing run is checked at the start; a counting run does not write and is checked
    // later, just before the offer to edit.
    if (mode == 0 && !mayEdit()) return;
    for (;;) {
        // Being inside the loop, this warning also appears when a counting run has just been
        // turned into an editing run.
        if (mode == 0 && style == 0) {
            const std::string warning =
                "The process of editing out 'noise' spikes can be useful if occasional 'spikes' or drops in engine or "
                "wheel RPM data are recorded.  If many spikes or drops occur, you must find the cause of the problem "
                "and record the data again. (p 40)\r\r"
                "Once you edit out the noise spikes, you can NOT reproduce the original data.  If you want the "
                "original data with the spikes or drops, do not continue and answer 'No' to the question below.  This "
                "would be the case if you were trying to record ignition misfires, or troubleshoot bad sensor "
                "signals.\r\r"
                "If you want to keep a copy of the data with the noise spikes AND a copy with the spikes edited out, "
                "click on File, then Save As at the Main Screen to save a copy of this file to a new name.  Then Edit "
                "Noise Spikes from this new copy, keeping the original copy unchanged.\r\r"
                "Do you want to continue?";
            if (dialogs.message(warning, MsgButtons::YesNo, MsgIcon::Exclamation, "!!!  Warning  !!!", 1) !=
                MsgAnswer::Yes)
                return;
        }
        events();
        PathParts parts = SplitPath(testPath);
        s.test.CurrentTestName = TextOfName(parts.FileName);   // shown as the program's text
        s.test.CurrentTestFolder = parts.LastFolder;
        const std::string stored = TestFileOf(s, testPath, ".DAT");
        const std::string path = NativePath(s, stored);
        // Must come before the point counts, FindSpeedChannels and ChannelsOf, which depend on the
        // header of this very file.
        ReadDatHeader(s, dialogs, path);

        const bool v2 = s.dat.DatIsV2 == 1;
        if (v2 ? (s.dat.DatHeader2.Rpm.Pts[1] < 1 && s.dat.DatHeader2.Rpm.Pts[2] < 1) : s.dat.DatHeader1.EngPts < 1) {
            dialogs.message(std::string("Number of Engine RPM points (channel 1) is zero.  Exiting.") +
                            (v2 ? "  (first 2 channels for Zephlog2% = 1)" : ""));
            return;
        }
        std::string bytes;
        if (!readWholeFile(path, bytes, nullptr, kDataFileLimit)) {
            dialogs.message("The data file\r\n\r\n    " + stored + "\r\n\r\ncould not be read, so no noise spikes were "
                            "looked for.", MsgButtons::OK, MsgIcon::Exclamation);
            return;
        }
        // Kept both to see whether the run changed anything and to write the backup from exactly
        // the bytes that were read.
        const std::string original = bytes;

        int wheel = 0, dynoWheel = 0;
        FindSpeedChannels(s, wheel, dynoWheel);
        // With a dyno torque channel set, H is 0, and CheckSpikeChannel then leaves out the third
        // test for all channels.
        const int H = s.calc.DynoTorqueChannel == 0 ? wheel : 0;

        std::string report;
        int total = 0;
        int64_t lastN = 0;
        for (FileChannel& ch : ChannelsOf(s, static_cast<int64_t>(bytes.size()))) {
            if (windows.progress) windows.progress(ch.progress);
            events();
            std::vector<int16_t> x(static_cast<size_t>(ch.n));
            const size_t at = static_cast<size_t>(ch.start - 1);
            // Samples are stored low byte first: E8 03 is 1000. ChannelsOf has already limited
            // ch.n to the file's size, so both bytes exist for each k.
            for (size_t k = 0; k < x.size(); ++k)
                x[k] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(bytes[at + 2 * k])) |
                                            static_cast<uint16_t>(static_cast<uint8_t>(bytes[at + 2 * k + 1])) << 8);
            ch.params.wheelChannel = H;
            const int count = CheckSpikeChannel(x, ch.params, mode == 0);
            if (mode == 0) {
                // All samples are written back, and untouched ones give the same bytes again, so
                // comparing the whole buffer with the original later shows whether anything really
                // changed.
                for (size_t k = 0; k < x.size(); ++k) {
                    const uint16_t u = static_cast<uint16_t>(x[k]);
                    bytes[at + 2 * k] = static_cast<char>(u & 0xFF);
                    bytes[at + 2 * k + 1] = static_cast<char>(u >> 8);
                }
                // Style 0 reports any spike; style 1 reports a channel only when spikes exceed 5%
                // of its samples, for example from 101 in a channel of 2000.
                if ((style == 0 && count > 0) || (style == 1 && count > 0.05 * static_cast<double>(ch.n))) {
                    const std::string line = Str(static_cast<long long>(count)) + " Noise spikes found in " + ch.name;
                    // Version 2 channels are gathered into one message after the loop, while
                    // version 1 shows a message for each channel.
                    if (v2) report += "  " + line + "\r";
                    else dialogs.message(line);
                }
            }
            total += count;
            lastN = ch.n;
        }
        if (v2 && !report.empty()) dialogs.message("These noise spikes were found:\r\r" + report);

        // A run whose repairs left the same values writes nothing and makes no backup.
        if (mode == 0 && bytes != original) {
            // An example's data file is never edited: the current test is
            // taken into the user's own tests first, and that copy edited.
            std::string target = path;
            if (IsExampleTest(s, stored)) {
                if (!current || !OwnCopyBeforeWriting(s, dialogs, {}, kTestRecordingFiles)) return;
                // Looked up only after OwnCopyBeforeWriting has succeeded, since path still names
                // the example's file.
                target = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
            }
            // Keep the recording as it was before the first edit, then
            // replace the data file as a whole.
            const std::string backup = NoiseBackupPath(target);
            const DatFileWriter write = windows.write ? windows.write
                                                      : [](const std::string& p, std::string_view b, std::string* e) {
                                                            return writeFileAtomic(p, b, e);
                                                        };
            std::error_code ec;
            std::string error;
            // The backup comes first, and a failure ends the run before the data file is touched.
            // An existing backup is kept, because on a later run `original` already contains the
            // earlier edits.
            if (!std::filesystem::exists(backup, ec) && !write(backup, original, &error)) {
                dialogs.message(FileFailureText("The noise spikes were not edited out: a backup copy of the data "
                                                "file could not be made:",
                                                backup, error, "The data file has not been changed."),
                                MsgButtons::OK, MsgIcon::Exclamation);
                return;
            }
            if (!write(target, bytes, &error)) {
                dialogs.message(FileFailureText("The noise spikes were not edited out: the data file could not be "
                                                "written:",
                                                target, error, "The data file has not been changed."),
                                MsgButtons::OK, MsgIcon::Exclamation);
                return;
            }
        }

        if ((mode == 1 && total > 0) || (style == 1 && total > 0.1 * static_cast<double>(lastN))) {
            const std::string question =
                Str(static_cast<long long>(total)) +
                " 'Noise Spikes' have been found in this data.  You can have the program Edit them out now (answer Yes "
                "below) or Edit them out at a later time (answer No below).\r\r"
                "Answering No is good for debugging the source of the 'Noise Spikes'.  Then you can click click on Edit "
                "at the top of the Main Screen, then Edit Out Noise Spikes to eliminate noise spikes at a later time.\r\r"
                "Do you want to Edit out 'Noise Spikes' now?";
            // Asked before the question, so the user is not offered an edit that would then be
            // refused.
            if (!mayEdit()) return;
            if (dialogs.message(question, MsgButtons::YesNo, MsgIcon::Exclamation, "Edit Out 'Noise Spikes' ?", 1) ==
                MsgAnswer::Yes) {
                // The counting run threw its repairs away, so the next turn reads the file again
                // and finds the spikes anew, this time keeping the repaired samples.
                mode = 0;
                continue;
            }
        } else if (total == 0 && style == 0) {
            dialogs.message("No noise spikes found.");
        }
        events();
        return;
    }
}

} // namespace zl
