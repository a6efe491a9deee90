// Creating the missing lap file of the current test for the output builder.
#include "calc/SeriesExtras.h"

#include <filesystem>

#include "calc/LapFile.h"
#include "calc/RunFinder.h"
#include "core/ProgramState.h"
#include "library/PathHelpers.h"

namespace zl {

bool CreateLapFile(ProgramState& s, Dialogs& dialogs)
{
    const RunFinderResult found = FindRunsAndLaps(s, dialogs);
    // A coastdown writes no lap file; a failed write was reported by the
    // run finder and left no file.
    if (found.kind == 0) return false;
    std::error_code ec;
    return std::filesystem::exists(NativeTestFile(s, s.test.CurrentTestPath, ".LAP"), ec);
}

} // namespace zl
