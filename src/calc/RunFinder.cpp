/*
 * Cuts a recording into runs and puts them into the test's lap tables and lap file.
 * FindRunsAndLaps prepares the windows and starts a Search, whose run() checks the files, reads
 * the header and lets words in the run type's name choose the dyno, drag or lap branch. A branch
 * loads channels into RawData, filters them and turns the spans found into runs_, with kind_
 * telling their sort. When that yields nothing, SplitTestIntoPieces supplies fixed pieces instead.
 * writeAndName then fills the tables, writes the file and has the test saved; a fitted coastdown
 * ends the search before that.
 */
#include "calc/RunFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "calc/DatChannel.h"
#include "calc/DragRuns.h"
#include "calc/DynoPulls.h"
#include "calc/LapFile.h"
#include "calc/LapFilter.h"
#include "calc/Laps.h"
#include "calc/RunTypeList.h"
#include "calc/LogBookSlots.h"
#include "calc/SpeedChannels.h"
#include "calc/SplitTest.h"
#include "core/ConditionsQuantity.h"
#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/DataFile.h"
#include "library/HeldDataFile.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

// A run as the lap tables hold it.
struct Run {
    double start = 0, end = 0;
    // One sample mark per channel; addChannelMarks derives slots 1 and 2 from slot 0 for version-1
    // files and leaves them as they are for version 2.
    std::array<int32_t, 3> first{}, last{};
};

int32_t Mark(double v) { return CLng(v); }

// Where a channel's samples lie in the data file.
struct ChannelPlace {
    bool ok = false;
    int64_t start = 0;     // version 2: byte position; version 1: sample number (from 0)
    int64_t points = 0;
    int rate = 0;          // samples per second
};

bool hasText(const std::string& text, const char* what) { return InStr(text, what) > 0; }

// Holds the state of a single search: runs_, wot_, wholePull_ and kind_ start from their defaults
// and run() does not reset them, so a second search needs a new object. The windows are kept by
// reference and must outlive it.
class Search {
public:
    Search(ProgramState& s, Dialogs& d, const RunFinderWindows& w) : s_(s), d_(d), w_(w) {}
    RunFinderResult run();

private:
    // The spec items.
    std::string& spec(int section, int item) { return s_.specs.SpecStrings[s_.layout.slot(section, item)]; }
    double specValue(int section, int item) { return Val(spec(section, item)); }

    bool v2() const { return s_.dat.DatIsV2 == 1; }
    const DatHeader1& h1() const { return s_.dat.DatHeader1; }
    const DatHeader2& h2() const { return s_.dat.DatHeader2; }
    int64_t fileSamples() const { return fileBytes_ / 2; }

    ChannelPlace locate(int channel, bool wot) const;
    bool read(const ChannelPlace& place, int secondColumn, int64_t secondStart);
    bool readAndFilter(int channel, bool wot, int secondColumn = 0, int64_t secondStart = 0);
    std::vector<int16_t>& col(int c) { return s_.calc.RawData.columns[static_cast<size_t>(c)]; }

    // Marks of the second and third channel of a version-1 file.
    void addChannelMarks(Run& r, bool byRate) const;
    Run rowRun(int64_t firstRow, int64_t lastRow) const;

    bool dynoBranch();
    bool dragBranch();
    bool lapBranch();
    void fixedPieces();
    bool writeAndName();
    void sayLapFileNotWritten(const std::string& error);
    bool writeIntoOwnCopy(const RunsAndLaps& found, const RunsAndLaps& before, const std::string& runType);

    ProgramState& s_;
    Dialogs& d_;
    const RunFinderWindows& w_;

    std::string name_;
    int64_t fileBytes_ = 0;
    int speed1_ = 1, speed2_ = 1;
    int channel_ = 1;
    // Makes locate() look a version-2 channel up among the analog entries and readAndFilter() skip
    // the filter.
    bool wot_ = false;
    bool wholePull_ = false;
    bool dynoPullType_ = false;
    int kind_ = 0;
    bool coastdownDone_ = false;
    std::vector<Run> runs_;

    // The table read: rows 0 .. N_, one per step_ samples, period_ seconds apart.
    int64_t N_ = -1, step_ = 1;
    double period_ = 0;
    // Both are set by the filter for the column last filtered; dragBranch compares them between
    // two channels.
    float jumpFraction_ = 0;
    double meanJump_ = 0;
};

// Turns a channel number into a start, a count and a rate, and cuts the count down to what fits in
// the file, so that a header promising more samples than are present does not lengthen the table.
// fileBytes_ must be set before.
ChannelPlace Search::locate(int c, bool wot) const
{
    ChannelPlace p;
    if (v2()) {
        const DatHeader2& h = h2();
        if (wot) {
            const int fam = s_.dat.LoggerFamily;
            // The offset depends on the logger family: channel 4 is entry 2 for family 1 and entry
            // 1 for family 3, while channel 26 is entry 21 for the others. An entry below 1 is
            // refused.
            const int entry = c - (fam == 1 ? 2 : fam == 3 ? 3 : 5);
            if (entry < 1 || entry > 50 || h.Analog.Strt[entry] <= 0) return p;
            p.start = h.Analog.Strt[entry];
            p.points = h.Analog.Pts[entry];
            p.rate = h.Analog.samplesPerSecond(entry);
        } else {
            if (c < 1 || c > 10 || h.Rpm.Strt[c] <= 0) return p;
            p.start = h.Rpm.Strt[c];
            p.points = h.Rpm.Pts[c];
            p.rate = h.Rpm.samplesPerSecond(c);
        }
        if (p.rate < 1) p.rate = h.Rpm.samplesPerSecond(1);
        // No more samples than the file can hold from the channel's start.
        p.points = std::min(p.points, std::max<int64_t>(0, (fileBytes_ - (p.start - 1)) / 2));
    } else {
        const DatHeader1& h = h1();
        if (c < 1 || c > std::max<int>(h.Channels, 1)) return p;
        // Version-1 channels lie one after another: with EngPts and AxlePts both 1000, channels 1
        // to 4 start at samples 0, 1000, 2000 and 3000.
        p.start = c == 1 ? 0 : c == 2 ? h.EngPts : static_cast<int64_t>(h.EngPts) + h.AxlePts + (c - 3) * static_cast<int64_t>(h.EngPts);
        p.points = h.EngPts != 0 ? h.EngPts : h.AxlePts != 0 ? h.AxlePts : h.WheelPts;
        p.rate = h.FreqHz1;
        p.points = std::min(p.points, std::max<int64_t>(0, (fileBytes_ - 102) / 2 - p.start));
    }
    // read() casts the row count to int, so the number of points must fit one.
    p.points = std::min<int64_t>(p.points, std::numeric_limits<int>::max() - 1);
    p.ok = p.start >= 0 && p.points >= 10 && p.rate >= 1;
    return p;
}

// secondColumn picks the way the second channel is read: 2 as samples, 3 as beacon marks, 0 not at
// all; both kinds end up in column 2.
bool Search::read(const ChannelPlace& place, int secondColumn, int64_t secondStart)
{
    // The table: one row per step samples over the channel's whole recording;
    // when memory cannot be had the step doubles.
    for (step_ = 1;; step_ *= 2) {
        // N_ is the last row, not the number of rows: 1000 points give 999 at step 1 and 499 at
        // step 2.
        N_ = (place.points - 1) / step_;
        try {
            s_.calc.RawData.resize(static_cast<int>(N_ + 1), 3);
            break;
        } catch (const std::bad_alloc&) {
            if (N_ < 10) return false;
        }
    }
    period_ = static_cast<double>(step_) / place.rate;
    std::vector<float> timer;
    int64_t count = N_;
    ReadDatChannel(s_, d_, place.start, count, step_, 1, timer);
    if (secondStart < 0) secondColumn = 0;   // the header puts no second channel there
    if (secondColumn == 2) {
        count = N_;
        ReadDatChannel(s_, d_, secondStart, count, step_, 2, timer);
    } else if (secondColumn == 3) {
        // A version-1 beacon column: its marks keep their time within a row.
        std::optional<DatFileSource> own;
        DatByteSource* source = OpenDataFile(s_, NativeTestFile(s_, s_.test.CurrentTestPath, ".DAT"), own);
        count = N_;
        if (source) ReadDatChannel(*source, s_.dat, col(2), secondStart, count, step_, 3, timer);
    }
    return true;
}

// Replaces the contents of the table, so results taken from an earlier channel must be copied
// before the next call. A switch channel is not filtered, and jumpFraction_ and meanJump_ then
// keep their old values.
bool Search::readAndFilter(int channel, bool wot, int secondColumn, int64_t secondStart)
{
    const ChannelPlace place = locate(channel, wot);
    if (!place.ok || !read(place, secondColumn, secondStart)) return false;
    if (!wot) {
        int gap = 0;
        FILTERFORLAP(col(1), N_, gap, jumpFraction_, meanJump_);
    }
    return true;
}

// Needs slot 0 of both marks to be set. With byRate the marks are scaled by the ratio of the
// sampling rates: sample 200 at rates of 100 and 50, with EngPts 1000, becomes 200 x 0.5 + 1000 =
// 1100, and 1200 without.
void Search::addChannelMarks(Run& r, bool byRate) const
{
    if (v2()) return;
    const DatHeader1& h = h1();
    if (h.Channels < 2) return;
    const double f1 = h.FreqHz1 > 0 ? h.FreqHz1 : 1;
    const double ratio2 = byRate ? h.FreqHz2 / f1 : 1;
    // A third rate below 1 is not used as a rate, and the second channel's takes its place;
    // dragBranch and lapBranch test the field for -99 as a flag.
    const double ratio3 = byRate ? (h.FreqHz3 < 1 ? h.FreqHz2 : h.FreqHz3) / f1 : 1;
    r.first[1] = Mark(r.first[0] * ratio2 + h.EngPts);
    r.last[1] = Mark(r.last[0] * ratio2 + h.EngPts);
    if (h.Channels >= 3) {
        r.first[2] = Mark(r.first[0] * ratio3 + h.EngPts + h.AxlePts);
        r.last[2] = Mark(r.last[0] * ratio3 + h.EngPts + h.AxlePts);
    }
}

// Times are counted from the run's own start, so end is its length; marks are samples, hence the
// factor step_. Rows 100 to 500 at step 2 and 0.02 seconds per row give 8 seconds and marks 200
// and 1000.
Run Search::rowRun(int64_t firstRow, int64_t lastRow) const
{
    Run r;
    r.start = 0;
    r.end = static_cast<double>(lastRow - firstRow) * period_;
    r.first[0] = Mark(static_cast<double>(firstRow * step_));
    r.last[0] = Mark(static_cast<double>(lastRow * step_));
    addChannelMarks(r, true);
    return r;
}

// ---- dyno pulls and coastdown ------------------------------------------------

bool Search::dynoBranch()
{
    // A return of false, or of true without runs, makes run() fall back to fixed pieces, unless a
    // coastdown has been fitted.
    const int dynoType = CLng(specValue(kSpecDyno, kDynoTypeItem));
    const double method = specValue(kSpecDyno, kTorqueMethodItem);
    const bool dynoName = hasText(name_, "Dyno");
    const bool coastdown = hasText(name_, "Coastdown");
    dynoPullType_ = dynoName;
    if (hasText(name_, "Tq")) {
        // A WOT switch marks the pulls when the logger has one.
        int from = 3, to = 3;
        if (v2()) {
            const int fam = s_.dat.LoggerFamily;
            // These ranges have to agree with the offsets in locate(): 3 to 11 become entries 1 to
            // 9 for family 1, and 26 to 29 become 21 to 24.
            if (fam == 1) to = 11;
            else if (fam == 3) to = 20;
            else from = 26, to = 29;
        }
        for (int c = from; c <= to && !wot_; ++c)
            if (s_.channels.ChannelInUse[c] == 1 && hasText(s_.channels.ChannelType[c], "WOT Switch")) {
                channel_ = c;
                wot_ = true;
            }
        if (!wot_) {
            if (dynoName && (method == kTorqueArm || method == kTorquePump)) wholePull_ = specValue(3, 18) == 2;
            else if (dynoType != 0 && dynoType != 2 && dynoType != 4) channel_ = 1;
        }
    }
    // Without "Dyno" in the name, channel 1 is searched only for dyno types 0, 2 and 4; any other
    // type ends here unsearched.
    if (!dynoName && channel_ == 1 && dynoType != 0 && dynoType != 2 && dynoType != 4) return false;
    if (!readAndFilter(channel_, wot_)) return false;

    if (wot_) {
        for (const RowSpan& r : FindWotRuns(col(1), N_, period_, WotThreshold(v2(), s_.dat.LoggerFamily)))
            runs_.push_back(rowRun(r.first, r.last));
        kind_ = kDynoPulls;
        return true;
    }
    if (coastdown) {
        const TracePeak peak = FindTracePeak(col(1), N_);
        const CoastdownFit fit = FitCoastdown(col(1), N_, period_, peak);
        // Set before the fit is judged, so an unusual coastdown also ends the search without a lap
        // file.
        coastdownDone_ = true;
        if (!fit.usual) {
            d_.message(CoastdownUnusualText(fit));
            return true;
        }
        auto& runs = s_.runs;
        for (int i = 1; i <= 3; ++i) {
            runs.CoastdownRpm[i] = Format(fit.rpm[i], "#####0");
            runs.CoastdownTime[i] = Format(fit.time[i], "#####.00");
        }
        std::array<std::string, 7> current{};
        for (int i = 1; i <= 6; ++i) current[i] = spec(6, 54 + i);
        if (d_.message(CoastdownQuestionText(fit, current), MsgButtons::YesNo, MsgIcon::Question,
                       "Use New Coastdown Data ?") == MsgAnswer::Yes) {
            runs.NewCoastdown = 1;
            d_.message("You will next be shown the Dyno Specs screen with the new Coastdown Results filled in.  For "
                       "these new Coastdown Results to be used on all future tests, you must save the dyno specs as "
                       "the new Master Dyno Specs.");
        }
        return true;
    }

    PullSearch ps;
    // Item 18 of section 3 is shifted by one to leave 0 for tests without "Dyno" in the name,
    // which get no RPM limits: values 0, 1 and 2 give kinds 1, 2 and 3.
    ps.kind = dynoName ? std::clamp(1 + CLng(specValue(3, 18)), 0, 3) : 0;
    ps.wholeRecording = wholePull_;
    ps.datIsV1 = !v2();
    if (ps.kind > 0) {
        const double top = specValue(3, 19), bottom = specValue(3, 20);
        if (dynoType != 1 && dynoType != 2 && dynoType != 4) {
            // The limits are widened by 3 percent either way: 7000 becomes 7210 and 3000 becomes
            // 2910.
            ps.maxRpm = RoundHalfEven(top * 1.03);
            ps.minRpm = RoundHalfEven(bottom * 0.97);
        } else {
            double Q = 1;
            if (dynoType == 1 || dynoType == 2) {
                Q = specValue(kSpecDyno, kDynoRatioItem);
            } else {
                const double twice = specValue(3, 15) * 2;
                Q = twice > 0 ? specValue(3, 17) * specValue(3, 16) * specValue(6, 10) / twice : 1;
            }
            // The limits are divided by the ratio, so zero or less becomes 1. With Q = 2, a top of
            // 7000 gives 3500 x 1.03 = 3605.
            if (Q <= 0) Q = 1;
            ps.maxRpm = RoundHalfEven(top / Q * 1.03);
            ps.minRpm = RoundHalfEven(bottom / Q * 0.97);
        }
    }
    for (const RowSpan& r : FindRpmPulls(col(1), N_, period_, ps)) runs_.push_back(rowRun(r.first, r.last));
    kind_ = kDynoPulls;
    return true;
}

// ---- drag-race runs ----------------------------------------------------------

bool Search::dragBranch()
{
    // A third rate of -99 together with a matching channel type marks a trans-brake column, which
    // then takes precedence over a second speed channel.
    const bool transBrake =
        !v2() && h1().FreqHz3 == -99 && hasText(s_.channels.ChannelType[3], "Trans Br");
    // The second column of the table: the trans-brake switch or the second
    // speed channel.
    auto secondStart = [&](int channel, int64_t& start) {
        if (transBrake) {
            start = static_cast<int64_t>(h1().EngPts) + h1().AxlePts;
            return 2;
        }
        if (channel <= 1) return 0;
        const int other = speed2_ > 0 ? speed2_ : 3;
        if (v2()) {
            // A second speed channel that was not recorded gives way to channel 3; if that is
            // absent too, there is no second column.
            start = other >= 1 && other <= 10 ? h2().Rpm.Strt[other] : 0;
            if (start <= 0) start = h2().Rpm.Strt[3];
            if (start <= 0) return 0;
        } else {
            start = static_cast<int64_t>(h1().EngPts) * (other - 1);
        }
        return 2;
    };
    auto readPass = [&](int channel) {
        int64_t start = 0;
        const int column = secondStart(channel, start);
        return readAndFilter(channel, false, column, start);
    };

    channel_ = speed1_;
    if (!readPass(channel_)) return false;
    const double f1 = jumpFraction_, g1 = meanJump_;
    if (DragChannelNoisy(f1, g1) && speed2_ > 0 && speed2_ != speed1_) {
        channel_ = speed2_;
        if (readPass(channel_)) {
            const double f2 = jumpFraction_, g2 = meanJump_;
            // The second channel must be clearly better to be kept: its product has to be at most
            // a third of the first's. With 12 against 5 the first one returns (12 < 15), with 12
            // against 4 the second stays. Going back means reading again, since the table holds
            // the other channel by now.
            if (f1 * g1 < 3 * f2 * g2) {
                channel_ = speed1_;
                if (!readPass(channel_)) return false;
            }
        } else {
            channel_ = speed1_;
            if (!readPass(channel_)) return false;
        }
    }
    const int mode = transBrake ? 2 : channel_ > 1 ? 1 : 0;
    // Engine RPM alone gives no drag runs; with a trans-brake column it can.
    if (channel_ == 1 && mode != 2) return false;

    DragSearch in;
    in.speed = &col(1);
    in.second = mode > 0 ? &col(2) : nullptr;
    in.N = N_;
    in.period = period_;
    in.step = step_;
    in.mode = mode;
    in.channel = channel_;
    in.minRunSeconds = DragMinRunSeconds(PrefChoice(s_.prefs, kPrefMinimumEt));
    DragLengthFactors(specValue(kSpecConditions, kTrackLengthItem), in.lengthFactorG, in.lengthFactorH);
    // The vehicle's speed ratio and speed check are not known for the tests
    // of this program: the launch offset takes its default.
    in.mphPerRpm = 0;
    in.speedCheck = 0;
    for (const DragRun& d : FindDragRuns(in, d_)) {
        Run r;
        r.start = d.start;
        r.end = d.end;
        r.first[0] = Mark(static_cast<double>(d.first));
        r.last[0] = Mark(static_cast<double>(d.last));
        addChannelMarks(r, true);
        runs_.push_back(r);
    }
    if (Val(s_.specs.SpecStrings[LogBookSlot(s_.layout, kLogBookReactionTime)]) == 1)
        d_.message("No 'Accelerometer' channel to determine Vehicle Reaction Time");
    kind_ = kDragRuns;
    return true;
}

// ---- circle-track and road-course laps -------------------------------------

bool Search::lapBranch()
{
    const bool circle = hasText(name_, "Circle");
    const int lapKind = circle ? kCircleLaps : kRoadLaps;
    // byRate is false for beacon laps, whose marks on the other channels are moved by the channel
    // offsets but not scaled.
    auto take = [&](const std::vector<LapSpan>& laps, bool byRate) {
        for (const LapSpan& l : laps) {
            Run r;
            r.start = l.start;
            r.end = l.end;
            r.first[0] = Mark(static_cast<double>(l.first));
            r.last[0] = Mark(static_cast<double>(l.last));
            addChannelMarks(r, byRate);
            runs_.push_back(r);
        }
    };

    // GPS laps come from the track map window.
    if (v2() && s_.dat.LoggerFamily == 3 && h2().Analog.PPR[22] != -1 && h2().Analog.PPR[23] != -1 &&
        w_.showTrackMapLaps) {
        auto& runs = s_.runs;
        runs.GpsDataPresent = 1;
        runs.GpsLapState = 1;
        runs.MapMode = 0;
        w_.showTrackMapLaps();
        kind_ = lapKind;
        // The window left the laps in the lap tables.
        const int count = std::max(0, runs.GpsLapCount);
        // Rows count from 1 and slot 0 is unused. The count comes from the window, so it is
        // checked against the size of each table read.
        for (int i = 1; i <= count && i < static_cast<int>(runs.LapStartTime.size()) &&
                        i < static_cast<int>(runs.LapSegmentsA.size()) && i < static_cast<int>(runs.LapSegmentsB.size()) &&
                        i < static_cast<int>(runs.LapEndTime.size());
             ++i)
            runs_.push_back({runs.LapStartTime[i], runs.LapEndTime[i], runs.LapSegmentsA[i], runs.LapSegmentsB[i]});
        // Without GPS laps the search ends here and the recording goes to fixed pieces; beacons
        // and RPM peaks are not tried.
        return !runs_.empty();
    }

    // Lap-timer beacons.
    if (v2()) {
        const int timer = ChooseLapTimerChannel(s_, d_);
        if (timer >= 26) {
            std::vector<LapSpan> laps;
            if (timer >= 30) {
                std::vector<float> values;
                int64_t count = 0;
                std::optional<DatFileSource> own;
                if (DatByteSource* source = OpenDataFile(s_, NativeTestFile(s_, s_.test.CurrentTestPath, ".DAT"), own)) {
                    std::vector<int16_t> unused;
                    ReadDatChannel(*source, s_.dat, unused, 0, count, 1, timer, values);
                    laps = LapsFromTimerValues(values, static_cast<int>(count), h2().Rpm.samplesPerSecond(1));
                }
            }
            // A single lap is not accepted; the message follows and RPM peaks are tried.
            if (laps.size() >= 2) {
                channel_ = timer;
                take(laps, false);
                kind_ = kCircleLaps;
                return true;
            }
            d_.message("No Lap Timer signals were found.  Program will use wheel or Engine RPM to find lap patterns to "
                       "break data up into laps.  (If you have a Lap Timer Beacon, it is recommended you get that "
                       "system working for best accuracy.)");
        }
    }

    // RPM peaks, on the speed channels and engine RPM in turn.
    std::vector<int> channels{speed1_};
    if (speed2_ > 0 && speed2_ != speed1_) channels.push_back(speed2_);
    if (std::find(channels.begin(), channels.end(), 1) == channels.end()) channels.push_back(1);
    const bool beacon = !v2() && h1().FreqHz3 == -99 && hasText(spec(4, 7), "Lap Tim");
    for (int channel : channels) {
        channel_ = channel;
        const int64_t beaconStart = beacon ? static_cast<int64_t>(h1().EngPts) + h1().AxlePts : 0;
        if (!readAndFilter(channel, false, beacon ? 3 : 0, beaconStart)) continue;
        if (beacon) {
            const std::vector<LapSpan> laps = LapsFromBeaconColumn(col(2), N_, period_, step_);
            if (!laps.empty()) {
                take(laps, false);
                kind_ = kCircleLaps;
                return true;
            }
        }
        // Depends on step_, which readAndFilter() settles, so it cannot be worked out before the
        // read.
        const int64_t W = LapPeakHalfWidth(step_);
        const std::vector<LapPeak> peaks = FindLapPeaks(col(1), N_, W);
        // A channel without peaks passes the turn to the next; the first with peaks decides, even
        // if no laps come of it, so the typical lap time is asked at most once.
        if (peaks.empty()) continue;
        if (circle) {
            take(CircleTrackLaps(col(1), N_, period_, step_, peaks), true);
        } else {
            // Cancel leaves the test in fixed pieces.
            const double typical = AskTypicalLapTime(d_);
            if (typical > 0) take(RoadCourseLaps(col(1), N_, period_, step_, W, peaks, typical), true);
        }
        kind_ = lapKind;
        return !runs_.empty();
    }
    return false;
}

// ---- fixed pieces, writing and naming -------------------------------------

void Search::fixedPieces()
{
    // Drops what a branch may have left. The pieces arrive in the lap tables and are copied back
    // into runs_, so that writeAndName() handles them like found runs.
    runs_.clear();
    const int count = SplitTestIntoPieces(s_, fileBytes_);
    runs_.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        Run r;
        r.start = s_.runs.LapStartTime[i];
        r.end = s_.runs.LapEndTime[i];
        r.first = s_.runs.LapSegmentsA[i];
        r.last = s_.runs.LapSegmentsB[i];
        runs_.push_back(r);
    }
    kind_ = kFixedPieces;
}

void Search::sayLapFileNotWritten(const std::string& error)
{
    d_.message("The lap file of this test could not be written:\r\n\r\n    " +
                   ShownFile(s_, TestFileOf(s_, s_.test.CurrentTestPath, ".LAP")) + "\r\n\r\n" + error +
                   "\r\n\r\nThe runs found have not been kept, and the test has not been changed.",
               MsgButtons::OK, MsgIcon::Exclamation);
}

// Three states of the tables are in play: found goes into the file, shown is what they hold on
// entry and comes back after a successful write, and before returns when the copy or the write
// fails.
bool Search::writeIntoOwnCopy(const RunsAndLaps& found, const RunsAndLaps& before, const std::string& runType)
{
    auto& t = s_.runs;
    const RunsAndLaps shown = t;
    // Without the copy nothing is written: the laps are those of the file,
    // and the run type is the test's again.
    auto keepTheFile = [&] {
        t = before;
        spec(kSpecConditions, kRunTypeItem) = runType;
        int read = 0;
        ReadLapFile(s_, d_, read);
        t.RunCount = std::max(read, 0);
        return false;
    };
    if (!OwnCopyBeforeWriting(s_, d_, w_.library, kTestLapFile)) return keepTheFile();
    t = found;
    std::string error;
    if (!WriteLapFile(s_, TestFileOf(s_, s_.test.CurrentTestPath, ".LAP"), found.RunCount, t.LapSegmentsA, t.LapSegmentsB, 0,
                      &error)) {
        sayLapFileNotWritten(error);
        return keepTheFile();
    }
    t = shown;
    return true;
}

// Returns false when nothing was kept, and run() then reports no runs. The lap file of an ordinary
// test is written before the specs are touched, so a failure there needs the tables alone put
// back.
bool Search::writeAndName()
{
    auto& t = s_.runs;
    // A lap file that can not be written leaves the test as it was.
    const RunsAndLaps before = t;
    const int count = static_cast<int>(runs_.size());
    t.LapStartTime.assign(static_cast<size_t>(count) + 1, 0);
    t.LapEndTime.assign(static_cast<size_t>(count) + 1, 0);
    t.LapSegmentsA.assign(static_cast<size_t>(count) + 1, {});
    t.LapSegmentsB.assign(static_cast<size_t>(count) + 1, {});
    for (int i = 1; i <= count; ++i) {
        const Run& r = runs_[static_cast<size_t>(i - 1)];
        t.LapStartTime[i] = r.start;
        t.LapEndTime[i] = r.end;
        t.LapSegmentsA[i] = r.first;
        t.LapSegmentsB[i] = r.last;
    }
    t.RunCount = count;
    // An example is never written. Runs that are the ones it ships with
    // change nothing, and no copy is made; other runs go into the user's
    // own copy of it, made once what was found has been said (without one,
    // nothing is written and the laps are those of the file).
    const bool example = IsExampleTest(s_, s_.test.CurrentTestPath);
    std::optional<RunsAndLaps> forTheCopy;
    if (example && LapFileHolds(s_, TestFileOf(s_, s_.test.CurrentTestPath, ".LAP"), count, t.LapSegmentsA, t.LapSegmentsB, 0)) {
        KeepRunLengths(t, count);
    } else if (example) {
        // Copied before KeepRunLengths() gets the tables, because the copy's lap file is later
        // written from these marks.
        forTheCopy = t;
        KeepRunLengths(t, count);
    } else if (std::string error;
               !WriteLapFile(s_, TestFileOf(s_, s_.test.CurrentTestPath, ".LAP"), count, t.LapSegmentsA, t.LapSegmentsB, 0, &error)) {
        t = before;
        sayLapFileNotWritten(error);
        return false;
    }
    // Fixed pieces may change the run type to 4 below; this is what writeIntoOwnCopy() puts back
    // if it fails.
    const std::string runTypeBefore = spec(kSpecConditions, kRunTypeItem);

    std::vector<double> lengths;
    // Ends that are not finite are left out: a NaN has no place in the order and would upset the
    // sort.
    for (int i = 1; i <= count; ++i)
        if (std::isfinite(t.LapEndTime[i])) lengths.push_back(t.LapEndTime[i]);
    std::sort(lengths.begin(), lengths.end());

    auto& texts = s_.ui.RunTypeTexts;
    texts = {};
    texts[0] = ShownFileName(s_, TestFileOf(s_, s_.test.CurrentTestPath, ".DAT"));
    switch (kind_) {
    case kDragRuns: texts[1] = "Drag Race Runs"; break;
    case kCircleLaps: texts[1] = "Circle Track Laps"; break;
    case kRoadLaps: texts[1] = "Road Coarse Laps"; break;
    case kDynoPulls: texts[1] = dynoPullType_ ? "Measure Tq/HP from Dyno" : "Measure Tq/HP from Accel"; break;
    default: texts[1] = "Custom Run"; break;
    }
    // A search by name that ended in pieces shows that name instead of the count, and the test
    // becomes run type 4. kind_ changes here, so the message number and the result below use the
    // new value.
    if (kind_ == kFixedPieces && Left(name_, 3) != "Cus") {
        texts[2] = name_;
        spec(kSpecConditions, kRunTypeItem) = "4";
        kind_ = kFixedPiecesNotCustom;
    } else {
        texts[2] = Str(static_cast<long long>(count));
    }
    if (kind_ <= kDynoPulls && !lengths.empty()) {
        // A position counted from 1: five lengths give Int(3.1) = 3, four give Int(2.6) = 2, the
        // lower of the middle two. The clamp and the - 1 turn it into a valid index.
        const size_t median = static_cast<size_t>(Int(static_cast<double>(lengths.size()) / 2.0 + 0.6));
        texts[3] = Format(lengths.front(), "####.##");
        texts[4] = Format(lengths.back(), "####.##");
        texts[5] = Format(lengths[std::clamp<size_t>(median, 1, lengths.size()) - 1], "####.##");
    }

    if (s_.prefs.Pref[kPrefRunSummary] == 0) {
        s_.ui.MessageNumber = kind_ + 51;
        if (w_.showMessageScreen) w_.showMessageScreen();
    }
    if (forTheCopy && !writeIntoOwnCopy(*forTheCopy, before, runTypeBefore)) return false;
    if (t.BackupTipState == 1) t.BackupTipState = 2;
    if (s_.config.RunsSinceBackup < 20000) ++s_.config.RunsSinceBackup;

    if (hasText(name_, "Drag Rac") && kind_ < kFixedPieces) {
        t.RedetermineRequest = 0;
        MatchTimeSlip(s_, d_, 1, {w_.timeSlipReport, w_.library});
    } else if (!IsExampleTest(s_, s_.test.CurrentTestPath) ||
               (!ExampleSavedAsItShips(s_) && OwnCopyBeforeWriting(s_, d_, w_.library, kTestSpecFile))) {
        // (An example whose runs and specs are as it ships is not put
        // into My-Tests as a copy of itself.)
        SaveTestUnderItsName(s_, d_, w_.library);
    }

    // A new test of a box with internal weather sensors takes its weather
    // from the recording; weather the user corrected later is kept.
    if (s_.ui.NewTestInProgress == 1 && (s_.dat.LoggerFamily == 1 || s_.dat.LoggerFamily == 3) &&
        Val(spec(1, 1)) == 3) {
        spec(3, 0) = " 6";
        spec(3, 1) = "TBD";
        spec(3, 2) = "TBD";
        spec(3, 3) = "TBD";
    }
    return true;
}

// The order is binding: writability and the recording are checked before anything is searched, the
// header is read before the channels are chosen, and the file size is known before a branch calls
// locate(). An early return for a failed check hands back the default result.
RunFinderResult Search::run()
{
    s_.test.MapBuilt = 0;
    s_.test.FcBuilt = 0;
    s_.runs.NewCoastdown = 0;
    s_.runs.ReactionTimeRun = 0;
    // Without a name no branch matches below, and the recording is cut into fixed pieces.
    name_ = w_.runTypeName ? w_.runTypeName(CLng(specValue(kSpecConditions, kRunTypeItem))) : std::string();
    RunFinderResult result;
    // The runs found are written into the lap file and the test saved: a
    // file that can not be written (or an example whose own copy can not be
    // made) stops the search before anything is asked or changed (a
    // coastdown writes none).
    if (!hasText(name_, "Coastdown") && !OwnTestMayBeWritten(s_, d_, w_.library, kTestLapFile | kTestSpecFile)) {
        return result;
    }
    const std::string datPath = NativeTestFile(s_, s_.test.CurrentTestPath, ".DAT");
    // No lap file is derived from a recording that is not there.
    if (DataFileMissing(s_, datPath)) {
        ReportDataFileFault(s_, d_, DataFileMissingText(datPath));
        return result;
    }
    ReadDatHeader(s_, d_, datPath);
    // Runs are never found in (nor a lap file written for) a recording that
    // did not read whole: its fault is said once.
    if (s_.dat.DatDamaged == 1) return result;
    if (const std::string why = DatValuesMissing(s_, datPath); !why.empty()) {
        ReportDataFileFault(s_, d_, DamagedFileText(datPath, why));
        return result;
    }
    {
        std::optional<DatFileSource> own;
        const DatByteSource* source = OpenDataFile(s_, datPath, own);
        // locate() limits each channel by this size; 0, when the file cannot be opened, makes it
        // refuse them all.
        fileBytes_ = source ? source->size() : 0;
    }
    int wheel = 0, dynoWheel = 0;
    FindSpeedChannels(s_, wheel, dynoWheel);
    // Without a wheel channel the search runs on channel 1, the engine RPM.
    speed1_ = wheel > 0 ? wheel : 1;
    speed2_ = speed1_;
    channel_ = speed2_;

    bool found = false;
    if (hasText(name_, "Coastdown") || hasText(name_, "Tq")) found = dynoBranch();
    else if (hasText(name_, "Drag Rac")) found = dragBranch();
    else if (hasText(name_, "Circle") || hasText(name_, "Road")) found = lapBranch();

    if (coastdownDone_) {
        result.channel = channel_;
        return result;   // the coastdown offers readings and writes no lap file
    }
    if (!found || runs_.empty()) fixedPieces();

    if (!writeAndName()) return result;
    result.channel = channel_;
    result.runCount = static_cast<int>(runs_.size());
    result.kind = kind_;

    if (result.runCount > 1 && s_.history.OpenConvertFlag == 0)
        OfferSplitTest(s_, d_, result.runCount, {w_.buildResultsSummary, w_.library, w_.writeFile});
    if (w_.library.setMainCaption) w_.library.setMainCaption();
    return result;
}

} // namespace

// Cuts T seconds into pieces of 300, or keeps one piece up to 600. For 650 seconds the pieces are
// 0 to 300 and 300 to 650, because the remaining 50 are less than a fifth of a piece; for 700 a
// third piece from 600 to 700 is made.
std::vector<FixedPiece> FixedPieces(double T, double rate)
{
    std::vector<FixedPiece> pieces;
    auto add = [&](double t0, double t1) {
        // Samples count from 1 and pieces do not overlap: at 20 per second 0 to 300 is 1 to 6000
        // and the next begins at 6001.
        pieces.push_back({t0, t1, static_cast<int64_t>(RoundHalfEven(rate * t0)) + 1,
                          static_cast<int64_t>(RoundHalfEven(rate * t1))});
    };
    if (!(T > 600)) {
        add(0, T);
        return pieces;
    }
    const double L = 300;
    // One too many when T is an exact multiple: 900 gives 4, and the test for a short remainder
    // takes it back to 3.
    int count = 1 + static_cast<int>(Int(T / L));
    pieces.reserve(static_cast<size_t>(std::max(count, 1)));
    double t0 = 0;
    for (int i = 1; i <= count; ++i) {
        double t1 = i * L;
        if (i + 1 == count && t1 + 0.2 * L > T) {
            t1 = T;
            --count;
        }
        t1 = std::min(t1, T);
        add(t0, t1);
        if (t1 >= T) break;
        t0 = t1;
    }
    return pieces;
}

// Returns the number of pieces and leaves them in rows 1 onwards of the lap tables, replacing what
// was there. A header without a usable rate keeps the defaults of 1 second at 20 per second, which
// gives one piece of samples 1 to 20.
int SplitTestIntoPieces(ProgramState& s, int64_t fileBytes)
{
    // The length of the recording is that of the samples of channel 1 the
    // file holds: a header may count more than are there, and pieces cut
    // from a count alone could be many more than the samples.
    double T = 1, rate = 20;
    if (s.dat.DatIsV2 == 1) {
        const DatHeader2& h = s.dat.DatHeader2;
        if (h.Rpm.Freq[1] >= 1 && h.Rpm.Clock[1] >= 1 && h.Rpm.samplesPerSecond(1) >= 1) {
            rate = h.Rpm.samplesPerSecond(1);
            const int64_t start = std::max<int64_t>(h.Rpm.Strt[1], kDatV2DataStart);
            const int64_t held = std::max<int64_t>(0, (fileBytes - (start - 1)) / 2);
            T = static_cast<double>(std::min<int64_t>(h.Rpm.Pts[1], held)) / rate;
        }
    } else {
        const DatHeader1& h = s.dat.DatHeader1;
        if (h.FreqHz1 >= 1) {
            rate = h.FreqHz1;
            const int64_t held = std::max<int64_t>(0, (fileBytes - (kDatV1DataStart - 1)) / 2);
            T = static_cast<double>(std::min<int64_t>(h.EngPts, held)) / rate;
        }
    }
    const std::vector<FixedPiece> pieces = FixedPieces(T, rate);
    auto& t = s.runs;
    const size_t rows = pieces.size() + 1;
    t.LapStartTime.assign(rows, 0);
    t.LapEndTime.assign(rows, 0);
    t.LapSegmentsA.assign(rows, {});
    t.LapSegmentsB.assign(rows, {});
    const DatHeader1& h = s.dat.DatHeader1;
    // Version-1 files place further channels behind the first, so their marks are the same samples
    // moved by the lengths before them, without scaling by rate.
    const bool multi = s.dat.DatIsV2 != 1 && h.Channels >= 2;
    for (size_t i = 1; i < rows; ++i) {
        const FixedPiece& p = pieces[i - 1];
        t.LapStartTime[i] = p.start;
        t.LapEndTime[i] = p.end;
        t.LapSegmentsA[i][0] = CLng(static_cast<double>(p.first));
        t.LapSegmentsB[i][0] = CLng(static_cast<double>(p.last));
        if (multi) {
            t.LapSegmentsA[i][1] = CLng(static_cast<double>(p.first) + h.EngPts);
            t.LapSegmentsB[i][1] = CLng(static_cast<double>(p.last) + h.EngPts);
            if (h.Channels >= 3) {
                t.LapSegmentsA[i][2] = CLng(static_cast<double>(p.first) + h.EngPts + h.AxlePts);
                t.LapSegmentsB[i][2] = CLng(static_cast<double>(p.last) + h.EngPts + h.AxlePts);
            }
        }
    }
    return static_cast<int>(pieces.size());
}

// Search keeps a reference to the windows, so filled must live until run() returns; hold likewise
// lasts for the whole search.
RunFinderResult FindRunsAndLaps(ProgramState& s, Dialogs& dialogs, const RunFinderWindows& windows)
{
    const RunFinderWindows filled = WithRunTypeList(s, dialogs, windows);
    const DataFileHold hold(s);
    return Search(s, dialogs, filled).run();
}

} // namespace zl
