/*
 * Builds the spec sections of the printed report as plain data and then lays them out on its
 * pages. BuildSpecSections makes one SpecSection for each chosen option, reading stored values
 * through SectionSource and captions through SpecSectionCaptions. The test conditions, engine and
 * dyno sections fill their two columns with runRows, steered by an adjust function before each row
 * and a cell function for each item; the logger section writes its rows directly.
 * PrintSpecSections needs only the finished sections and the page, and decides there where pages
 * break and which headings are repeated.
 */
#include "output/SpecSections.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/AtomicFile.h"
#include "core/PrefIndex.h"
#include "core/PrinterFonts.h"
#include "core/Printer.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/VbText.h"
#include "output/ReportPage.h"
#include "specs/ChoiceLists.h"
#include "specs/EngineFigures.h"
#include "specs/HelpFile.h"
#include "specs/WeatherInputKinds.h"

namespace zl {

namespace {

// Ends the row loop even if an adjust function kept moving the left item back.
constexpr int kMostRows = 41;

// The row state of one section.
struct RowRun {
    // The next left item, one past the last one, and the value of `left` at which the section
    // ends. `left` goes on counting through blank cells after leftEnd, which makes room for a
    // longer right column.
    int left = 0, leftEnd = 0, rowLimit = 0;
    // The same for the right column, which has no say in when the rows end. Both at 0 mean no
    // right column.
    int right = 0, rightEnd = 0;
    // Headings waiting to be used. A group heading takes a cell of its own and leaves the item for
    // the next row; a choice heading goes to the item's own cell as its caption. Each is cleared
    // once used.
    std::string leftGroup, rightGroup, leftChoice, rightChoice;
    int rows = 0;
};

using Adjust = std::function<void(RowRun&)>;
// Makes the cell of `item`; `choice` is its pending choice heading ("" for
// a plain item).
using MakeCell = std::function<SpecCell(int item, const std::string& choice)>;

SpecCell heading(const std::string& text) { return {SpecCell::Kind::Heading, text, {}}; }

// Each turn makes one row and moves each column on by one item, unless that column spends the row
// on a group heading. Test conditions with left items 0 to 7, rowLimit 10 and one left heading
// give 11 rows: eight items, the heading and two blanks.
std::vector<SpecRow> runRows(RowRun st, const Adjust& adjust, const MakeCell& cell)
{
    std::vector<SpecRow> rows;
    for (;;) {
        ++st.rows;
        if (st.rows > kMostRows || st.left >= st.rowLimit)
            break;
        // Runs again for the same item after a group heading, which is why the adjust functions
        // guard group headings with Once. Choice headings need no guard, as setting them twice
        // does no harm.
        adjust(st);
        SpecRow row;
        if (!st.leftGroup.empty()) {
            row.left = heading(st.leftGroup);
            st.leftGroup.clear();
        } else if (st.left < st.leftEnd) {
            row.left = cell(st.left, st.leftChoice);
            st.leftChoice.clear();
            ++st.left;
        } else {
            row.left.kind = SpecCell::Kind::Blank;
            ++st.left;
        }
        // Unlike on the left, a pending group heading is printed only while items remain. The
        // conditions section relies on this: with rightEnd 14 the heading set at item 14 never
        // appears.
        if (st.right < st.rightEnd) {
            if (!st.rightGroup.empty()) {
                row.right = heading(st.rightGroup);
                st.rightGroup.clear();
            } else {
                row.right = cell(st.right, st.rightChoice);
                st.rightChoice.clear();
                ++st.right;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Sets a group heading once per section.
class Once {
public:
    // True only the first time `key` is asked for. Without it the group heading would be set again
    // for the same item in each row and the column would never move on.
    bool first(const std::string& key) { return given_.insert(key).second; }

private:
    std::set<std::string> given_;
};

// What the sections read of the current test, copied.
struct SectionSource {
    ProgramState& s;
    Dialogs& dialogs;
    int section;
    std::vector<std::string> captions;

    std::string stored(int item) const { return s.specs.SpecStrings[static_cast<size_t>(s.layout.slot(section, item))]; }
    double number(int item) const { return Val(stored(item)); }

    // A choice item: the entry at its stored index, "" below 0. Past the
    // list's end item 0 of the logger, engine and test conditions shows the
    // example text the section keeps; other items show what is stored.
    SpecCell choice(int item, const std::string& headingText, const std::string& value) const
    {
        SpecCell c{SpecCell::Kind::Item, headingText, {}};
        // The stored value is an index into the choice list, counted from 0.
        const int k = CInt(Val(value));
        if (k < 0)
            return c;
        ComboList list{};
        int count = -1;
        // Without the list the cell keeps its caption and an empty value.
        if (!LoadComboList(s, dialogs, list, section, item, count))
            return c;
        // `count` is the last valid index, not the number of entries.
        if (k <= count) {
            c.value = Trim(list[static_cast<size_t>(k)]);
            return c;
        }
        // The item where the section keeps its example text, or -1 when there is none.
        const int exampleItem = item != 0                   ? -1
                                : section == kSpecLogger     ? 10
                                : section == kSpecEngine     ? 17
                                : section == kSpecConditions ? 10
                                                             : -1;
        if (exampleItem >= 0) {
            c.caption = "Example:";
            // Mid counts from 1, so this drops the first three characters of the stored text.
            c.value = Trim(Mid(stored(exampleItem), 4));
        } else {
            c.value = Trim(value);
        }
        return c;
    }
    SpecCell plain(int item, const std::string& value) const
    {
        // An item beyond the captions read gets an empty caption but still shows its value.
        const size_t i = static_cast<size_t>(item);
        return {SpecCell::Kind::Item, i < captions.size() ? captions[i] : std::string(), Trim(value)};
    }
};

// Absorber and chassis are read from different items, so a dyno can be both; the sections below
// treat that case separately.
bool absorberDyno(const SectionSource& dyno)
{
    const double m = dyno.number(kTorqueMethodItem);
    return m == kTorqueArm || m == kTorquePump;
}
bool chassisDyno(const SectionSource& dyno) { return dyno.number(kDynoTypeItem) > kDynoLastEngineType; }

// Any value other than the three engine types is named Chassis.
std::string dynoTypeName(double value)
{
    switch (CInt(value)) {
    case kDynoDirectDrive: return "Engine, direct drive";
    case kDynoWithClutch: return "Engine, with clutch";
    case kDynoNoClutch: return "Engine, no clutch";
    default: return "Chassis";
    }
}

// ---- test conditions -----------------------------------------------------

SpecSection conditionsSection(ProgramState& s, Dialogs& dialogs)
{
    SpecSection out;
    out.title = "Test Conditions";
    out.leftHeading = "Weather Conditions";
    out.rightHeading = "Misc. Dyno Conditions";
    SectionSource tc{s, dialogs, kSpecConditions, SpecSectionCaptions(s, kSpecConditions)};
    // Only read for numbers, so it needs no captions.
    SectionSource dyno{s, dialogs, kSpecDyno, {}};
    const bool absorber = absorberDyno(dyno);
    const bool chassis = chassisDyno(dyno);
    // The weather source decides below which captions the weather items get and which values do
    // not apply.
    const int source = CInt(tc.number(kWeatherInputItem));

    RowRun st;
    st.left = 0;
    st.leftEnd = 8;
    st.right = 8;
    st.rightEnd = 14;
    st.rowLimit = 10;
    // Tested before chassis, so a chassis dyno with an absorber also gets the longer list. The
    // right column then has 13 items and 3 headings, 16 rows, and rowLimit 17 with one left
    // heading allows 18.
    if (absorber) {
        st.rightEnd = 21;
        st.rowLimit = 17;
    } else if (chassis) {
        st.rightEnd = 18;
        st.rowLimit = 14;
    }
    Once once;
    const Adjust adjust = [&](RowRun& r) {
        if (r.left == 0)
            r.leftChoice = "Weather Data:";
        // The heading row leaves `left` at 7, so the next turn comes here again and prints the
        // item itself.
        if (r.left == 7) {
            if (once.first("Test Type:"))
                r.leftGroup = "Test Type:";
            r.leftChoice = "Test Type:";
        }
        if (r.right == 12) {
            if (once.first("Corrections:"))
                r.rightGroup = "Corrections:";
            r.rightChoice = "Correct To:";
        }
        if (r.right == 13)
            r.rightChoice = "Correct for Eng Inertia Effects:";
        // Reached with nothing left to print when rightEnd is 14; runRows then drops the heading.
        if (r.right == 14 && once.first("Test Vehicle Summary:"))
            r.rightGroup = "Test Vehicle Summary:";
        if (r.right == 18) {
            if (once.first("Absorber Dyno Test Specs:"))
                r.rightGroup = "Absorber Dyno Test Specs:";
            r.rightChoice = "Test Type";
        }
    };
    // Choice items return early, so the caption and value changes further down apply to plain
    // items only.
    const MakeCell cell = [&](int item, const std::string& choiceHeading) {
        std::string value = tc.stored(item);
        // Unless the preference corrects for engine inertia, the report of
        // a dyno that is not an absorber prints that correction as off
        // (the test keeps what it holds).
        if (item == kInertiaCorrectionItem && !absorber && s.prefs.Pref[kPrefAbsorberInertia] == 0)
            value = "0";
        if (!choiceHeading.empty())
            return tc.choice(item, choiceHeading, value);
        SpecCell c = tc.plain(item, value);
        // Relative humidity or dew point, captioned as the Test Conds screen
        // shows it for this weather source.
        if (item == kHumidityItem)
            c.caption = WeatherCaptionsFor(source, s.prefs).caption[kHumidityItem - 1];
        // For sources 0 and 1 item 1 is the corrected barometer; for 2 and 3 it is the observed
        // one and item 4 reads "na"; for 4 and 5 item 1 reads "na" and item 4 is the altimeter.
        if (item == 1 && (source == 0 || source == 1))
            c.caption = "Corr. Barometer, " + s.prefs.BaroUnit;
        if (item == 1 && (source == 2 || source == 3))
            c.caption = "Obs. Barometer, " + s.prefs.BaroUnit;
        if (item == 4 && source >= 4)
            c.caption = "Altimeter, ft";
        if ((item == 4 && (source == 2 || source == 3)) || (item == 1 && (source == 4 || source == 5)))
            c.value = "na";
        // These vehicle items are also in the list of an absorber dyno that is not a chassis dyno,
        // where they have no meaning.
        if (item >= 14 && item <= 17 && !chassis)
            c.value = "na";
        return c;
    };
    out.rows = runRows(st, adjust, cell);
    return out;
}

// ---- engine -------------------------------------------------------------

SpecSection engineSection(ProgramState& s, Dialogs& dialogs)
{
    SpecSection out;
    out.title = "Engine File: " + ShownPath(s.test.EngineFileName) + "    (engine" + " comments listed here first)";
    out.leftHeading = "Short Block";
    out.rightHeading = "Cam/Heads";
    out.notes = Trim(s.specs.notes.EngineNotes);
    SectionSource eng{s, dialogs, kSpecEngine, SpecSectionCaptions(s, kSpecEngine)};
    // Finds the last item that has a caption, so trailing slots without one are not printed. With
    // no captions at all rightEnd becomes 0 and the right column stays empty.
    int last = -1;
    for (size_t i = 0; i < eng.captions.size(); ++i)
        if (!eng.captions[i].empty())
            last = static_cast<int>(i);

    RowRun st;
    st.left = 0;
    st.leftEnd = 21;
    st.rowLimit = 18;
    st.right = 21;
    st.rightEnd = last + 1;
    Once once;
    const Adjust adjust = [&](RowRun& r) {
        if (r.left == 0)
            r.leftChoice = "Engine Type:";
        // Items 12 and 13 are not printed. The jump must stand before the test for 14: the other
        // way round, item 14 would be printed in this row without its heading.
        if (r.left == 12)
            r.left = 14;
        if (r.left == 14 && once.first("Ignition:"))
            r.leftGroup = "Ignition:";
        // Skips items 31 and 32, again before the test that sets the heading for 33.
        if (r.right == 31)
            r.right = 33;
        if (r.right == 33) {
            if (once.first("Intake and Exhaust:"))
                r.rightGroup = "Intake and Exhaust:";
            r.rightChoice = "Fuel Delivery:";
        }
    };
    const MakeCell cell = [&](int item, const std::string& choiceHeading) {
        const std::string value = eng.stored(item);
        if (!choiceHeading.empty())
            return eng.choice(item, choiceHeading, value);
        // Starts from the caption in the help file, which is replaced only for the fuel-system
        // comment.
        SpecCell c = eng.plain(item, value);
        // The fuel-system comment is captioned as the engine screen
        // captions it for the fuel system chosen.
        if (item == kFuelCommentItem)
            c.caption = FuelSystemCaption(CInt(eng.number(kFuelSystemItem))).caption;
        return c;
    };
    out.rows = runRows(st, adjust, cell);
    return out;
}

// ---- logger ---------------------------------------------------------------

std::string channelKindName(int kind)
{
    switch (kind) {
    case 0: return "Engine RPM";
    case 1: return "Frequency";
    case 2: return "Analog";
    case 3: return "Switch";
    case 4: return "Timer";
    default: return {};
    }
}

// Also bounds the channel indices read in loggerSection, so the channel arrays must reach index
// 31.
int channelRows(int loggerType)
{
    switch (loggerType) {
    case kLogger3Channel: return 3;
    case kLogger4Channel: return 4;
    case kLogger14Channel: return 14;
    case kLoggerUsb: return 21;
    default: return 31;
    }
}

SpecSection loggerSection(ProgramState& s, Dialogs& dialogs)
{
    SpecSection out;
    out.title = "Zephlog Specs";
    out.leftHeading = "General Specs";
    SectionSource log{s, dialogs, kSpecLogger, SpecSectionCaptions(s, kSpecLogger)};
    const int type = CInt(log.number(kLoggerTypeItem));
    // How far down the page the section may still start; printSection begins a new page when the
    // position is beyond it.
    out.startThreshold = type == kLoggerZephlog2 || type == kLoggerUsb ? 0.65 : type == kLogger14Channel ? 0.55 : 0.75;
    out.rows.push_back({log.choice(0, "Type", log.stored(0)), log.choice(1, "Weather Station", log.stored(1))});
    out.rows.push_back({log.choice(2, "Com Port", log.stored(2)), log.choice(3, "Com Port", log.stored(3))});

    // The kinds the first channels have on this logger, applied to a copy.
    const auto& ch = s.channels;
    auto kind = ch.ChannelKind;
    // Channel 1 is the engine speed and 2 to 4 are frequencies whatever is stored; on the
    // 14-channel logger 3 and 4 become analog. Later channels keep their stored kind. Index 0 is
    // unused.
    kind[1] = 0;
    for (int c = 2; c <= 4; ++c)
        kind[static_cast<size_t>(c)] = 1;
    if (type == kLogger14Channel)
        kind[3] = kind[4] = 2;
    // Left edges of the columns as fractions of the page width; a column ends shortly before the
    // next one starts.
    out.tableColumns = {0.02, 0.07, 0.22, 0.32, 0.5};
    // Row 0 must be the headings, as printSection repeats it when the table goes on over the page.
    out.table.push_back({"#", "Channel", "Used?", "Data Name", "Sensor and Calibration"});
    const int rows = channelRows(type);
    for (int c = 1; c <= rows; ++c) {
        const size_t i = static_cast<size_t>(c);
        out.table.push_back({std::to_string(c), channelKindName(kind[i]), ch.ChannelInUse[i] == 1 ? "Yes" : "",
                             ch.ChannelName[i], ch.ChannelType[i]});
    }
    return out;
}

// ---- dyno ---------------------------------------------------------------------

SpecSection dynoSection(ProgramState& s, Dialogs& dialogs)
{
    SpecSection out;
    SectionSource dyno{s, dialogs, kSpecDyno, SpecSectionCaptions(s, kSpecDyno)};
    const bool absorber = absorberDyno(dyno);
    const bool chassis = chassisDyno(dyno);
    // An engine dyno with an absorber gets neither the losses column nor the table of rotating
    // parts. A chassis dyno with an absorber keeps both.
    const bool engineAbsorber = absorber && !chassis;
    out.title = absorber ? "Absorber Dyno Specs" : "Inertia Dyno Specs";
    out.leftHeading = "General Specs";
    if (!engineAbsorber)
        out.rightHeading = "HP Losses";

    RowRun st;
    if (engineAbsorber) {
        st.left = 61;
        st.leftEnd = 63;
        st.rowLimit = 63;
    } else {
        // On an inertia dyno the left column gives items 52 and 53, the "Other Specs" heading,
        // items 61 and 62 and a blank at 63: six rows, beside items 55 to 60 on the right.
        st.left = 52;
        st.leftEnd = 55;
        st.rowLimit = 64;
        st.right = 55;
        st.rightEnd = 63;
    }
    Once once;
    const Adjust adjust = [&](RowRun& r) {
        if (r.left == 52)
            r.leftChoice = "Sections in Main Wheel";
        if (r.left == 53)
            r.leftChoice = "# Main Wheels";
        // Jumps from 54 to 61 and moves leftEnd along; with the old end of 55 the items from 61 on
        // would come out blank. The test for 61 has to follow so that it sees the jump.
        if (r.left == 54) {
            r.left = 61;
            r.leftEnd = 63;
            if (!absorber && once.first("Other Specs"))
                r.leftGroup = "Other Specs";
        }
        // False only for a chassis dyno with an absorber, whose dyno type keeps the caption from
        // the help file.
        if (r.left == 61 && (engineAbsorber || !absorber))
            r.leftChoice = "Dyno Type";
    };
    const MakeCell cell = [&](int item, const std::string& choiceHeading) {
        const std::string value = dyno.stored(item);
        // The dyno's own renderings of its choices; the dyno type is named
        // wherever it is printed.
        if (item == 52 || item == 53) {
            if (choiceHeading.empty())
                return dyno.plain(item, value);
            // The choice is stored from 0, so a stored "1" prints as "2". Trim removes the blank
            // Str puts before a positive number.
            return SpecCell{SpecCell::Kind::Item, choiceHeading, Trim(Str(Val(value) + 1))};
        }
        if (item == kDynoTypeItem) {
            SpecCell c = dyno.plain(item, value);
            if (!choiceHeading.empty())
                c.caption = choiceHeading;
            c.value = dynoTypeName(Val(value));
            return c;
        }
        return choiceHeading.empty() ? dyno.plain(item, value) : dyno.choice(item, choiceHeading, value);
    };
    out.rows = runRows(st, adjust, cell);

    if (!engineAbsorber) {
        const bool metric = s.prefs.Pref[kPrefMetric] == 1;
        out.tableColumns = {0.02, 0.2, 0.3, 0.41, 0.5, 0.6, 0.72};
        out.table.push_back({"Component", "Inside Dia", "Outside Dia", "Width", "Weight", "Material", "Total Inertia"});
        // The order is fixed by the storage: each property has a block of ten items in this order,
        // so the brake, number 4, has its diameters in items 4 and 14, width in 24, weight in 34
        // and material in 44.
        static const char* const kNames[10] = {"Main Wheel, section 1", "Main Wheel, section 2", "Main Wheel, section 3",
                                               "Main Shaft",            "Brake",                 "Clutch",
                                               "Misc. Component A",     "Misc. Component B",     "Misc. Component C",
                                               "Misc. Component D"};
        const double sections = dyno.number(52);
        for (int i = 0; i <= 9; ++i) {
            // The first wheel section and the shaft are always listed. Item 52 holds the number of
            // sections less one, so 1 adds section 2 and 2 adds section 3 as well. The parts from
            // the brake on are listed when their own item, 63 to 68, is above 0.
            const bool named = i == 0 || i == 3 || (i == 1 && sections > 0) || (i == 2 && sections > 1) ||
                               (i >= 4 && dyno.number(59 + i) > 0);
            if (!named)
                continue;
            const double material = dyno.number(40 + i);
            std::vector<std::string> row = {kNames[i],
                                            Trim(dyno.stored(i)),
                                            Trim(dyno.stored(10 + i)),
                                            Trim(dyno.stored(20 + i)),
                                            Trim(dyno.stored(30 + i)),
                                            material == 2 ? "Use Wt" : material == 1 ? "Aluminum" : "Steel",
                                            ""};
            // The total inertia is one figure for the whole dyno, so only the first row carries
            // it; printTableRow skips the empty cells of the others.
            if (i == 0)
                row[6] = Trim(dyno.stored(51)) + (metric ? " kg x m^2" : " lb x ft^2");
            out.table.push_back(std::move(row));
        }
    }
    if (absorber)
        out.closingLine = "Check Zephlog Specs for Torque Arm Calibration";
    return out;
}

// ---- printing -------------------------------------------------------------------


void printCell(ReportPage& pg, const SpecCell& c, bool right)
{
    // Both columns have the same layout, the right one shifted by 0.45 of the width. Items start
    // 0.02 further in than group headings, which sets them off beneath their heading.
    const double L = pg.L, W = pg.W;
    switch (c.kind) {
    case SpecCell::Kind::Heading:
        if (right)
            pg.fitted((0.45 + L) * W, pg.textRight(), c.caption);
        else
            pg.fitted(L * W, (0.45 + L - kReportColumnGap) * W, c.caption);
        break;
    case SpecCell::Kind::Item:
        if (right)
            pg.captionAndValue((0.47 + L) * W, (0.84 + L) * W, c.caption, c.value);
        else
            pg.captionAndValue((0.02 + L) * W, (0.39 + L) * W, c.caption, c.value);
        break;
    // A blank cell prints nothing; the caller's new line still gives it its row.
    default:
        break;
    }
}

// Repeats only the section title. A caller in the middle of a table prints the table headings
// itself.
void continuedTitle(ReportPage& pg, const SpecSection& sec)
{
    pg.pageBreak();
    pg.doubleRule();
    pg.fitted(pg.L * pg.W, pg.textRight(), sec.title + ", cont.");
    pg.newLine();
}

void printTableRow(ReportPage& pg, const SpecSection& sec, const std::vector<std::string>& row)
{
    const double L = pg.L, W = pg.W;
    for (size_t c = 0; c < row.size() && c < sec.tableColumns.size(); ++c) {
        const double x = (sec.tableColumns[c] + L) * W;
        // The text may run up to a gap before the next column, or to the text edge in the last
        // one.
        const double right =
            c + 1 < sec.tableColumns.size() ? (sec.tableColumns[c + 1] + L - kReportColumnGap) * W : pg.textRight();
        if (!row[c].empty())
            pg.fitted(x, right, row[c]);
    }
    pg.newLine();
}

void printSection(ReportPage& pg, const SpecSection& sec, int commentSize)
{
    PrintJob& p = pg.p;
    const double L = pg.L, W = pg.W;
    // Keeps a section from starting so low that little more than its headings would fit.
    if (pg.below(sec.startThreshold))
        pg.pageBreak();
    pg.doubleRule();
    pg.fitted(L * W, pg.textRight(), sec.title);
    pg.newLine();
    if (!sec.notes.empty()) {
        // Notes that would run off the page start on the next one.
        std::string count = sec.notes;
        int lines = 1, mode = 1;
        // The first call, with mode 1, only measures: it hands the number of lines back in `mode`,
        // which the next test multiplies by the line height. The call changes its arguments, so
        // the printing call with mode 0 gets a new copy of the notes and both numbers set again.
        WrapTextForPrinter(p, commentSize, count, W, lines, mode);
        if (p.CurrentY + mode * p.textHeight() > 0.95 * pg.H)
            continuedTitle(pg, sec);
        std::string notes = sec.notes;
        lines = 1;
        mode = 0;
        WrapTextForPrinter(p, commentSize, notes, W, lines, mode);
        // After long notes the column headings and rows start on a new page rather than in the
        // last quarter of this one.
        if (pg.below(0.75))
            continuedTitle(pg, sec);
    }
    pg.rule();
    pg.fitted(L * W, (0.45 + L - kReportColumnGap) * W, sec.leftHeading);
    if (!sec.rightHeading.empty())
        pg.fitted((0.45 + L) * W, pg.textRight(), sec.rightHeading);
    pg.newLine();

    // Tells the row loop whether anything follows the last row. Without it, a section that ends at
    // the foot of a page would leave a page with only a continued title.
    const bool more = !sec.table.empty() || !sec.closingLine.empty();
    for (size_t r = 0; r < sec.rows.size(); ++r) {
        printCell(pg, sec.rows[r].left, false);
        printCell(pg, sec.rows[r].right, true);
        pg.newLine();
        // Checked after each row, so the next one always finds room. The column headings are not
        // repeated on the new page.
        if (pg.below(0.95) && (r + 1 < sec.rows.size() || more))
            continuedTitle(pg, sec);
    }
    if (!sec.table.empty()) {
        pg.rule();
        printTableRow(pg, sec, sec.table[0]);
        for (size_t r = 1; r < sec.table.size(); ++r) {
            printTableRow(pg, sec, sec.table[r]);
            // A long table goes on over the page under its headings again.
            if (pg.below(0.92) && (r + 1 < sec.table.size() || !sec.closingLine.empty())) {
                continuedTitle(pg, sec);
                // When only the closing line is left, it goes under the title without the table
                // headings.
                if (r + 1 < sec.table.size())
                    printTableRow(pg, sec, sec.table[0]);
            }
        }
    }
    if (!sec.closingLine.empty()) {
        pg.rule();
        pg.fitted(L * W, pg.textRight(), sec.closingLine);
        pg.newLine();
    }
}

} // namespace

// Tests the same four options as BuildSpecSections, so a new section has to be added to both.
bool AnySpecSection(const std::array<int, 20>& options)
{
    return options[kOptionEngineSpecs] == 1 || options[kOptionTestConditions] == 1 ||
           options[kOptionLoggerSpecs] == 1 || options[kOptionDynoSpecs] == 1;
}

std::vector<std::string> SpecSectionCaptions(const ProgramState& s, int section)
{
    // One caption per slot of the section (to the next section's base).
    int next = section + 1;
    // A base of 0 marks a section without slots, which is passed over: with bases 100, 0 and 250
    // the first section has 150 slots. When no later section has a base, the count is 0 and no
    // captions are read.
    while (next < kSpecSections && s.layout.SpecSectionBase[static_cast<size_t>(next)] == 0)
        ++next;
    const int slots = next < kSpecSections ? s.layout.SpecSectionBase[static_cast<size_t>(next)] -
                                                 s.layout.SpecSectionBase[static_cast<size_t>(section)]
                                           : 0;
    // A negative count would turn into a huge size in the cast, hence the lower bound of 0.
    std::vector<std::string> captions(static_cast<size_t>(std::max(slots, 0)));
    std::string path = HelpFileProgramPath(s, section);
    std::string bytes;
    if (!readWholeFile(s.path(path), bytes)) {
        // A metric file that is not there: the plain one.
        const long m = InStr(path, "-m.txt");
        // InStr counts from 1 and gives 0 for no match, so "x-m.txt" is found at 2 and becomes
        // "x.txt". If that cannot be read either, the captions are returned blank but in full
        // number.
        if (m == 0 || !readWholeFile(s.path(Left(path, m - 1) + ".txt"), bytes))
            return captions;
    }
    // At most one record per slot is asked for; the loop below relies on this when it writes to
    // captions[i].
    const auto records = ReadHelpRecords(bytes, static_cast<int>(captions.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        // The first record without a caption ends the list, and the slots after it stay blank.
        if (!records[i].caption)
            break;
        std::string caption = *records[i].caption;
        // Engine captions are cut before the "&& D" mark and the blanks left at the end removed,
        // so only the text in front of it is printed.
        if (section == kSpecEngine) {
            const long cut = InStr(caption, "&& D");
            if (cut > 0)
                caption = RTrim(Left(caption, cut - 1));
        }
        captions[i] = caption;
    }
    return captions;
}

// The order here is the order in print, whatever the order of the options.
std::vector<SpecSection> BuildSpecSections(ProgramState& s, Dialogs& dialogs, const std::array<int, 20>& options)
{
    std::vector<SpecSection> out;
    if (options[kOptionTestConditions] == 1)
        out.push_back(conditionsSection(s, dialogs));
    if (options[kOptionEngineSpecs] == 1)
        out.push_back(engineSection(s, dialogs));
    if (options[kOptionLoggerSpecs] == 1)
        out.push_back(loggerSection(s, dialogs));
    if (options[kOptionDynoSpecs] == 1)
        out.push_back(dynoSection(s, dialogs));
    return out;
}

// The sections share the page: each starts where the one before ended unless printSection finds
// too little room.
void PrintSpecSections(ReportPage& page, const std::vector<SpecSection>& sections, int commentSize)
{
    for (const SpecSection& sec : sections)
        printSection(page, sec, commentSize);
}

} // namespace zl
