#include "comms/RecordedData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/DatHeader.h"
#include "core/InputFile.h"
#include "core/LiveTake.h"
#include "core/VbText.h"
#include "core/state/UsbState.h"

namespace zl {

namespace {

// The roads' constants.
struct Road {
    int channels;
    int rpmChannels;       // channels 1 to rpmChannels are RPM channels
    int32_t clock;         // clock ticks per second
    int32_t freq;          // ticks per sample
    double rpmTicks;       // RPM timer ticks per second
    int analogEntries;     // analog-table entries set before the channels
};

constexpr int kStreamChannels = 14;
constexpr int kGpsLatitude = 25, kGpsLongitude = 26;
constexpr int32_t kRpmMax = 32000;
constexpr int kZeroFillChannel = 14;
constexpr long kNoStreamReading = 65534;   // 65534 and 65535: no reading
constexpr int kMaxRepairs = 10;
constexpr size_t kShortestStream = 50;

bool maskYes(const std::string& mask, int channel)
{
    return channel >= 1 && static_cast<size_t>(channel) <= mask.size() && mask[static_cast<size_t>(channel) - 1] == 'Y';
}

// Builds the channel blocks after the header.
class DatWriter {
public:
    explicit DatWriter(RecordedDataResult& r) : r_(r) {}
    // Held below the largest data file, so a position is always a Long.
    int32_t position() const { return kDatV2DataStart + static_cast<int32_t>(body_.size()); }
    // True when the values given would have made a file larger than any
    // data file: the ones beyond were not written.
    bool overfull() const { return overfull_; }
    void put(long v, long times)
    {
        if (times <= 0) return;
        if (static_cast<int64_t>(body_.size()) + 2 * int64_t{times} > kDataFileLimit - kDatV2DataStart) {
            overfull_ = true;
            return;
        }
        if (v > 32767 || v < -32768) {
            ++r_.valuesClamped;
            v = std::clamp(v, -32768L, 32767L);
        }
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        const size_t at = body_.size();
        body_.resize(at + 2 * static_cast<size_t>(times));
        for (size_t i = at; i < body_.size(); i += 2) {
            body_[i] = lo;
            body_[i + 1] = hi;
        }
    }
    std::string take() { return std::move(body_); }
    void noteChannel(int32_t points) { r_.mostPoints = std::max(r_.mostPoints, points); }

private:
    RecordedDataResult& r_;
    std::string body_;
    bool overfull_ = false;
};

void setTables(DatHeader2& h, const Road& road)
{
    for (int e = 1; e <= 5; ++e) {
        h.Rpm.Pts[e] = 0;
        h.Rpm.Clock[e] = road.clock;
        h.Rpm.Freq[e] = road.freq;
        h.Rpm.PPR[e] = 1;
        h.Rpm.Strt[e] = 0;
    }
    for (int e = 1; e <= road.analogEntries; ++e) {
        h.Analog.Pts[e] = 0;
        h.Analog.Clock[e] = road.clock;
        h.Analog.Freq[e] = road.freq;
        h.Analog.PPR[e] = 1;
        h.Analog.Strt[e] = 0;
    }
}

// The RPM channel's conversion numerator: RPM timer ticks per second over
// the pulses per revolution, per minute, rounded as a single.
long rpmNumerator(const RecordedDataInput& in, const Road& road, int c, float& ppr)
{
    if (c == 1) ppr = in.ppr1 < 0.01f ? 1.0f : in.ppr1;
    else {
        const int d = c - 1 < static_cast<int>(in.divisors.size()) ? in.divisors[static_cast<size_t>(c - 1)] : 0;
        ppr = d == 0 ? 60.0f : static_cast<float>(d);
    }
    return CLng(static_cast<float>(road.rpmTicks / ppr * 60.0));
}

// Converts every selected channel with `valueAt(c, k)` for columns 1 to K - 1
// and the time base T; writes the header's tables.
template <typename ValueAt, typename BeforeChannel>
void writeChannels(DatHeader2& h, DatWriter& w, const Road& road, const RecordedDataInput& in, int K,
                   const std::vector<long>& T, ValueAt valueAt, BeforeChannel beforeChannel)
{
    int rpmPos = 0, analogPos = 0;
    for (int c = 1; c <= road.channels; ++c) {
        if (!maskYes(in.channelMask, c)) continue;
        const bool rpm = c <= road.rpmChannels;
        const int32_t start = w.position();
        float ppr = 0;
        long k60 = 0;
        int entry;
        if (rpm) {
            ++rpmPos;
            entry = c;
            h.Rpm.Strt[entry] = start;
            k60 = rpmNumerator(in, road, c, ppr);
        } else {
            ++analogPos;
            entry = c - road.rpmChannels;
            h.Analog.Strt[entry] = start;
        }
        const long reference = beforeChannel(c, rpmPos, analogPos);
        for (int k = 1; k < K; ++k) {
            long v = valueAt(c, k, rpmPos, analogPos) - reference;
            if (v == 65534 || v == 65535) v = 0;
            if (rpm && v != 0) {
                v = k60 / v;
                if (v > kRpmMax) v = 0;
            }
            const long times = T[static_cast<size_t>(k)] - T[static_cast<size_t>(k - 1)];
            if (k > 1 && times > 0) w.put(v, times);
        }
        const int32_t pts = (w.position() - start) / 2;
        w.noteChannel(pts);
        if (rpm) {
            h.Rpm.Pts[entry] = pts;
            h.Rpm.Clock[entry] = road.clock;
            h.Rpm.Freq[entry] = road.freq;
            h.Rpm.PPR[entry] = ppr;
        } else {
            h.Analog.Pts[entry] = pts;
            h.Analog.Clock[entry] = road.clock;
            h.Analog.Freq[entry] = road.freq;
            h.Analog.PPR[entry] = static_cast<float>(reference);
        }
    }
}

void finishFile(RecordedDataResult& r, DatHeader2& h, DatWriter& w, int rpmChannels, int analogChannels)
{
    h.Copyright = defaultDatCopyright(31);
    h.NumRPMChannels = static_cast<int16_t>(rpmChannels);
    h.NumAnalogChannels = static_cast<int16_t>(analogChannels);
    h.NumSwitchChannels = 0;
    h.NumTimerChannels = 0;
    if (w.overfull()) {
        r.messages.push_back("Data was corrupted: the recording it describes is larger than any Zephlog records.  "
                             "No test was made from it.");
        r.ok = false;
        return;
    }
    r.fileBytes = writeDatHeader2(h) + w.take();
    r.ok = true;
}

// The GPS reference of a channel: the mean of the first three steady,
// non-zero samples from column `from`; -1 when there are none.
long gpsReference(const UsbSampleTable& t, int row, int from, int K)
{
    for (int j = from; j + 2 < K; ++j) {
        const long a = t.at(row, j), b = t.at(row, j + 1), c = t.at(row, j + 2);
        if (a != 0 && b != 0 && c != 0 && std::labs(a - b) < 10 && std::labs(b - c) < 10)
            return CLng((static_cast<double>(a) + b + c) / 3.0);
    }
    return -1;
}

std::string line(long long v) { return std::to_string(v) + "\r\n"; }

// Ends the take at the most values a channel of a data file holds (every
// channel block holds T(K - 1) - T(1) values): a longer one would be
// written and then refused by every reader. Says so.
void endAtBound(std::vector<long>& T, int& K, int rate, RecordedDataResult& r)
{
    if (K < 3 || T[static_cast<size_t>(K - 1)] - T[1] <= kMostSamplesPerChannel) return;
    int k = 2;
    while (T[static_cast<size_t>(k)] - T[1] < kMostSamplesPerChannel) ++k;
    T[static_cast<size_t>(k)] = T[1] + kMostSamplesPerChannel;
    K = k + 1;
    r.takeEnded = true;
    r.messages.push_back("This recording is longer than a test can hold: " + TakeBoundText(rate) +
                         ".  The test ends there; the rest of the recording is not in it.");
}

// What a column of the take starts with: records that follow on, or a gap
// of missed records filled whole or cut short.
enum GapKind : char { kNoGap, kGapFilled, kGapCapped };

// Counts the gaps of the columns the test keeps (up to `columns`) and says,
// once, how many there are: those filled by repeating the value that ends
// them, and those cut short, where the samples missing are not made up.
void reportGaps(const std::vector<char>& gapAt, int columns, RecordedDataResult& r)
{
    for (int k = 0; k < columns && k < static_cast<int>(gapAt.size()); ++k) {
        if (gapAt[static_cast<size_t>(k)] == kGapFilled) ++r.gapsFilled;
        if (gapAt[static_cast<size_t>(k)] == kGapCapped) ++r.gapsCapped;
    }
    const long gaps = r.gapsFilled + r.gapsCapped;
    if (gaps <= 0) return;
    const auto ofThem = [gaps](long n) { return n == gaps ? std::string(gaps == 1 ? "in it" : "in all of them")
                                                          : "in " + std::to_string(n) + " of them"; };
    std::string text = "This recording has " + std::to_string(gaps) + (gaps == 1 ? " gap" : " gaps") +
                       " where the box's records do not follow on: ";
    if (r.gapsFilled > 0)
        text += ofThem(r.gapsFilled) + " the value that ends the gap is repeated for the samples missed";
    if (r.gapsFilled > 0 && r.gapsCapped > 0) text += "; ";
    if (r.gapsCapped > 0)
        text += ofThem(r.gapsCapped) + " the samples missing are not made up, so the test is shorter than the "
                                        "recording";
    r.messages.push_back(text + ".");
}

} // namespace

bool IsBoardTempText(const std::string& text)
{
    return InStr(UCase(text), "BOARD TEMP") > 0;
}

std::string BoardTempText(const std::string& oldText)
{
    std::string text = "Board Temp (.01)";
    if (InStr(oldText, " (corr:") > 0) text += " " + Mid(oldText, InStr(oldText, "(corr:"));
    return text;
}

RecordedDataResult ConvertSampleTable(const UsbSampleTable& t, int sampleCount, const RecordedDataInput& in)
{
    RecordedDataResult r;
    const int rate = in.sampleRate < 1 ? 50 : in.sampleRate;
    // The last recorded column is UsbSampleCount itself: it is converted too.
    const int K = std::max(sampleCount + 1, 0);
    DatHeader2 h;
    h.Product = in.subModel == 1 ? "Zephy-log v24.1" : "Zephy-log v23.1";
    // The dump.
    std::string& d = r.dump;
    for (long long v : {static_cast<long long>(sampleCount), 28LL, 0LL, 0LL, static_cast<long long>(rate)}) d += line(v);
    d += in.channelMask + "\r\n";
    for (long long v : {28LL, 3LL, 4LL, 32000000LL, static_cast<long long>(in.rpmClockRate)}) d += line(v);
    for (int row = 1; row <= kUsbRows; ++row)
        for (int k = 1; k < K; ++k) d += line(t.at(row, k));

    const Road road{kUsbChannels, 3, 32000000, CLng(32000000.0 / rate), static_cast<double>(in.rpmClockRate), 25};
    setTables(h, road);
    // Time base from the box's record counter. A jump is a gap of missed
    // records, filled by repeating the value that ends it; where the take
    // carries the box's millisecond timer, a gap holds no more samples than
    // the box records at its rate in the time between the two records.
    // Without the timer the time of a gap is not known: it holds the one
    // sample of the record that ends it, and the gaps are reported.
    bool timed = false;
    for (int k = 0; k < K && !timed; ++k) timed = t.at(kUsbTimerRow, k) != 0;
    // Column 1 only sets the start: a jump into it is no gap of the test.
    std::vector<long> T(static_cast<size_t>(std::max(K, 1)), 0);
    std::vector<char> gapAt(T.size(), kNoGap);
    for (int k = 1; k < K; ++k) {
        long jump = 0;
        const long step = UsbColumnSamples(t, k, timed, rate, &jump);
        // Column 1 only sets the start: a jump into it is no gap of the test.
        if (k > 1 && jump > 1) gapAt[static_cast<size_t>(k)] = jump > step ? kGapCapped : kGapFilled;
        T[static_cast<size_t>(k)] = T[static_cast<size_t>(k - 1)] + step;
    }
    int columns = K;
    endAtBound(T, columns, rate, r);
    reportGaps(gapAt, columns, r);
    DatWriter w(r);
    writeChannels(
        h, w, road, in, columns, T, [&](int c, int k, int, int) { return static_cast<long>(t.at(c, k)); },
        [&](int c, int, int) -> long {
            return c == kGpsLatitude || c == kGpsLongitude ? gpsReference(t, c, 1, K) : 0;
        });
    finishFile(r, h, w, 3, 25);
    return r;
}

RecordedDataResult ConvertStream(std::string stream, int packetLength, const RecordedDataInput& in,
                                 std::vector<std::string>* lines)
{
    RecordedDataResult r;
    const long L = packetLength;
    const long rec = L + 2;
    const size_t originalLength = stream.size();
    // The dump.
    for (long long v : {static_cast<long long>(stream.size()), static_cast<long long>(L), 0LL,
                        static_cast<long long>(in.sampleRate)})
        r.dump += line(v);
    r.dump += in.channelMask + "\r\n";
    for (unsigned char c : stream) r.dump += line(c);
    const auto refuse = [&](const std::string& why) {
        r.messages.push_back(why);
        r.ok = false;
        r.fileBytes.clear();
        return r;
    };
    if (L < 2) return refuse("Unusual data recorded.  Can not analyze.");

    std::vector<std::string> kept;
    long phase = 0, N = 0;
    bool cut = false;
    for (;;) {
        const long len = static_cast<long>(stream.size());
        // 1-based byte access; 0 past the end.
        const auto at = [&](long pos) -> int {
            return pos >= 1 && pos <= len ? static_cast<unsigned char>(stream[static_cast<size_t>(pos - 1)]) : -1;
        };
        const auto isMarker = [&](long pos) { return at(pos) == 255 && at(pos + 1) == 255; };
        // The record grid: the longest run of markers one record apart.
        long best = 0, bestEnd = 0;
        bool found = false;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            const std::string marker = pass == 0 ? std::string("\xFF\xFF", 2) : std::string("\xFE\xFF\xFF\xFF", 4);
            const long probe = pass == 0 ? 2 : 4;
            long run = 0;
            best = 0;
            for (size_t p = stream.find(marker); p != std::string::npos; p = stream.find(marker, p + 2)) {
                const long pos = static_cast<long>(p) + 1;
                if (at(pos + probe) == 255) run = 0;
                else ++run;
                if (run > best) {
                    best = run;
                    bestEnd = pos;
                }
            }
            if (best > 2) {
                found = true;
                const long R = CLng(static_cast<double>(bestEnd) / rec);
                phase = bestEnd - R * rec;
                if (probe == 4) phase += 2;
                if (phase < 1) phase += rec;
            }
        }
        if (!found) return refuse("Unusual data recorded.  Can not analyze.");
        // Walk the grid, repairing single damaged markers.
        N = CLng(static_cast<double>(len) / rec) - 1;
        int repairs = 0;
        bool restart = false;
        for (long j = 0; j < N; ++j) {
            const long pos = phase + j * rec;
            if (isMarker(pos) || pos + 1 > len) continue;
            if (isMarker(pos + rec) && repairs < kMaxRepairs) {
                stream[static_cast<size_t>(pos - 1)] = '\xFF';
                if (pos < len) stream[static_cast<size_t>(pos)] = '\xFF';
                ++repairs;
                j = -1;
                continue;
            }
            if (j > 0 && static_cast<double>(j) / N > 0.1) {
                r.messages.push_back("Data seems to be corrupted.  Only the first " +
                                     Format(static_cast<double>(j) / N * 100, "###0") + " % can be used.");
                N = j;
                break;
            }
            if (j > 0) return refuse("Data appears to be corrupted and can not be used.");
            // Damaged from the start: drop it up to the clean run and look again.
            const long start = std::max(bestEnd - best * rec, 10L);
            if (stream.size() <= kShortestStream) return refuse("Data appears to be corrupted and can not be used.");
            const long drop = std::min<long>(start + L + 2, static_cast<long>(stream.size()));
            stream.erase(0, static_cast<size_t>(drop));
            cut = true;
            restart = true;
            break;
        }
        if (restart) continue;
        break;
    }
    if (cut)
        r.messages.push_back("Data was corrupted and only " +
                             Format(static_cast<double>(N * rec) / static_cast<double>(originalLength) * 100, "##0") +
                             " % could be salvaged.");
    for (long j = 1; j <= N - 2; ++j) {
        const long from = phase + 2 + j * rec;   // 1-based
        if (from < 1 || from - 1 + L > static_cast<long>(stream.size())) break;
        kept.push_back(stream.substr(static_cast<size_t>(from - 1), static_cast<size_t>(L)));
    }
    const int K = static_cast<int>(kept.size());
    const auto word = [&](int k, long offset) -> long {
        const std::string& s = kept[static_cast<size_t>(k)];
        if (offset < 0 || offset + 1 >= static_cast<long>(s.size())) return 0;
        return static_cast<unsigned char>(s[static_cast<size_t>(offset)]) |
               (static_cast<unsigned char>(s[static_cast<size_t>(offset + 1)]) << 8);
    };
    // Time base from the stamps: spikes smoothed, glitches mended, wraps counted.
    std::vector<long> T(static_cast<size_t>(std::max(K, 1)), 0);
    long p1 = 0, p2 = 0, W = 0;
    for (int k = 1; k < K; ++k) {
        long s = word(k, 0);
        if (s < p1 && s >= p2) {
            if (k >= 2) T[static_cast<size_t>(k - 1)] = CLng((s + T[static_cast<size_t>(k - 2)]) / 2.0);
        } else if (s < p1 && s < p2) {
            const long n = k + 1 < K ? word(k + 1, 0) : 0;
            const long step = p1 - p2;
            if (n - p1 == 2 * step || std::labs(n - p1 - 2 * step) < 10) s = CLng((n + p1) / 2.0);
            else if (n >= s) W += 65536;
        }
        T[static_cast<size_t>(k)] = s + W;
        p2 = p1;
        p1 = s;
    }
    // A gap is never longer than kStreamGapCap records (T(1) is only the start).
    const std::vector<long> stamps = T;
    std::vector<char> gapAt(T.size(), kNoGap);
    for (int k = 2; k < K; ++k) {
        long step = stamps[static_cast<size_t>(k)] - stamps[static_cast<size_t>(k - 1)];
        if (step > 1) gapAt[static_cast<size_t>(k)] = step > kStreamGapCap ? kGapCapped : kGapFilled;
        step = std::min<long>(step, kStreamGapCap);
        T[static_cast<size_t>(k)] = T[static_cast<size_t>(k - 1)] + step;
    }

    const int rate = in.sampleRate < 1 ? 50 : in.sampleRate;
    int columns = K;
    endAtBound(T, columns, rate, r);
    reportGaps(gapAt, columns, r);
    DatHeader2 h;
    h.Product = in.family == 2 ? "Zephy-log v22.1" : "Zephy-log v21.1";
    const Road road{kStreamChannels, 2, 16000000, CLng(16000800.0 / rate), 16000000.0 / 12 / 3, 20};
    setTables(h, road);
    DatWriter w(r);
    writeChannels(
        h, w, road, in, columns, T,
        [&](int, int k, int rpmPos, int analogPos) { return word(k, 2L * (rpmPos + analogPos)); },
        [&](int c, int rpmPos, int analogPos) -> long {
            if (c != kZeroFillChannel) return 0;
            // The last channel's zeros are filled with the mean of its other
            // values; a record without a reading (65534, 65535: the weather
            // tail) would be written as 0 and counts as a zero.
            const long offset = 2L * (rpmPos + analogPos);
            auto none = [](long v) { return v == 0 || v >= kNoStreamReading; };
            long zeros = 0, count = 0;
            double sum = 0;
            for (int k = 1; k < K; ++k) {
                const long v = word(k, offset);
                if (none(v)) ++zeros;
                else {
                    sum += static_cast<double>(v);
                    ++count;
                }
            }
            if (count > 0 && zeros > 0.05 * K) {
                const double mean = sum / static_cast<double>(count);
                const long high = static_cast<long>(mean / 256);
                const long low = std::min<long>(CLng(mean - static_cast<double>(high) * 256), 255);
                for (int k = 1; k < K; ++k) {
                    std::string& s = kept[static_cast<size_t>(k)];
                    if (!none(word(k, offset)) || offset + 1 >= static_cast<long>(s.size())) continue;
                    s[static_cast<size_t>(offset)] = static_cast<char>(low & 0xFF);
                    s[static_cast<size_t>(offset + 1)] = static_cast<char>(high & 0xFF);
                }
            }
            return 0;
        });
    finishFile(r, h, w, 2, 12);
    if (lines) *lines = std::move(kept);
    return r;
}

} // namespace zl
