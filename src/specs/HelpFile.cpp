/*
 * Loads the captions, help texts and input limits of a spec screen from the text file that fits
 * the section and the units in use. ReadScreenHelp takes the path and item count for the section,
 * reads the file whole and passes the bytes to ReadHelpRecords, which parses them in order.
 * UseRunTypeRecords then works on the finished records, so it has to be called after the read.
 * Values that could not be read stay empty throughout instead of becoming zero.
 */
#include "specs/HelpFile.h"

#include "core/AtomicFile.h"
#include "core/ConditionsQuantity.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

namespace {

// A number as a list item: leading blanks skipped, ends at a comma or the
// line end. Not a number: the item is consumed and nothing is kept.
std::optional<float> readListNumber(TextReader& r)
{
    std::string field;
    if (!r.readField(field))
        return std::nullopt;
    std::string t = Trim(field);
    // The value ends at the first blank inside the field as well.
    if (auto sp = t.find(' '); sp != std::string::npos)
        t.resize(sp);
    // Text such as "none" yields no value here, so the caller can tell a bad limit from a real
    // limit of 0.
    if (t.empty() || !IsNumeric(t))
        return std::nullopt;
    return static_cast<float>(Val(t));
}

} // namespace

std::vector<HelpRecord> ReadHelpRecords(std::string_view bytes, int count)
{
    // All records exist before parsing starts, so leaving the loop early keeps the rest empty and
    // item numbers still index the result. A negative count is turned into 0, as it would
    // otherwise convert to an enormous size.
    std::vector<HelpRecord> records(count > 0 ? count : 0);
    TextReader r = TextReader::fromBytes(std::string(bytes));
    for (auto& rec : records) {
        std::string line;
        if (!r.readLine(line))
            break;
        rec.caption = line;
        if (!r.readLine(line))
            break;
        rec.help = line;
        rec.max = readListNumber(r);
        rec.min = readListNumber(r);
        // A numbers line that holds both limits leaves the reader after the
        // second one; whatever else stands on that line is passed over.
        if (!r.eof()) {
            size_t p = r.position();
            const std::string& b = r.bytes();
            // If the last byte consumed was a line end, the reader already stands at the next
            // caption. Reading another line then would swallow that caption and shift all later
            // records.
            if (p > 0 && b[p - 1] != '\n' && b[p - 1] != '\r') {
                std::string rest;
                r.readLine(rest);
            }
        }
    }
    return records;
}

int HelpFileItemCount(int section)
{
    switch (section) {
    case kSpecLogger: return 8;
    case kSpecEngine: return 42;
    case kSpecConditions: return 21;
    case kSpecDyno: return 63;
    default: return 0;
    }
}

std::string HelpFileProgramPath(const ProgramState& s, int section)
{
    const auto& pref = s.prefs.Pref;
    bool metric = pref[kPrefMetric] == 1;
    switch (section) {
    case kSpecLogger: return "\\text\\help1.txt";
    case kSpecEngine:
        // The engine screen has a units preference of its own: either that or the general metric
        // one selects "help2-m.txt", while the conditions and dyno files follow the general one
        // only.
        return std::string("\\text\\help2") + (metric || pref[kPrefMetricEngine] == 1 ? "-m" : "") + ".txt";
    case kSpecConditions: return std::string("\\TEXT\\help3") + (metric ? "-m" : "") + ".txt";
    case kSpecDyno: return std::string("\\TEXT\\help6") + (metric ? "-m" : "") + ".txt";
    default: return {};
    }
}

std::vector<HelpRecord> ReadScreenHelp(const ProgramState& s, int section, std::string* problem)
{
    std::string bytes;
    int n = HelpFileItemCount(section);
    const std::string path = s.path(HelpFileProgramPath(s, section));
    if (const FileLook look = readFile(path, bytes, kListFileLimit); !look.whole()) {
        if (problem && look.unusable())
            *problem = FileProblemText(path, look, "The screen's captions and help are not shown from it.");
        // A failed read still returns one empty record per item, so the caller gets the same
        // number of records as from a good file.
        return std::vector<HelpRecord>(n);
    }
    return ReadHelpRecords(bytes, n);
}

void UseRunTypeRecords(std::vector<HelpRecord>& records, int runType)
{
    if (runType != kRunTypeDragRace)
        return;
    struct Item {
        int item;
        const char *caption, *help;
        float max, min;
    };
    // The limits stand maximum first, then minimum, the same order as in the help files.
    static const Item kDrag[] = {
        {kTrackLengthItem, "Track Length, Feet",
         "Length of the drag race in feet: 1320 for a quarter mile, 660 for an eighth mile.  The E.T. is matched for "
         "these two lengths.",
         5280, 0},
        {10, "Time Slip E.T., sec",
         "Elapsed time from the track's time slip, in seconds.  The recorded run is matched to it when the "
         "Preferences ask for it.  No entry is required.",
         99, 0},
        {11, "Time Slip 60 ft, sec",
         "60 ft time from the track's time slip, in seconds.  No entry is required.", 99999, -99999},
    };
    for (const Item& d : kDrag) {
        // Skips items beyond a shorter vector: with 10 records, items 10 and 11 are passed over.
        // The full conditions file has 21 and holds them all.
        if (d.item >= static_cast<int>(records.size()))
            continue;
        HelpRecord& r = records[static_cast<size_t>(d.item)];
        r.caption = d.caption;
        r.help = d.help;
        r.max = d.max;
        r.min = d.min;
    }
}

} // namespace zl
