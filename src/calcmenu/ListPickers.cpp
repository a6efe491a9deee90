/*
 * Turns a test's time and date into drop-down indexes and back into text, keeps the operator list
 * file, and raises or describes engine numbers. Stored text and clock values both pass through
 * listIndex, so a value outside its list becomes -1, not a wrong entry. TimeDateText joins the six
 * chosen texts into one string, and SplitTimeDate takes that string apart again, so the two must
 * agree on its layout. AddOperatorToList writes the order that ReadOperatorList returns. Nothing
 * is kept between calls; the operator file is the only lasting state.
 */
#include "calcmenu/ListPickers.h"

#include <cerrno>
#include <sys/stat.h>

#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"

namespace zl {

namespace {

// Index 0 of the year list. Both functions that fill the year pass 61 entries, so the list runs
// from 1980 to 2040.
constexpr int kFirstListYear = 1980;

// The index of a value in a list that starts at `first` and holds `count`
// entries; -1 outside it.
int listIndex(double value, int first, int count)
{
    // The cast drops any fraction before the offset is taken. In the month list (first 1, count
    // 12) 12 gives index 11, while 0 and 13 both give -1.
    const int index = static_cast<int>(value) - first;
    return index >= 0 && index < count ? index : -1;
}

// The decimal digits of `digits` raised by one ("0024" gives "0025", "99"
// "100"), whatever their length.
std::string nextDigits(std::string digits)
{
    // Works from the last digit to the left: a 9 turns to 0 and carries on, and the first other
    // digit takes the carry and ends the loop, so "0199" gives "0200" at the same length.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // Reached when every digit was a 9, or when there were no digits at all; the empty case is
    // what turns "ABC" into "ABC1".
    return "1" + digits;
}

// The hour and am/pm choices of an hour on the 24-hour clock (0 is
// 12 am, 12 is 12 pm).
void twelveHourChoices(double hour24, TimeDateChoices& c)
{
    // Hour 0 becomes 12 for the list, but am or pm is still decided from the untouched hour24: 0
    // gives index 11 with am, 12 gives index 11 with pm, 13 gives index 0 with pm.
    double hour = hour24 > 12 ? hour24 - 12 : hour24;
    if (hour == 0) hour = 12;
    c.hour = listIndex(hour, 1, 12);
    c.ampm = hour24 < 12 ? 0 : 1;
}

} // namespace

// ---- test time and date ----------------------------------------------------------

TimeDateChoices TimeChoicesFromTest(const std::string& testTime, const std::string& testDate)
{
    TimeDateChoices c;
    const long colon = InStr(testTime, ":");
    // Without a colon the whole text is read as the hour and the minute choice stays at -1.
    double hour = Val(colon > 0 ? Left(testTime, colon - 1) : testTime);
    // Val stops at the first character that cannot belong to a number, so the seconds or the am/pm
    // mark after the minutes do no harm: "42:17" gives 42.
    if (colon > 0) c.minute = listIndex(Val(Mid(testTime, colon + 1)), 0, 60);
    const std::string upper = UCase(testTime);
    if (colon > 0 && InStr(upper, "A") == 0 && InStr(upper, "P") == 0) {
        // No "AM" or "PM": a time on the 24-hour clock ("10:42:17").
        twelveHourChoices(hour, c);
    } else {
        // The text carries its own mark here, so an hour above 12 is only brought into the list's
        // range: "17:05 PM" shows as 5 with pm.
        if (hour > 12) hour -= 12;
        c.hour = listIndex(hour, 1, 12);
        c.ampm = InStr(upper, "A") > 0 ? 0 : 1;
    }

    const long slash1 = InStr(testDate, "/");
    // The second slash is searched for only after a first one was found; a date with fewer slashes
    // leaves the parts behind them at -1. "3/15/2004" gives month 2, day 14 and year 24 as
    // indexes.
    const long slash2 = slash1 > 0 ? InStr(testDate, "/", slash1 + 1) : 0;
    c.month = listIndex(Val(slash1 > 0 ? Left(testDate, slash1 - 1) : testDate), 1, 12);
    if (slash1 > 0) c.day = listIndex(Val(Mid(testDate, slash1 + 1)), 1, 31);
    if (slash2 > 0) c.year = listIndex(Val(Mid(testDate, slash2 + 1)), kFirstListYear, 61);
    return c;
}

TimeDateChoices TimeChoicesFromClock(int hour24, int minute, int month, int day, int year)
{
    TimeDateChoices c;
    twelveHourChoices(hour24, c);
    c.minute = listIndex(minute, 0, 60);
    c.month = listIndex(month, 1, 12);
    c.day = listIndex(day, 1, 31);
    c.year = listIndex(year, kFirstListYear, 61);
    return c;
}

std::string TimeDateText(const std::string& hour, const std::string& minute, const std::string& ampm,
                         const std::string& month, const std::string& day, const std::string& year)
{
    // Only the first two characters of the month text are used, so a month entry may carry more
    // text after its number. The lower-case "m" of the am/pm text is what SplitTimeDate looks for,
    // so keep it as the first one in the result.
    return hour + ":" + minute + " " + ampm + "  " + Left(month, 2) + "/" + day + "/" + year;
}

std::pair<std::string, std::string> SplitTimeDate(const std::string& text)
{
    const size_t m = text.find('m');
    // The cut lies one character past the "m", taking the first blank with it; Trim removes what
    // is left over. In "9:05 am  03/15/2004" the "m" is at 6 and the cut at 8. A text with no "m",
    // or with nothing beyond the cut, is returned whole as the time with an empty date.
    const size_t cut = m == std::string::npos ? text.size() : m + 2;
    if (cut >= text.size()) return {Trim(text), std::string()};
    return {Trim(text.substr(0, cut)), Trim(text.substr(cut))};
}

// ---- operator list -------------------------------------------------------------

std::optional<std::vector<std::string>> ReadOperatorList(const ProgramState& s, std::string* problem)
{
    const std::string path = s.path(kOperatorListFile);
    FileLook look;
    auto in = TextReader::open(path, look, kListFileLimit);
    if (!in) {
        // A missing file is an ordinary state and leaves `problem` untouched. An empty file is
        // different again: it gives an empty list, not nullopt.
        if (problem && look.unusable())
            *problem = FileProblemText(path, look, "No operator names are offered from it.");
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::string line;
    while (in->readLine(line)) names.push_back(line);
    return names;
}

bool AddOperatorToList(const ProgramState& s, Dialogs& dialogs, const std::string& name)
{
    const std::string path = s.path(kOperatorListFile);
    std::string error;
    TextWriter w;
    // The new name goes into the writer before the old lines are copied behind it, which is what
    // keeps the list newest first. A name already in the list is not taken out, so it then appears
    // twice.
    w.line(name);
    FileLook look;
    auto in = TextReader::open(path, look, kListFileLimit);
    if (!look.missing()) {
        // Must return before the commit: going on would replace the existing list with the one new
        // name.
        if (!in) {
            dialogs.message("The operator list could not be read, so the new name was not added to it:\r\r    " + ShownPath(path) +
                                "\r\r" + look.why,
                            MsgButtons::OK, MsgIcon::Exclamation, "Operator List");
            return false;
        }
        std::string line;
        while (in->readLine(line)) w.line(line);
    }
    if (!w.commit(path, &error, kListFileLimit)) {
        dialogs.message("The operator list could not be saved; it is as it was:\r\r    " + ShownPath(path) + "\r\r" + error,
                        MsgButtons::OK, MsgIcon::Exclamation, "Operator List");
        return false;
    }
    return true;
}

// ---- engine numbers --------------------------------------------------------------

const char* const kEngineNumberAdvice =
    "For best results, we recommend that the last 4 or more characters in the Engine Number be numbers.  This way "
    "numbers can be sequentially increased with upcoming tests.  An Example would be:\r\n\r\n        QXMotor00024";

const char* const kNoOldEngineNumbersNotice =
    "There are no old Engine Numbers stored (probably because this is the first test you have started).  Therefore, "
    "you must enter a New Number.";

// "AB12" gets the advice, "AB123" does not.
bool EngineNumberNeedsAdvice(const std::string& number) { return CountTrailingDigits(number) < 3; }

// Splits the number into a head and its trailing digits, raises only the digits and joins them
// again.
std::string IncreaseEngineNumber(const std::string& number)
{
    const size_t d = static_cast<size_t>(CountTrailingDigits(number));
    // The digits counted are those at the end of the trimmed text.
    const std::string text = RTrim(number);
    std::string head = text.substr(0, text.size() - d);
    const std::string tail = text.substr(text.size() - d);
    const std::string raised = nextDigits(tail);
    // Raising adds at most one character, so dropping one from the head is enough for a number
    // that was within the limit: a head of 28 with "99" would give 31 and is cut to 30. A number
    // made only of digits has no head to shorten.
    if (head.size() + raised.size() > kLongestEngineNumber && !head.empty()) head.pop_back();
    return head + raised;
}

std::string OldEngineNumberSummary(const std::string& commentText, const std::string& number,
                                   const std::string& testFolderWord, const std::string& oldTestPath,
                                   const std::string& oldTime, const std::string& oldDate)
{
    const PathParts p = SplitPath(oldTestPath);
    return commentText + "\r\n\r\nSummary of Old Engine Number Picked:\r\n  Engine Number:         " + number +
           "\r\n  " + testFolderWord + "/Test File:   " + p.LastFolder + "\\" + p.FileName +
           "\r\n  Test Time  & Date:   " + oldTime + "  " + oldDate;
}

std::string ReuseEngineNumberTitle(const std::string& number) { return "Reuse Engine #: " + number + " ?"; }

std::string ReuseEngineNumberQuestion(const std::string& number)
{
    return "This number has already been used and is in the list of Old Engine Numbers.  It is STRONGLY SUGGESTED "
           "you pick a different Old Number (preferably the top number in the list, which was the last Engine Number "
           "used) or enter a new Number Format.  This ensures you do not use the same # for 2 different heads.\r\n\r\n"
           "Do you still want to reuse the Engine #:\r\n\r\n      " +
           number;
}

} // namespace zl
