/*
 * Reads and checks the header of a test's data file, and builds, parses and rescales whole data
 * files. ReadDatHeader fetches the first bytes from a held file or from disk and passes them to
 * ReadDatHeaderFromBytes, which fills the header records, version flag and logger family in s.dat
 * and zeroes EngPts when it refuses the header. DatValuesMissing relies on that state, so it must
 * run afterwards. Refusals share two counters and a set of texts in s.dat, which decide whether a
 * message is shown again. The build, write, parse and load functions work without the program
 * state.
 */
#include "library/DataFile.h"

#include "core/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "core/ShownPath.h"
#include "core/AtomicFile.h"
#include "core/BinaryIO.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/HeldDataFile.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

std::string DamagedFileText(const std::string& path, const std::string& why)
{
    return "The file:\r\r" + ShownPath(path) + "\r\rHas been damaged and is not usable (" + why + ").";
}

namespace {

constexpr char CR = '\r';

void showDamaged(ProgramState& s, Dialogs& dialogs, const std::string& path, const std::string& why)
{
    // The text holds both path and reason, so a second, different reason for the same file still
    // gets its own message.
    ReportDataFileFault(s, dialogs, DamagedFileText(path, why));
}

// The highest sample rate a logger records at; a clock and divisor giving
// more (or less than one sample a second) are not a recording's.
constexpr double kMaxSamplesPerSecond = 100000;

std::string tooManyValues(const std::string& which, int32_t count)
{
    return which + " has " + std::to_string(count) + " values, more than a logger records (" +
           std::to_string(kMostSamplesPerChannel) + ")";
}

// Returns the first problem found in one channel table, or an empty text. Counts, starts and
// clocks are checked for negative values in all N slots, even those past `used`; the sample rate
// matters only for channels in use that hold values. `rates` is set for the RPM table and makes a
// clock and divisor compulsory.
template <int N>
std::string columnProblem(const DatChannelColumns<N>& t, int used, const char* table, bool rates)
{
    for (int k = 1; k <= N; ++k) {
        const size_t i = static_cast<size_t>(k);
        const std::string which = std::string(table) + " channel " + std::to_string(k);
        if (t.Pts[i] < 0)
            return which + " has " + std::to_string(t.Pts[i]) + " values";
        if (t.Pts[i] > kMostSamplesPerChannel)
            return tooManyValues(which, t.Pts[i]);
        if (t.Strt[i] < 0)
            return which + " starts at " + std::to_string(t.Strt[i]);
        if (t.Freq[i] < 0 || t.Clock[i] < 0)
            return which + " has a clock out of range";
        if (k > used || t.Pts[i] == 0)
            continue;
        // An RPM channel's samples are timed by its own clock; other
        // channels may leave theirs 0 (not used).
        if (rates && (t.Freq[i] < 1 || t.Clock[i] < 1))
            return which + " has a sample rate of 0";
        if (t.Freq[i] >= 1 && t.Clock[i] >= 1) {
            // The rate is clock over divisor: 1000000 / 1000 gives 1000 samples a second. A clock
            // of 1 with a divisor of 3 gives 0.33, which is refused for an RPM channel but
            // accepted for others; the upper limit holds for both.
            const double rate = static_cast<double>(t.Clock[i]) / t.Freq[i];
            if ((rates && rate < 0.5) || rate > kMaxSamplesPerSecond)
                return which + " has a clock out of range";
        }
    }
    return {};
}

// Why a header that was read whole still describes no usable recording;
// empty when it does.
std::string headerProblem(const DatHeader1& h1, const DatHeader2* h2)
{
    // With a version-2 header only its own tables are judged; the counts and rates of the
    // version-1 record are then not looked at.
    if (h2) {
        const DatHeader2& h = *h2;
        // The limits are the numbers of usable slots in the tables, which count from 1, so a
        // larger count would lead a loop past the end of a table.
        if (h.NumRPMChannels < 0 || h.NumRPMChannels > 10 || h.NumAnalogChannels < 0 || h.NumAnalogChannels > 50 ||
            h.NumSwitchChannels < 0 || h.NumSwitchChannels > 10 || h.NumTimerChannels < 0 || h.NumTimerChannels > 10)
            return "channel counts out of range";
        std::string why = columnProblem(h.Rpm, h.NumRPMChannels, "RPM", true);
        if (why.empty()) why = columnProblem(h.Analog, h.NumAnalogChannels, "analog", false);
        if (why.empty()) why = columnProblem(h.Switch, h.NumSwitchChannels, "switch", false);
        // Timer channels are checked for count and start only, without a clock or rate. The loop
        // starts at 1 because slot 0 is unused, and stops at the first problem.
        for (size_t k = 1; why.empty() && k < h.Timer.Pts.size(); ++k)
            if (h.Timer.Pts[k] < 0 || h.Timer.Pts[k] > kMostSamplesPerChannel || h.Timer.Strt[k] < 0)
                why = "timer channel " + std::to_string(k) + " out of range";
        return why;
    }
    if (h1.EngPts < 0 || h1.AxlePts < 0 || h1.WheelPts < 0)
        return "negative sample counts";
    for (const auto& [which, count] : {std::pair{"channel 1", h1.EngPts}, std::pair{"channel 2", h1.AxlePts},
                                       std::pair{"channel 3", h1.WheelPts}})
        if (count > kMostSamplesPerChannel) return tooManyValues(which, count);
    // In version 1 the field is itself the rate in samples a second, with no divisor, so it is
    // compared directly with the limit below.
    if (h1.FreqHz1 < 1)
        return "sample rate of " + std::to_string(h1.FreqHz1);
    if (h1.Clock1 < 0 || h1.Clock2 < 0 || h1.Clock3 < 0 || h1.FreqHz1 > kMaxSamplesPerSecond)
        return "clock out of range";
    if (h1.Channels < 0)
        return "channel count of " + std::to_string(h1.Channels);
    return {};
}

int16_t i16At(const std::string& b, size_t offset)
{
    // No bounds check here: the caller must make sure that offset + 2 does not pass the end of the
    // bytes. rescaleStretch checks the whole stretch before its loop.
    LeReader r(b.data() + offset, 2);
    return r.i16();
}

void putI16At(std::string& b, size_t offset, int16_t v)
{
    LeWriter w;
    w.i16(v);
    b.replace(offset, 2, w.data());
}

// A rescaled sample: -99 stays; otherwise value × factor, limited to
// ±32000, rounded down (a negative product away from zero).
int16_t rescaled(int16_t v, double factor)
{
    // The missing-value mark is not a measurement; scaling it would turn it into a false reading.
    if (v == kDatMissing) return v;
    double x = v * factor;
    // The limit is applied before the conversion, because a product outside the 16-bit range has
    // no defined conversion to int16_t. For example 20000 × 2 = 40000 becomes 32000, and -3 × 0.5
    // = -1.5 becomes -2.
    if (x > 32000) x = 32000;
    if (x < -32000) x = -32000;
    return static_cast<int16_t>(std::floor(x));
}

// The factor for channel 1: recorded / current; 1 when they agree; 0 (left
// alone) when the current calibration is 0.
double engineFactor(double current, double recorded)
{
    // More pulses per revolution recorded than set now means that the stored RPM was too low:
    // recorded 2, current 1 gives factor 2, so 3000 becomes 6000.
    if (current == recorded) return 1;
    if (current == 0) return 0;
    return recorded / current;
}

// The factor for an RPM channel 2 to 5 from its current divisor d and the
// recorded one r.
double divisorFactor(double d, double r)
{
    if (d == r) return 1;
    // A recorded divisor of 0 or less counts as 60. With d = 2 and r = 4 the factor is 2; with d =
    // 30 and r = 0 it is 60 / 30 = 2.
    if (d > 0) return r > 0 ? r / d : 60 / d;
    // Here the current divisor is the one that counts as 60: d = 0 and r = 30 gives 0.5. A
    // recorded 0 gives factor 0, which the caller skips.
    return r / 60;
}

// Start positions are stored in the header as 32-bit signed numbers, so the builders refuse a file
// that would need a larger one.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();

} // namespace

// ---- the header of the current test ----------------------------------------

bool ReadDatHeaderFromBytes(ProgramState& s, Dialogs& dialogs, std::string_view bytes, const std::string& path)
{
    DataHeaders& d = s.dat;
    std::string error;
    std::optional<DatHeader1> h1 = readDatHeader1(bytes, &error);
    if (!h1) {
        // With no header to go by, the version flag is cleared too, so that readers do not turn to
        // the version-2 tables left from an earlier file.
        d.DatHeader1 = DatHeader1{};
        d.DatHeader1.EngPts = 0;
        d.DatIsV2 = 0;
        d.LoggerFamily = 0;
        d.DatDamaged = 1;
        showDamaged(s, dialogs, path, error);
        return false;
    }
    d.DatHeader1 = *h1;
    bool intact = true;
    const std::string& product = d.DatHeader1.Product;
    // The work goes on after this refusal, so the logger family and version are still set from the
    // product text; `intact` keeps the later checks from adding a second message.
    if (product.find("Zephy-log") == std::string::npos) {
        showDamaged(s, dialogs, path, "product name = " + product);
        d.DatHeader1.EngPts = 0;
        intact = false;
    }

    d.LoggerFamily = 0;
    bool v2 = true;
    // The first match wins. The listed versions count as version 2 without asking datProductIsV2;
    // only a text that matches none of them is put to it, and if that says yes the family stays 0.
    if (product.find("v21.") != std::string::npos) {
        d.LoggerFamily = 1;
    } else if (product.find("v22.") != std::string::npos) {
        d.LoggerFamily = 2;
    } else if (product.find("v23.") != std::string::npos) {
        d.LoggerFamily = 3;
        d.LoggerSubModel = 0;
    } else if (product.find("v24.") != std::string::npos) {
        d.LoggerFamily = 3;
        d.LoggerSubModel = 1;
    } else if (product.find("v25.") != std::string::npos) {
        d.LoggerFamily = 1;
        d.LoggerSubModel = 0;
    } else if (!datProductIsV2(product)) {
        v2 = false;
    }
    d.DatIsV2 = v2 ? 1 : 0;
    if (v2) {
        // The version-2 record is read from the same bytes, from the start, not from behind the
        // version-1 record. Both records are therefore filled for a version-2 file.
        std::optional<DatHeader2> h2 = readDatHeader2(bytes, &error);
        if (h2) {
            d.DatHeader2 = *h2;
        } else {
            // A version-2 file cut inside its header: no channel is usable.
            d.DatHeader2 = DatHeader2{};
            d.DatHeader1.EngPts = 0;
            if (intact) showDamaged(s, dialogs, path, error);
            intact = false;
        }
    }
    if (intact) {
        const std::string why = headerProblem(d.DatHeader1, v2 ? &d.DatHeader2 : nullptr);
        if (!why.empty()) {
            // Nothing of such a header may be computed with.
            showDamaged(s, dialogs, path, why);
            // The version-1 counts are zeroed and the version-2 tables emptied together, since
            // later code picks one or the other by DatIsV2.
            d.DatHeader1.EngPts = 0;
            d.DatHeader1.AxlePts = 0;
            d.DatHeader1.WheelPts = 0;
            d.DatHeader2 = DatHeader2{};
            intact = false;
        }
    }
    d.DatDamaged = intact ? 0 : 1;
    return intact;
}

void ReportDataFileFault(ProgramState& s, Dialogs& dialogs, const std::string& text)
{
    // Every refusal is counted, shown or not. FaultsSaid below rises only for a message that is
    // really shown, and SayRefusalsSince works from the difference between the two.
    ++s.dat.FaultRefusals;
    s.dat.LastFaultRefused = text;
    // The insert does both the test and the marking: it reports false when the same text was
    // already in the set.
    if (!s.dat.FaultsReported.insert(text).second)
        return;
    ++s.dat.FaultsSaid;
    dialogs.message(text, MsgButtons::OK, MsgIcon::None, {});
}

void SayDataFileFault(ProgramState& s, Dialogs& dialogs, const std::string& text, const std::string& consequence)
{
    ++s.dat.FaultRefusals;
    ++s.dat.FaultsSaid;
    s.dat.LastFaultRefused = text;
    // Marking the bare text, without the consequence, is what keeps ReportDataFileFault from
    // repeating this fault later.
    s.dat.FaultsReported.insert(text);
    dialogs.message(consequence.empty() ? text : text + "\r\r" + consequence, MsgButtons::OK, MsgIcon::Exclamation, {});
}

DataFileRefusals RefusalsSoFar(const ProgramState& s) { return {s.dat.FaultRefusals, s.dat.FaultsSaid}; }

bool SayRefusalsSince(ProgramState& s, Dialogs& dialogs, const DataFileRefusals& before,
                      const std::string& consequence)
{
    // The counter, not the message, decides: a refusal whose text had already been shown still
    // counts as one.
    if (s.dat.FaultRefusals == before.refused)
        return false;
    // Say a fault was shown on opening, so a command starts from refused 1, said 1. Its own read
    // is refused silently, giving 2 and 1: the refusal is new but nothing was said, so the last
    // text is shown again with the consequence. Had the command spoken itself, `said` would differ
    // and only true would be returned.
    if (s.dat.FaultsSaid == before.said && !s.dat.LastFaultRefused.empty())
        SayDataFileFault(s, dialogs, s.dat.LastFaultRefused, consequence);
    return true;
}

void ReadDatHeader(ProgramState& s, Dialogs& dialogs, const std::string& path)
{
    // Cleared first because a file that is simply not there returns below without setting the
    // mark, and a mark from the previous test must not remain.
    s.dat.DatDamaged = 0;
    // Only the header is read: at most the larger record's bytes.
    if (DatByteSource* held = HeldDataFileAt(s, path)) {
        // The buffer is cut to the held file's size, so a file shorter than the larger record can
        // still be read and judged by the header reader.
        std::string bytes(static_cast<size_t>(std::min<int64_t>(held->size(), kDatHeader2Size)), '\0');
        // If the held file does not read, control falls through to the file on disk.
        if (held->read(0, bytes.data(), bytes.size())) {
            ReadDatHeaderFromBytes(s, dialogs, bytes, path);
            return;
        }
    }
    InputFile in = InputFile::open(path, kDataFileLimit);
    std::string bytes;
    if (!in.ok() || !in.readStart(bytes, kDatHeader2Size)) {
        // No data file: nothing of another test's header may stay behind
        // (a stale version-2 header would let the run finder cut a test that
        // has no samples).
        s.dat.DatHeader1 = DatHeader1{};
        s.dat.DatHeader1.EngPts = 0;
        s.dat.DatHeader2 = DatHeader2{};
        s.dat.DatIsV2 = 0;
        // Something that is there but does not read is named, by what it
        // is; only a file that is not there is said nowhere here.
        FileLook look = in.look();
        if (look.whole()) look = FileLookOf(EIO);   // opened, and the read failed
        std::string what;
        // Only the states that leave a reason in `what` lead to a message and the damaged mark; a
        // missing file takes the default branch and stays silent.
        switch (look.state) {
        case FileState::NotAFile:
            what = in.error() == EISDIR ? "Is a folder, not a file," : "Is a pipe or a device, not a file,";
            break;
        case FileState::TooLarge: what = "Is larger than any data file,"; break;
        case FileState::Unreadable: what = "Is there but can not be read (" + look.why + "),"; break;
        default: break;
        }
        if (!what.empty()) {
            s.dat.DatDamaged = 1;
            ReportDataFileFault(s, dialogs, "The data file:\r\r" + ShownPath(path) + "\r\r" + what + " and can not be used.");
        }
        return;
    }
    ReadDatHeaderFromBytes(s, dialogs, bytes, path);
}

std::string DataFileMissingText(const std::string& path)
{
    return "File:\r\n\r\n    " + ShownPath(path) + "\r\n\r\nNot Found.  Results not available.";
}

bool DataFileMissing(ProgramState& s, const std::string& path)
{
    // The held file is asked first, so a data file held open counts as present without a look at
    // the disk.
    return HeldDataFileAt(s, path) == nullptr && LookAtFile(path, kDataFileLimit).missing();
}

std::string LapFileUnreadText(const std::string& path, const FileLook& look)
{
    return UnreadFileText(path, look, "Lap File not found for:\r\n\r\n    " + ShownPath(path),
                          "The test's runs can not be read from it.");
}

std::string DatValuesMissing(ProgramState& s, const std::string& path)
{
    const DataHeaders& d = s.dat;
    // A refused header has had its counts cleared, so there is nothing left to compare, and its
    // message was already handled.
    if (d.DatDamaged == 1) return {};
    int64_t size = -1;
    if (DatByteSource* held = HeldDataFileAt(s, path)) {
        size = held->size();
    } else {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path, ec);
        // A size that can not be had gives no verdict; the empty answer then means unknown, not
        // complete.
        if (ec) return {};
        size = static_cast<int64_t>(bytes);
    }
    // `count` values of `width` bytes from 1-based position `start`.
    auto outside = [size](int64_t start, int64_t count, int64_t width) {
        // Positions count from 1, so the last byte needed is start - 1 + count × width. 100 values
        // of 2 bytes from position 1001 need a file of 1200 bytes. A count of 0 is never outside.
        return count > 0 && (start < 1 || start - 1 + count * width > size);
    };
    auto text = [size](const std::string& which) {
        return which + " lies beyond the end of the file (" + std::to_string(size) + " bytes)";
    };
    if (d.DatIsV2 == 0) {
        const DatHeader1& h = d.DatHeader1;
        // Channels follow one another in equal stretches: with 500 values each, channel 3 starts 2
        // × 2 × 500 = 2000 bytes after the first. The product is taken in 64 bits so that a large
        // count can not overflow. The clamp matters because headerProblem sets no upper limit on
        // the channel count.
        for (int k = 1; k <= std::clamp<int>(h.Channels, 0, 5); ++k)
            if (outside(kDatV1DataStart + 2 * static_cast<int64_t>(k - 1) * h.EngPts, h.EngPts, 2))
                return text("channel " + std::to_string(k));
        return {};
    }
    const DatHeader2& h = d.DatHeader2;
    auto table = [&](const char* name, const auto& cols, int width) -> std::string {
        // A start of 0 marks a channel without values in the file, so it is passed over whatever
        // its count says.
        for (size_t k = 1; k < cols.Strt.size(); ++k)
            if (cols.Strt[k] != 0 && outside(cols.Strt[k], cols.Pts[k], width))
                return text(std::string(name) + " channel " + std::to_string(k));
        return {};
    };
    // The widths must match what buildDatFileV2 writes: 2 bytes for a sample and 4 for a timer
    // value. The first table with a problem ends the search.
    std::string why = table("RPM", h.Rpm, 2);
    if (why.empty()) why = table("analog", h.Analog, 2);
    if (why.empty()) why = table("switch", h.Switch, 2);
    if (why.empty()) why = table("timer", h.Timer, 4);
    return why;
}

int LoggerChannelCount(int loggerType)
{
    switch (loggerType) {
    case -1: return 0;
    case 0: return 3;
    case 1: return 4;
    case 2: return 31;
    case 4:
    case 5:
    case 6: return 27;
    default: return 14;   // the EZ logger's 14-channel stream among them
    }
}

int LoggerFormatChannels(ProgramState& s, int loggerType)
{
    DataHeaders& d = s.dat;
    // These three are reset before the switch so that a type which sets only some of them does not
    // keep values of the logger chosen before.
    d.LoggerFamily = 0;
    d.LoggerSubModel = 0;
    d.LoggerFamily4Flag = 0;
    switch (loggerType) {
    case -1:
    case 0:
    case 1:
    case 2: break;
    case 4: d.LoggerFamily = 3; break;
    case 5:
        d.LoggerFamily = 3;
        d.LoggerSubModel = 1;
        break;
    case 6:
        d.LoggerFamily = 4;
        d.LoggerFamily4Flag = 1;
        d.DataDelimiter = ":::";
        break;
    case 7:
        // The EZ logger: the sound input, whose recording is converted as
        // a 14-channel stream. It speaks no text commands, so no delimiter.
        d.LoggerFamily = 2;
        break;
    default:
        // Type 3 and every number not listed above come here.
        d.LoggerFamily = 1;
        d.DataDelimiter = "> ";
        break;
    }
    return LoggerChannelCount(loggerType);
}

// ---- rescaling RPM values ---------------------------------------------------

void CheckANDModifyDAT(ProgramState& s, Dialogs& dialogs, const RpmChannelSettings& now, const DatFileWriter& write)
{
    const std::string path = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    std::string original;
    if (!readWholeFile(path, original, nullptr, kDataFileLimit)) {
        // No data file (yet): nothing recorded to bring into line.
        s.dat.DatHeader1.EngPts = 0;
        return;
    }
    if (!ReadDatHeaderFromBytes(s, dialogs, original, path))
        return;   // damaged: the message was shown, the file stays as it is

    // All changes go into this copy, values and header alike, so an early return leaves both the
    // file and the header in s.dat as they were read.
    std::string work = original;
    std::string firstError;
    std::string updated;

    // Rewrites `count` values from 1-based position `start` of the copy.
    auto rescaleStretch = [&](const std::string& name, int64_t start, int64_t count, double factor) {
        const int64_t headerEnd = s.dat.DatIsV2 ? kDatV2DataStart : kDatV1DataStart;
        // The whole stretch is checked before its first value is changed. A start inside the
        // header is refused, because rescaling there would overwrite header fields. Only the first
        // error is kept for the message.
        if (count < 0 || start < headerEnd || start - 1 + 2 * count > static_cast<int64_t>(work.size())) {
            if (firstError.empty())
                firstError = "the values of " + Trim(name) + " lie outside the data file (position " +
                             std::to_string(start) + ", " + std::to_string(count) + " values, file of " +
                             std::to_string(work.size()) + " bytes)";
            return false;
        }
        for (int64_t n = 0; n < count; ++n) {
            const size_t at = static_cast<size_t>(start - 1 + 2 * n);
            putI16At(work, at, rescaled(i16At(work, at), factor));
        }
        return true;
    };

    if (s.dat.DatIsV2) {
        DatHeader2 h = s.dat.DatHeader2;
        for (int k = 1; k <= 5; ++k) {
            // Divisors is indexed from 0, with channel k at k - 1, while the version-2 PPR column
            // is indexed by the channel number itself.
            double factor = k == 1 ? engineFactor(now.PulsesPerRev, h.Rpm.PPR[1])
                                   : divisorFactor(now.Divisors[k - 1], h.Rpm.PPR[k]);
            // Factor 1 means that the calibrations agree, 0 that no usable factor exists, and
            // start 0 that the channel has no values. In each case the recorded calibration stays
            // as it was.
            if (factor == 1 || factor == 0 || h.Rpm.Strt[k] == 0) continue;
            const std::string name = k == 1 ? "Engine " : "Channel " + std::to_string(k) + " ";
            if (!rescaleStretch(name, h.Rpm.Strt[k], h.Rpm.Pts[k], factor)) continue;
            // The new calibration must go into the header along with the values: the next run then
            // finds both equal and gets factor 1. Without it the same values would be scaled again
            // each time.
            h.Rpm.PPR[k] = k == 1 ? now.PulsesPerRev : static_cast<float>(now.Divisors[k - 1]);
            updated += name;
        }
        work.replace(0, kDatHeader2Size, writeDatHeader2(h));
    } else {
        // Version 1 keeps channel 1 in EnginePPR and channels 2 to 4 in PPR[1] to PPR[3], one
        // index lower than in version 2.
        DatHeader1 h = s.dat.DatHeader1;
        for (int k = 1; k <= 4; ++k) {
            double factor = k == 1 ? engineFactor(now.PulsesPerRev, h.EnginePPR)
                                   : divisorFactor(now.Divisors[k - 1], h.PPR[k - 1]);
            if (k == 3 && h.FreqHz3 == -99) factor = 1;   // lap-timer marks, not RPM
            if (factor == 1 || factor == 0) continue;
            // A channel the logger did not record has no stretch in the file.
            if (k > h.Channels) continue;
            const std::string name = k == 1 ? "Engine " : "Channel " + std::to_string(k) + " ";
            // The file holds no start positions for the later channels, so each is worked out from
            // the common count, EngPts, at 2 bytes a value.
            const int64_t start = kDatV1DataStart + 2 * static_cast<int64_t>(k - 1) * h.EngPts;
            if (!rescaleStretch(name, start, h.EngPts, factor)) continue;
            if (k == 1) h.EnginePPR = now.PulsesPerRev;
            else h.PPR[k - 1] = CInt(now.Divisors[k - 1]);
            updated += name;
        }
        work.replace(0, kDatHeader1Size, writeDatHeader1(h));
    }

    const std::string errorHead = "Error in CheckANDModifyDAT Sub:  ";
    // One bad stretch stops the whole job, even if other channels were already rescaled in the
    // copy, so the file never mixes old and new calibrations.
    if (!firstError.empty()) {
        dialogs.message(errorHead + firstError, MsgButtons::OK, MsgIcon::None, {});
        return;
    }
    if (updated.empty()) return;

    // A data file that may not be written is named and kept; an example's
    // is never rescaled: the test is taken into the user's own tests first,
    // and that copy rescaled.
    std::string target = path;
    // Asked before the next call, because that call can move the current test to the user's own
    // copy; the target path is worked out again afterwards from the new test path.
    const bool example = IsExampleTest(s, s.test.CurrentTestPath);
    if (!OwnCopyBeforeWriting(s, dialogs, {}, kTestRecordingFiles))
        return;
    if (example)
        target = NativeTestFile(s, s.test.CurrentTestPath, ".DAT");
    std::string writeError;
    if (!write(target, work, &writeError)) {
        dialogs.message(FileFailureText(errorHead + writeError, target, {}), MsgButtons::OK, MsgIcon::None, {});
        return;
    }
    // The header in s.dat still describes the old bytes, so it is read again from what was just
    // written, under the path that was written.
    ReadDatHeaderFromBytes(s, dialogs, work, target);
    std::string text = "Updated these data channels:";
    text += CR;
    text += CR;
    // Each name carries its own trailing space, which separates them here: channels 1 and 3 read
    // "Engine Channel 3 ".
    text += "    " + updated;
    dialogs.message(text, MsgButtons::OK, MsgIcon::None, {});
}

void CheckANDModifyDAT(ProgramState& s, Dialogs& dialogs)
{
    CheckANDModifyDAT(s, dialogs, GetRpmChannelSettings(s), [](const std::string& path, std::string_view bytes, std::string* error) {
        return writeFileAtomic(path, bytes, error);
    });
}

// ---- whole files ------------------------------------------------------------

std::optional<std::string> buildDatFileV1(DatFileV1 file, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (file.channels.size() > 5) return fail("a version-1 data file holds at most 5 channels");
    // The first channel sets the length for the others. An empty channel list gives a file of the
    // header alone, with counts of 0.
    const size_t n = file.channels.empty() ? 0 : file.channels[0].size();
    for (const auto& c : file.channels)
        if (c.size() != n) return fail("the channels of a version-1 data file must hold the same number of values");
    // Room is reckoned for five channels whatever the number given: 1000 values count as 10000
    // bytes even in a single channel. Working in 64 bits keeps the check itself from overflowing.
    if (static_cast<int64_t>(kDatV1DataStart) + 2 * static_cast<int64_t>(n) * 5 > kMaxPosition)
        return fail("too many values for a data file");

    // The file was passed by value, so filling in these fields does not change the caller's
    // header.
    DatHeader1& h = file.header;
    if (h.Product.empty()) h.Product = "Zephy-log v1.1 ";
    if (h.Copyright.empty()) h.Copyright = defaultDatCopyright(28);
    h.DataStartByteCh1 = kDatV1DataStart;
    h.Channels = static_cast<int16_t>(file.channels.size());
    h.EngPts = h.AxlePts = h.WheelPts = static_cast<int32_t>(n);

    LeWriter w;
    w.bytes(writeDatHeader1(h));
    for (const auto& c : file.channels)
        for (int16_t v : c) w.i16(v);
    return std::move(w.data());
}

std::optional<std::string> buildDatFileV2(DatFileV2 file, std::string* error)
{
    DatHeader2& h = file.header;
    if (h.Copyright.empty()) h.Copyright = defaultDatCopyright(31);

    int64_t next = kDatV2DataStart;
    bool tooLarge = false;
    // Gives a channel the next free position and moves `next` past it: 100 samples of 2 bytes put
    // the following channel 200 further on. When the room runs out only the flag is set, and the
    // whole result is dropped after the loops.
    auto place = [&](int32_t& strt, int32_t& pts, size_t count, int width) {
        if (count == 0) {
            strt = 0;
            pts = 0;
            return;
        }
        if (next + static_cast<int64_t>(count) * width > kMaxPosition) {
            tooLarge = true;
            return;
        }
        strt = static_cast<int32_t>(next);
        pts = static_cast<int32_t>(count);
        next += static_cast<int64_t>(count) * width;
    };
    // These four loops must run in the same order as the writing loops below, with the same
    // widths; otherwise the stored positions would point at another channel's values. Slot 0 is
    // neither placed nor written.
    for (int k = 1; k <= 10; ++k) place(h.Rpm.Strt[k], h.Rpm.Pts[k], file.Rpm[k].size(), 2);
    for (int k = 1; k <= 50; ++k) place(h.Analog.Strt[k], h.Analog.Pts[k], file.Analog[k].size(), 2);
    for (int k = 1; k <= 10; ++k) place(h.Switch.Strt[k], h.Switch.Pts[k], file.Switch[k].size(), 2);
    for (int k = 1; k <= 10; ++k) place(h.Timer.Strt[k], h.Timer.Pts[k], file.Timer[k].size(), 4);
    if (tooLarge) {
        if (error) *error = "too many values for a data file";
        return std::nullopt;
    }

    LeWriter w;
    // The header can be written only now, since the starts and counts were filled in by the loops
    // above.
    w.bytes(writeDatHeader2(h));
    auto ints = [&](const std::vector<int16_t>& c) { for (int16_t v : c) w.i16(v); };
    for (int k = 1; k <= 10; ++k) ints(file.Rpm[k]);
    for (int k = 1; k <= 50; ++k) ints(file.Analog[k]);
    for (int k = 1; k <= 10; ++k) ints(file.Switch[k]);
    for (int k = 1; k <= 10; ++k)
        for (float v : file.Timer[k]) w.f32(v);
    return std::move(w.data());
}

bool writeDatFile(const std::string& path, const DatFileV1& file, std::string* error)
{
    std::optional<std::string> bytes = buildDatFileV1(file, error);
    // A build that fails ends here with its own error, and the file is not touched. The size limit
    // is the same one loadDatFile reads with.
    return bytes && writeFileWithin(path, *bytes, kDataFileLimit, error);
}

bool writeDatFile(const std::string& path, const DatFileV2& file, std::string* error)
{
    std::optional<std::string> bytes = buildDatFileV2(file, error);
    return bytes && writeFileWithin(path, *bytes, kDataFileLimit, error);
}

std::optional<DatFile> parseDatFile(std::string_view bytes, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<DatFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::optional<DatHeader1> h1 = readDatHeader1(bytes, error);
    if (!h1) return std::nullopt;
    // This test comes before the version is chosen, so a foreign file is refused by its product
    // name and not by some odd channel position.
    if (h1->Product.find("Zephy-log") == std::string::npos)
        return fail("the product name \"" + h1->Product + "\" is not one of a Zephlog data file");

    // Reads `count` values of `width` bytes from 1-based position `start`.
    auto stretch = [&](const std::string& what, int64_t start, int64_t count, int64_t width, auto& out) {
        // The check precedes the resize below, so a false count is refused before memory is taken
        // for it. A count of 0 passes as long as the start lies no further than one past the last
        // byte.
        if (count < 0 || start < 1 || start - 1 + count * width > static_cast<int64_t>(bytes.size())) {
            if (error)
                *error = what + " lies outside the file (position " + std::to_string(start) + ", " +
                         std::to_string(count) + " values, file of " + std::to_string(bytes.size()) + " bytes)";
            return false;
        }
        LeReader r(bytes.data() + (start - 1), static_cast<size_t>(count * width));
        out.resize(static_cast<size_t>(count));
        for (auto& v : out) {
            // The element type of `out` decides how a value is read, so it must agree with
            // `width`: float with 4, int16_t with 2.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) v = r.f32();
            else v = r.i16();
        }
        return true;
    };

    DatFile f;
    f.v2 = datProductIsV2(h1->Product);
    if (!f.v2) {
        DatFileV1& v1 = f.v1file;
        v1.header = *h1;
        // Checked before the resize, because a negative count would turn into a huge size. Sample
        // rates and clocks are not judged here, unlike in ReadDatHeaderFromBytes.
        if (v1.header.Channels < 0 || v1.header.Channels > 5)
            return fail("the header lists " + std::to_string(v1.header.Channels) + " channels (at most 5)");
        v1.channels.resize(static_cast<size_t>(v1.header.Channels));
        for (int k = 1; k <= v1.header.Channels; ++k) {
            const int64_t start = kDatV1DataStart + 2 * static_cast<int64_t>(k - 1) * v1.header.EngPts;
            if (!stretch("channel " + std::to_string(k), start, v1.header.EngPts, 2, v1.channels[k - 1]))
                return std::nullopt;
        }
        return f;
    }

    std::optional<DatHeader2> h2 = readDatHeader2(bytes, error);
    if (!h2) return std::nullopt;
    DatFileV2& v2 = f.v2file;
    v2.header = *h2;
    const DatHeader2& h = v2.header;
    auto table = [&](const char* name, const auto& cols, auto& out, int count, int64_t width) {
        for (int k = 1; k <= count; ++k) {
            // A channel with start 0 keeps its empty vector, which matches what buildDatFileV2
            // stores for a channel without values.
            if (cols.Strt[k] == 0) continue;
            if (!stretch(std::string(name) + " channel " + std::to_string(k), cols.Strt[k], cols.Pts[k], width,
                         out[k]))
                return false;
        }
        return true;
    };
    if (!table("RPM", h.Rpm, v2.Rpm, 10, 2) || !table("analog", h.Analog, v2.Analog, 50, 2) ||
        !table("switch", h.Switch, v2.Switch, 10, 2) || !table("timer", h.Timer, v2.Timer, 10, 4))
        return std::nullopt;
    return f;
}

std::optional<DatFile> loadDatFile(const std::string& path, std::string* error)
{
    std::string bytes;
    // Reads the file on disk directly, without asking for a held one. A failed read and a failed
    // parse both end in nullopt, with the reason in `error`.
    if (!readWholeFile(path, bytes, error, kDataFileLimit)) return std::nullopt;
    return parseDatFile(bytes, error);
}

} // namespace zl
