/*
 * Converts a test's segment boundaries between the one text kept in the spec strings and the
 * numbers in s.runs. Reading picks a parser by the text's first three characters, and both parsers
 * return count 0 with no bounds when they find no segments. Saving updates the numbers and the
 * text before it stores the test. ParseSegments fills SegmentBounds but leaves SegmentCount to its
 * caller.
 */
#include "calc/Segments.h"

#include <algorithm>
#include <cctype>

#include "calc/LogBookSlots.h"
#include "calc/SeriesExtras.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr const char* kNoSegments = "No Segments have been set.";
constexpr const char* kSeparator = "  ~  ";

// Counts from 1 as InStr and Mid do; 0 means not found, so Mid from the result plus 1 then takes
// the whole text.
long lastPosition(const std::string& text, char c)
{
    const size_t at = text.rfind(c);
    return at == std::string::npos ? 0 : static_cast<long>(at) + 1;
}

// The text after the number that starts at 1-based position `at`.
std::string afterNumber(const std::string& text, long at)
{
    // The position may lie at most one past the end of the text, or substr below throws.
    size_t i = static_cast<size_t>(std::max(at, 1L) - 1);
    while (i < text.size() && text[i] == ' ') ++i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == '-' || text[i] == '+'))
        ++i;
    return text.substr(i);
}

ParsedSegments parseGps(const std::string& text, int lap)
{
    ParsedSegments p;
    p.gpsForm = 1;
    // Lap 1 decides whether there are segments: the number of its last boundary.
    const long lap2 = InStr(text, "L2");
    // Starting at 5 skips "GPS ", whose S is no boundary. For "GPS L1 S0 P10 T1 S1 P250 T5" the
    // last S gives 1.
    const std::string head = Mid(lap2 > 0 ? Left(text, lap2 - 1) : text, 5);
    const long lastS = lastPosition(head, 'S');
    const double m = lastS > 0 ? Val(Mid(head, lastS + 1)) : 0;
    if (m <= 0) return p;

    // This lap: after its marker, up to the next lap's marker.
    const std::string marker = "L" + CStr(static_cast<double>(lap));
    // The first match counts, so laps must stand in ascending order; "L1" also matches the start
    // of "L10".
    const long start = InStr(text, marker);
    if (start == 0) return p;
    const long from = start + static_cast<long>(marker.size());
    const long next = InStr(text, "L" + CStr(static_cast<double>(lap + 1)));
    const std::string part = next > from ? Mid(text, from, next - from) : Mid(text, from);

    long at = InStr(part, "P");
    long lastAt = 0;
    while (at > 0) {
        p.bounds.push_back(Val(Mid(part, at + 1)));
        lastAt = at;
        at = InStr(part, "P", at + 1);
    }
    // "S0 P100 T2 S1 P250 T5" gives 100, 250 and 0, because the T after 250 yields no number. A
    // lap without a P still gets this one element.
    p.bounds.push_back(lastAt > 0 ? Val(afterNumber(part, lastAt + 1)) : 0);
    p.count = static_cast<int>(p.bounds.size());
    return p;
}

ParsedSegments parseList(const std::string& text)
{
    ParsedSegments p;
    const long tildes = static_cast<long>(std::count(text.begin(), text.end(), '~'));
    const long lastTilde = lastPosition(text, '~');
    const std::string tail = Mid(text, lastTilde + 1);
    // Only zero or not matters here: "  120" passes by its two leading blanks, while "120" alone
    // means no segments.
    const long m = tildes + (Left(tail, 2) == "  " ? 1 : 0);
    if (m == 0) return p;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find('~', from);
        p.bounds.push_back(Val(Trim(text.substr(from, at == std::string::npos ? std::string::npos : at - from))));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    p.count = static_cast<int>(p.bounds.size());
    return p;
}

} // namespace

ParsedSegments ParseSegmentText(const std::string& text, int lap)
{
    return Left(text, 3) == "GPS" ? parseGps(text, lap) : parseList(text);
}

int ParseSegments(ProgramState& s, Dialogs& dialogs, const std::string& text, int& gpsForm, int lap)
{
    ParsedSegments p = ParseSegmentText(text, lap);
    gpsForm = p.gpsForm;
    if (p.count == 0) dialogs.message(kNoSegments, MsgButtons::OK, MsgIcon::None, "");
    // Replaced even when nothing was found, so bounds of an earlier text do not linger.
    s.runs.SegmentBounds = std::move(p.bounds);
    return p.count;
}

std::string SegmentListText(const std::vector<double>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i == 0 ? "  " : kSeparator) + CStr(values[i]);
    return text;
}

void SaveSegments(ProgramState& s, Dialogs& dialogs, const std::vector<double>& values)
{
    s.runs.SegmentBounds = values;
    s.runs.SegmentCount = static_cast<int>(values.size());
    s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)] = SegmentListText(values);
    SaveTestUnderItsName(s, dialogs, {});
}

SegmentList SegmentsForLapSeries(ProgramState& s, Dialogs& dialogs)
{
    SegmentList list;
    const std::string& text = s.specs.SpecStrings[LogBookSlot(s.layout, kLogBookSegmentList)];
    // A text this short returns without the message and leaves the bounds and count in s.runs as
    // they were.
    if (text.size() <= 3) return list;
    int gpsForm = 0;
    list.count = ParseSegments(s, dialogs, text, gpsForm, 1);
    s.runs.SegmentCount = list.count;
    list.bounds = s.runs.SegmentBounds;
    return list;
}

} // namespace zl
