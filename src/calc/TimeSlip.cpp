#include "calc/TimeSlip.h"

#include <algorithm>
#include <cmath>

#include "calc/LapFile.h"
#include "calc/LogBookSlots.h"
#include "calc/MakeOutput.h"
#include "calc/SpeedChannels.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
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

void MatchTimeSlip(ProgramState& s, Dialogs& dialogs, int runNumber, const TimeSlipWindows& w)
{
    auto& sp = s.specs.SpecStrings;
    const auto& layout = s.layout;
    auto cond = [&](int item) -> std::string& { return sp[layout.slot(3, item)]; };
    auto book = [&](int item) -> std::string& { return sp[LogBookSlot(layout, item)]; };
    const int method = s.prefs.Pref[kPrefMatchTimeSlip];

    int wheel = 0, dynoWheel = 0;
    FindSpeedChannels(s, wheel, dynoWheel);
    if (dynoWheel == 0 && s.prefs.Pref[kPrefDriveshaftMph] == 1) {
        dialogs.message("This file does NOT have a Front Wheel RPM sensor or an Accelerometer.  Therefore, the "
                        "Correction Factor based on ET (and possibly 60 ft time) can not be accurately determined.");
        return;
    }
    const double L = Val(cond(8));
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

    TimeSlipTimes times;
    auto report = [&]() {
        times = {};
        const bool made = w.report ? w.report(s, dialogs, times) : TimeIncrementTimes(s, dialogs, times);
        if (made) StoreTimes(s, times);
    };
    report();

    if (method != 0) {
        const int points = static_cast<int>(std::min(times.total.size(), times.step.size()));
        // The measured E.T. is the total time at the finish: point 5 of a
        // quarter mile, point 3 of an eighth; the 60-ft time is point 1.
        const int finish = L == 1320 ? 5 : 3;
        const double E = Val(cond(10));
        const double M = Val(book(kLogBookTotalTimeBase + finish));
        double entered = E, measured = M;
        if (method == 2) {
            entered = E - Val(cond(11));
            measured = M - Val(book(kLogBookTotalTimeBase + 1));
        }
        book(kLogBookSlipFactor).clear();
        if (points - 1 < finish) {
            dialogs.message("The recorded run does not reach the finish line of the track, so it can not be compared "
                            "with your time slip.");
        } else if (entered > 0 && measured > 0) {
            const double f = measured / entered;
            const std::string factorText = Format(f, "#.000");
            book(kLogBookSlipFactor) = factorText;
            const TimeSlipGrade g = GradeTimeSlipFactor(f);
            const long long p = static_cast<long long>(Int(0.5 + 100 * std::fabs(f - 1)));
            const std::string what = "E.T. entered in the Track Conds screen";
            if (g.grade == "EXTREMELY HIGH") {
                dialogs.message("There is an Extremely Large difference between the " + what +
                                " and that which the Zephlog program calculates.  This indicates " + g.finding +
                                "  Check these specs.");
                book(kLogBookSlipFactor).clear();
            } else {
                const std::string question =
                    "The program will make a" + Str(p) + " % Correction Factor (shown in the Log Book as " + factorText +
                    ") to get the Zephlog measurements to more closely match your time slip data of ET =" + cond(10) +
                    " sec.  This is " + g.grade + " and indicates " + g.finding +
                    "\r\rShould the program keep the correction determined by the Zephlog program?";
                if (dialogs.message(question, MsgButtons::YesNo, MsgIcon::Question,
                                    "Keep Correction Determined by Zephlog ?") == MsgAnswer::Yes) {
                    // Line the run up with the time slip: shift its marks by
                    // the difference at the finish (or at the 60-ft mark).
                    const double d = method == 2 ? Val(cond(11)) - Val(book(kLogBookTotalTimeBase + 1)) : E - M;
                    int count = 0;
                    ReadLapFile(s, dialogs, count);   // (also the samples per second of RPM channel 1)
                    const double R = s.calc.OutputChannelIndex[1];
                    const int32_t shift = CLng(-Int(0.5 + d * R));
                    std::string error;
                    if (!WriteLapFile(s, LapPathForTest(s.test.CurrentTestPath), count, s.runs.LapSegmentsA,
                                      s.runs.LapSegmentsB, shift, &error))
                        dialogs.message("The lap file of this test could not be written (" + error +
                                        "), so the runs were not moved to match the time slip.",
                                        MsgButtons::OK, MsgIcon::Exclamation);
                    report();
                    book(kLogBookSlipFactor) = factorText;
                } else {
                    book(kLogBookSlipFactor).clear();
                }
            }
        }
    } else {
        book(kLogBookSlipFactor).clear();
    }

    reportSpecs[0] = kept0;
    reportSpecs[2] = kept2;
    s.files.SpecFileKind = 0;
    s.files.SaveMode = 2;
    SaveFile(s, dialogs, w.library);
}

} // namespace zl
