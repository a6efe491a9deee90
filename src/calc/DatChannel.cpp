/*
 * Reads channel samples by first locating the stretch of the file that the start position lies in,
 * then fetching the needed bytes in one read and spreading them over the target rows. FindStretch
 * turns both file versions' addressing into 0-based byte offsets, so the later arithmetic is
 * shared. Columns above 29 branch to ReadLapTimer, which fills a float list instead. For the other
 * columns, requested rows are set to missing before the file is touched, so an early return leaves
 * gaps and not old data. The overload taking the program state opens the file, picks the column
 * and reports a short file.
 */
#include "calc/DatChannel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

int16_t Le16(const char* p)
{
    // Going through uint8_t stops a low byte of 0x80 or more from being sign-extended over the
    // high byte. Bytes 9D FF give 0xFF9D, which is -99.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(p[0])) |
                                static_cast<uint16_t>(static_cast<uint8_t>(p[1])) << 8);
}

float LeF32(const char* p)
{
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(p[i]);
    // Copying the bits is the defined way to reinterpret them as a float; a pointer cast would
    // break the aliasing rules.
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// A channel's stretch in the file: 0-based byte offsets [first, end).
struct Stretch {
    int64_t first = 0;   // byte offset of the value at Start
    int64_t end = 0;     // byte offset just after the channel's last value
    bool found = false;
};

// The stretch that byte position `start` (from 1) of a version-2 file lies in.
template <int N>
bool FindInTable(const DatChannelColumns<N>& t, int64_t start, Stretch& out)
{
    // The tables are used from index 1, and an entry without a position or a count is passed over
    // as an absent channel.
    for (int k = 1; k <= N; ++k) {
        const int64_t strt = t.Strt[k], pts = t.Pts[k];
        if (strt < 1 || pts < 1) continue;
        // Two bytes per value: position 103 with 10 values ends at 123, so starts 103 to 122
        // match.
        const int64_t end = strt + 2 * pts;   // position after the last value
        if (start >= strt && start < end) {
            out.first = start - 1;
            out.end = end - 1;
            out.found = true;
            return true;
        }
    }
    return false;
}

Stretch FindStretch(const DataHeaders& h, int64_t start)
{
    Stretch s;
    if (h.DatIsV2) {
        const DatHeader2& d = h.DatHeader2;
        if (!FindInTable(d.Rpm, start, s) && !FindInTable(d.Analog, start, s)) FindInTable(d.Switch, start, s);
        return s;
    }
    // Version 1: Start is a sample number in the sequence of all channels.
    const DatHeader1& d = h.DatHeader1;
    // The limit of 5 keeps the index inside lengths, whatever count the header holds.
    const int channels = std::clamp<int>(d.Channels, 1, 5);
    const int64_t lengths[5] = {d.EngPts, d.AxlePts, d.WheelPts, d.EngPts, d.EngPts};
    int64_t from = 0;
    for (int c = 0; c < channels; ++c) {
        const int64_t len = std::max<int64_t>(lengths[c], 0);
        if (start >= from && start < from + len) {
            // With 100 and 50 samples in the first two channels, start 120 falls in the second
            // (100 to 149). Data from byte position 103 then gives first = 102 + 240 = 342 and end
            // = 102 + 300 = 402, leaving 30 samples.
            s.first = kDatV1DataStart - 1 + 2 * start;
            s.end = kDatV1DataStart - 1 + 2 * (from + len);
            s.found = true;
            return s;
        }
        from += len;
    }
    return s;
}

DatChannelRead ReadLapTimer(DatByteSource& src, const DataHeaders& h, int64_t& count, int column,
                            std::vector<float>& values)
{
    DatChannelRead r;
    // Columns 30 to 39 map to timers 1 to 10. A higher column, or a version-1 file, leaves the
    // count at 0 and yields no values.
    const int m = column - 29;
    int64_t strt = 0, pts = 0;
    if (h.DatIsV2 && m >= 1 && m <= 10) {
        strt = h.DatHeader2.Timer.Strt[m];
        pts = h.DatHeader2.Timer.Pts[m];
    }
    int64_t n = 0;
    if (strt >= 1 && pts >= 1) {
        // The stored position counts from 1 and a value takes 4 bytes. Limiting n to what the file
        // holds also bounds the buffer when the header's count is too large.
        const int64_t available = std::max<int64_t>(src.size() - (strt - 1), 0) / 4;
        n = std::min(pts, available);
        r.shortFile = n < pts;
    }
    std::string bytes(static_cast<size_t>(4 * n), '\0');
    if (n > 0 && !src.read(strt - 1, bytes.data(), bytes.size())) {
        n = 0;
        r.shortFile = true;
    }
    values.assign(static_cast<size_t>(n + 2), 0.0f);
    for (int64_t i = 0; i < n; ++i) values[static_cast<size_t>(i + 1)] = LeF32(bytes.data() + 4 * i);
    count = n;
    r.valuesRead = n;
    return r;
}

} // namespace

DatChannelRead ReadDatChannel(DatByteSource& src, const DataHeaders& h, std::vector<int16_t>& target, int64_t start,
                              int64_t& count, int64_t step, int column, std::vector<float>& lapTimerValues)
{
    if (column > 29) return ReadLapTimer(src, h, count, column, lapTimerValues);

    DatChannelRead r;
    // A step of 0 or less becomes 1. The upper limits on step and count keep their products within
    // 64 bits.
    step = std::clamp<int64_t>(step, 1, INT32_MAX);
    // Count is the index of the last row, hence the added 1: a count of 9 asks for 10 rows, and -1
    // for none.
    const int64_t wanted = std::clamp<int64_t>(count, -1, INT32_MAX) + 1;
    const int64_t rows = std::min<int64_t>(wanted, static_cast<int64_t>(target.size()));
    if (rows < wanted) r.clamped = true;
    if (rows <= 0) return r;
    std::fill(target.begin(), target.begin() + rows, kDatMissing);

    const Stretch st = FindStretch(h, start);
    if (!st.found) {
        r.clamped = true;
        return r;
    }
    // Samples of the stretch from Start on, and the part of them the file holds.
    const bool beacon = !h.DatIsV2 && column == 3 && h.DatHeader1.FreqHz3 == -99;
    const int64_t inStretch = (st.end - st.first) / 2;
    // Never less than st.first, so a file ending before the stretch gives 0 samples and not a
    // negative number.
    const int64_t fileEnd = std::min(st.end, std::max<int64_t>(src.size(), st.first));
    const int64_t inFile = (fileEnd - st.first) / 2;
    // Samples the rows cover: each row one sample, or a beacon row its group.
    const int64_t needed = beacon && step > 1 ? rows * step : (rows - 1) * step + 1;
    if ((rows - 1) * step + 1 > inStretch) r.clamped = true;
    const int64_t span = std::min(needed, inFile);
    // Short only when samples that were both asked for and promised by the header are absent; a
    // request that ends before the missing part is not reported.
    if (span < std::min(needed, inStretch)) r.shortFile = true;
    if (span <= 0) return r;

    std::string bytes(static_cast<size_t>(2 * span), '\0');
    if (!src.read(st.first, bytes.data(), bytes.size())) {
        r.shortFile = true;
        return r;
    }
    auto sample = [&](int64_t i) { return Le16(bytes.data() + 2 * i); };

    if (beacon && step > 1) {
        // Lap-timer marks: a mark's magnitude is its time within its sample
        // in 1/10000 s; in a group of Step samples it keeps its time within
        // the group.
        const int freq = h.DatHeader1.FreqHz1;
        // The length of one sample in those units: 200 at 50 Hz. An unusable frequency gives 0, so
        // marks keep their own magnitude.
        const int64_t u = freq > 0 ? static_cast<int64_t>(RoundHalfEven(10000.0 / freq)) : 0;
        for (int64_t k = 0; k < rows; ++k) {
            const int64_t first = k * step;
            if (first >= span) break;
            int64_t value = 0;
            bool gap = false;
            for (int64_t f = 0; f < step && first + f < span; ++f) {
                const int16_t v = sample(first + f);
                // One missing sample makes the whole group a gap, even if a mark was already found
                // in it.
                if (v == kDatMissing) {
                    gap = true;
                    break;
                }
                // The sign is kept and the offset added to the magnitude: -37 in the fourth sample
                // (f = 3) at 50 Hz becomes -(37 + 600) = -637. A later mark in the group replaces
                // an earlier one.
                if (v != 0) value = (v > 0 ? 1 : -1) * (std::abs(static_cast<int64_t>(v)) + f * u);
            }
            value = gap ? kDatMissing : std::clamp<int64_t>(value, -32768, 32767);
            if (!gap && value == kDatMissing) value = -100;   // a mark never reads as a gap
            target[static_cast<size_t>(k)] = static_cast<int16_t>(value);
            ++r.valuesRead;
        }
        return r;
    }
    for (int64_t k = 0; k < rows; ++k) {
        const int64_t i = k * step;
        // Rows from here on keep the missing value they were filled with.
        if (i >= span) break;
        target[static_cast<size_t>(k)] = sample(i);
        ++r.valuesRead;
    }
    return r;
}

DatChannelRead ReadDatChannel(ProgramState& s, Dialogs& dialogs, int64_t start, int64_t& count, int64_t step, int column,
                              std::vector<float>& lapTimerValues)
{
    const std::string stored = TestFileOf(s, s.test.CurrentTestPath, ".DAT");
    const std::string path = NativePath(s, stored);
    std::optional<DatFileSource> own;
    DatByteSource* src = OpenDataFile(s, path, own);
    if (!src) return {};
    std::vector<int16_t> scratch;
    auto& cols = s.calc.RawData.columns;
    // The scratch list has no rows, so a column outside the table gives a clamped result and
    // stores nothing. Lap-timer reads do not use the target at all.
    std::vector<int16_t>& target = column > 29 ? scratch : (column >= 0 && column < static_cast<int>(cols.size()) ? cols[column] : scratch);
    const DatChannelRead r = ReadDatChannel(*src, s.dat, target, start, count, step, column, lapTimerValues);
    if (r.shortFile && s.calc.DatShortFileWarned != path) {
        s.calc.DatShortFileWarned = path;
        dialogs.message("The data file\r\n\r\n    " + stored +
                            "\r\n\r\nis shorter than its header says: it ends before the last samples of a channel.  "
                            "The missing samples are shown as gaps (no value).",
                        MsgButtons::OK, MsgIcon::Exclamation, "Data File Is Incomplete");
    }
    return r;
}

} // namespace zl
