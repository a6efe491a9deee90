/*
 * Composes the notes for a printed spec screen; the two note functions only join texts and take
 * the time as a ready-made stamp.
 */
#include "specs/SpecPrintout.h"

#include <cstdio>

#include "core/VbText.h"

namespace zl {

std::string PrintedStamp(int year, int month, int day, int hour, int minute)
{
    // Hours 0 and 12 both show as 12, and 13 as 1; am or pm still comes from the 24-hour value.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[48];
    // The year 2005 prints as 05; adding 100 before the second remainder keeps a negative year
    // from printing a minus sign.
    std::snprintf(buf, sizeof buf, "%d/%d/%02d %d:%02d %s", month, day, ((year % 100) + 100) % 100, h12, minute,
                  hour < 12 ? "am" : "pm");
    return buf;
}

std::string EnginePrintNotes(const std::array<std::string, 2>& headings, const std::string& comment,
                             const std::string& testName, const std::string& stamp)
{
    const std::string gap(11, ' ');
    return headings[0] + gap + headings[1] + gap + "Report Comment: " + comment + "\r\n" + "Test: " +
           LCase(testName) + std::string(17, ' ') + "Printed: " + stamp;
}

std::string DynoPrintNotes(const std::string& testName, const std::string& stamp)
{
    return "Vehicle: " + LCase(testName) + std::string(6, ' ') + stamp + "\r\n";
}

} // namespace zl
