/*
 * Reads the two preference files into Preferences, derives the values that follow from the
 * entries, writes the files back and words the messages about files or values that cannot be used.
 * LoadSavePrefs drives this: a read parses both files and then derives; a write first checks that
 * both files may be replaced, then builds each text in memory and writes it. Readers and writers
 * find items by position alone, so the two must keep the same order. The table of choice lists,
 * with its rows in entry order, supplies the defaults and list lengths for the checks.
 */
#include "core/PrefFiles.h"

#include <cmath>
#include <optional>

#include "core/AtomicFile.h"
#include "core/ConfigFile.h"
#include "core/FileReplace.h"
#include "core/GraphColors.h"
#include "core/NumberRange.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "core/state/HistoryLog.h"

namespace zl {
namespace {

// Whether `entry` is one the program counts with (kPrefNumberEntries).
bool countedWith(int entry)
{
    for (int counted : kPrefNumberEntries)
        if (counted == entry)
            return true;
    return false;
}

// Whether `text` is a number an entry can hold (a 16-bit whole number, as
// the file's writer writes it): 1e300 or 99999999999 is not.
bool entryHolds(const std::string& text)
{
    const double v = Val(text);
    // The ends differ because CInt rounds half to even: -32768.5 becomes -32768 and fits, while
    // 32767.5 would become 32768 and does not. The test for a finite number also turns away a NaN
    // or an infinity.
    return std::isfinite(v) && v >= -32768.5 && v < 32767.5;
}

// Every entry is read as the whole number its text holds: a value its list
// does not hold stays as read, and each use takes it as its "any other"
// choice (the decimals, the units), or through PrefChoice where the program
// counts with it. A number no entry can hold is taken as the list's default
// (what Restore Defaults sets). The text read is kept to name the value as
// the file holds it.
void readEntries(TextReader& in, Preferences& p, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        std::string text;
        // Cleared before the read, so that an entry the file does not reach keeps no text from an
        // earlier read. The entry itself keeps its value then, and the loop goes on to clear the
        // texts of the entries after it.
        p.PrefTextRead[static_cast<size_t>(i)].clear();
        if (!in.readLineField(text))
            continue;
        // entryHolds is asked first because CInt must get only numbers that fit 16 bits. "2.6" is
        // taken as 3; "99999" gives the list's default.
        p.Pref[static_cast<size_t>(i)] =
            entryHolds(text) ? CInt(Val(text))
                             : static_cast<int16_t>(PreferenceTable()[static_cast<size_t>(i)].defaultIndex);
        p.PrefTextRead[static_cast<size_t>(i)] = Trim(text);
    }
}

// An entry the program can not use as the file holds it, as the file holds
// it: a number no entry can hold (any entry), or a value outside its list
// of an entry the program counts with (the text read while the entry still
// holds it, else the whole number it holds); nothing for an entry it can use.
std::optional<std::string> outsideText(const Preferences& p, int entry)
{
    const std::string& read = p.PrefTextRead[static_cast<size_t>(entry)];
    // This comes before the test of the list: the entry already holds the default in place of such
    // a number, so PrefChoice would find nothing wrong with it.
    if (!read.empty() && !entryHolds(read))
        return read;
    const int16_t held = p.Pref[static_cast<size_t>(entry)];
    // PrefChoice gives back the held value just when the list has it. A held 7 in a list of five
    // choices comes back as the default, differs from 7 and so counts as outside.
    if (!countedWith(entry) || PrefChoice(p, entry) == held)
        return std::nullopt;
    // The text stands for the entry only while both give the same number; once the entry has been
    // set to something else, the number it holds now is named instead.
    if (!read.empty() && CInt(Val(read)) == held)
        return read;
    return Trim(Str(static_cast<long long>(held)));
}

void writeEntries(TextWriter& w, const Preferences& p, int first, int last)
{
    // Entries are written as held, not through PrefChoice, so a value outside its list survives a
    // save that did not change it.
    for (int i = first; i <= last; ++i) w.integer(p.Pref[i]);
}

// Blank-trimmed TestFolderWord, "Customer" when nothing is left.
void settleTestFolderWord(Preferences& p)
{
    p.TestFolderWord = Trim(p.TestFolderWord);
    if (p.TestFolderWord.empty()) p.TestFolderWord = "Customer";
}

// Both ends are included when the steps meet them: 70 to 130 by 5 gives 13 texts. `step` must be
// above 0, or the loop does not end properly.
std::vector<std::string> numbered(int from, int to, int step, const std::string& suffix)
{
    std::vector<std::string> v;
    for (int n = from; n <= to; n += step) v.push_back(std::to_string(n) + suffix);
    return v;
}

// "None"/"Std" followed by -0.25 to 0.25 in steps of 0.01 ("-.25" .. ".25").
std::vector<std::string> borderShifts(const std::string& first)
{
    std::vector<std::string> v{first};
    // Counting in whole hundredths keeps rounding errors from adding up over the steps. With
    // `first` at index 0, index i stands for (i - 26) / 100: index 1 is -.25, index 26 is .00 and
    // index 51 is .25.
    for (int k = -25; k <= 25; ++k) v.push_back(Format(k / 100.0, "#.00"));
    return v;
}

// Row i describes entry i of Pref, so a row moved or inserted changes what stored files mean. With
// too few rows the array would still compile and end in rows without choices, which
// PreferenceTable's users could not index.
std::array<PrefChoiceList, kPrefEntries> buildTable()
{
    // The order decides what a stored 0 means: "No" in the first list, "Yes" in the second. Giving
    // a row the other list would reverse the choices users have saved.
    const std::vector<std::string> noYes{"No", "Yes"}, yesNo{"Yes", "No"};
    const std::string op = "Operation", pr = "Printing", ms = "Main Screen", fs = "Filing System",
                      calc = "Calculations", calc2 = "Calculations (cont)", gr = "Graphing";
    const std::string newData = "When Getting New Data from Zephlog", usb = "Zephlog III USB";

    std::vector<std::string> drives;
    for (char c = 'A'; c <= 'Z'; ++c) drives.push_back(std::string(1, c) + ":");
    // 100% stands first so that index 0 is the normal width; it occurs again at index 7 within the
    // run from 70% to 130%.
    std::vector<std::string> graphWidth{"100%"};
    for (const auto& s : numbered(70, 130, 5, "%")) graphWidth.push_back(s);
    // After the first choice, index i stands for i + 3 seconds: index 1 is 4 sec and index 14 is
    // 17 sec.
    std::vector<std::string> minimumEt{"Don't Use"};
    for (const auto& s : numbered(4, 17, 1, " sec")) minimumEt.push_back(s);
    // There is no choice for "off" here: index i stands for (i + 1) / 5, from 0.2 at index 0 to
    // 20.0 at index 99.
    std::vector<std::string> holdoff;
    for (int k = 1; k <= 100; ++k) holdoff.push_back(Format(k / 5.0, "###0.0"));
    // With "No" at index 0, the index equals the percentage.
    std::vector<std::string> reduce{"No"};
    for (const auto& s : numbered(1, 50, 1, " %")) reduce.push_back(s);

    return {{
        {fs, "", "Default Floppy Disk Drive", drives, 0, true},
        {gr, "", "Std Graph Title Created in History Log",
         {"Use Test File Name", "Use Engine # if Available, else Test File Name"}, 0, true},
        {fs, "", "# Tests Kept in History Log", {"25", "50", "75", "100"}, 0, true},
        {calc, "", "Torque/HP # Decimals",
         {"0 (ex 431 HP)", "1 (ex 431.1 HP)", "2 (ex 431.14 HP)", "3 (ex 31.145 HP)", "4 (ex 1.1452 HP)"}, 2, true},
        {op, newData, "Automatically Edit Out Noise", noYes, 0, true},
        {gr, "", "Always Autoscale New Graph", yesNo, 0, true},
        {pr, "", "Printer Fonts",
         {"Arial Font", "Typical Dot Matrix", "MSSansSerif Font", "Universal Font", "Times New Roman Font"}, 0, true},
        {op, "", "Require Engine # for New Test", yesNo, 1, true},
        {pr, "", "Printed Graph Width, % of Page", graphWidth, 0, true},
        {ms, "", "Main Screen Graph Lines", {"Thin", "Thick"}, 1, true},
        {ms, "", "Main Screen RPM Increment", {"100", "200", "250", "400", "500"}, 1, true},
        {ms, "", "Main Screen Filtering Level", {"None", "Light (some)", "Medium", "Heavy (lots)"}, 1, true},
        {op, newData, "Display Run Summary", yesNo, 0, true},
        {gr, "", "Laptop Graph Adjustment", noYes, 0, true},
        {op, "", "Warn if Changing Run Numbers", yesNo, 0, false},
        {calc, "", "Torque/HP Output", {"Ft Lbs and HP", "Nm and kW", "Nm and HP", "Oz Ins and HP"}, 0, true},
        {op, "", "Match Time Slip", {"Don't do correction", "Use E.T.", "Use E.T. and 60 ft times"}, 0, false},
        {op, "", "Auto. Check Other Com Ports", yesNo, 0, true},
        {ms, "", "Display in Summary", {"Density Altitude", "Dry Density Altitude"}, 0, false},
        {calc, "", "Wheelbase for Ackerman Graphs", numbered(40, 200, 5, ""), 0, false},
        {calc, "", "Allow Correction in Calibration of Selected Recorded Channels", noYes, 0, true},
        {gr, "", "Specs for RPM Graphs and Reports",
         {"User Sets Increments/Filtering (50 RPM in Graphs)", "Increments/Filtering match Main Screen"}, 0, true},
        {calc, "", "Chassis Dyno Calculated Torque Is...",
         {"Tq at engine flywheel (corr for eng/dyno speed ratio)",
          "Tq at dyno rollers (not corr for eng/dyno speed ratio)"}, 0, true},
        {calc, "", "Use Higher Resolution Dyno RPM", noYes, 0, true},
        {op, "", "Allow Resize of Current Readings", noYes, 0, true},
        {calc, "", "Engine RPM is Calculated RPM", noYes, 0, true},
        {calc, "", "Allow Engine RPM up to 60000", noYes, 0, true},
        {calc, "", "Config Zephlog II for Engine PPR", noYes, 0, true},
        {op, "", "Warn if Run Type Not Dyno Run", yesNo, 0, true},
        {op, "", "Approx. Minimum ET", minimumEt, 0, false},
        {ms, "", "Tq/HP Use Same Graph Scale", yesNo, 0, true},
        {op, "", "Enable Optical Isolator Power", noYes, 0, true},
        {ms, "", "Display Test Run Log", noYes, 0, false},
        {calc, "", "Using 'Divide by 2' IPU", noYes, 0, true},
        {fs, "", "Use 38.4K NMBII Baud Rate", noYes, 0, false},
        {fs, "Paths to Suspension Analysis Programs", "Torvasp Version", {"v 2.0", "v 1.1"}, 0, false},
        {calc2, "Units", "Units for Entire Program", {"English", "Metric"}, 0, true},
        {calc2, "Units", "Units for Engine Inputs", {"English", "Metric"}, 0, true},
        {"Emailing", "Email Settings", "My Email Program",
         {"Other-use specs below", "Outlook Express", "Outlook", "Eudora"}, 1, true},
        {calc2, usb, "Frequency Signal", {"Trailing Edge", "Leading Edge"}, 0, true},
        {calc2, usb, "Frequency Holdoff Time, mSec", holdoff, 0, true},
        {ms, "", "AutoSave Current Data", {"Yes", "No", "Yes,with refresh"}, 0, true},
        {calc2, usb, "Do Fast Current Readings Calcs", noYes, 0, true},
        {pr, "", "Use Logo File", noYes, 0, true},
        {calc2, "", "Absorber Dyno: Allow Correcting for Engine Inertia Effects", noYes, 0, true},
        {ms, "", "Show Comparison Run Also", noYes, 0, true},
        {"Performance Est.", "Drag Race Simulation for Main Screen", "Simulate Performance",
         {"No", "Yes, 1/4 Mile", "Yes, 1/8 Mile"}, 0, true},
        {calc2, usb, "Turn Fan Off When Shutting Down", noYes, 0, true},
        {ms, "", "Reduce Height of Graph/Grid", noYes, 0, true},
        {gr, "", "Dual Cursors, When Doing Max/Min/Avg",
         {"For X Axis, show difference between cursors", "For X Axis, show values of both cursors"}, 0, true},
        {calc2, "", "Fuel for BSFC",
         {"Use 1st fuel channel", "Add 1st and 2nd channels", "Subtract 2nd channel from 1st"}, 0, true},
        {pr, "", "Reduce Graph Within Printout", reduce, 0, true},
        {pr, "", "Shift Left Printed Graph Border to Right", borderShifts("None"), 0, true},
        {pr, "", "Printed Graph Border Double Spacing", borderShifts("Std"), 0, true},
        {op, "", "Backup Reminder",
         {"Every 50 new files", "Never", "Every 25 new files", "Every 100 new files", "Every 250 new files",
          "Every 500 new files", "Every 1000 new files", "Every 2000 new files"}, 0, true},
        {ms, "", "Show Tq/HP Peaks Large", noYes, 0, true},
        {op, "", "Use USB Mini Weather Station", noYes, 0, true},
        {calc2, "", "Use Driveshaft or Drive Wheel RPM for MPH instead of accelerometer", yesNo, 0, false},
        {op, "", "Use Windows 7 'Bug Fix'", noYes, 0, true},
        {calc2, "", "Allow a Power Signal for Dyno Tq", noYes, 0, true},
    }};
}

} // namespace

const std::array<PrefChoiceList, kPrefEntries>& PreferenceTable()
{
    // Built at the first call and kept until the program ends, so references into the table stay
    // valid and later calls cost no rebuilding.
    static const std::array<PrefChoiceList, kPrefEntries> table = buildTable();
    return table;
}

// The cases follow the order of the "Backup Reminder" list in buildTable and must change with it.
// Choice 0 is "Every 50 new files" and shares the default branch with values outside the list.
int ReminderCountForChoice(int choice)
{
    switch (choice) {
    case 1: return 0;
    case 2: return 25;
    case 3: return 100;
    case 4: return 250;
    case 5: return 500;
    case 6: return 1000;
    case 7: return 2000;
    default: return 50;
    }
}

void DerivePrefValues(Preferences& p)
{
    // The History Log holds 100 rows: a damaged entry cannot ask for more
    // (or for none).
    const int rows = 25 * (p.Pref[kPrefHistoryLogSize] + 1);
    // Choice 3 gives 100 rows. A damaged -2 gives -25 and is raised to 25, and a 7 gives 200 and
    // is cut to kHistoryRows. The sum is done in int, so no 16-bit entry can overflow it.
    p.HistoryLogSize = rows < 25 ? 25 : rows > kHistoryRows ? kHistoryRows : rows;

    // The entry is used as it stands, not through PrefChoice: a value outside the list, such as 9,
    // gets four decimals like choice 4, not the two decimals of the list's default.
    switch (p.Pref[kPrefTqHpDecimals]) {
    case 0: p.TqHpFormat = "######0"; break;
    case 1: p.TqHpFormat = "######.0"; break;
    case 2: p.TqHpFormat = "######.00"; break;
    case 3: p.TqHpFormat = "######.000"; break;
    default: p.TqHpFormat = "######.0000"; break;
    }

    // Choice 0 and values outside the list share the default branch.
    switch (p.Pref[kPrefTqHpUnits]) {
    case 1: p.TorqueUnit = "Nm"; p.PowerUnit = "kW"; break;
    case 2: p.TorqueUnit = "Nm"; p.PowerUnit = "HP"; break;
    case 3: p.TorqueUnit = "OzIn"; p.PowerUnit = "HP"; break;
    default: p.TorqueUnit = "Tq"; p.PowerUnit = "HP"; break;
    }

    p.BackupReminderRuns = ReminderCountForChoice(p.Pref[kPrefBackupReminder]);
}

void SetUnitLabels(Preferences& p)
{
    // Exactly 1 means metric; other values, damaged ones included, give the English labels.
    if (p.Pref[kPrefMetric] == 1) {
        p.TempUnit = "C";
        p.BaroUnit = "MBar";
        p.BaroUnitName = "millibar";
        p.VolumeUnit = "cc";
        p.LengthUnit = "mm";
        p.AltitudeUnit = "Meter";
    } else {
        p.TempUnit = "F";
        p.BaroUnit = "Hg\"";
        p.BaroUnitName = "inches of mercury";
        p.VolumeUnit = "cid";
        p.LengthUnit = "\"";
        p.AltitudeUnit = "Feet";
    }
}

void RestoreDefaultPrefs(Preferences& p)
{
    // The derived values and unit labels still belong to the old entries after this;
    // DerivePrefValues and SetUnitLabels have to run before they are used.
    p.Pref = DefaultPrefEntries();
}

// The reads must stay in file order: 2 headings, 20 entries, 3 single items and 3 times 48 colours
// make the 169 lines. Nothing is derived here, so a caller other than LoadSavePrefs has to do that
// itself.
void ReadPrefFile(Preferences& p, TextReader& in)
{
    in.readLine(p.PrintoutHeading[0]);
    in.readLine(p.PrintoutHeading[1]);
    readEntries(in, p, 0, 19);
    in.readLine(p.PrefReservedText);
    in.readLine(p.TestFolderWord);
    in.readInt(p.UseUserColors);
    // The colours are collected in a copy, so a table that breaks off halfway never leaves a
    // mixture of old and new colours in `p`. Starting from the present table also keeps the
    // elements the loops do not touch.
    LineColorTable colors = p.LineColor;
    bool complete = true;
    // The `break` below leaves just the inner loop; testing `complete` here stops the outer one
    // too, before it reads on for the next background.
    for (int bg = 1; bg <= 3 && complete; ++bg) {
        for (int set = 1; set <= kPrefColorSets; ++set) {
            int16_t c;
            if (!in.readInt(c)) {
                complete = false;
                break;
            }
            colors[set][bg] = c;
        }
    }
    if (complete)
        p.LineColor = colors;
    else
        LoadDefaultGraphColors(p);
    // Done after the whole read, so an empty or blank line in the file, or none at all, still ends
    // in a usable word.
    settleTestFolderWord(p);
}

// The e-mail settings stand between the two runs of entries: 20 entries, 5 settings, 20 entries,
// the logo path and 10 inputs make the 56 lines.
void ReadPref2File(Preferences& p, TextReader& in)
{
    readEntries(in, p, 20, 39);
    for (auto& e : p.EmailSettings) in.readLine(e);
    readEntries(in, p, 40, 59);
    in.readLine(p.LogoFilePath);
    for (auto& d : p.DragEstimateInputs) in.readLine(d);
}

void ReadPrefBytes(Preferences& p, std::string bytes)
{
    // PrefFilesRead is not touched and no derived value is set, so text read from memory does not
    // change whether the files on disk may be replaced.
    TextReader in = TextReader::fromBytes(std::move(bytes));
    ReadPrefFile(p, in);
}

void ReadPref2Bytes(Preferences& p, std::string bytes)
{
    TextReader in = TextReader::fromBytes(std::move(bytes));
    ReadPref2File(p, in);
}

// Mirrors ReadPrefFile item for item. Each text must fill exactly one line, hence SingleLineItem:
// a line break inside a heading would shift everything after it at the next read.
std::string PrefFileBytes(const Preferences& p)
{
    TextWriter w;
    w.line(SingleLineItem(p.PrintoutHeading[0]));
    w.line(SingleLineItem(p.PrintoutHeading[1]));
    writeEntries(w, p, 0, 19);
    w.line(SingleLineItem(p.PrefReservedText));
    w.line(SingleLineItem(p.TestFolderWord));
    w.integer(p.UseUserColors);
    // Background outside, data set inside, as ReadPrefFile reads them, although the table is
    // indexed by set first. Swapping the loops would scramble the colours.
    for (int bg = 1; bg <= 3; ++bg)
        for (int set = 1; set <= kPrefColorSets; ++set) w.integer(p.LineColor[set][bg]);
    return w.bytes();
}

// Mirrors ReadPref2File; an item added to one must be added at the same place in the other.
std::string Pref2FileBytes(const Preferences& p)
{
    TextWriter w;
    writeEntries(w, p, 20, 39);
    for (const auto& e : p.EmailSettings) w.line(SingleLineItem(e));
    writeEntries(w, p, 40, 59);
    w.line(SingleLineItem(p.LogoFilePath));
    for (const auto& d : p.DragEstimateInputs) w.line(SingleLineItem(d));
    return w.bytes();
}

std::string PrefFilesHeldText(const ProgramState& s, const std::string& consequence)
{
    const Preferences& p = s.prefs;
    // Stops at the first file that is unusable, so when both are, the message names "pref" alone.
    for (size_t k = 0; k < p.PrefFilesRead.size(); ++k)
        if (p.PrefFilesRead[k].unusable())
            return FileProblemText(s.path(k == 0 ? kPrefFile : kPref2File), p.PrefFilesRead[k], consequence);
    return {};
}

std::optional<DragFigures> DragEstimateFigures(const std::array<std::string, 10>& inputs, bool metric,
                                               std::string* outside)
{
    // Rule i checks inputs[i], so the order here is the order of the first four inputs; the other
    // six are not checked. `metric` changes the caption of the weight but not its limit.
    const struct {
        const char* caption;
        double most;
        double DragFigures::*figure;
    } rules[] = {
        {metric ? "Vehicle Weight, KG" : "Vehicle Weight, lbs", kMaxVehicleWeight, &DragFigures::weight},
        {"Driveline Efficiency, %", 100, &DragFigures::efficiency},
        {"Starting RPM", kMaxEstimateRpm, &DragFigures::startRpm},
        {"Shift RPM (max RPM)", kMaxEstimateRpm, &DragFigures::shiftRpm},
    };
    DragFigures f;
    for (size_t i = 0; i < std::size(rules); ++i) {
        const NumberRange range{0, rules[i].most};
        const std::optional<double> v = NumberWithin(inputs[i], range);
        if (!v) {
            // Ends at the first figure outside its range, so one message names one figure: an
            // efficiency of "120" gives "Driveline Efficiency, % = 120.  Value must be between 0
            // and 100 .".
            if (outside)
                *outside = OutsideRangeText(rules[i].caption, inputs[i], range);
            return std::nullopt;
        }
        f.*rules[i].figure = *v;
    }
    return f;
}

int PrefChoice(const Preferences& p, int entry)
{
    const PrefChoiceList& list = PreferenceTable()[static_cast<size_t>(entry)];
    // The list length sets the upper end, so the result can index `choices` directly: in the RPM
    // increment list, with five choices, 4 stays 4 while 7 or -1 gives the default 1. `entry`
    // itself is not checked and must lie from 0 to kPrefEntries - 1.
    return WholeNumber(p.Pref[static_cast<size_t>(entry)], list.defaultIndex, 0,
                       static_cast<int>(list.choices.size()) - 1);
}

std::string PrefValuesOutsideText(const ProgramState& s)
{
    const Preferences& p = s.prefs;
    constexpr int kFirstPref2Entry = 20;
    // The values of each file ("pref", then "pref2") that can not be used.
    std::array<std::vector<std::string>, 2> values;
    // These choose the advice at the end, since a bad choice is replaced by a default while a bad
    // figure stops the estimate.
    bool choices = false, figures = false;
    for (int entry = 0; entry < kPrefEntries; ++entry) {
        const std::optional<std::string> held = outsideText(p, entry);
        if (!held)
            continue;
        const PrefChoiceList& list = PreferenceTable()[static_cast<size_t>(entry)];
        // Entries 0 to 19 are in "pref" and the rest in "pref2", so entry 19 is listed under the
        // first file and entry 20 under the second.
        values[entry < kFirstPref2Entry ? 0 : 1].push_back(
            list.caption + " = " + *held +
            ".  The choice must be one of its list; \"" + list.choices[static_cast<size_t>(list.defaultIndex)] +
            "\" is used.");
        choices = true;
    }
    std::string outside;
    // The figures matter only while a simulation is chosen; with "No" a bad figure is not
    // reported. They come from "pref2", so the message joins that file's values.
    if (p.Pref[kPrefDragSimulation] != 0 &&
        !DragEstimateFigures(p.DragEstimateInputs, p.Pref[kPrefMetric] == 1, &outside)) {
        values[1].push_back(outside);
        figures = true;
    }
    std::string text;
    for (size_t k = 0; k < values.size(); ++k) {
        // A file without bad values gets no heading. When neither has any, both flags are false as
        // well and the text stays empty, which tells the caller there is nothing to say.
        if (values[k].empty())
            continue;
        if (!text.empty())
            text += "\r\r";
        text += "The preference file:\r\r    " + ShownPath(s.path(k == 0 ? kPrefFile : kPref2File)) +
                "\r\rholds " + (values[k].size() == 1 ? "a value" : "values") + " that can not be used:\r";
        for (const std::string& v : values[k])
            text += "\r    " + v;
    }
    if (choices)
        text += "\r\rThe file keeps what it holds until the preferences are saved; choose again under the "
                "Preferences to set another choice.";
    if (figures)
        text += "\r\rNo estimate is shown until the figure is set again under the 'Performance Est.' tab of the "
                "Preferences.";
    return text;
}

std::string PrefsNotSavedText(const Preferences& p, const std::string& lead, const std::string& tail)
{
    return FileFailureText(lead, p.NotSavedFile, p.NotSavedReason, tail);
}

bool LoadSavePrefs(ProgramState& s, int Mode)
{
    Preferences& p = s.prefs;
    bool ok = true;
    if (Mode == 1) {
        FileLook look;
        if (auto in = TextReader::open(s.path(kPrefFile), look, kSettingsFileLimit)) {
            ReadPrefFile(p, *in);
        } else if (look.missing()) {
            // No preference file at all: the graphs get the default colours.
            LoadDefaultGraphColors(p);
            // ReadPrefFile did not run in this branch, so the word is settled here; an empty one
            // becomes "Customer".
            settleTestFolderWord(p);
            ok = false;
        } else {
            // The file is there but unreadable: colours and texts stay as they were, since
            // defaults are meant for a missing file.
            ok = false;
        }
        // Stored before `look` is used again for the second file. A later save passes this record
        // to FileToReplace to decide whether the file may be written over.
        p.PrefFilesRead[0] = look;
        if (auto in = TextReader::open(s.path(kPref2File), look, kSettingsFileLimit))
            ReadPref2File(p, *in);
        else
            ok = false;
        p.PrefFilesRead[1] = look;
        // Runs after failed reads too, so the derived values match whatever entries are now held.
        DerivePrefValues(p);
    } else {
        // Records the first failure only, as `ok` is still true just then; a later one does not
        // replace the file and reason shown to the user.
        auto notSaved = [&p, &ok](const std::string& file, const std::string& reason) {
            if (ok) {
                p.NotSavedFile = file;
                p.NotSavedReason = reason;
            }
            ok = false;
        };
        const std::string files[2] = {s.path(kPrefFile), s.path(kPref2File)};
        // A preference file that could not be read holds the user's settings:
        // neither file is written over while one of them is held.
        for (size_t k = 0; k < 2; ++k)
            if (FileToReplace(files[k], kSettingsFileLimit, p.PrefFilesRead[k]).unusable())
                notSaved(files[k], "The file is there but could not be read whole; it is kept as it is.");
        // Both files have been checked before either is written, so an unreadable "pref2" also
        // keeps "pref" from being replaced.
        if (ok) {
            std::string error;
            if (!writeFileWithin(files[0], PrefFileBytes(p), kSettingsFileLimit, &error))
                notSaved(files[0], error);
            // Tried even when the first write failed, so one file can be new while the other keeps
            // its old contents; the result is then false.
            if (!writeFileWithin(files[1], Pref2FileBytes(p), kSettingsFileLimit, &error))
                notSaved(files[1], error);
        }
        if (ok) {
            p.NotSavedFile.clear();
            p.NotSavedReason.clear();
        }
    }
    // Needed after a save as well, because entry 36 may have changed. The other derived values are
    // not renewed by a save: whoever changes entries calls DerivePrefValues.
    SetUnitLabels(p);
    return ok;
}

} // namespace zl
