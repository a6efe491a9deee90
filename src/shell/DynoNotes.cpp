/*
 * Turns the state of the current run and the main grid into warning notes and a drag-race
 * estimate. The notes are gathered as one string, each closed by an empty line; heading, wrapping
 * and writing to a file are separate steps on that string. The estimate reads a power curve from
 * the grid's text, averages it over the chosen RPM range and converts the average to time and
 * speed, for the current run and, if there is one, the comparison run. The program state and the
 * grid are only read.
 */
#include "shell/DynoNotes.h"

#include <cmath>

#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "shell/MainGrid.h"

namespace zl {

namespace {

const std::string kBreak = "\r\n";
const std::string kNoteEnd = "\r\n\r\n";


// The returned reference points into the state's spec strings and lasts only as long as they are
// left unchanged. The slot is used as an index directly, so section and number must name an
// existing spec.
const std::string& item(const ProgramState& s, int section, int number)
{
    return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, number))];
}

bool blank(const std::string& text) { return Trim(text).empty(); }

// The shown correction factor; false for "Corr. Factor  NA" (no factor was
// computed), which is no factor at all rather than a low one.
bool shownFactor(const std::string& label, double& value)
{
    // The number stands at the front of the label, so "1.429 Corr. Factor" reads as 1.429. The
    // ending NA is tested first, and a value of 0 or less also counts as no factor.
    const std::string t = Trim(label);
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "NA") == 0)
        return false;
    value = Val(t);
    return value > 0;
}

std::string noDataNote(const ProgramState& s)
{
    const bool absorber = RoundHalfEven(Val(item(s, kSpecDyno, kTorqueMethodItem))) == kTorqueArm;
    const std::string kind = absorber ? "Absorber (brake)" : "Inertia";
    const std::string shortName = absorber ? "Dyno" : "Accel";
    std::string note = "There is no torque and power data to graph from this " + kind +
                       " Dyno.  Possible reasons include:  ";
    // Reasons are numbered as they are added, so one that does not apply leaves no gap: with the
    // run type set correctly, the note on the 'Dyno' specs screen becomes number 1.
    long n = 1;
    auto number = [&] { return Str(static_cast<long long>(n++)); };
    if (Val(item(s, kSpecConditions, kRunTypeItem)) != kRunTypeDynoTorque)
        note += number() + ") The 'Type of Run' in the 'Test Conditions' screen is NOT set to 'Meas Tq/HP from " +
                shortName + "'";
    note += number() + ") In the 'Dyno' specs screen, the 'Torque Measurement' type at the top, or the 'Type' in "
                       "the lower left are not set correctly for your dyno.  ";
    if (absorber) {
        note += number() + ")  For an Absorber (brake) Dyno, the Engine and/or Dyno RPM signal, or the Dyno Tq "
                           "signal is not 'clean', correct, or are missing.";
        // At -1 the reason is given whatever the other fields hold; at 0 or 1 only when item 19 or
        // item 20 is blank. Other values never add it.
        const double specs = Val(item(s, kSpecConditions, 18));
        if (specs == -1 ||
            ((specs == 0 || specs == 1) && (blank(item(s, kSpecConditions, 19)) || blank(item(s, kSpecConditions, 20)))))
            note += "  " + number() + ") IMPORTANT:  You must set the 'Absorber Dyno Test Specs' at the bottom of "
                                      "the 'Test Conds' screen to the correct settings.";
    } else {
        note += number() + ")  For an Inertia Dyno, the Engine and/or Dyno RPM signals are not 'clean', correct, "
                           "or are missing.";
    }
    note += "  Click on the 'Troubleshoot' button at the top of the graph on the Main Screen to see these critical "
            "signals.";
    return note;
}

std::string etMph(const DragTimes& t)
{
    return Format(t.elapsed, "#####.000") + "/" + Format(t.mph, "#####.00");
}

} // namespace

std::string DynoNotes(const ProgramState& s, const MainGrid& grid, const std::string& factorLabel)
{
    std::string notes;

    double v = 0;
    // The note needs a deviation of more than 0.15 either way. The small tolerance keeps rounding
    // in the subtraction from tipping the limits themselves over: 0.85 and 1.15 give no note, 0.84
    // and 1.16 do.
    if (shownFactor(factorLabel, v) && std::abs(v - 1) - 0.15 > 1e-9) {
        notes += "The weather correction factor of '" + factorLabel +
                 "' (highlighted in red on the left side of the screen) is much " + (v < 1 ? "lower" : "higher") +
                 " normal.  This is indicating that your weather conditions in the Test Conditions screen are "
                 "wrong, producing incorrect 'Corrected' power and torque numbers." +
                 kNoteEnd;
        // Asked only inside the weather note, so the sensor hint can't appear without it. It
        // follows that note's closing empty line and so stands as a paragraph of its own.
        if (Val(item(s, kSpecConditions, 0)) > 5)
            notes += "  Because you are using internal weather sensors (or a weather station), this could be "
                     "indicating there is a problem with the sensors." +
                     kNoteEnd;
    }

    for (const std::string& warning : s.calc.CalcWarnings)
        if (!warning.empty())
            notes += warning + kNoteEnd;

    if (grid.dataRows() == 1)
        notes += noDataNote(s) + kNoteEnd;

    if (Val(item(s, kSpecDyno, kDynoTypeItem)) == kDynoChassisNoRpm &&
        (blank(item(s, kSpecConditions, 15)) || blank(item(s, kSpecConditions, 16)) || blank(item(s, kSpecConditions, 17))))
        notes += "Your are specifying a 'Chassis Dyno' without MEASURING Engine RPM in the 'Dyno' specs screen.  "
                 "For the program to CALCULATE Engine RPM, you must enter 'Tire' and 'Gear Data' in the 'Test "
                 "Vehicle Summary' section in the 'Test Conds' screen." +
                 kNoteEnd;
    return notes;
}

std::string DynoNotesWithHeading(const ProgramState& s, const std::string& notes)
{
    if (notes.empty())
        return notes;
    return "Notes on possible problems with this test data:" + kBreak + "File: " + s.test.CurrentTestName + kNoteEnd +
           notes;
}

double AveragePower(const std::vector<CurvePoint>& table, double startRpm, double shiftRpm, bool* ok)
{
    // Cleared first, so that the early return below reports failure along with its 0.
    if (ok)
        *ok = false;
    // The test below is written as a negated whole because a NaN fails every comparison and so
    // ends in the early return too. It must come before the conversion of the step count to long.
    const double from = RoundHalfEven(startRpm), to = RoundHalfEven(shiftRpm);
    // The RPMs come from the preferences as typed: RPMs no engine turns (or
    // no number at all) give no estimate, and the 100-RPM steps are counted
    // beforehand: at RPMs that large a step would not move on.
    if (!(from >= 0 && to <= kMaxEstimateRpm && to - from >= 0 && to - from <= 100.0 * kMaxAveragePowerSteps))
        return 0;
    // Both ends are sampled: 3000 to 6000 gives 30 steps and 31 samples. A remainder is dropped,
    // so 3000 to 6050 also stops at 6000.
    const long steps = static_cast<long>(std::floor((to - from) / 100.0));
    std::vector<CurvePoint> curve;
    curve.reserve(table.size() + 2);
    curve.push_back({0, 0});
    curve.insert(curve.end(), table.begin(), table.end());
    // Reached only where the table has no point at or above the sampled RPM. With a last point of
    // 300 at 5500 and a shift at 6000, the sample at 5600 is 300 - 300 * 100 / 500 = 240. The
    // table has to be in rising RPM order, since the search below never goes back.
    curve.push_back({shiftRpm, 0});

    double total = 0;
    long count = 0;
    // The first point at or above r can only move on as r grows, so the
    // search for it goes on from where the last step found it.
    size_t i = 1;
    for (long k = 0; k <= steps; ++k) {
        const double r = from + 100.0 * k;
        while (i < curve.size() && curve[i].rpm < r)
            ++i;
        if (i < curve.size()) {
            const CurvePoint& a = curve[i - 1];
            const CurvePoint& b = curve[i];
            // The span is 0 only when the point after the opening (0, 0) also lies at 0 RPM;
            // otherwise a lies below b. That point's own power is then taken, which avoids
            // dividing by zero.
            const double span = b.rpm - a.rpm;
            total += span != 0 ? a.power + (b.power - a.power) * (r - a.rpm) / span : b.power;
        }
        // A sample beyond the last point, possible when the shift RPM was rounded up, adds no
        // power but still counts in the divisor.
        ++count;
    }
    if (ok)
        *ok = count > 0;
    return count > 0 ? total / count : 0;
}

DragTimes DragRaceTimes(double averageHp, double efficiencyPercent, double weightLb, bool eighthMile)
{
    DragTimes t;
    if (averageHp <= 0 || weightLb <= 0)
        return t;
    // An efficiency of 0 or less is caught by the test after this line; without it the speed could
    // be 0 and the time a division by zero. For 400 HP, 85 percent and 3400 lb, p is 374, giving
    // about 111.0 mph and 12.19 s, or 88.8 mph and 7.81 s for the eighth.
    const double p = 1.1 * averageHp * efficiencyPercent / 100;
    if (p <= 0)
        return t;
    t.mph = 225 * std::pow(p / weightLb, 0.32);
    // Uses the quarter-mile speed, so it has to come before the eighth-mile scaling.
    t.elapsed = 1353 / t.mph;
    if (eighthMile) {
        t.mph /= 1.25;
        t.elapsed /= 1.56;
    }
    return t;
}

DragEstimate DragRacePerfEstimate(const ProgramState& s, const MainGrid& grid)
{
    DragEstimate e;
    const int choice = s.prefs.Pref[kPrefDragSimulation];
    if (choice == 0)
        return e;
    e.shown = true;
    const bool eighth = choice == 2;
    e.caption = std::string(eighth ? "1/8" : "1/4") + " Mile Performance Est";

    const auto& in = s.prefs.DragEstimateInputs;
    const bool metric = s.prefs.Pref[kPrefMetric] == 1;
    // Figures the estimate can not use give none (the start named them).
    const std::optional<DragFigures> figures = DragEstimateFigures(in, metric);
    if (!figures) {
        e.shown = false;
        return e;
    }
    const double weight = figures->weight * (metric ? 2.205 : 1);
    const double efficiency = figures->efficiency;
    const double start = figures->startRpm, shift = figures->shiftRpm;
    // The unit comes from the heading of column 3 and is applied to both runs, independently of
    // the metric preference, which governs the weight.
    const bool kw = InStrNoCase(grid.text(0, 3), "KW") > 0;
    const std::string& format = s.prefs.TqHpFormat;

    e.labels[0] = "RPMs";
    e.labels[1] = "ET/MPH";
    e.labels[2] = kw ? "Avg KW" : "Avg HP";

    struct RunEstimate {
        int points = 0;
        double average = 0;
        DragTimes times;
    };
    // Row 0 holds headings, so points start at row 1, with RPM from column 1 and power from the
    // given column. The number of points is kept because an average of 0 alone does not tell an
    // empty column from a run without power.
    auto estimate = [&](int powerColumn) {
        std::vector<CurvePoint> points;
        for (int r = 1; r < grid.rows; ++r) {
            // A row without a value for this run is no point of its curve.
            if (Trim(grid.text(r, 1)).empty() || Trim(grid.text(r, powerColumn)).empty())
                continue;
            points.push_back({Val(grid.text(r, 1)), Val(grid.text(r, powerColumn))});
        }
        RunEstimate run;
        run.points = static_cast<int>(points.size());
        run.average = AveragePower(points, start, shift);
        // The formula wants horsepower, while the average itself stays in the shown unit: 298.28
        // KW goes in as 400 HP.
        run.times = DragRaceTimes(kw ? run.average / 0.7457 : run.average, efficiency, weight, eighth);
        return run;
    };

    const std::string rpmRange = Trim(in[2]) + "-" + Trim(in[3]);
    const RunEstimate current = estimate(3);
    e.labels[3] = rpmRange;
    e.labels[4] = etMph(current.times);
    e.labels[5] = Format(current.average, format);
    for (int i = 0; i <= 5; ++i)
        e.visible[static_cast<size_t>(i)] = true;

    // The comparison run, when the table shows one that has values.
    const RunEstimate previous = grid.cols >= 5 ? estimate(5) : RunEstimate{};
    if (previous.points > 0) {
        e.labels[6] = rpmRange;
        e.labels[7] = etMph(previous.times);
        e.labels[8] = Format(previous.average, format);
        e.labels[9] = "Improvement";
        // The time is subtracted the other way round from speed and power, so a positive figure
        // means a gain in all three: 12.500 before and 12.190 now shows .310 as the improvement.
        e.labels[10] = Format(previous.times.elapsed - current.times.elapsed, "#####.000") + "/" +
                       Format(current.times.mph - previous.times.mph, "#####.00");
        e.labels[11] = Format(current.average - previous.average, format);
        for (int i = 6; i <= 11; ++i)
            e.visible[static_cast<size_t>(i)] = true;
    }

    e.toolTip = e.caption + " for " + Trim(in[0]) + " " + (metric ? "Kg" : "lb") + " vehicle assuming " + Trim(in[1]) +
                " driveline efficiency.  Adjust these in Preferences under 'Performance Est.' tab.";
    return e;
}

std::vector<std::string> WrapTestWarningNotes(const std::string& notes)
{
    // Lines of at most 60 characters (a kept character counts once and is
    // never cut in half): at a line break from the 11th character on, else
    // after the last blank from the 39th to the 60th, else after the 39th.
    std::vector<std::string> lines;
    std::string rest = notes;
    while (CharacterCount(rest) > 60) {
        const long crByte = InStr(rest, "\r");
        // InStr gives a byte position, but the cuts below count characters, so the text before the
        // break is recounted.
        const long cr = crByte > 0 ? CharacterCount(Left(rest, crByte - 1)) + 1 : 0;
        if (cr >= 11 && cr <= 59) {
            lines.push_back(LeftChars(rest, cr - 1));
            // The break stays at the head of the rest. The next pass finds it at position 1, below
            // the limit of 11, and cuts at a blank instead; without that lower limit the loop
            // would add empty lines forever.
            rest = MidChars(rest, cr);
            continue;
        }
        long cut = 0;
        // Searching backwards finds the last blank that fits. It stays at the end of its line, so
        // a blank at 60 makes a line of 60 characters and the rest starts at 61.
        for (long pos = 60; pos >= 39; --pos) {
            if (MidChars(rest, pos, 1) == " ") {
                cut = pos;
                break;
            }
        }
        if (cut == 0)
            cut = 39;
        lines.push_back(LeftChars(rest, cut));
        rest = MidChars(rest, cut + 1);
    }
    // The remainder has at most 60 characters and keeps any breaks inside it. Empty notes give one
    // empty line.
    lines.push_back(rest);
    return lines;
}

bool WriteTestWarningNotes(const ProgramState& s, const std::string& notes, std::string* pathOut)
{
    const std::string path = s.path(kTestWarningNotesFile);
    // Set before writing, so the caller can name the file even when the commit fails.
    if (pathOut)
        *pathOut = path;
    TextWriter out;
    for (const std::string& line : WrapTestWarningNotes(notes))
        out.line(line);
    return out.commit(path);
}

} // namespace zl
