#include "calc/TimeSlip.h"

#include "core/SystemError.h"

#include <algorithm>
#include <cmath>

#include "calc/LapFile.h"
#include "calc/LogBookSlots.h"
#include "calc/MakeOutput.h"
#include "calc/SpeedChannels.h"
#include "core/ConditionsQuantity.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

// The highest report points whose times have a log-book item: totals up to
// point 8 (items 31 to 38) and steps up to point 5 (items 40 to 43), so no
// report can write over the factor (item 44) or other log-book items.
constexpr int kLastTotalPoint = 8;
constexpr int kLastStepPoint = 5;

void StoreTimes(ProgramState& s, const TimeSlipTimes& t)
{
    auto& sp = s.specs.SpecStrings;
    const int n = static_cast<int>(std::min(t.total.size(), t.step.size()));
    for (int i = 1; i <= std::min(n - 1, kLastTotalPoint); ++i)
        sp[LogBookSlot(s.layout, kLogBookTotalTimeBase + i)] = Format(t.total[i], "###.000");
    for (int i = 2; i <= std::min(n - 1, kLastStepPoint); ++i)
        sp[LogBookSlot(s.layout, kLogBookStepTimeBase + i)] = Format(t.step[i], "###.000");
}

} // namespace

bool TimeIncrementTimes(ProgramState& s, Dialogs& dialogs, TimeSlipTimes& times)
{
    OutputRequest request;
    request.OutputKind = 0;
    MakeOutput(s, dialogs, request);
    const Results& r = s.results;
    if (r.OutputRowCount == -1 || request.SeriesCount == 0 || r.PointsPerSeries.size() < 11 || r.CalcSeries.size() < 2)
        return false;
    const size_t n = static_cast<size_t>(std::max(0, r.PointsPerSeries[10]));
    for (size_t i = 0; i < n && i < r.CalcSeries[1].size() && i < r.CalcSeries[0].size(); ++i) {
        times.total.push_back(r.CalcSeries[1][i]);
        times.step.push_back(r.CalcSeries[0][i]);
    }
    return true;
}

TimeSlipGrade GradeTimeSlipFactor(double factor)
{
    const std::string d0 = " the recorded data, your E.T. entered in the Track Conds screen, Zephlog channel settings, "
                           "or Vehicle Specs.";
    const double g = std::fabs(factor - 1);
    if (g > 0.15) return {"EXTREMELY HIGH", "MAJOR PROBLEMS with " + d0};
    if (g > 0.08) return {"Very high", "problems with " + d0};
    if (g > 0.03) return {"somewhat high ", "errors in" + d0};
    return {"normal", "generally good data, Zephlog Settings and Vehicle Specs."};
}

namespace {

// A measured time within this part of the entered one matches.
constexpr double kMatchTolerance = 0.005;
// Attempts the matcher offers before it asks whether to keep trying, and
// the difference (per cent) beyond which it does not offer more.
constexpr int kAttemptsPerRound = 5;
constexpr double kMaxOfferedPercent = 30;
// A shift of more samples than this is no time-slip correction.
constexpr double kMaxShiftSamples = 1e9;

// One matching of the current test to its time slip.
class SlipMatch {
public:
    SlipMatch(ProgramState& s, Dialogs& d, const TimeSlipWindows& w, int method, double trackLength)
        : s_(s), d_(d), w_(w), method_(method), finish_(trackLength == 1320 ? 5 : 3)
    {
    }

    // The time-increment report of the run; its times go into the log book.
    void report()
    {
        times_ = {};
        const bool made = w_.report ? w_.report(s_, d_, times_) : TimeIncrementTimes(s_, d_, times_);
        if (made) StoreTimes(s_, times_);
    }

    // Compares the run with the time slip (E.T., or 60 ft to the finish).
    void match()
    {
        book(kLogBookSlipFactor).clear();
        const int points = static_cast<int>(std::min(times_.total.size(), times_.step.size()));
        if (points - 1 < finish_) {
            d_.message("The recorded run does not reach the finish line of the track, so it can not be compared "
                       "with your time slip.");
            return;
        }
        // The match may end by moving the runs in the lap file: a lap file
        // that can not be written is said before anything is asked.
        if (!OwnTestMayBeWritten(s_, d_, w_.library, kTestLapFile))
            return;
        // The report does not use the factor, so every attempt measures the
        // same ratio: it is applied once, and a match holds at the first
        // attempt or not at all.
        for (int attempts = kAttemptsPerRound;; attempts += kAttemptsPerRound) {
            double entered = 0, measured = 0;
            measure(entered, measured);
            if (!(entered > 0 && measured > 0)) return;
            const double f = measured / entered;
            const std::string factorText = Format(f, "#.000");
            book(kLogBookSlipFactor) = factorText;
            if (std::fabs(f - 1) <= kMatchTolerance) {
                matchHolds(f, factorText);
                return;
            }
            if (!keepTrying(f, attempts)) {
                book(kLogBookSlipFactor) = factorText;
                shiftLapFile();
                return;
            }
            report();
        }
    }

private:
    std::string& cond(int item) { return s_.specs.SpecStrings[s_.layout.slot(kSpecConditions, item)]; }
    std::string& book(int item) { return s_.specs.SpecStrings[LogBookSlot(s_.layout, item)]; }

    // The measured E.T. is the total time at the finish: point 5 of a quarter
    // mile, point 3 of an eighth; the 60-ft time is point 1.
    void measure(double& entered, double& measured)
    {
        entered = Val(cond(10));
        measured = Val(book(kLogBookTotalTimeBase + finish_));
        if (method_ == 2) {
            entered -= Val(cond(11));
            measured -= Val(book(kLogBookTotalTimeBase + 1));
        }
    }

    // The attempts are used up: too far off to go on, or the user's choice.
    bool keepTrying(double f, int attempts)
    {
        const double percent = Int(0.5 + 100 * std::fabs(f - 1));
        if (!(percent <= kMaxOfferedPercent)) {
            d_.message("The program could not find a match within 30% of the ET you have entered.  Either the "
                       "recorded data is not what the program expected (noisy data, more than 1 run found, etc), "
                       "your Zephlog or Vehicle specs are not correct, or you have entered the incorrect ET in the "
                       "Track Conds screen.\r\rIf you don't want the program to adjust its data based on the ET (and "
                       "possibly 60 ft time) you enter, disable this option in the Preferences menu.");
            return false;
        }
        const std::string question = "In" + Str(static_cast<long long>(attempts)) +
                                     " attempts, the program has found a match within " +
                                     Str(static_cast<long long>(percent)) +
                                     " % of your entered ET.\r\rShould the program keep trying to find a better match?";
        return d_.message(question, MsgButtons::YesNo, MsgIcon::Question, "Keep Trying to Match Your ET Data ?") ==
               MsgAnswer::Yes;
    }

    void matchHolds(double f, const std::string& factorText)
    {
        const TimeSlipGrade g = GradeTimeSlipFactor(f);
        const std::string what = "E.T. entered in the Track Conds screen";
        if (g.grade == "EXTREMELY HIGH") {
            d_.message("There is an Extremely Large difference between the " + what +
                       " and that which the Zephlog program calculates.  This indicates " + g.finding +
                       "  Check these specs.");
            book(kLogBookSlipFactor).clear();
            return;
        }
        const long long p = static_cast<long long>(Int(0.5 + 100 * std::fabs(f - 1)));
        const std::string question =
            "The program will make a" + Str(p) + " % Correction Factor (shown in the Log Book as " + factorText +
            ") to get the Zephlog measurements to more closely match your time slip data of ET =" + cond(10) +
            " sec.  This is " + g.grade + " and indicates " + g.finding +
            "\r\rShould the program keep the correction determined by the Zephlog program?";
        if (d_.message(question, MsgButtons::YesNo, MsgIcon::Question, "Keep Correction Determined by Zephlog ?") !=
            MsgAnswer::Yes) {
            book(kLogBookSlipFactor).clear();
            return;
        }
        shiftLapFile();
        report();   // the times of the shifted run
        book(kLogBookSlipFactor) = factorText;
    }

    // Lines the run up with the time slip: its marks move by the difference
    // at the finish (or at the 60-ft mark).
    void shiftLapFile()
    {
        const double d = method_ == 2 ? Val(cond(11)) - Val(book(kLogBookTotalTimeBase + 1))
                                      : Val(cond(10)) - Val(book(kLogBookTotalTimeBase + finish_));
        // A lap file that is there but does not read is named once, and kept.
        if (!OwnTestMayBeWritten(s_, d_, w_.library, kTestLapFile))
            return;
        int count = 0;
        ReadLapFile(s_, d_, count);   // (also the samples per second of RPM channel 1)
        const double samples = -Int(0.5 + d * s_.calc.OutputChannelIndex[1]);
        // Runs moved off the recording would make a damaged lap file.
        const int pairs = LapMarkPairs(s_.dat.DatIsV2 == 1, s_.dat.DatHeader1.Channels);
        if (!(std::fabs(samples) <= kMaxShiftSamples) ||
            !LapMarksInRecording(s_.runs, count, pairs, s_.dat, static_cast<int64_t>(samples))) {
            d_.message("The time slip differs too much from the recorded run, so the runs were not moved to match "
                       "it.",
                       MsgButtons::OK, MsgIcon::Exclamation);
            return;
        }
        if (!OwnCopyBeforeWriting(s_, d_, w_.library, kTestLapFile))
            return;
        std::string error;
        const std::string lap = TestFileOf(s_, s_.test.CurrentTestPath, ".LAP");
        if (!WriteLapFile(s_, lap, count, s_.runs.LapSegmentsA, s_.runs.LapSegmentsB, static_cast<int32_t>(samples),
                          &error))
            d_.message(FileFailureText("The lap file of this test could not be written, so the runs were not moved to "
                                       "match the time slip:",
                                       lap, error),
                       MsgButtons::OK, MsgIcon::Exclamation);
    }

    ProgramState& s_;
    Dialogs& d_;
    const TimeSlipWindows& w_;
    const int method_;
    const int finish_;
    TimeSlipTimes times_;
};

} // namespace

void MatchTimeSlip(ProgramState& s, Dialogs& dialogs, int runNumber, const TimeSlipWindows& w)
{
    auto cond = [&](int item) -> std::string& { return s.specs.SpecStrings[s.layout.slot(kSpecConditions, item)]; };
    const int method = s.prefs.Pref[kPrefMatchTimeSlip];

    int wheel = 0, dynoWheel = 0;
    FindSpeedChannels(s, wheel, dynoWheel);
    if (dynoWheel == 0 && s.prefs.Pref[kPrefDriveshaftMph] == 1) {
        dialogs.message("This file does NOT have a Front Wheel RPM sensor or an Accelerometer.  Therefore, the "
                        "Correction Factor based on ET (and possibly 60 ft time) can not be accurately determined.");
        return;
    }
    const double L = Val(cond(kTrackLengthItem));   // feet, in either units
    if (L != 1320 && L != 660) return;
    if (method == 1 && Val(cond(10)) <= 0) {
        dialogs.message("E.T. in Track Conds is blank, so the program can not try correct the recorded Zephlog data "
                        "to better match your Time Slip data currently entered in the Track Conds screen.\r\r"
                        "For best accuracy, either fill in the missing data or choose a different 'Match Time Slip' "
                        "method in the Preferences screen.  Then redo this correction by clicking on Edit, then "
                        "Redetermine Beginning/End of Runs.");
        return;
    }

    auto& reportSpecs = s.config.ReportSpecs;
    const std::string kept0 = reportSpecs[0], kept2 = reportSpecs[2];
    reportSpecs[2] = Str(static_cast<long long>(runNumber));
    reportSpecs[0] = "1";

    SlipMatch slip(s, dialogs, w, method, L);
    slip.report();
    if (method != 0)
        slip.match();
    else
        s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSlipFactor)].clear();

    reportSpecs[0] = kept0;
    reportSpecs[2] = kept2;
    SaveTestUnderItsName(s, dialogs, w.library);
}

} // namespace zl
