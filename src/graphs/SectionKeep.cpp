/*
 * Turns a stretch outlined with the mouse into seconds, checks it, words the question about it and
 * cuts the test's data file to it. Pixels pass through OutlineSeconds into a SectionOutline, which
 * SettleSectionOutline puts in order before the question or the cut uses it. KeepTestSection does
 * not check the outline itself, so that call has to come first.
 */
#include "graphs/SectionKeep.h"

#include <cmath>
#include <utility>

#include "calc/RunTypeList.h"
#include "calc/TrimDat.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

constexpr int kTrimSeconds = 0;   // the trim's window in seconds, in place
} // namespace

const char* const kSectionKeepHelp =
    "Help:  Click and Drag Mouse to outline the portion of test to be kept.  Then click on 'OK (keep this "
    "section)' to keep only the section outlined.  Click on 'Erase Outline' to erase the current outline so you "
    "can draw the outline again.";
const char* const kSectionOutlineDrawn =
    "Click on 'Erase Outline' to erase the current outline before drawing a new outline.";
const char* const kSectionTooSmall =
    "You have not outlined a large enough area to be saved by clicking and dragging the mouse.  Click on 'Cancel' "
    "when this screen has cleared to return to the Main Screen.";
const char* const kSectionKeepTitle = "Save This Section to New Name ?";
const char* const kSectionCancelTitle = "Cancel Your Changes ?";
const char* const kSectionCancelQuestion = "Do you want to Cancel any changes you have made ?";

float OutlineSeconds(double xMin, double xMax, double px, double left, double width)
{
    // A plot without width would divide by zero; 0 is returned instead.
    if (!(width > 0)) return 0;
    const double x = xMin + (xMax - xMin) * (px - left) / width;
    // Adding 0.5 before Int rounds to the nearest tenth: 185 pixels into a 300 pixel plot of 0 to
    // 20 seconds is 12.33, which gives 12.3.
    return static_cast<float>(0.1 * Int(0.5 + 10 * x));
}

// Changes the outline in place, even when the answer is false. Drawn from 8 to 3, it becomes 3 to
// 8.
bool SettleSectionOutline(SectionOutline& o)
{
    if (o.start < 0) o.start = 0;
    if (o.start > o.end) std::swap(o.start, o.end);
    // Exactly one second is enough: 4 to 5 passes, 4 to 4.9 does not.
    return !(o.start > o.end - 1);
}

std::string SectionKeepQuestion(const SectionOutline& o, const std::string& testName)
{
    const std::string cr2 = "\r\r";
    return "Do you want to save this section of test, starting at" + StrSingle(o.start) +
           " seconds and extending to" + StrSingle(o.end) + " seconds, to the current file name " + cr2 + "    " +
           testName + "    (click on Yes)" + cr2 +
           "Click on 'No' to save to a New Name, or click on 'Cancel' to not save any changes.";
}

bool KeepTestSection(ProgramState& s, Dialogs& dialogs, const SectionOutline& o, const RunFinderWindows& runs,
                     const DatFileWriter& write)
{
    // An example is never cut: it is saved into the user's own tests first
    // (with its data and lap files), and that copy is cut.
    if (!OwnCopyBeforeWriting(s, dialogs, runs.library, kTestRecordingFiles)) return false;
    // The runs and laps are searched for only after a successful trim, because they must be found
    // in the shortened data.
    if (!TrimDatFile(s, dialogs, std::string(), o.start, o.end, kTrimSeconds, write)) return false;
    FindRunsAndLaps(s, dialogs, WithRunTypeList(s, dialogs, runs));
    return true;
}

} // namespace zl
