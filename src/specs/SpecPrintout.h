// The texts a spec screen shows in its help area while it prints itself:
// the printout headings, the comment, the test's name and the time printed.
#pragma once

#include <array>
#include <string>

namespace zl {

// "m/d/yy h:mm am/pm": "12/4/26 3:07 pm".
std::string PrintedStamp(int year, int month, int day, int hour, int minute);

// The engine screen's notes while it prints: both headings, the comment on
// the first line; the test (in lower case) and the time on the second.
std::string EnginePrintNotes(const std::array<std::string, 2>& headings, const std::string& comment,
                             const std::string& testName, const std::string& stamp);

// The dyno screen's comment frame while it prints.
std::string DynoPrintNotes(const std::string& testName, const std::string& stamp);

} // namespace zl
