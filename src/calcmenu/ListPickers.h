// The calculation menu's three list pickers: the test's time and date, the
// operator (with the remembered operator list "\operator.kvo") and the
// engine number (from the engine-number registry). The rules here are plain
// functions; the window steps are in calcmenu/ui/ListPickerSteps.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zl {

struct ProgramState;
class Dialogs;

// ---- test time and date ----------------------------------------------------------

// The choices of the six time and date drop-downs (hour 1..12 as index
// hour - 1, minutes, am 0 / pm 1, month - 1, day - 1, year - 1980); -1
// where the text gives no value the list holds.
struct TimeDateChoices {
    int hour = -1, minute = -1, ampm = -1, month = -1, day = -1, year = -1;
};

// From the test's "h:mm am" and "mm/dd/yyyy"; a time without "AM" or "PM"
// ("10:42:17") is on the 24-hour clock.
TimeDateChoices TimeChoicesFromTest(const std::string& testTime, const std::string& testDate);
// From the clock (hour on the 24-hour clock).
TimeDateChoices TimeChoicesFromClock(int hour24, int minute, int month, int day, int year);

// Output 0: "<hour>:<minutes> <am/pm>  <first 2 of month>/<day>/<year>".
std::string TimeDateText(const std::string& hour, const std::string& minute, const std::string& ampm,
                         const std::string& month, const std::string& day, const std::string& year);

// The time and the date of output 0's text, split after its first
// lower-case "m" (both trimmed).
std::pair<std::string, std::string> SplitTimeDate(const std::string& text);

// ---- operator list -------------------------------------------------------------

constexpr const char* kOperatorListFile = "\\operator.kvo";

// The names of "\operator.kvo", newest first; nullopt when the file cannot
// be opened (missing or unreadable); `problem` (when given) gets the message
// naming one that is there but does not read.
std::optional<std::vector<std::string>> ReadOperatorList(const ProgramState& s, std::string* problem = nullptr);

// Puts `name` at the top of the operator list, through a temporary file
// renamed over the list. A list that exists but cannot be read, or a write
// that fails, is reported and leaves the list as it was. False then.
bool AddOperatorToList(const ProgramState& s, Dialogs& dialogs, const std::string& name);

// ---- engine numbers --------------------------------------------------------------

// The advice shown for a number that ends in fewer than 3 digits.
extern const char* const kEngineNumberAdvice;
// The notice when there are no old numbers and none was typed.
extern const char* const kNoOldEngineNumbersNotice;

bool EngineNumberNeedsAdvice(const std::string& number);

// The longest engine number there is (an increase cuts a longer one).
inline constexpr size_t kLongestEngineNumber = 30;

// The number with its trailing digits raised by one, leading zeros kept
// ("QXMotor00024" gives "QXMotor00025", "AB99" "AB100", "ABC" "ABC1"); a
// result longer than 30 characters loses the last character of its head.
std::string IncreaseEngineNumber(const std::string& number);

// Label1 for an old number picked: the comment, then the summary of the
// test it belongs to.
std::string OldEngineNumberSummary(const std::string& commentText, const std::string& number,
                                   const std::string& testFolderWord, const std::string& oldTestPath,
                                   const std::string& oldTime, const std::string& oldDate);

// The title and text of the question before an old number is used again.
std::string ReuseEngineNumberTitle(const std::string& number);
std::string ReuseEngineNumberQuestion(const std::string& number);

} // namespace zl
