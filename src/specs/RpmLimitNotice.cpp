/*
 * Builds the RPM limit notice by weaving computed lines into a text template, then writes it to a
 * file. WriteRpmNotice picks the template by unit system, splits it into lines and hands them to
 * ComposeRpmNotice, which touches no files itself. A failed read or write ends in a message and an
 * empty path.
 */
#include "specs/RpmLimitNotice.h"

#include <algorithm>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"

namespace zl {

std::vector<std::string> ComposeRpmNotice(const std::vector<std::string>& templateLines, const RpmNoticeFigures& f)
{
    std::vector<std::string> out;
    size_t next = 0;
    // The copies share one position in the template, so each count below depends on those before
    // it: a line added to or removed from a template shifts all the text after it.
    auto copy = [&](int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(next < templateLines.size() ? templateLines[next++] : std::string());
    };
    const std::string units = f.metric ? " mm" : " inches";
    const double k = f.metric ? 1.0 / 25.4 : 1.0;
    // The factor takes inches and gives MPH, so a metric diameter is converted first: 508 mm /
    // 25.4 = 20 inches, and at 2000 RPM 20 * 0.003 * 2000 = 120 MPH. The diameter printed below
    // stays in the program's units.
    const double topSpeed = f.rollerDiameter * k * 0.003 * f.recommendedRpm;
    copy(7);
    out.push_back("The largest diameter in your dyno system is " + Format(f.maxDiameter, "######.#") + units + ".");
    out.push_back(" ");
    out.push_back("It is recommended that you do not exceed " + Format(f.recommendedRpm, "######") + " RPM");
    out.push_back(" ");
    copy(2);
    out.push_back("definitely NOT exceed " + Format(0.75 * f.recommendedRpm, "######") + " RPM, while well designed");
    out.push_back("systems can operate safely to RPMs of " + Format(1.5 * f.recommendedRpm, "######") +
                  " RPM or higher.");
    if (f.chassis) {
        copy(3);
        out.push_back("exceed " + Format(topSpeed, "######") + " MPH on this " + Format(f.rollerDiameter, "#####.0") +
                      units + " diameter roller.");
        out.push_back("That means do not test a vehicle to more than " + Format(topSpeed, "######") +
                      " MPH on its speedomenter.");
        copy(9);
    } else {
        // Without a roller these template lines are passed over unprinted; the cap keeps the
        // position within a short template.
        next = std::min(templateLines.size(), next + 17);
    }
    copy(29);
    return out;
}

std::string WriteRpmNotice(const ProgramState& s, Dialogs& dialogs, const RpmNoticeFigures& f)
{
    const std::string templatePath =
        s.path(f.metric ? "\\text\\FlywheelWarningtext-m.txt" : "\\text\\FlywheelWarningtext.txt");
    std::string bytes, error;
    if (!readWholeFile(templatePath, bytes, &error)) {
        dialogs.message("The RPM limit notice can not be written: its text " + ShownPath(templatePath) + " can not be read." +
                        (error.empty() ? "" : "\r" + error));
        return {};
    }
    TextWriter w;
    for (auto& line : ComposeRpmNotice(splitLines(bytes), f))
        w.line(line);
    const std::string notice = s.path("\\FlywheelWarning.txt");
    if (!w.commit(notice, &error)) {
        dialogs.message("The RPM limit notice could not be written to " + notice + ":\r" + error);
        return {};
    }
    return notice;
}

} // namespace zl
