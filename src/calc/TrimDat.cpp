/*
 * Turns a trim request into sample indexes, copies that stretch out of each channel and writes the
 * result as a complete new data file. TrimDatFile picks source and target, TrimmedDatBytes builds
 * the bytes through TrimWindowFor and Slice, and only then is anything written. The window is
 * fixed on one channel, RPM channel 1 in a version-2 file, and the other channels follow it by
 * index or by rate. Errors travel as text in `error`, which TrimDatFile wraps into its message.
 */
#include "calc/TrimDat.h"

#include <algorithm>
#include <cmath>

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast
// because casting a double outside the int64_t range is undefined; NaN would pass through the
// clamp, so it is caught first.
int64_t WholeHalfUp(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(std::floor(v + 0.5), -4e18, 4e18));
}

// Samples [from, to) of `values`, cut to what it holds.
std::vector<int16_t> Slice(const std::vector<int16_t>& values, int64_t from, int64_t to)
{
    const int64_t size = static_cast<int64_t>(values.size());
    // `from` is clamped first so that `to` can be held at or above it, which keeps the iterator
    // range from running backwards. With 100 samples, [90, 120) gives the last 10 and [150, 200)
    // gives none.
    from = std::clamp<int64_t>(from, 0, size);
    to = std::clamp<int64_t>(to, from, size);
    return {values.begin() + from, values.begin() + to};
}

} // namespace

// At rate 100 with 300 samples, 1.25 to 3.5 seconds becomes 125 to 350, the end is cut to 300 and
// the count is 175. The count is zero or negative when the start lies at or past the end, so
// callers must test for that before using it.
TrimWindow TrimWindowFor(double startValue, double endValue, int mode, double rate, int64_t firstChannelCount)
{
    int64_t s = 0, e = 0;
    if (mode == 0) {
        s = WholeHalfUp(rate * startValue);
        e = WholeHalfUp(rate * endValue);
    } else {
        s = WholeHalfUp(startValue);
        e = WholeHalfUp(endValue);
    }
    e = std::min(e, firstChannelCount);
    s = std::max<int64_t>(s, 0);
    return {s, e - s};
}

std::optional<std::string> TrimmedDatBytes(std::string_view source, double startValue, double endValue, int mode,
                                           std::string* error)
{
    std::optional<DatFile> f = parseDatFile(source, error);
    if (!f) return std::nullopt;
    return TrimmedDatBytes(*f, startValue, endValue, mode, error);
}

// Builds a fresh file structure with the source's header and fills in the cut channels; `f` itself
// is not changed, so one recording can serve several cuts.
std::optional<std::string> TrimmedDatBytes(const DatFile& f, double startValue, double endValue, int mode,
                                           std::string* error)
{
    auto empty = [&]() -> std::optional<std::string> {
        if (error) *error = "the part of the recording to keep holds no samples";
        return std::nullopt;
    };

    if (!f.v2) {
        DatFileV1 v1;
        v1.header = f.v1file.header;
        const TrimWindow w = TrimWindowFor(startValue, endValue, mode, v1.header.FreqHz1, v1.header.EngPts);
        if (w.count <= 0) return empty();
        // Version-1 channels are all cut at the same sample indexes, with no conversion of rates.
        for (const auto& c : f.v1file.channels) v1.channels.push_back(Slice(c, w.first, w.first + w.count));
        return buildDatFileV1(std::move(v1), error);
    }

    DatFileV2 v2;
    v2.header = f.v2file.header;
    const DatHeader2& h = v2.header;
    const int r1 = h.Rpm.samplesPerSecond(1);
    const TrimWindow w = TrimWindowFor(startValue, endValue, mode, r1, h.Rpm.Pts[1]);
    if (w.count <= 0) return empty();
    const int64_t s = w.first, e = w.first + w.count;
    // Generic because the RPM, analog and switch groups have different types. Channels count from
    // 1, so index 0 is left alone, and a channel without samples is skipped.
    auto cut = [&](const auto& cols, const auto& from, auto& channels, int n) {
        for (int k = 1; k <= n; ++k) {
            if (from[k].empty()) continue;
            const int rk = cols.samplesPerSecond(k);
            if (r1 > 0 && rk > 0 && rk != r1) {
                // Both edges are scaled and rounded, not the length. With r1 = 100, rk = 20 and a
                // window of 125 to 300, this channel keeps 25 to 60: 35 samples for the same 1.75
                // seconds. Where either rate is 0 the window's own indexes are used.
                const double ratio = static_cast<double>(rk) / r1;
                channels[k] = Slice(from[k], WholeHalfUp(s * ratio), WholeHalfUp(e * ratio));
            } else {
                channels[k] = Slice(from[k], s, e);
            }
        }
    };
    cut(h.Rpm, f.v2file.Rpm, v2.Rpm, 10);
    cut(h.Analog, f.v2file.Analog, v2.Analog, 50);
    cut(h.Switch, f.v2file.Switch, v2.Switch, 10);
    if (r1 > 0) {
        // Lap-timer values are the seconds at which the beacon was passed.
        const double t0 = static_cast<double>(s) / r1, t1 = static_cast<double>(e) / r1;
        for (int k = 1; k <= 10; ++k) {
            std::vector<float> kept;
            // Both ends count as inside. For a window from 1.25 to 3 seconds, a beacon at 2
            // seconds is stored as 0.75.
            for (float t : f.v2file.Timer[k])
                if (t >= t0 && t <= t1) kept.push_back(static_cast<float>(t - t0));
            v2.Timer[k] = std::move(kept);
        }
    }
    return buildDatFileV2(std::move(v2), error);
}

bool TrimDatFile(ProgramState& s, Dialogs& dialogs, const std::string& newName, double startValue, double endValue,
                 int mode, const DatFileWriter& write, std::string* failure, const DatFile* recording)
{
    const std::string source = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    const std::string target = mode == 1 ? NativePath(s, newName) : source;
    std::string error;
    // Reads `error` when called, so each failing step must set its text first. The closing
    // sentence about the unchanged file goes only into the dialog, not into `failure`.
    auto fail = [&]() {
        // The real paths, as the file system names them.
        const std::string text = "The data file could not be " + std::string(mode == 1 ? "written" : "trimmed") +
                                 ":\r\n\r\n    " + target + "\r\n\r\n" + error + ".";
        if (failure)
            *failure = text;
        else
            dialogs.message(text + "\r\n\r\nThe test's data file has not been changed.", MsgButtons::OK,
                            MsgIcon::Exclamation, "Data File Not Changed");
        return false;
    };
    std::optional<std::string> trimmed;
    if (recording) {
        trimmed = TrimmedDatBytes(*recording, startValue, endValue, mode, &error);
    } else {
        std::string bytes;
        if (!readWholeFile(source, bytes, &error, kDataFileLimit)) {
            error = "The test's data file " + source + " could not be read (" + error + ")";
            return fail();
        }
        // The source is held in memory as a whole before the write, which matters because in modes
        // 0 and 2 the target is the same file.
        trimmed = TrimmedDatBytes(bytes, startValue, endValue, mode, &error);
    }
    if (!trimmed) {
        error = "Nothing was written: " + error;
        return fail();
    }
    const bool ok = write ? write(target, *trimmed, &error) : writeFileAtomic(target, *trimmed, &error);
    if (!ok) {
        error = "Writing the file failed (" + error + ")";
        return fail();
    }
    // Done after the write has succeeded, and from the bytes just written, so the header in memory
    // changes only together with the file on disk.
    if (mode != 1) ReadDatHeaderFromBytes(s, dialogs, *trimmed, source);
    return true;
}

} // namespace zl
